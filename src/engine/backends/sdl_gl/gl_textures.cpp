#include "engine/backends/sdl_gl/gl_textures.h"

#include <GL/glew.h>

#include <algorithm>
#include <vector>

#include "engine/backends/sdl_gl/gl_renderer.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace tf {

namespace {

uint64_t g_uploaded = 0;
int g_targets = 0;

void make_target(const Texture& t) {
  ++g_targets;
  glGenTextures(1, &t.gpu_id);
  glBindTexture(GL_TEXTURE_2D, t.gpu_id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (t.has_depth()) {
    glGenRenderbuffers(1, &t.gpu_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.gpu_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width(), t.height());
  }
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &t.gpu_fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.gpu_fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.gpu_id, 0);
  if (t.gpu_depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.gpu_depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log_error("render target '", t.name(), "' (", t.width(), "x", t.height(), ") is not usable");
    glDeleteFramebuffers(1, &t.gpu_fbo);
    t.gpu_fbo = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

// The next level of a mip chain: each pixel the average of the 2x2 above it (on an odd edge the
// last row or column stands in for the missing one).
void halve(const std::vector<uint8_t>& from, int w, int h, std::vector<uint8_t>& to, int& nw, int& nh) {
  nw = std::max(1, w / 2), nh = std::max(1, h / 2);
  to.resize(static_cast<size_t>(nw) * nh * 4);
  for (int y = 0; y < nh; ++y) {
    int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
    for (int x = 0; x < nw; ++x) {
      int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
      for (int c = 0; c < 4; ++c) {
        auto at = [&](int px, int py) { return static_cast<int>(from[(static_cast<size_t>(py) * w + px) * 4 + c]); };
        to[(static_cast<size_t>(y) * nw + x) * 4 + c] =
            static_cast<uint8_t>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
      }
    }
  }
}

// Uploads the picture with its whole mip chain, made here rather than by the driver: a software
// driver makes its first chain by compiling a drawing program of its own, a stall of tens of
// milliseconds (the loader's first frame, with its title, waited a tenth of a second on it).
void upload(const Texture& t) {
  if (!t.gpu_id) glGenTextures(1, &t.gpu_id);
  glBindTexture(GL_TEXTURE_2D, t.gpu_id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  int w = t.width(), h = t.height();
  g_uploaded += t.pixels().size() * 4 / 3;  // with its mip chain
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels().data());
  std::vector<uint8_t> level, next;
  const std::vector<uint8_t>* above = &t.pixels();
  for (int i = 1; w > 1 || h > 1; ++i) {
    int nw, nh;
    halve(*above, w, h, next, nw, nh);
    glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
    level.swap(next);
    above = &level;
    w = nw, h = nh;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  t.gpu_version = t.version();
}

}  // namespace

uint64_t gl_texture_bytes_uploaded() { return g_uploaded; }
int gl_targets_made() { return g_targets; }

void release_gl_texture(const Texture& t) {
  // Names from another context may now belong to unrelated objects, so they must not be deleted
  // here.
  if (!gl_context_serial() || t.gpu_context != gl_context_serial()) return;
  if (t.gpu_id) glDeleteTextures(1, &t.gpu_id);
  if (t.gpu_fbo) glDeleteFramebuffers(1, &t.gpu_fbo);
  if (t.gpu_depth) glDeleteRenderbuffers(1, &t.gpu_depth);
  t.gpu_id = t.gpu_fbo = t.gpu_depth = 0;
}

uint32_t gl_texture_id(const Texture& t) {
  if (!gl_context_serial()) return 0;
  if (t.gpu_context != gl_context_serial()) {
    // Names from an earlier context mean nothing in this one.
    t.gpu_id = t.gpu_fbo = t.gpu_depth = 0;
    t.gpu_context = gl_context_serial();
  }
  if (t.is_render_target()) {
    if (!t.gpu_id) make_target(t);
  } else if (!t.gpu_id || t.gpu_version != t.version()) {
    upload(t);
  }
  return t.gpu_id;
}

}  // namespace tf
