/*
 * Draws the engine's UI through ImGui draw lists. prepare() loads the fonts once per ImGui
 * context, begin() works out the factor from screen pixels to ImGui points, and the drawing calls
 * multiply by that factor, so begin() has to run before them in a frame. Drawing outside an open
 * ImGui frame does nothing. The console window is built from ordinary ImGui widgets and keeps its
 * typed line and scroll state between frames.
 */
#include "engine/backends/sdl_gl/ui_imgui.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_internal.h>

#include <cstdio>
#include <string>

#include "engine/backends/sdl_gl/gl_textures.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/scene/commands.h"

namespace tf {

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontPixels = 32;

ImU32 to_imgui(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// Reads ImGui's internal context, as the public interface does not tell whether a frame is between
// its start and end.
bool frame_open() {
  ImGuiContext* ctx = ImGui::GetCurrentContext();
  return ctx && ctx->WithinFrameScope;
}

}  // namespace

ImDrawList* ImGuiUi::draw_list() const {
  return top_layer_ ? ImGui::GetForegroundDrawList() : ImGui::GetBackgroundDrawList();
}

void ImGuiUi::prepare() {
  ImGuiContext* ctx = ImGui::GetCurrentContext();
  // A context is set up only once. Fonts must not be added inside a frame, so an open one leaves
  // the work to a later call.
  if (!ctx || ctx == context_ || ctx->WithinFrameScope) return;
  // Stored before the font is tried, so a missing file is not looked for and logged again on later
  // calls. The old font_ belonged to the previous context's atlas.
  context_ = ctx;
  font_ = nullptr;
  ImGuiIO& io = ImGui::GetIO();
  // ImGui may assert on a file it cannot open, so the file is tested first.
  if (std::FILE* f = std::fopen(kFontPath, "rb")) {
    std::fclose(f);
    // A small size for ImGui's own windows (the console), a large one that widgets scale down.
    if (ImFont* small = io.Fonts->AddFontFromFileTTF(kFontPath, 17)) io.FontDefault = small;
    font_ = io.Fonts->AddFontFromFileTTF(kFontPath, kFontPixels);
  }
  if (!font_) {
    log_info("ui: ", kFontPath, " is missing; using the built-in font");
    return;
  }
  // The renderer may have built the font texture already; rebuild it with ours in.
  if (io.Fonts->TexID && io.BackendRendererUserData) {
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
  }
}

bool ImGuiUi::begin(const Screen& screen) {
  if (!frame_open()) return false;
  ImGuiIO& io = ImGui::GetIO();
  // A screen 1600 pixels wide on an 800 point display gives 0.5. The one factor serves both axes;
  // an unknown size gives 1.
  to_points_ = screen.width > 0 && io.DisplaySize.x > 0 ? io.DisplaySize.x / screen.width : 1.f;
  return true;
}

void ImGuiUi::fill_rect(const UiRect& r, const Color& c, float rounding) {
  if (!frame_open()) return;
  float k = to_points_;
  draw_list()->AddRectFilled(ImVec2(r.x * k, r.y * k), ImVec2((r.x + r.w) * k, (r.y + r.h) * k),
                                                to_imgui(c), rounding * k);
}

void ImGuiUi::image(const UiRect& r, const Texture& t, const Color& tint, Vec2 uv0, Vec2 uv1) {
  if (!frame_open()) return;
  uint32_t id = gl_texture_id(t);
  // With no GL texture the area is still filled, in the tint colour.
  if (!id) {
    fill_rect(r, tint, 0);
    return;
  }
  float k = to_points_;
  draw_list()->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)),
                                           ImVec2(r.x * k, r.y * k), ImVec2((r.x + r.w) * k, (r.y + r.h) * k),
                                           ImVec2(uv0.x, uv0.y), ImVec2(uv1.x, uv1.y), to_imgui(tint));
}

Vec2 ImGuiUi::measure_text(std::string_view s, float size_px) const {
  if (!ImGui::GetCurrentContext()) return UiBackend::measure_text(s, size_px);
  ImFont* font = font_ ? font_ : ImGui::GetFont();
  if (!font) return UiBackend::measure_text(s, size_px);
  // Measured at the size it is drawn, then turned back into pixels: at factor 0.5, 20 px text is
  // measured at 10 points, and a width of 40 points returns 80. The huge limit and wrap width 0
  // keep lines from being cut or wrapped.
  ImVec2 v = font->CalcTextSizeA(size_px * to_points_, 1e9f, 0, s.data(), s.data() + s.size());
  return {v.x / to_points_, v.y / to_points_};
}

void ImGuiUi::text(const UiRect& r, std::string_view s, float size_px, const Color& c, TextAlign align) {
  if (!frame_open() || s.empty()) return;
  ImFont* font = font_ ? font_ : ImGui::GetFont();
  float k = to_points_;
  float size = size_px * k;
  ImVec2 ext = font->CalcTextSizeA(size, 1e9f, 0, s.data(), s.data() + s.size());
  // The value is read as row times 3 plus column, so TextAlign must list left, centre, right for
  // top, then middle, then bottom. Value 5 gives column 2 and row 1: right edge, middle height.
  int a = static_cast<int>(align);
  float x = r.x * k, y = r.y * k, w = r.w * k, h = r.h * k;
  float px = a % 3 == 0 ? x : (a % 3 == 1 ? x + (w - ext.x) * 0.5f : x + w - ext.x);
  float py = a / 3 == 0 ? y : (a / 3 == 1 ? y + (h - ext.y) * 0.5f : y + h - ext.y);
  draw_list()->AddText(font, size, ImVec2(px, py), to_imgui(c), s.data(), s.data() + s.size());
}

void ImGuiUi::circle(Vec2 c, float radius, const Color& color, bool filled) {
  if (!frame_open()) return;
  float k = to_points_;
  auto* dl = draw_list();
  if (filled) dl->AddCircleFilled(ImVec2(c.x * k, c.y * k), radius * k, to_imgui(color), 32);
  else dl->AddCircle(ImVec2(c.x * k, c.y * k), radius * k, to_imgui(color), 32, 3 * k);
}

// Fewer than 3 points, or more than the 16 the local array holds, draw nothing. Four points fill
// as triangles 0-1-2 and 0-2-3.
void ImGuiUi::polygon(std::span<const Vec2> pts, const Color& fill, const Color& outline, float outline_px) {
  if (!frame_open() || pts.size() < 3 || pts.size() > 16) return;
  float k = to_points_;
  ImVec2 v[16];
  for (size_t i = 0; i < pts.size(); ++i) v[i] = ImVec2(pts[i].x * k, pts[i].y * k);
  auto* dl = draw_list();
  // A fan from the first point: right for convex shapes and for arrow heads listed from the tip.
  if (fill.a > 0)
    for (size_t i = 1; i + 1 < pts.size(); ++i) dl->AddTriangleFilled(v[0], v[i], v[i + 1], to_imgui(fill));
  if (outline_px > 0 && outline.a > 0)
    dl->AddPolyline(v, static_cast<int>(pts.size()), to_imgui(outline), ImDrawFlags_Closed, outline_px * k);
}

void ImGuiUi::console_window(CommandHost& console, bool& open) {
  if (!frame_open()) return;
  ImGui::SetNextWindowSize(ImVec2(720, 360), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowPos(ImVec2(20, 20), ImGuiCond_FirstUseEver);
  // Begin() returns false when the window is collapsed; End() is needed even then.
  if (!ImGui::Begin("Console", &open)) {
    ImGui::End();
    return;
  }
  // Space kept free below the history for the input line; the negative child height means all but
  // this much.
  float footer = ImGui::GetStyle().ItemSpacing.y + ImGui::GetFrameHeightWithSpacing();
  ImGui::BeginChild("history", ImVec2(0, -footer), false, ImGuiWindowFlags_HorizontalScrollbar);
  for (const auto& line : console.history()) ImGui::TextUnformatted(line.c_str());
  // Follows new output only when the line count changed or a command was just entered, so
  // scrolling back is otherwise left alone.
  if (scroll_to_end_ || console.history().size() != seen_history_) ImGui::SetScrollHereY(1.0f);
  seen_history_ = console.history().size();
  scroll_to_end_ = false;
  ImGui::EndChild();
  char buf[512];
  // The line is copied through a fixed buffer, so it holds at most 511 bytes.
  std::snprintf(buf, sizeof buf, "%s", input_.c_str());
  ImGui::SetNextItemWidth(-1);
  bool entered = ImGui::InputText("##line", buf, sizeof buf, ImGuiInputTextFlags_EnterReturnsTrue);
  input_ = buf;
  // The key that opens the console must not type into it.
  std::erase(input_, '`');
  if (entered) {
    CommandResult r = console.execute_line(input_);
    if (!r.ok) console.print("error: " + r.error);
    input_.clear();
    // The history above is already drawn, so the scroll happens in the next frame.
    scroll_to_end_ = true;
    // -1 means the previous widget, the input line, so the next command can be typed at once.
    ImGui::SetKeyboardFocusHere(-1);
  }
  if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere(-1);
  ImGui::End();
}

}  // namespace tf
