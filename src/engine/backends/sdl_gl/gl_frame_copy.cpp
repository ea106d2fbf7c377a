/*
 * Blits the default framebuffer's colour onto a texture's framebuffer, then puts back the read and
 * draw bindings it found, so the caller's GL state survives.
 */
#include "engine/backends/sdl_gl/gl_frame_copy.h"

#include <GL/glew.h>

#include "engine/backends/sdl_gl/gl_textures.h"
#include "engine/render/texture.h"

namespace tf {

void copy_frame_to(const Texture& target, int w, int h) {
  // Asks gl_texture_id before reading gpu_fbo, the order render() uses too.
  if (!gl_texture_id(target) || !target.gpu_fbo) return;
  GLint read = 0, draw = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.gpu_fbo);
  glBlitFramebuffer(0, 0, w, h, 0, 0, target.width(), target.height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
}

}  // namespace tf
