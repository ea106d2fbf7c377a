/*
 * Makes one headless world per process, on the first call to fuzz_world, and registers a small
 * scene in it that reset_fuzz_scene loads again on request. Folder paths come from process_folder,
 * which keeps them in a shared list that one exit handler empties from disk. The world's own data
 * folder goes through that list too.
 */
#include "fuzz_world.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/particle_system.h"
#include "engine/core/log.h"
#include "engine/setup.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "game/weapons/weapon_launcher_tank.h"
#include "scenes/scene_list.h"

namespace tf::fuzzing {

namespace {

void build_scene(World& w) {
  SceneObject* root = w.create_object("Root");
  SceneObject* a = w.create_object("A", root);
  SceneObject* b = w.create_object("B", a);
  // Two objects share the name C and the tag Enemy at different depths, so a lookup by either has
  // more than one match.
  w.create_object("C", b)->set_tag("Enemy");
  w.create_object("C", root)->set_tag("Enemy");
  SceneObject* tank = w.create_object("Tank");
  tank->set_tag("Player");
  tank->add_component<ParticleSystem>();
  auto* gun = w.create_object("Gun", tank)->add_component<WeaponLauncherTank>();
  gun->InfinityAmmo = true;
  SceneObject* canvas = w.create_object("Canvas");
  canvas->add_component<Canvas>();
  w.create_object("Label", canvas)->add_component<Label>()->text = "text";
  SceneObject* off = w.create_object("Hidden", root);
  off->set_active(false);
}

// The folders process_folder named, removed at exit.
std::vector<std::string>& process_folders() {
  static std::vector<std::string> folders;
  return folders;
}

void remove_process_folders() {
  for (const std::string& folder : process_folders()) {
    // With an error code, a folder that can't be removed doesn't throw, and the loop goes on to
    // the next.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
}

}  // namespace

World& fuzz_world() {
  // Never destroyed: the process ends with it (a fuzzer exits from anywhere).
  static World* world = [] {
    // TF_FUZZ_LOG=1 shows the game's log (when looking into one input).
    const char* show = std::getenv("TF_FUZZ_LOG");
    log().set_stderr(show && *show == '1');
    std::string dir = process_folder("tf-fuzz-world");
    EngineConfig config;
    config.headless = true;
    config.mute = true;
    config.seed = 1;
    config.data_dir = dir;
    auto w = create_engine(config);
    register_scenes(w->scenes());
    w->scenes().add(kFuzzScene, "Fuzz", build_scene);
    return w.release();
  }();
  return *world;
}

std::string process_folder(const std::string& name) {
  std::string path = std::string(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") + "/" + name + "-" +
                     std::to_string(getpid());
  // Calling process_folders() first builds the list before the handler is registered. Exit undoes
  // things in reverse order, so the handler runs while the list still exists.
  if (process_folders().empty()) std::atexit(remove_process_folders);
  process_folders().push_back(path);
  return path;
}

void reset_fuzz_scene() {
  World& w = fuzz_world();
  w.set_time_scale(1);
  w.load_scene_now(kFuzzScene);
}

}  // namespace tf::fuzzing
