#pragma once
// EngineModule: a platform service plugged into the frame loop (physics, rendering, audio,
// input, UI, preferences). Each backend folder implements its modules; one setup function
// creates them (see engine/setup.h).
namespace tf {

class World;
class SceneObject;
class CommandHost;

class EngineModule {
 public:
  virtual ~EngineModule() = default;
  // Short name for logs and the console ("physics").
  virtual const char* name() const = 0;
  // Added to the world.
  virtual void on_attach(World&) {}
  // Frame step 1: platform events and input.
  virtual void on_platform_events(World&) {}
  // Frame step 3, once per physics step, after every component's on_physics_step.
  virtual void on_physics_step(World&) {}
  // Frame step 4: tap notifications.
  virtual void on_taps(World&) {}
  // Frame step 7: animation controllers.
  virtual void on_animate(World&) {}
  // Frame step 8: 3D rendering; then the GUI pass opens, components draw, and it closes.
  virtual void on_render(World&) {}
  virtual void on_gui_begin(World&) {}
  virtual void on_gui_end(World&) {}
  // Frame step 9, after destruction and scene loads.
  virtual void on_end_frame(World&) {}
  // A scene finished loading (its builder ran).
  virtual void on_scene_loaded(World&) {}
  // Adds this module's console commands.
  virtual void register_commands(CommandHost&) {}
  // Before the world is torn down.
  virtual void on_shutdown(World&) {}
};

}  // namespace tf
