// The Dear ImGui drawing backend on a context of the test's own, without a window or GL: the
// widgets must land in the background draw list, and nothing is drawn outside a GUI frame.
#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/backends/sdl_gl/ui_imgui.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/module_world.h"

namespace tf::testing {
namespace {

class ImGuiDrawing : public ModuleWorld {
 protected:
  void SetUp() override {
    ModuleWorld::SetUp();
    ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(640, 360);  // a HiDPI window: half the drawable pixels
    io.IniFilename = nullptr;
  }
  void TearDown() override {
    ImGui::DestroyContext(ctx);
    ModuleWorld::TearDown();
  }
  void new_frame() {
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* px;
    int w, h;
    io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(1));
    io.DeltaTime = 1.f / 60;
    ImGui::NewFrame();
  }
  ImGuiContext* ctx = nullptr;
};

TEST_F(ImGuiDrawing, WidgetsGoToTheBackgroundListInWindowPoints) {
  ImGuiUi painter;
  painter.prepare();  // loads the UI font into this context
  EXPECT_FALSE(painter.begin(world->screen()));  // no frame open yet
  new_frame();
  ASSERT_TRUE(painter.begin(world->screen()));
  painter.fill_rect({100, 100, 200, 50}, {1, 0, 0, 1}, 0);
  painter.text({0, 0, 400, 40}, "Kills 3", 32, {1, 1, 1, 1}, TextAlign::MiddleCenter);
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  ASSERT_GT(dl->VtxBuffer.Size, 4);
  // The rectangle's first corner: 1280 drawable pixels over 640 points.
  EXPECT_FLOAT_EQ(dl->VtxBuffer[0].pos.x, 50);
  EXPECT_FLOAT_EQ(dl->VtxBuffer[0].pos.y, 50);
  EXPECT_GT(painter.measure_text("Kills 3", 32).x, 40);
  ImGui::EndFrame();
  painter.fill_rect({0, 0, 10, 10}, {1, 1, 1, 1}, 0);  // outside the frame: ignored, no crash
}

}  // namespace
}  // namespace tf::testing
