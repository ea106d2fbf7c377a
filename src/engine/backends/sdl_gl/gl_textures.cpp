#include "engine/backends/sdl_gl/gl_textures.h"

#include <GL/glew.h>

#include "engine/backends/sdl_gl/gl_renderer.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace tf {

namespace {

void make_target(const Texture& t) {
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

void upload(const Texture& t) {
  if (!t.gpu_id) glGenTextures(1, &t.gpu_id);
  glBindTexture(GL_TEXTURE_2D, t.gpu_id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels().data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  t.gpu_version = t.version();
}

}  // namespace

void release_gl_texture(const Texture& t) {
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
