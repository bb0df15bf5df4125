/*
 * Draws captions and a border flash over the game. The first `update` that finds a UI system
 * builds the whole overlay, with rows hidden and edges transparent; later frames only change text,
 * sizes, colours and which rows are active. Captions come from the caption service, their arrows
 * depend on the main camera, and the flash strength comes from the desktop device. Without one of
 * these, the part it feeds stays hidden or is left out.
 */
#include "engine/comfort/comfort_view.h"

#include <cmath>
#include <string>

#include "engine/audio/caption_service.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/desktop_device.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
constexpr float kRowGap = 8;
constexpr float kFlashWidth = 18;

}  // namespace

const char* ComfortView::arrow_for(float degrees) {
  static const char* const kArrows[] = {"\u2191", "\u2197", "\u2192", "\u2198", "\u2193", "\u2199", "\u2190", "\u2196"};
  // Adding 22.5 centres each 45-degree sector on its arrow: 350 gives 12.5 after the wrap, sector
  // 0 (up), and 90 gives 112.5, sector 2 (right). `fmod` keeps the sign, so the added 360 is what
  // lets -90 reach sector 6 (left); input must not go below -382.5.
  const int sector = static_cast<int>(std::floor(std::fmod(degrees + 360.0f + 22.5f, 360.0f) / 45.0f)) % 8;
  return kArrows[sector];
}

float ComfortView::font_size(int caption_size) { return caption_size <= 0 ? 20.0f : caption_size == 1 ? 26.0f : 34.0f; }

void ComfortView::build(World& world) {
  Object& root = world.create_object("ComfortOverlay");
  root.keep_across_loads();
  Canvas& canvas = root.add_component<Canvas>();
  canvas.sort_order = kSortOrder;
  root.add_component<UiRect>().stretch();
  root_ = &root;

  Object& column = world.create_object("Captions", &root);
  column.add_component<UiRect>().stretch();
  for (size_t i = 0; i < rows_.size(); ++i) {
    Object& row = world.create_object("Caption" + std::to_string(i + 1), &column);
    // The height of 40 is a placeholder; `update` sets position and size whenever the row shows.
    rects_[i] = &add_ui_rect(row, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, kCaptionBottom}, {kCaptionWidth, 40});
    Image& back = row.add_component<Image>();
    back.sprite = "panel";
    back.color = {0, 0, 0, 0.72f};
    back.raycast_target = false;  // captions never take a press meant for the game
    backs_[i] = &back;
    Object& label = world.create_object("Text", &row);
    // Stretched over the row but 24 narrower, which leaves a margin of 12 on each side.
    add_ui_rect(label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-24, 0});
    Text& t = label.add_component<Text>();
    t.alignment = TextAlign::MiddleCenter;
    t.color = {1, 1, 1, 1};
    texts_[i] = &t;
    rows_[i] = &row;
    row.set_active(false);
  }

  Object& flash = world.create_object("BorderFlash", &root);
  flash.add_component<UiRect>().stretch();
  const char* names[] = {"Top", "Bottom", "Left", "Right"};
  // Each edge stretches along its side and has its pivot on the border, so the thickness grows
  // inward.
  const Vec2 mins[] = {{0, 1}, {0, 0}, {0, 0}, {1, 0}};
  const Vec2 maxs[] = {{1, 1}, {1, 0}, {0, 1}, {1, 1}};
  const Vec2 pivots[] = {{0.5f, 1}, {0.5f, 0}, {0, 0.5f}, {1, 0.5f}};
  const Vec2 sizes[] = {{0, kFlashWidth}, {0, kFlashWidth}, {kFlashWidth, 0}, {kFlashWidth, 0}};
  for (size_t i = 0; i < flash_.size(); ++i) {
    Object& edge = world.create_object(names[i], &flash);
    add_ui_rect(edge, mins[i], maxs[i], pivots[i], {0, 0}, sizes[i]);
    Image& img = edge.add_component<Image>();
    img.color = {1, 0.95f, 0.85f, 0};
    img.raycast_target = false;
    flash_[i] = &img;
  }
}

void ComfortView::update(World& world, float) {
  // Nothing is built until a UI system exists; the check repeats each frame.
  if (!world.find_system<UiSystem>()) return;
  if (!root_) build(world);
  const CaptionService* captions = world.find_system<CaptionService>();
  const Camera* camera = Camera::main();
  const float size = font_size(captions ? static_cast<int>(captions->size()) : 1);
  const float row_height = size * 1.6f;
  // A count of 0 without a service hides every row and keeps the loop from reaching `captions`.
  const size_t count = captions ? captions->shown().size() : 0;
  for (size_t i = 0; i < rows_.size(); ++i) {
    Object* row = rows_[i].get();
    if (!row) continue;
    row->set_active(i < count);
    if (i >= count) continue;
    // Newest at the bottom: the last shown takes the lowest row.
    const Caption& c = captions->shown()[count - 1 - i];
    std::string text = c.text;
    if (camera && c.located)
      if (auto angle = caption_arrow_angle(camera->transform(), c.source, camera->field_of_view * 0.5f))
        text = std::string(arrow_for(*angle)) + "  " + text;
    const float alpha = CaptionService::opacity(c);
    texts_[i]->text = text;
    texts_[i]->font_size = size;
    texts_[i]->color.a = alpha;
    // Scales the 0.72 from `build`, so the panel fades with its text: opacity 0.5 gives 0.36.
    backs_[i]->color.a = 0.72f * alpha;
    // Rows stack upward by height plus gap: at font size 26 a row is 41.6 high, so the next starts
    // 49.6 higher.
    rects_[i]->anchored_position = {0, kCaptionBottom + static_cast<float>(i) * (row_height + kRowGap)};
    rects_[i]->size = {kCaptionWidth, row_height};
  }
  float flash = 0;
  if (const auto* device = world.find_system<DesktopDevice>()) flash = device->flash_strength();
  // Written every frame, so a strength of 0 clears the border again; full strength gives an alpha
  // of 0.85.
  for (const auto& edge : flash_)
    if (Image* img = edge.get()) img->color.a = 0.85f * flash;
}

}  // namespace engine
