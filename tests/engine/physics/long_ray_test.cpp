// Rays of unlimited length against walls at battle ranges: the query that looks near first finds
// the plain whole ray's first hit, the same collider at the same distance, whether the hit lies
// in the near part, past it, or nowhere.
#include <cmath>

#include "engine/core/random.h"
#include "engine/scene/world.h"
#include "physics_fixture.h"

namespace tf::testing {

namespace {

// Entry distance of a ray into an axis-aligned box, or a negative number when it misses.
float slab_entry(const Vec3& o, const Vec3& d, const Vec3& lo, const Vec3& hi) {
  float t0 = 0, t1 = 1e30f;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-9f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return -1;
      continue;
    }
    float a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return -1;
  }
  return t0;
}

}  // namespace

class LongRays : public PhysicsTest {
 protected:
  // Walls on a ring 20 to 90 m from the origin, each an axis-aligned box.
  void SetUp() override {
    PhysicsTest::SetUp();
    Random rnd(17);
    for (int i = 0; i < 24; ++i) {
      float a = float(i) / 24 * 6.2831853f, r = rnd.range(20.f, 90.f);
      Wall w;
      w.center = {std::cos(a) * r, rnd.range(0.5f, 2.f), std::sin(a) * r};
      w.size = {rnd.range(0.6f, 5.f), rnd.range(1.f, 4.f), rnd.range(0.6f, 5.f)};
      SceneObject* o = world->create_object("Wall" + std::to_string(i));
      o->transform().set_position(w.center);
      o->add_component<BoxCollider>()->size = w.size;
      walls.push_back(w);
    }
  }
  struct Wall {
    Vec3 center, size;
  };
  // The nearest wall along the ray by the slab test, or -1; ties within `margin` are ambiguous.
  int nearest(const Ray& r, float& distance, bool& ambiguous) const {
    int best = -1;
    distance = 1e30f;
    float second = 1e30f;
    for (size_t i = 0; i < walls.size(); ++i) {
      float t = slab_entry(r.origin, r.direction, walls[i].center - walls[i].size * 0.5f,
                           walls[i].center + walls[i].size * 0.5f);
      if (t < 0) continue;
      if (t < distance) {
        second = distance;
        distance = t;
        best = int(i);
      } else {
        second = std::min(second, t);
      }
    }
    ambiguous = best >= 0 && second - distance < 0.05f;
    return best;
  }
  std::vector<Wall> walls;
};

// Rays from near the origin toward a point on a random wall, past its edges now and then, with
// the expected distance right, too short (the hit lies past the near part) or far too long.
TEST_F(LongRays, NearPartFirstAgreesWithTheWholeRay) {
  world->run_frame(0.02);
  Random rnd(5);
  int checked = 0, wrong_near = 0, nearest_wall = 0, past_near = 0;
  const float expectation[3] = {1.f, 0.2f, 30.f};
  for (int n = 0; n < 3000; ++n) {
    const Wall& w = walls[size_t(rnd.range(0, int(walls.size()) - 1))];
    Vec3 origin{rnd.range(-3.f, 3.f), rnd.range(0.5f, 2.f), rnd.range(-3.f, 3.f)};
    Vec3 aim = w.center + Vec3(rnd.range(-0.7f, 0.7f), rnd.range(-0.7f, 0.7f), rnd.range(-0.7f, 0.7f)) * w.size;
    Ray r{origin, glm::normalize(aim - origin)};
    float expect = 0;  // the slab test's distance
    bool ambiguous = false;
    int want = nearest(r, expect, ambiguous);
    if (ambiguous) continue;
    ++checked;
    RaycastHit plain, near;
    bool hp = raycast(*world, r, plain);
    const float guess = glm::length(aim - origin) * expectation[n % 3];
    bool hn = raycast_expecting(*world, r, guess, near);
    if (hn != hp || (hn && (near.collider != plain.collider || near.distance != plain.distance))) ++wrong_near;
    std::string name = want < 0 ? "" : "Wall" + std::to_string(want);
    nearest_wall += want < 0 ? !hp : hp && plain.object->name() == name && std::fabs(plain.distance - expect) < 0.06f;
    past_near += hp && plain.distance > guess * 1.01f + 1.f;
  }
  EXPECT_GT(checked, 2500);
  EXPECT_EQ(wrong_near, 0);
  // The fixture means what it says: the rays meet the walls the slab test names, and some hits
  // lie past the near part.
  EXPECT_GT(nearest_wall, checked * 9 / 10);
  EXPECT_GT(past_near, checked / 10);
}

}  // namespace tf::testing
