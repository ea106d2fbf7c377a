#include "engine/render/texture.h"

namespace tf {

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1), pixels_(std::move(rgba)), name_(std::move(name)) {
  pixels_.resize(static_cast<size_t>(width_) * height_ * 4, 255);
}

Texture::~Texture() {
  if (gpu_id && gpu_release) gpu_release(*this);
}

std::shared_ptr<Texture> Texture::render_target(int width, int height, std::string name, bool depth) {
  // A render target keeps no pixels here (the GPU holds them): made at 1x1, then sized, so no
  // screen-sized buffer is filled only to be dropped.
  auto t = std::make_shared<Texture>(1, 1, std::vector<uint8_t>{}, std::move(name));
  t->width_ = width > 0 ? width : 1;
  t->height_ = height > 0 ? height : 1;
  t->pixels_.clear();
  t->pixels_.shrink_to_fit();
  t->render_target_ = true;
  t->depth_ = depth;
  return t;
}

void Texture::set_pixels(std::vector<uint8_t> rgba) {
  pixels_ = std::move(rgba);
  pixels_.resize(static_cast<size_t>(width_) * height_ * 4, 255);
  ++version_;
}

}  // namespace tf
