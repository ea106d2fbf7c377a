// Rays of unlimited length against walls at battle ranges: the first hit is the wall an exact box
// test names, at its distance, with its face's normal (grazing rays included), and the query that
// looks near first finds the plain whole ray's first hit, whether it lies in the near part, past
// it, or nowhere.
#include <cmath>

#include "engine/core/random.h"
#include "engine/scene/world.h"
#include "physics_fixture.h"

namespace tf::testing {

namespace {

// Entry distance of a ray into an axis-aligned box, or a negative number when it misses; `axis`
// is the axis of the face it enters by. In doubles, as a reference.
double slab_entry(const Vec3& o, const Vec3& d, const Vec3& lo, const Vec3& hi, int* axis = nullptr) {
  double t0 = 0, t1 = 1e30;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) {
      if (o[i] < lo[i] || o[i] > hi[i]) return -1;
      continue;
    }
    double a = (double(lo[i]) - o[i]) / d[i], b = (double(hi[i]) - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    if (a > t0) {
      t0 = a;
      if (axis) *axis = i;
    }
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
  // The nearest wall along the ray by the slab test, or -1; walls entered within `tie` of each
  // other make the answer ambiguous.
  int nearest(const Ray& r, float& distance, bool& ambiguous, float tie = 0.05f, int* axis = nullptr) const {
    int best = -1;
    distance = 1e30f;
    float second = 1e30f;
    for (size_t i = 0; i < walls.size(); ++i) {
      int a = -1;
      float t = float(slab_entry(r.origin, r.direction, walls[i].center - walls[i].size * 0.5f,
                                 walls[i].center + walls[i].size * 0.5f, &a));
      if (t < 0) continue;
      if (t < distance) {
        second = distance;
        distance = t;
        best = int(i);
        if (axis) *axis = a;
      } else {
        second = std::min(second, t);
      }
    }
    ambiguous = best >= 0 && second - distance < tie;
    return best;
  }
  std::vector<Wall> walls;
};

// Rays from near the origin toward random walls, many of them grazing an edge or a corner: the
// first hit is the slab test's wall, at its distance, with the normal of the face entered; a ray
// that passes every wall hits nothing.
TEST_F(LongRays, FirstHitIsTheExactWall) {
  world->run_frame(0.02);
  Random rnd(23);
  int checked = 0, grazing = 0, misses = 0;
  for (int n = 0; n < 3000; ++n) {
    const Wall& w = walls[size_t(rnd.range(0, int(walls.size()) - 1))];
    Vec3 origin{rnd.range(-3.f, 3.f), rnd.range(0.5f, 2.f), rnd.range(-3.f, 3.f)};
    // Aim at the wall's edges and just past them as often as at its middle.
    Vec3 f{rnd.range(-0.55f, 0.55f), rnd.range(-0.55f, 0.55f), rnd.range(-0.55f, 0.55f)};
    Vec3 aim = w.center + f * w.size;
    Ray r{origin, glm::normalize(aim - origin)};
    float expect = 0;
    bool ambiguous = false;
    int axis = -1;
    int want = nearest(r, expect, ambiguous, 1e-3f, &axis);
    if (ambiguous) continue;
    ++checked;
    grazing += std::max({std::fabs(f.x), std::fabs(f.y), std::fabs(f.z)}) > 0.45f;
    RaycastHit hit;
    const bool hp = raycast(*world, r, hit);
    if (want < 0) {
      ++misses;
      EXPECT_FALSE(hp) << "ray " << n << " hit " << hit.object->name() << " at " << hit.distance;
      continue;
    }
    ASSERT_TRUE(hp) << "ray " << n << " missed Wall" << want << " at " << expect;
    EXPECT_EQ(hit.object->name(), "Wall" + std::to_string(want)) << "ray " << n;
    EXPECT_NEAR(hit.distance, expect, 1e-3f) << "ray " << n;
    Vec3 normal(0);
    normal[axis] = r.direction[axis] > 0 ? -1.f : 1.f;
    EXPECT_NEAR(glm::length(hit.normal - normal), 0.f, 1e-4f) << "ray " << n;
  }
  EXPECT_GT(checked, 2900);
  EXPECT_GT(grazing, checked / 3);
  EXPECT_GT(misses, checked / 20);
}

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
