// The interface scale: widgets grow by it, a fitted card or screen shrinks to stay inside its
// parent, a limited piece grows only so far, a mirrored one swaps sides; touches and drawing
// follow the layout.
#include <limits>

#include <gtest/gtest.h>

#include "engine/ui/module_world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace tf::testing {
namespace {

class UiScaleTest : public ModuleWorld {
 protected:
  void SetUp() override {
    ModuleWorld::SetUp();
    root = world->create_object("Canvas");
    root->add_component<Canvas>();
  }
  template <typename W>
  W* make(const char* name, SceneObject* parent, Vec2 anchor, Vec2 offset, Vec2 size) {
    W* w = world->create_object(name, parent)->add_component<W>();
    w->place(anchor, offset, size);
    return w;
  }
  SceneObject* root = nullptr;
};

TEST_F(UiScaleTest, TheScaleGrowsEveryWidgetAndIsKeptInRange) {
  Button* corner = make<Button>("Corner", root, {1, 1}, {-100, -100}, {100, 60});
  ui->set_ui_scale(2);
  EXPECT_FLOAT_EQ(ui->canvas_scale(), 2);
  EXPECT_EQ(ui->canvas_size(), Vec2(640, 360));
  ui->layout();
  // Twice as large on the screen, the same way in from its corner.
  EXPECT_EQ(corner->rect(), (UiRect{490, 230, 100, 60}));
  // A touch at its middle on the screen reaches it.
  EXPECT_EQ(ui->hit_test(ui->screen_to_canvas({1080, 720 - 520})), corner);
  for (float wrong : {0.f, 0.5f, 7.f, -1.f}) {
    ui->set_ui_scale(wrong);
    EXPECT_GE(ui->ui_scale(), UiModule::kMinUiScale);
    EXPECT_LE(ui->ui_scale(), UiModule::kMaxUiScale);
  }
  ui->set_ui_scale(1.5f);
  ui->set_ui_scale(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(ui->ui_scale(), 1.5f);
}

TEST_F(UiScaleTest, AFittedCardShrinksWithItsChildrenToStayInside) {
  // A card right of the middle, as one beside an ad.
  Image* card = make<Image>("Card", root, {0.5f, 0.5f}, {170, 0}, {580, 300});
  card->fit_size = {600, 320};
  Label* line = make<Label>("Line", &card->object(), {0.5f, 1}, {0, -20}, {500, 40});
  ui->layout();
  EXPECT_EQ(card->rect(), (UiRect{520, 210, 580, 300})) << "no change while it fits";
  EXPECT_FLOAT_EQ(card->layout_scale(), 1);

  ui->set_ui_scale(2);
  ui->layout();
  const UiRect& r = card->rect();
  const float k = card->layout_scale();
  EXPECT_LT(k, 1);
  // Its right edge 10 units (the fit's margin, at its scale) in from the screen's.
  EXPECT_NEAR(r.x + r.w, 640 - 10 * k, 0.01f);
  EXPECT_NEAR(r.w, 580 * k, 0.01f);
  EXPECT_NEAR(r.center().x, 320 + 170 * k, 0.01f);
  // The child keeps its place on the card, at the card's scale.
  EXPECT_FLOAT_EQ(line->layout_scale(), k);
  EXPECT_NEAR(line->rect().w, 500 * k, 0.01f);
  EXPECT_NEAR(line->rect().y + line->rect().h * 0.5f, r.y + r.h - 20 * k, 0.01f);
}

TEST_F(UiScaleTest, AFittedLayerKeepsALayoutMadeForTheCanvas) {
  Image* layer = make<Image>("Screen", root, {0, 0}, {0, 0}, {0, 0});
  layer->stretch();
  layer->fit_size = {1280, 720};
  Button* corner = make<Button>("Corner", &layer->object(), {1, 1}, {-100, -100}, {100, 60});
  ui->layout();
  const UiRect plain = corner->rect();
  ui->set_ui_scale(2);
  ui->layout();
  // The same place on the screen: the layer's units shrink back to the canvas's.
  const float k = ui->canvas_scale();
  const UiRect& r = corner->rect();
  EXPECT_NEAR(r.x * k, plain.x, 0.01f);
  EXPECT_NEAR(r.w * k, plain.w, 0.01f);
  EXPECT_EQ(layer->rect(), (UiRect{0, 0, 640, 360}));
}

TEST_F(UiScaleTest, ALimitedPieceGrowsOnlySoFar) {
  Image* card = make<Image>("Card", root, {0, 0}, {200, 60}, {360, 100});
  card->max_ui_scale = 1.5f;
  ui->set_ui_scale(2);
  ui->layout();
  EXPECT_FLOAT_EQ(card->layout_scale(), 0.75f);
  // 1.5 times its size on the screen, and as far in from its corner.
  EXPECT_EQ(card->rect(), (UiRect{15, 7.5f, 270, 75}));
  ui->set_ui_scale(1.2f);
  ui->layout();
  EXPECT_FLOAT_EQ(card->layout_scale(), 1);
}

TEST_F(UiScaleTest, AMirroredWidgetSwapsSidesAndItsChildrenGoWithIt) {
  Button* fire = make<Button>("Fire", root, {1, 1}, {-130, -120}, {150, 150});
  Label* text = make<Label>("Text", &fire->object(), {0, 0}, {10, 10}, {20, 20});
  ui->layout();
  const UiRect right = fire->rect(), inside = text->rect();
  fire->mirrored = true;
  ui->layout();
  EXPECT_EQ(fire->rect(), (UiRect{1280 - right.x - right.w, right.y, right.w, right.h}));
  EXPECT_EQ(text->rect().x - fire->rect().x, inside.x - right.x) << "a child keeps its place inside";
  EXPECT_EQ(ui->hit_test(fire->rect().center()), fire);
}

}  // namespace
}  // namespace tf::testing
