#pragma once
// Linked shader programs kept in the data folder as the driver's own binaries, so a later start
// loads each instead of compiling it. A file holds one program under a key made of the driver's
// identity (vendor, renderer, version) and the program's sources: a file of another driver or of
// other sources is not used (and is replaced), and one the driver refuses is compiled afresh.
// Where the driver offers no binary format, programs are compiled every time and nothing is kept.
#include <cstdint>
#include <string>

namespace tf {

class GlProgramCache {
 public:
  // `folder` is where the files go (made when first needed); "" keeps nothing. Needs a current
  // GL context.
  explicit GlProgramCache(std::string folder);
  // The program linked from `vertex` and `fragment`, from its file when that holds it; 0 with
  // `error` when it does not compile or link.
  uint32_t program(const std::string& name, const char* vertex, const char* fragment, std::string& error);
  // Programs loaded from files and programs compiled, so far.
  int loaded() const { return loaded_; }
  int compiled() const { return compiled_; }

 private:
  std::string path(const std::string& name) const;
  uint32_t load(const std::string& name, uint64_t key);
  void store(const std::string& name, uint64_t key, uint32_t program);

  std::string folder_;
  std::string driver_;  // the identity the keys are made of
  bool binaries_ = false;
  int loaded_ = 0, compiled_ = 0;
};

// Compiles and links a program from its two sources; 0 with `error` on failure.
uint32_t link_program(const char* vertex, const char* fragment, std::string& error, bool retrievable = false);

}  // namespace tf
