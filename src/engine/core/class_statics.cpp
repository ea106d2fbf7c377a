/*
 * Keeps one program-wide list that static initialisers append to and that resets walk in
 * registration order.
 */
#include "engine/core/class_statics.h"

#include <algorithm>

namespace tf {

namespace {

// Built on first call, so registrations made during static initialisation of other files find the
// list constructed.
std::vector<ClassStatics::Entry>& registry() {
  static std::vector<ClassStatics::Entry> entries;
  return entries;
}

}  // namespace

bool ClassStatics::add_entry(Entry entry) {
  auto& list = registry();
  auto same = [&](const Entry& e) { return e.name == entry.name; };
  if (std::none_of(list.begin(), list.end(), same)) list.push_back(std::move(entry));
  return true;
}

void ClassStatics::reset(StaticsLife life) {
  for (const Entry& e : registry())
    if (e.life == life) e.reset();
}

const std::vector<ClassStatics::Entry>& ClassStatics::entries() { return registry(); }

}  // namespace tf
