#include "scenes/content/models.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace tf {

SceneObject* ModelBuilder::tank(const std::string& name, Color body, SceneObject* parent) {
  SceneObject* root = world().create_object(name, parent);
  MaterialPtr hull = solid(body);
  MaterialPtr dark = solid({body.r * 0.5f, body.g * 0.5f, body.b * 0.5f, 1});
  MaterialPtr track = solid({0.15f, 0.15f, 0.15f, 1});
  part(root, "Hull", "box", {0, 0.55f, 0}, {2.2f, 0.7f, 3.4f}, hull);
  part(root, "TrackLeft", "box", {-1.25f, 0.4f, 0}, {0.5f, 0.8f, 3.6f}, track);
  part(root, "TrackRight", "box", {1.25f, 0.4f, 0}, {0.5f, 0.8f, 3.6f}, track);
  SceneObject* turret = world().create_object("Turret", root);
  turret->transform().set_local_position({0, 1.1f, -0.2f});
  part(turret, "Dome", "cylinder", {0, 0.2f, 0}, {1.6f, 0.45f, 1.6f}, dark);
  part(turret, "Barrel", "cylinder", {0, 0.25f, 1.5f}, {0.22f, 2.2f, 0.22f}, dark, {90, 0, 0});
  return root;
}

SceneObject* ModelBuilder::base(const std::string& name, Color body, SceneObject* parent) {
  SceneObject* root = world().create_object(name, parent);
  MaterialPtr wall = solid(body);
  MaterialPtr roof = solid({body.r * 0.6f, body.g * 0.6f, body.b * 0.6f, 1});
  part(root, "Block", "box", {0, 1.5f, 0}, {8, 3, 8}, wall);
  part(root, "Roof", "box", {0, 3.2f, 0}, {8.6f, 0.4f, 8.6f}, roof);
  part(root, "Tower", "cylinder", {2.5f, 4.5f, 2.5f}, {1.4f, 3, 1.4f}, wall);
  part(root, "Mast", "cylinder", {-2.5f, 5, -2.5f}, {0.12f, 4, 0.12f}, solid({0.7f, 0.7f, 0.7f, 1}));
  return root;
}

SceneObject* ModelBuilder::post(const std::string& name, Color body, SceneObject* parent) {
  SceneObject* root = world().create_object(name, parent);
  MaterialPtr m = solid(body);
  part(root, "Bunker", "box", {0, 0.8f, 0}, {3, 1.6f, 3}, m);
  part(root, "Slit", "box", {0, 1.1f, 1.45f}, {2, 0.25f, 0.2f}, solid({0.05f, 0.05f, 0.05f, 1}));
  SceneObject* gun = world().create_object("Turret", root);
  gun->transform().set_local_position({0, 1.8f, 0});
  part(gun, "Barrel", "cylinder", {0, 0, 0.9f}, {0.15f, 1.6f, 0.15f}, solid({0.2f, 0.2f, 0.2f, 1}), {90, 0, 0});
  return root;
}

SceneObject* ModelBuilder::soldier(const std::string& name, Color uniform, SceneObject* parent) {
  SceneObject* root = world().create_object(name, parent);
  part(root, "Body", "capsule", {0, 0.9f, 0}, {0.5f, 0.75f, 0.35f}, solid(uniform));
  part(root, "Head", "sphere", {0, 1.75f, 0}, Vec3(0.32f), solid({0.9f, 0.75f, 0.6f, 1}));
  part(root, "Helmet", "sphere", {0, 1.85f, 0}, {0.38f, 0.2f, 0.38f}, solid({uniform.r * 0.7f, uniform.g * 0.7f, uniform.b * 0.7f, 1}));
  part(root, "Rifle", "box", {0.3f, 1.1f, 0.3f}, {0.08f, 0.08f, 0.9f}, solid({0.1f, 0.1f, 0.1f, 1}));
  return root;
}

SceneObject* ModelBuilder::aircraft(const std::string& name, Color body, SceneObject* parent) {
  SceneObject* root = world().create_object(name, parent);
  MaterialPtr m = solid(body);
  part(root, "Fuselage", "capsule", {0, 0, 0}, {0.9f, 3.2f, 0.9f}, m, {90, 0, 0});
  part(root, "Wings", "box", {0, 0, 0.3f}, {7, 0.12f, 1.3f}, m);
  part(root, "Tail", "box", {0, 0.6f, -2.6f}, {0.12f, 1.2f, 0.9f}, m);
  part(root, "Stabiliser", "box", {0, 0.1f, -2.6f}, {2.4f, 0.1f, 0.7f}, m);
  SceneObject* rotor = world().create_object("Rotor", root);
  rotor->transform().set_local_position({0, 0, 3.3f});
  part(rotor, "Blade", "box", {0, 0, 0}, {0.15f, 2.2f, 0.05f}, solid({0.15f, 0.15f, 0.15f, 1}));
  return root;
}

SceneObject* ModelBuilder::house(const std::string& name, Color walls, Color roof, SceneObject* parent) {
  SceneObject* root = world().create_object(name, parent);
  part(root, "Walls", "box", {0, 1.5f, 0}, {6, 3, 5}, solid(walls));
  part(root, "Roof", "cone", {0, 4, 0}, {8, 2, 7}, solid(roof), {0, 45, 0});
  part(root, "Door", "box", {0, 1, 2.51f}, {1.1f, 2, 0.05f}, solid({0.35f, 0.22f, 0.12f, 1}));
  return root;
}

SceneObject* ModelBuilder::tree(const std::string& name, SceneObject* parent) {
  SceneObject* root = world().create_object(name, parent);
  part(root, "Trunk", "cylinder", {0, 1.2f, 0}, {0.4f, 2.4f, 0.4f}, solid({0.4f, 0.27f, 0.15f, 1}));
  part(root, "Crown", "cone", {0, 3.8f, 0}, {2.8f, 3.6f, 2.8f}, solid({0.16f, 0.42f, 0.18f, 1}));
  return root;
}

SceneObject* ModelBuilder::rock(const std::string& name, SceneObject* parent) {
  SceneObject* root = world().create_object(name, parent);
  part(root, "Stone", "sphere", {0, 0.5f, 0}, {2.0f, 1.2f, 1.6f}, solid({0.5f, 0.5f, 0.48f, 1}), {10, 30, 5});
  return root;
}

}  // namespace tf
