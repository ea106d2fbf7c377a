#pragma once
// A texture: RGBA8 pixels on the CPU, uploaded by the windowed backend when first drawn.
// A render target (the mini-map) has no CPU pixels; its image lives on the GPU.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tf {

class Texture {
 public:
  Texture(int width, int height, std::vector<uint8_t> rgba, std::string name = {});
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  // A render target of the given size. Its GL image has its first row at the bottom, so a UI
  // image of it takes texture coordinates (0,1) at the top-left and (1,0) at the bottom-right.
  // `depth`: a depth buffer for a camera drawing into it; a target that is only copied into (a
  // copy of the frame) needs none.
  static std::shared_ptr<Texture> render_target(int width, int height, std::string name = {}, bool depth = true);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  bool is_render_target() const { return render_target_; }
  bool has_depth() const { return depth_; }
  // Bumped when the pixels change, so the GPU copy is refreshed.
  uint32_t version() const { return version_; }
  void set_pixels(std::vector<uint8_t> rgba);

  // Backend data (the GL texture name in the windowed backend; 0 headless).
  mutable uint32_t gpu_id = 0;
  mutable uint32_t gpu_version = 0;
  mutable uint32_t gpu_context = 0;  // which GL context the name belongs to
  mutable uint32_t gpu_fbo = 0;      // render targets: the framebuffer drawing into it
  mutable uint32_t gpu_depth = 0;
  // Set by the windowed backend: frees the GPU copy when a texture goes away.
  static inline void (*gpu_release)(const Texture&) = nullptr;

 private:
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
  std::string name_;
  bool render_target_ = false;
  bool depth_ = false;
  uint32_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace tf
