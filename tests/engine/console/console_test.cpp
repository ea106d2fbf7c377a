/*
 * Runs console lines against a small component registered by name, then reads its C++ members to
 * see what the lines did. Most tests execute a line directly and look at the result's ok flag. The
 * script tests instead hook the console's update to the start of each frame, so script lines
 * advance only as the test steps the world, and their failures are read back from stderr. The
 * tokenizer is tested alone, without a world.
 */
#include <gtest/gtest.h>

#include "common/headless_world.h"
#include "engine/console/console.h"

namespace tf::testing {

class Target : public Component {
  TF_COMPONENT(Target)
 public:
  int hp = 100;
  // One value for the whole class, registered with static_field, yet console lines reach it as
  // Target.kills just like a member.
  static inline int kills = 0;
  float speed = 2.5f;
  std::string title = "tank";
  Ref<SceneObject> aim;
  std::vector<int> calls;
  // The three handlers cover a number, no argument and a string, so the call tests can tell a
  // missing argument from one of the wrong kind.
  void Damage(int n) { hp -= n; }
  void Reset() { hp = 100; }
  void Rename(std::string s) { title = s; }
};
// These strings are the names the console lines use; changing one here breaks the lines in the
// tests even when the member keeps its name.
TF_COMPONENT_TYPE(Target) {
  t.field("hp", &Target::hp);
  t.field("speed", &Target::speed);
  t.field("title", &Target::title);
  t.field("aim", &Target::aim);
  t.static_field("kills", &Target::kills);
  t.handler("Damage", &Target::Damage);
  t.handler("Reset", &Target::Reset);
  t.handler("Rename", &Target::Rename);
}

class ConsoleTest : public HeadlessWorld {
 protected:
  // The base goes first because it makes the world that the console and the objects are built on.
  void SetUp() override {
    HeadlessWorld::SetUp();
    console = std::make_unique<Console>(*world);
    obj = world->create_object("Tank");
    target = obj->add_component<Target>();
    // A second object for the tag: and path selectors to find, distinct from the Tank that carries
    // the component.
    world->create_object("Other")->set_tag("Enemy");
  }
  Console::Result run(const std::string& line) { return console->execute_line(line); }
  std::unique_ptr<Console> console;
  SceneObject* obj = nullptr;
  Target* target = nullptr;
};

TEST(ConsoleTokens, QuotesEscapesAndComments) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
    bool ok;
  } cases[] = {
      {"set a b", {"set", "a", "b"}, true},
      {"  spaced\tout  ", {"spaced", "out"}, true},
      {"say \"two words\" x", {"say", "two words", "x"}, true},
      {R"(say "a \"quoted\" word")", {"say", "a \"quoted\" word"}, true},
      {"cmd # a comment", {"cmd"}, true},
      {"say \"# not a comment\"", {"say", "# not a comment"}, true},
      {"say \"open", {}, false},
      {"", {}, true},
  };
  for (auto& c : cases) {
    std::vector<std::string> words;
    std::string error;
    EXPECT_EQ(Console::tokenize(c.line, words, error), c.ok) << c.line;
    // Words are compared only after success; the unclosed quote promises an error and nothing
    // about the words.
    if (c.ok) {
      EXPECT_EQ(words, c.words) << c.line;
    }
  }
}

TEST_F(ConsoleTest, FieldsReadWriteAndAssert) {
  EXPECT_TRUE(run("set /Tank Target.hp 42").ok);
  EXPECT_EQ(target->hp, 42);
  EXPECT_TRUE(run("set name:Tank Target.title \"big tank\"").ok);
  EXPECT_EQ(target->title, "big tank");
  EXPECT_TRUE(run("set name:Tank Target.aim tag:Enemy").ok);
  // The tag was resolved to an object when the field was set; the assert below reaches the same
  // object by its path.
  EXPECT_EQ(target->aim->name(), "Other");
  struct Case {
    const char* line;
    bool ok;
  } cases[] = {
      {"assert name:Tank Target.hp == 42", true},   {"assert name:Tank Target.hp != 42", false},
      {"assert name:Tank Target.hp < 50", true},    {"assert name:Tank Target.hp >= 43", false},
      {"assert name:Tank Target.speed == 2.5", true}, {"assert name:Tank Target.aim == /Other", true},
      {"assert name:Tank Target.title == \"big tank\"", true},
      {"assert name:Tank Target.title < 3", false},  // not numbers: an error, not a pass
      {"assert name:Tank Target.nope == 1", false},  {"assert name:Nobody Target.hp == 1", false},
      {"set name:Tank Target.hp lots", false},       {"set name:Tank Target.hp 99999999999", false},
      {"assert name:Tank Target.enabled == true", true},
      {"set name:Tank Target.kills 4", true},        {"assert name:Tank Target.kills == 4", true},
  };
  // The cases run in order on one target: hp is still 42 from the first set, and kills must be set
  // to 4 before its assert. 99999999999 is refused because it does not fit an int.
  for (auto& c : cases) EXPECT_EQ(run(c.line).ok, c.ok) << c.line;
}

TEST_F(ConsoleTest, CallAndBroadcastHandlersByName) {
  EXPECT_TRUE(run("call name:Tank Target.Damage 30").ok);
  EXPECT_EQ(target->hp, 70);
  EXPECT_TRUE(run("broadcast name:Tank Damage 20").ok);
  // 100 - 30 = 70 after the call, then 70 - 20 = 50 after the broadcast.
  EXPECT_EQ(target->hp, 50);
  EXPECT_TRUE(run("call name:Tank Target.Reset").ok);
  EXPECT_EQ(target->hp, 100);
  EXPECT_TRUE(run("call name:Tank Target.Rename newname").ok);
  EXPECT_EQ(target->title, "newname");
  EXPECT_FALSE(run("call name:Tank Target.Damage").ok) << "missing argument";
  EXPECT_FALSE(run("call name:Tank Target.Damage many").ok) << "argument of the wrong kind";
  // An unknown handler is an error for call, while broadcast below accepts a name that nothing
  // receives.
  EXPECT_FALSE(run("call name:Tank Target.Fly").ok);
  EXPECT_TRUE(run("broadcast name:Tank NoReceiver").ok) << "no receiver required";
}

TEST_F(ConsoleTest, SelectorsWithIndexAndInactiveObjects) {
  world->create_object("Tank");
  // The first Tank goes inactive and the second stays active; find by name must still count both,
  // giving the "found 2" looked for below.
  obj->set_active(false);
  std::string error;
  EXPECT_TRUE(run("find name:Tank").ok);
  // Indexes count from 0, so with two Tanks #1 is the last valid one and #2 is refused.
  EXPECT_TRUE(run("active name:Tank#1").ok);
  EXPECT_FALSE(run("active name:Tank#2").ok);
  EXPECT_TRUE(run("get type:Target Target.hp").ok) << "type: finds inactive objects";
  EXPECT_FALSE(run("get tag:Untagged#5 Target.hp").ok);
  EXPECT_FALSE(run("find bogus").ok);
  auto& h = console->history();
  // The whole history is searched, since the commands after find may have added lines of their
  // own.
  EXPECT_NE(std::find(h.begin(), h.end(), "found 2"), h.end());
}

TEST_F(ConsoleTest, ScriptsWaitFramesAndFailWithTheirLine) {
  console->add_script_text("s.con", "frames 2\nset name:Tank Target.hp 1\nframes 1\nassert name:Tank Target.hp == 2\n");
  // The script advances only through this hook, one update at the start of each frame.
  world->on_frame_start = [this](World&) { console->update(); };
  ::testing::internal::CaptureStderr();
  step();
  EXPECT_EQ(target->hp, 100);
  step(2);
  EXPECT_EQ(target->hp, 1);
  EXPECT_FALSE(console->failed());
  step(2);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(console->failed());
  EXPECT_TRUE(world->quit_requested());
  EXPECT_NE(err.find("s.con:4: assert failed"), std::string::npos) << err;
}

// Editors' byte-order marks: UTF-8's is skipped, UTF-16 is refused in one line; an escape
// sequence in a script is shown escaped with its line.
TEST_F(ConsoleTest, ScriptTextBomUtf16AndEscapes) {
  struct Case {
    // Strings rather than char pointers, because the UTF-16 texts hold zero bytes; the explicit
    // length of 10 keeps the bytes after the first zero.
    std::string name, text;
    const char* error;  // "" when the script runs to its end
  } cases[] = {
      {"bom.con", "\xEF\xBB\xBFset name:Tank Target.hp 7\nframes 1\n", ""},
      {"le.con", std::string("\xFF\xFEs\0e\0t\0\n\0", 10), "le.con:1: the script is UTF-16; save it as UTF-8\n"},
      {"be.con", std::string("\xFE\xFF\0s\0e\0t\0\n", 10), "be.con:1: the script is UTF-16; save it as UTF-8\n"},
      {"esc.con", "frames 1\n\x1b[2Jclear\n", "esc.con:2: unknown command '\\x1b[2Jclear' (try help)\n"},
  };
  for (const Case& c : cases) {
    // The console was made on the old world, so it goes before that world is replaced.
    console.reset();
    world = std::make_unique<World>(WorldOptions{42});
    target = world->create_object("Tank")->add_component<Target>();
    console = std::make_unique<Console>(*world);
    // The hook belongs to the world, so each new one needs it again.
    world->on_frame_start = [this](World&) { console->update(); };
    ::testing::internal::CaptureStderr();
    console->add_script_text(c.name, c.text);
    step(3);
    std::string err = ::testing::internal::GetCapturedStderr();
    // Compared whole: a script that runs through must print nothing, and a refused one exactly one
    // line.
    EXPECT_EQ(err, c.error) << c.name;
    EXPECT_EQ(console->failed(), *c.error != 0) << c.name;
    // A script that failed counts as finished too.
    EXPECT_EQ(console->scripts_finished(), true) << c.name;
    if (!*c.error) {
      EXPECT_EQ(target->hp, 7) << c.name;
    }
  }
}

}  // namespace tf::testing
