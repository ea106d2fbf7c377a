// Component types the weapons tests declare for themselves.
#include "weapons_fixture.h"

namespace tf::testing {

TF_COMPONENT_TYPE(DamageProbe) {
  t.field("hits", &DamageProbe::hits);
  t.field("total", &DamageProbe::total);
  t.handler("ApplyDamage", &DamageProbe::ApplyDamage);
}

}  // namespace tf::testing
