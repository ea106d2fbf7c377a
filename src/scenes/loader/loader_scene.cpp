/*
 * Builds the loader scene in steps that hand one LoaderParts along. The order matters:
 * camera_and_canvas makes the canvas that the logo and the bar are parented to, and progress_bar
 * makes the bar and label that scene_loading passes to NewSceneLoading. The ad step needs only the
 * world. Nothing here runs again after the build; from then on the components do the work.
 */
#include "scenes/loader/loader_scene.h"

#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/text_texture.h"
#include "game/ads/all_ads_settings.h"
#include "game/core/identifiers.h"
#include "scenes/loader/new_scene_loading.h"

namespace tf {

namespace {

// What the steps build, for the later steps.
struct LoaderParts {
  // Held by reference, so the parts live only as long as the build call. The pointers below stay
  // null until their step has run.
  World& world;
  SceneObject* canvas = nullptr;
  Image* bar = nullptr;
  Label* status = nullptr;
};

constexpr float kLogoHeight = 150;  // canvas units
constexpr float kLogoPixels = 2;    // texture pixels per canvas unit: sharp up to twice 1280x720

void camera_and_canvas(LoaderParts& p) {
  SceneObject* cam = p.world.create_object("Main Camera");
  cam->set_tag(tags::MainCamera);
  auto* c = cam->add_component<Camera>();
  // The sky colour is turned off so that the clear colour on the next line fills the background.
  c->use_sky_color = false;
  c->clear_color = {0.05f, 0.07f, 0.05f, 1};
  p.canvas = p.world.create_object("Canvas");
  p.canvas->add_component<Canvas>()->stretch();
  // A darker band behind the logo.
  auto* band = p.world.create_object("Band", p.canvas)->add_component<Image>();
  // Centred 70 units above the middle like the logo. At 260 high it reaches from -200 to 60, which
  // also takes in the tagline at 20 to 60.
  band->place({0.5f, 0.5f}, {0, -70}, {1280, 260});
  band->color = {0.09f, 0.12f, 0.08f, 1};
  band->raycast_target = false;
}

// Sizes the image from the texture, so the caller must pass one that is not null. A texture of
// 1800 by 300 pixels becomes 900 by 150 canvas units: the height is divided by kLogoPixels and the
// width follows from the aspect ratio.
Image* logo_image(LoaderParts& p, const std::string& name, Vec2 offset, Color color, const TexturePtr& texture) {
  auto* img = p.world.create_object(name, p.canvas)->add_component<Image>();
  float aspect = static_cast<float>(texture->width()) / static_cast<float>(texture->height());
  float h = texture->height() / kLogoPixels;
  img->place({0.5f, 0.5f}, offset, {h * aspect, h});
  img->texture = texture;
  img->color = color;
  img->raycast_target = false;
  return img;
}

void logo(LoaderParts& p) {
  // Asks for text 300 pixels high (150 units at 2 pixels each). When no texture comes back, a
  // plain label with the same text, place and colour stands in, without a shadow.
  if (TexturePtr text = render_text_texture("TANKFRONT", kLogoHeight * kLogoPixels)) {
    // Made before the logo so that it lies behind it, 6 units to the right and 6 down. Both images
    // share one texture and differ only in tint.
    logo_image(p, "LogoShadow", {6, -64}, {0, 0, 0, 0.6f}, text);
    logo_image(p, "Logo", {0, -70}, {0.93f, 0.78f, 0.30f, 1}, text);
  } else {
    auto* l = p.world.create_object("Logo", p.canvas)->add_component<Label>();
    l->place({0.5f, 0.5f}, {0, -70}, {1000, 160});
    l->text = "TANKFRONT";
    l->font_size = 110;
    l->color = {0.93f, 0.78f, 0.30f, 1};
  }
  auto* tagline = p.world.create_object("Tagline", p.canvas)->add_component<Label>();
  tagline->place({0.5f, 0.5f}, {0, 40}, {900, 40});
  tagline->text = "ARMOURED  COMBAT";
  tagline->font_size = 26;
  tagline->color = {0.75f, 0.8f, 0.7f, 1};
}

void progress_bar(LoaderParts& p) {
  auto* back = p.world.create_object("ProgressBack", p.canvas)->add_component<Image>();
  back->place({0.5f, 0.5f}, {0, 170}, {620, 22});
  back->color = {0.16f, 0.2f, 0.15f, 1};
  back->raycast_target = false;
  p.bar = p.world.create_object("ProgressBar", p.canvas)->add_component<Image>();
  // Same centre as the backing but 8 units smaller each way, which leaves a border of 4 on every
  // side.
  p.bar->place({0.5f, 0.5f}, {0, 170}, {612, 14});
  p.bar->color = {0.93f, 0.78f, 0.30f, 1};
  // Empty, to agree with the "0%" text below until the first on_frame writes both.
  p.bar->fill_amount = 0;
  p.bar->raycast_target = false;
  p.status = p.world.create_object("Status", p.canvas)->add_component<Label>();
  p.status->place({0.5f, 0.5f}, {0, 215}, {900, 40});
  p.status->text = "Loading  0%";
  p.status->font_size = 24;
  p.status->color = {0.8f, 0.85f, 0.78f, 1};
}

void scene_loading(LoaderParts& p) {
  // The component starts its routine in on_first_frame, so the fields set after add_component are
  // in place before it reads them. holdSeconds keeps its default.
  auto* loading = p.world.create_object("Loader")->add_component<NewSceneLoading>();
  loading->sceneName = scenes::kMainMenuName;
  loading->progressBar = p.bar;
  loading->statusLabel = p.status;
}

// The orchestrator's settings: this game's ad identifiers (debug builds use the network's test
// identifiers instead) and where the two banners are made.
void ad_orchestrator(LoaderParts& p) {
  auto* ads = p.world.create_object("AllAdsSettings")->add_component<AllAdsSettings>();
  ads->isShowLogs = true;
  ads->appId = "tankfront-app";
  ads->BannerAdUnitId = "tankfront/banner";
  ads->RectBannerAdUnitId = "tankfront/rect-banner";
  ads->interstitialAdUnitId = "tankfront/interstitial";
  ads->interstitialAdUnitIdSplash = "tankfront/splash";
  ads->rewardedAdUnitId = "tankfront/rewarded";
  ads->vantorId = "tankfront-video";
  ads->bannerAdPosition = AdPosition::TopLeft;
  ads->RectBannerAdPosition = AdPosition::BottomLeft;
}

}  // namespace

void build_loader_scene(World& world) {
  // Only the world is given here; the other members take their null defaults.
  LoaderParts parts{world};
  camera_and_canvas(parts);
  logo(parts);
  progress_bar(parts);
  scene_loading(parts);
  ad_orchestrator(parts);
}

}  // namespace tf
