// The window module is opened at run time from fixed folders: the real one must load into this
// program with every symbol resolved, and each way a module can be missing or broken must give
// one error naming the file and the loader's reason.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/test_dir.h"
#include "engine/backends/sdl_gl/window_entry.h"
#include "engine/setup.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

TEST(WindowModule, OpensFromTheBuildWithEverySymbolResolved) {
  std::string error;
  const WindowBackend* backend = window_backend(error);
  ASSERT_NE(backend, nullptr) << error;
  EXPECT_EQ(backend->version, kWindowBackendVersion);
  EXPECT_NE(backend->open_render, nullptr);
  EXPECT_NE(backend->make_input, nullptr);
  EXPECT_NE(backend->make_ui, nullptr);
  EXPECT_NE(backend->add_event_listener, nullptr);
  EXPECT_NE(backend->remove_event_listener, nullptr);
  // It came from the module file, not from a copy linked into this program.
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<const void*>(backend->make_ui), &info), 0);
  EXPECT_EQ(fs::path(info.dli_fname).filename(), TF_WINDOW_MODULE_FILE);
  // Asked again: the same table, the file is not opened twice.
  EXPECT_EQ(window_backend(error), backend);
}

struct BrokenModule {
  const char* name;
  const char* source;  // a file to put in place of the module, or "" for none
  const char* expected;
};

void PrintTo(const BrokenModule& c, std::ostream* os) { *os << c.name; }

class BrokenModules : public ::testing::TestWithParam<BrokenModule> {};

TEST_P(BrokenModules, GiveOneErrorNamingTheFile) {
  const BrokenModule& c = GetParam();
  testing::TestDir dir;
  const fs::path& folder = dir.path();
  fs::path module = folder / TF_WINDOW_MODULE_FILE;
  std::string source = c.source;
  if (source == "text") {
    std::ofstream(module) << "not a shared object\n";
  } else if (!source.empty()) {
    fs::copy_file(source, module);
  }
  std::string error;
  EXPECT_EQ(open_window_module({folder.string()}, error), nullptr);
  EXPECT_NE(error.find(source.empty() ? folder.string() : module.string()), std::string::npos) << error;
  EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    WindowModuleFile, BrokenModules,
    ::testing::Values(BrokenModule{"missing", "", "is not in"},
                      BrokenModule{"not_a_library", "text", "file too short"},
                      BrokenModule{"missing_symbol", TF_TEST_MODULE_NEEDS_MISSING_SYMBOL,
                                   "undefined symbol: _ZN2tf27function_no_program_definesEv"},
                      BrokenModule{"no_entry", TF_TEST_MODULE_NO_ENTRY, "has no tf_window_backend"},
                      BrokenModule{"old_version", TF_TEST_MODULE_OLD_VERSION, "rebuild it"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowModule, TheFirstFolderHoldingTheModuleWins) {
  testing::TestDir empty;
  std::string error;
  EXPECT_NE(open_window_module({"", empty.path().string(), TF_WINDOW_MODULE_DIR}, error), nullptr) << error;
}

}  // namespace
}  // namespace tf
