/*
 * Previews the chosen tower where the pointer's ray lands. Each frame on_frame reads the shop's
 * selection, fetches that tower's copy through ghost_for, hides the others and moves the copy to
 * the hit point. Copies are cloned once, kept in ghosts_ under the tower's index and parented to
 * this component's object.
 */
#include "scenes/side/tower_ghost.h"

#include "engine/input/input_module.h"
#include "engine/physics/collider.h"
#include "engine/physics/raycast.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "game/side/buy_menu_tank.h"

namespace tf::side {

TF_COMPONENT_TYPE(TowerGhost) { t.field("shop", &TowerGhost::shop); }

namespace {

constexpr float kReach = 100;

// Out of every ray and contact, see-through.
void make_ghostly(SceneObject& o) {
  // Without this layer the pointer's ray could strike the copy itself, and the copy would creep
  // towards the camera.
  o.set_layer(kIgnoreRaycastLayer);
  for (auto& c : o.components()) {
    if (auto* col = dynamic_cast<Collider*>(c.get())) col->set_enabled(false);
    if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) {
      r->tint = {0.55f, 1.f, 0.6f, 0.45f};
      r->cast_shadows = false;
    }
  }
  for (SceneObject* child : o.children()) make_ghostly(*child);
}

}  // namespace

SceneObject* TowerGhost::ghost_for(int index) {
  // A reference into the map, so the assignment at the end stores the new copy; an index seen for
  // the first time gets an empty slot here.
  Ref<SceneObject>& slot = ghosts_[index];
  if (SceneObject* g = slot.get()) return g;
  SceneObject* tmpl = shop->Towers[index].get();
  if (!tmpl) return nullptr;
  SceneObject* g = world().clone(*tmpl, &object());
  g->set_name("Ghost " + tmpl->name());
  make_ghostly(*g);
  slot = g;
  return g;
}

void TowerGhost::hide_all(SceneObject* except) {
  for (auto& [i, ref] : ghosts_)
    if (SceneObject* g = ref.get(); g && g != except && g->active_self()) g->set_active(false);
}

SceneObject* TowerGhost::shown() const {
  for (auto& [i, ref] : ghosts_)
    if (SceneObject* g = ref.get(); g && g->active_self()) return g;
  return nullptr;
}

void TowerGhost::on_frame() {
  BuyMenuTank* s = shop.get();
  InputModule* in = InputModule::of(world());
  Camera* cam = Camera::main(world());
  const int chosen = s ? s->selected() : -1;
  if (chosen < 0 || !s->listed(chosen) || !in || !cam) {
    hide_all(nullptr);
    return;
  }
  RaycastHit hit;
  SceneObject* g = ghost_for(chosen);
  // Runs before the null check, so the previous tower's copy goes away even when the new choice
  // has no template.
  hide_all(g);
  if (!g) return;
  bool on_ground = raycast(world(), cam->screen_point_to_ray(in->pointer_position()), hit, kReach);
  // Moved before it is switched on, so it never appears at its old place. The rotation comes from
  // the template.
  if (on_ground) g->transform().set_position_and_rotation(hit.point, shop->Towers[chosen]->transform().rotation());
  if (g->active_self() != on_ground) g->set_active(on_ground);
}

}  // namespace tf::side
