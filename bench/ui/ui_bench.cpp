// UI layout and hit testing of 500 elements, as once a frame. Figures only.
#include <benchmark/benchmark.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

/// 50 panels of 9 elements each (an image, a button with an icon and a label, ...), nested
/// two deep, 500 elements in all.
struct Screen {
  World world;
  UiSystem ui;
  int elements = 0;
  Screen() {
    world.scenes().make_empty("ui");
    ui.set_screen_size({1920, 1080});
    Object& canvas = world.create_object("Canvas");
    canvas.add_component<Canvas>();
    for (int p = 0; elements < 500; ++p) {
      Object& panel = add(canvas, {static_cast<float>((p % 10) * 120 - 540), static_cast<float>((p / 10) * 130 - 260)}, {110, 120});
      panel.add_component<Image>().sprite = "panel";
      for (int k = 0; k < 4 && elements < 500; ++k) {
        Object& b = add(panel, {0, static_cast<float>(k * 28 - 42)}, {100, 24});
        b.add_component<Image>().sprite = "rounded_button";
        b.add_component<Button>();
        if (elements < 500) add(b, {-35, 0}, {20, 20}).add_component<Image>().sprite = "star";
      }
      if (elements < 500) add(panel, {0, 50}, {100, 20}).add_component<Text>().text = "label";
    }
  }
  Object& add(Object& parent, Vec2 at, Vec2 size) {
    Object& o = world.create_object("e", &parent);
    auto& r = o.add_component<UiRect>();
    r.anchored_position = at;
    r.size = size;
    ++elements;
    return o;
  }
};

void BM_UiLayout500(benchmark::State& state) {
  Screen s;
  for (auto _ : state) benchmark::DoNotOptimize(s.ui.layout(s.world).data());
  state.counters["elements"] = s.elements;
}
BENCHMARK(BM_UiLayout500)->Unit(benchmark::kMicrosecond);

// Layouts are kept between calls: the one above finds nothing changed. Here one panel moves
// before every layout (its subtree is placed again), and below an element is switched off and
// on (the whole UI is laid out again, as before layouts were kept).
void BM_UiLayout500OnePanelMoved(benchmark::State& state) {
  Screen s;
  UiRect* panel = s.world.find("Canvas/e")->get_component<UiRect>();
  float x = 0;
  for (auto _ : state) {
    panel->anchored_position.x = (x += 1) > 100 ? (x = 0) : x;
    benchmark::DoNotOptimize(s.ui.layout(s.world).data());
  }
}
BENCHMARK(BM_UiLayout500OnePanelMoved)->Unit(benchmark::kMicrosecond);

void BM_UiLayout500Rebuilt(benchmark::State& state) {
  Screen s;
  Object& element = *s.world.find("Canvas/e");
  bool shown = true;
  for (auto _ : state) {
    element.set_active(shown = !shown);
    benchmark::DoNotOptimize(s.ui.layout(s.world).data());
  }
}
BENCHMARK(BM_UiLayout500Rebuilt)->Unit(benchmark::kMicrosecond);

void BM_UiLayoutAndHitTests500(benchmark::State& state) {
  Screen s;
  int hits = 0;
  for (auto _ : state) {
    s.ui.layout(s.world);
    // A frame's worth of pointer work: the hover test and ten touches.
    for (int i = 0; i < 11; ++i) hits += s.ui.hit_test_last({static_cast<float>(100 + i * 170), static_cast<float>(200 + i * 60)}).selectable != nullptr;
  }
  benchmark::DoNotOptimize(hits);
  state.counters["elements"] = s.elements;
}
BENCHMARK(BM_UiLayoutAndHitTests500)->Unit(benchmark::kMicrosecond);

void BM_UiDrawList500(benchmark::State& state) {
  Screen s;
  UiDrawList list;
  for (auto _ : state) {
    s.ui.build_draw_list(s.world, nullptr, list);
    benchmark::DoNotOptimize(list.vertices.data());
  }
  state.counters["triangles"] = static_cast<double>(list.indices.size() / 3);
}
BENCHMARK(BM_UiDrawList500)->Unit(benchmark::kMicrosecond);

}  // namespace
