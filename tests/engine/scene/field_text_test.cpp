// Every kind of declared field prints as text that reads back: the console's get shows it, its set
// takes what get showed, and a reference prints as a path that selects the object it names.
#include <gtest/gtest.h>

#include <map>

#include "common/headless_world.h"
#include "engine/scene/selector.h"

namespace tf::testing {

enum class Gait { Walk = 0, Run = 1 };
TF_ENUM_NAMES(Gait, "Walk", "Run");

struct Stride {
  std::string name;
  float length = 1;
  Gait gait = Gait::Walk;
  Vec3 lean{0};
  std::vector<int> marks;
};
TF_RECORD(Stride, TF_RECORD_MEMBER(Stride, name), TF_RECORD_MEMBER(Stride, length), TF_RECORD_MEMBER(Stride, gait),
          TF_RECORD_MEMBER(Stride, lean), TF_RECORD_MEMBER(Stride, marks));

// A shared resource that is not a record (as a texture or a mesh is): shown by name only.
struct Sprite {
  std::string name;
};

class AllFields : public Component {
  TF_COMPONENT(AllFields)
 public:
  bool on = false;
  int count = 0;
  float scale = 0;
  std::string title;
  Vec2 offset{0};
  Vec3 place{0};
  Vec4 rect{0};
  Color tint;
  Gait gait = Gait::Walk;
  Ref<SceneObject> target;
  Ref<AllFields> buddy;
  Array<Ref<SceneObject>> targets;
  std::vector<std::string> words;
  std::vector<Stride> strides;
  std::map<std::string, int> parameters;
  std::shared_ptr<Stride> shared;
  std::shared_ptr<Sprite> sprite;
};
TF_COMPONENT_TYPE(AllFields) {
  t.field("on", &AllFields::on);
  t.field("count", &AllFields::count);
  t.field("scale", &AllFields::scale);
  t.field("title", &AllFields::title);
  t.field("offset", &AllFields::offset);
  t.field("place", &AllFields::place);
  t.field("rect", &AllFields::rect);
  t.field("tint", &AllFields::tint);
  t.field("gait", &AllFields::gait);
  t.field("target", &AllFields::target);
  t.field("buddy", &AllFields::buddy);
  t.field("targets", &AllFields::targets);
  t.field("words", &AllFields::words);
  t.field("strides", &AllFields::strides);
  t.field("parameters", &AllFields::parameters);
  t.field("shared", &AllFields::shared);
  t.field("sprite", &AllFields::sprite);
}

class FieldText : public HeadlessWorld {
 protected:
  void SetUp() override {
    HeadlessWorld::SetUp();
    // Two bases share a name and a parent: only "#1" tells the second from the first.
    SceneObject* bases = world->create_object("Bases", world->create_object("Level1", world->create_object("Levels")));
    first = world->create_object("Base", bases);
    second = world->create_object("Base", bases);
    holder = world->create_object("Holder");
    c = holder->add_component<AllFields>();
  }
  std::string get(const char* field) { return c->type().field(field)->get(*c); }
  std::string set(const char* field, std::string_view text) {
    return c->type().field(field)->set(*c, text, FieldContext{world.get(), nullptr});
  }
  SceneObject* first = nullptr;
  SceneObject* second = nullptr;
  SceneObject* holder = nullptr;
  AllFields* c = nullptr;
};

// Each kind of field: the text set, then what get prints; that print set again reads the same.
TEST_F(FieldText, EveryKindPrintsAndReadsBack) {
  struct Case {
    const char* field;
    const char* text;
    const char* printed;
  };
  const Case cases[] = {
      {"on", "true", "true"},
      {"count", "-42", "-42"},
      {"scale", "2.5", "2.5"},
      {"title", "Ana, the \"tank\"", "Ana, the \"tank\""},
      {"offset", "0.5,-1", "0.5,-1"},
      {"place", "(1, 2, 3)", "1,2,3"},
      {"rect", "0,0.5,1,0.25", "0,0.5,1,0.25"},
      {"tint", "1,0,0", "1,0,0,1"},
      {"gait", "Run", "Run"},
      {"gait", "0", "Walk"},
      {"target", "/Levels/Level1/Bases/Base#1", "/Levels/Level1/Bases/Base#1"},
      {"target", "null", "null"},
      {"buddy", "/Holder", "/Holder"},
      {"targets", "[/Levels/Level1/Bases/Base#0, null, /Holder]", "[/Levels/Level1/Bases/Base#0, null, /Holder]"},
      {"targets", "[]", "[]"},
      {"words", "[plain, \"a, b\", \"\", \"say \\\"hi\\\"\"]", "[plain, \"a, b\", \"\", \"say \\\"hi\\\"\"]"},
      {"strides", "[{name: left, length: 0.5, gait: Run, lean: (0,1,0), marks: [1, 2]}, {name: \"x: y\"}]",
       "[{name: left, length: 0.5, gait: Run, lean: (0,1,0), marks: [1, 2]}, "
       "{name: \"x: y\", length: 1, gait: Walk, lean: (0,0,0), marks: []}]"},
      {"parameters", "{pa: 1, panmov: 2}", "{pa: 1, panmov: 2}"},
      {"parameters", "{}", "{}"},
      {"shared", "{length: 3}", "{name: \"\", length: 3, gait: Walk, lean: (0,0,0), marks: []}"},
      {"shared", "null", "null"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.field) + " <- " + k.text);
    EXPECT_EQ(set(k.field, k.text), "");
    EXPECT_EQ(get(k.field), k.printed);
    EXPECT_EQ(set(k.field, get(k.field)), "") << "what get prints is what set takes";
    EXPECT_EQ(get(k.field), k.printed);
  }
}

// A shared record is copied when set: whoever shared the old one keeps it.
TEST_F(FieldText, SettingASharedRecordLeavesItsOtherHoldersAlone) {
  auto old = std::make_shared<Stride>();
  c->shared = old;
  ASSERT_EQ(set("shared", "{length: 9}"), "");
  EXPECT_EQ(old->length, 1);
  EXPECT_EQ(c->shared->length, 9);
}

// A resource prints by name; inside a record or list only its own text reads back.
TEST_F(FieldText, ResourcesPrintByNameAndAreNotSetFromText) {
  c->sprite = std::make_shared<Sprite>(Sprite{"grass"});
  EXPECT_EQ(get("sprite"), "grass");
  EXPECT_NE(set("sprite", "sand"), "");
  EXPECT_EQ(get("sprite"), "grass");
  EXPECT_EQ(set("sprite", "null"), "");
  EXPECT_EQ(get("sprite"), "null");
}

// Text that does not fit refuses the whole value, names the part at fault and changes nothing.
TEST_F(FieldText, RefusalsChangeNothing) {
  ASSERT_EQ(set("strides", "[{name: a}, {name: b}]"), "");
  ASSERT_EQ(set("parameters", "{pa: 1}"), "");
  struct Case {
    const char* field;
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"gait", "Fly", "expected one of Walk, Run"},
      {"gait", "2", "expected one of"},
      {"strides", "[{name: c}, {speed: 2}]", "item 1: no member 'speed'"},
      {"strides", "[{name: c}, {length: fast}]", "item 1: length: expected a number"},
      {"strides", "[{name: c]", "unclosed '{'"},
      {"strides", "{name: c}", "expected [...]"},
      {"parameters", "{pa: one}", "pa: expected an integer"},
      {"parameters", "{pa 1}", "expected key: value"},
      {"targets", "[/Nowhere]", "item 0: no object matches '/Nowhere'"},
      {"words", "[\"open]", "unclosed quote"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.field) + " <- " + k.text);
    std::string before = get(k.field);
    std::string error = set(k.field, k.text);
    EXPECT_NE(error.find(k.error), std::string::npos) << error;
    EXPECT_EQ(get(k.field), before);
  }
}

// A path printed for a reference, read back as a selector, reaches that very object; one that
// names a single object carries no index.
TEST_F(FieldText, PrintedPathsSelectTheObjectTheyName) {
  SceneObject* odd = world->create_object("Flag#2", holder);  // a name that looks like an index
  c->targets.push_back(Ref<SceneObject>(first));
  c->targets.push_back(Ref<SceneObject>(second));
  c->targets.push_back(Ref<SceneObject>(holder));
  c->targets.push_back(Ref<SceneObject>(odd));
  EXPECT_EQ(get("targets"), "[/Levels/Level1/Bases/Base#0, /Levels/Level1/Bases/Base#1, /Holder, /Holder/Flag#2#0]");
  for (SceneObject* o : {first, second, holder, odd}) {
    c->target = o;
    std::string error;
    EXPECT_EQ(select_object(*world, get("target"), error), o) << get("target") << " " << error;
    EXPECT_EQ(select_objects(*world, unique_path(*o), error).size(), 1u);
  }
  world->destroy(first);
  step();
  c->target = second;
  EXPECT_EQ(get("target"), "/Levels/Level1/Bases/Base") << "alone again, it needs no index";
}

}  // namespace tf::testing
