/*
 * Turns a pair of shader sources into a linked GL program, using the driver binary saved by an
 * earlier run when it still fits. program() hashes the driver's identity and both sources into a
 * key and tries load(); on a miss it compiles through link_program() and passes the result to
 * store(). Trouble with a file is never reported as an error: it only costs a compile.
 */
#include "engine/backends/sdl_gl/gl_program_cache.h"

#include <GL/glew.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace tf {

namespace {

constexpr char kMagic[8] = {'T', 'F', 'P', 'R', 'O', 'G', '0', '1'};
// A program binary larger than this is not a file of ours.
constexpr std::streamoff kMaxFile = 64 << 20;

// 64-bit FNV-1a, chained by passing the previous result as h. A null text hashes like an empty
// one.
uint64_t fnv1a(uint64_t h, const char* text) {
  for (const char* p = text; p && *p; ++p) h = (h ^ static_cast<uint8_t>(*p)) * 0x100000001b3ull;
  return (h ^ 0xff) * 0x100000001b3ull;  // a separator, so "ab"+"c" and "a"+"bc" differ
}

const char* gl_text(GLenum what) {
  const GLubyte* s = glGetString(what);
  return s ? reinterpret_cast<const char*>(s) : "";
}

// Returns 0 with the driver's log in error on failure, and the shader object is already deleted
// then.
GLuint compile(GLenum kind, const char* source, std::string& error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Written to disk as raw memory, 8 + 8 + 4 + 4 = 24 bytes, so changing a field here calls for a
// new kMagic to reject old files.
struct Header {
  char magic[8];
  uint64_t key;
  uint32_t format;
  uint32_t length;
};

}  // namespace

uint32_t link_program(const char* vertex, const char* fragment, std::string& error, bool retrievable) {
  GLuint v = compile(GL_VERTEX_SHADER, vertex, error);
  if (!v) return 0;
  GLuint f = compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  // The hint counts only at link time, so it must come before glLinkProgram.
  if (retrievable) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting an attached shader only marks it; it goes when the program does.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("program: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

GlProgramCache::GlProgramCache(std::string folder) : folder_(std::move(folder)) {
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  // GLEW leaves an entry point null when the driver lacks it, and a 3.3 context need not have
  // these two.
  binaries_ = !folder_.empty() && formats > 0 && glProgramBinary && glGetProgramBinary;
  driver_ = std::string(gl_text(GL_VENDOR)) + "\n" + gl_text(GL_RENDERER) + "\n" + gl_text(GL_VERSION);
}

std::string GlProgramCache::path(const std::string& name) const { return folder_ + "/" + name + ".program"; }

uint32_t GlProgramCache::program(const std::string& name, const char* vertex, const char* fragment, std::string& error) {
  // The name is not part of the key, so two programs sharing a name but not sources would keep
  // replacing each other's file.
  uint64_t key = fnv1a(fnv1a(fnv1a(0xcbf29ce484222325ull, driver_.c_str()), vertex), fragment);
  if (binaries_)
    if (GLuint p = load(name, key)) {
      ++loaded_;
      return p;
    }
  GLuint p = link_program(vertex, fragment, error, binaries_);
  if (!p) return 0;
  ++compiled_;
  if (binaries_) store(name, key, p);
  return p;
}

uint32_t GlProgramCache::load(const std::string& name, uint64_t key) {
  std::ifstream in(path(name), std::ios::binary);
  Header h{};
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return 0;
  // The length is checked before it sizes the vector, so a damaged header cannot ask for
  // gigabytes.
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key || h.length == 0 || h.length > kMaxFile) return 0;
  std::vector<char> data(h.length);
  if (!in.read(data.data(), static_cast<std::streamsize>(data.size()))) return 0;
  // Drops older errors, so the check below sees only what glProgramBinary raised.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint p = glCreateProgram();
  glProgramBinary(p, h.format, data.data(), static_cast<GLsizei>(data.size()));
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (glGetError() != GL_NO_ERROR || !ok) {
    // The driver no longer takes it (an update that kept its version string): compiled afresh.
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

void GlProgramCache::store(const std::string& name, uint64_t key, uint32_t program) {
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0 || length > kMaxFile) return;
  std::vector<char> data(static_cast<size_t>(length));
  GLenum format = 0;
  GLsizei got = 0;
  glGetProgramBinary(program, length, &got, &format, data.data());
  if (got <= 0) return;
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.key = key;
  h.format = format;
  // The size actually returned, which may be less than the size asked for.
  h.length = static_cast<uint32_t>(got);
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  // Written beside and renamed into place, so a reader never meets half a file; a cache, so not
  // synced: a file lost to a crash is compiled again.
  std::string temp = path(name) + ".new-" + std::to_string(::getpid());
  {
    // The inner block closes the file before the rename; the process id in its name keeps two
    // running games from writing the same one.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(data.data(), got);
    if (!out) {
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  std::filesystem::rename(temp, path(name), ec);
  if (ec) std::filesystem::remove(temp, ec);
}

}  // namespace tf
