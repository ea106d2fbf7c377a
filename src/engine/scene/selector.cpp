/*
 * Turns selector text into scene objects and back. select_objects strips a trailing index,
 * collects matches according to the prefix, then narrows them to the indexed one; select_object
 * takes the first of that result. unique_path goes the other way and shares collect_path with it,
 * so the index it writes counts matches in the order a selector will read them.
 */
#include "engine/scene/selector.h"

#include <algorithm>
#include <charconv>

#include "engine/scene/world.h"

namespace tf {

namespace {

// Templates are outside the scene's hierarchy; "template:/Path" names them.
constexpr std::string_view kTemplate = "template:";

std::vector<SceneObject*> template_roots(const World& world) {
  std::vector<SceneObject*> out;
  world.for_each_template([&](SceneObject& o) {
    if (!o.parent()) out.push_back(&o);
  });
  return out;
}

// Splits the path at slashes, then walks down one level per part, keeping every match. Siblings
// stay in child order under parents in their own order, which fixes what an index means. An object
// marked for destruction is dropped along with everything below it.
void collect_path(const World& world, std::string_view path, std::vector<SceneObject*>& out, bool templates = false) {
  // Every object whose path matches (names may repeat among siblings).
  std::vector<std::string_view> parts;
  size_t start = 1;
  // "/A/B" yields "A" and "B". The <= lets a trailing slash add an empty last part, so "/A/"
  // matches only a child of A with an empty name.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  if (parts.empty()) return;
  std::vector<SceneObject*> level;
  for (SceneObject* r : templates ? template_roots(world) : world.roots())
    if (r->name() == parts[0] && !r->is_destroy_marked()) level.push_back(r);
  for (size_t i = 1; i < parts.size(); ++i) {
    std::vector<SceneObject*> next;
    for (SceneObject* o : level)
      for (SceneObject* ch : o->children())
        if (ch->name() == parts[i] && !ch->is_destroy_marked()) next.push_back(ch);
    level.swap(next);
  }
  out = level;
}

}  // namespace

std::vector<SceneObject*> select_objects(const World& world, std::string_view sel, std::string& error) {
  std::vector<SceneObject*> out;
  error.clear();
  long long pick = -1;
  size_t hash = sel.rfind('#');
  if (hash != std::string_view::npos) {
    std::string_view num = sel.substr(hash + 1);
    long long n = 0;
    auto [end, ec] = std::from_chars(num.data(), num.data() + num.size(), n);
    // The suffix counts as an index only if all of it parses as a non-negative number:
    // "name:Base#1" becomes "name:Base" with pick 1, while "name:Base#x" keeps its suffix as part
    // of the name.
    if (ec == std::errc() && end == num.data() + num.size() && !num.empty() && n >= 0) {
      pick = n;
      sel = sel.substr(0, hash);
    }
  }
  auto starts = [&](std::string_view p) { return sel.substr(0, p.size()) == p; };
  if (!sel.empty() && sel.front() == '/') {
    collect_path(world, sel, out);
  } else if (starts(kTemplate) && sel.substr(kTemplate.size()).starts_with('/')) {
    collect_path(world, sel.substr(kTemplate.size()), out, true);
  } else if (starts("name:")) {
    std::string_view name = sel.substr(5);
    world.for_each_object([&](SceneObject& o) {
      if (o.name() == name && !o.is_destroy_marked()) out.push_back(&o);
    });
  } else if (starts("tag:")) {
    out = world.find_all_with_tag(sel.substr(4));
  } else if (starts("type:")) {
    std::string_view type = sel.substr(5);
    world.for_each_object([&](SceneObject& o) {
      if (!o.is_destroy_marked() && o.get_component(type)) out.push_back(&o);
    });
  } else {
    error = "bad selector '" + std::string(sel) + "' (use /Path, template:/Path, name:, tag: or type:)";
    return out;
  }
  if (pick >= 0) {
    if (static_cast<size_t>(pick) < out.size()) {
      SceneObject* one = out[static_cast<size_t>(pick)];
      out.assign(1, one);
    } else {
      // An index past the last match leaves the list empty, so it reports the same error as no
      // match.
      out.clear();
    }
  }
  if (out.empty()) {
    error = "no object matches '";
    error += sel;
    if (pick >= 0) {
      error += '#';
      error += std::to_string(pick);
    }
    error += "'";
  }
  return out;
}

SceneObject* select_object(const World& world, std::string_view sel, std::string& error) {
  auto all = select_objects(world, sel, error);
  return all.empty() ? nullptr : all.front();
}

std::string unique_path(const SceneObject& object) {
  std::string path = object.path();
  std::vector<SceneObject*> same;
  collect_path(object.world(), path, same, object.is_template());
  // Added only after the lookup, since collect_path skips one leading character and expects it to
  // be the slash.
  if (object.is_template()) path.insert(0, kTemplate);
  // A name that itself ends in "#N" needs the index too, or a selector would read it as one.
  size_t hash = path.rfind('#');
  // For a sole object named "Base#1" the result ends in "Base#1#0": the selector strips only the
  // last "#0".
  bool ends_in_index = hash != std::string::npos && hash + 1 < path.size() &&
                       path.find_first_not_of("0123456789", hash + 1) == std::string::npos;
  if (same.size() < 2 && !ends_in_index) return path;
  auto it = std::find(same.begin(), same.end(), &object);
  if (it == same.end()) return path;  // marked for destruction: no selector reaches it
  return path + "#" + std::to_string(it - same.begin());
}

}  // namespace tf
