#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/sdl/SdlRenderer.h"

// Budget: one frame of a busy 360x640 screen (300 sprites, 60 labels) through the software
// renderer in under 8 ms, half a 60 fps frame, leaving the rest to the game.

namespace {

using render::Color;
using render::DrawCommand;
using render::DrawKind;
using render::DrawList;
using render::Rect;
using render::Vector2;

void Place(DrawCommand& command, Rect rect, Color color) {
  command.corners = {Vector2{rect.XMin(), rect.YMin()}, Vector2{rect.XMin(), rect.YMax()},
                     Vector2{rect.XMax(), rect.YMax()}, Vector2{rect.XMax(), rect.YMin()}};
  command.bounds = rect;
  command.size = rect.Size();
  command.color = color;
}

struct Screen {
  std::vector<std::shared_ptr<render::Sprite>> sprites;
  DrawList list;
  std::vector<size_t> counters;  // labels whose text changes every frame
};

// A shop-like screen: a background, a grid of 280 item tiles (art from a few atlases, a
// sliced frame, some filled progress bars, procedural icons) under a masked scroll area,
// and 60 labels mixing English and Japanese, a third of them counters.
Screen BuildScreen() {
  Screen screen;
  for (int i = 0; i < 4; ++i) {
    auto texture = std::make_shared<render::Texture>(64, 64);
    texture->Fill(Color(0.3f + 0.15f * static_cast<float>(i), 0.6f, 0.9f, 1.0f));
    auto sprite = render::Sprite::Create("atlas" + std::to_string(i), texture);
    sprite->border = {12, 12, 12, 12};
    screen.sprites.push_back(sprite);
  }
  for (int i = 0; i < 8; ++i)
    screen.sprites.push_back(render::Sprite::CreateBlank("icons/item" + std::to_string(i), 48, 48));

  DrawList& list = screen.list;
  Place(list.Add(DrawKind::Sprite), {0, 0, 360, 640}, {0.2f, 0.25f, 0.3f, 1});
  list.PushClip(nullptr, {0, 80, 360, 480});
  for (int i = 0; i < 280; ++i) {
    const float x = static_cast<float>(i % 7) * 51.0f + 2.0f;
    const float y = 560.0f - static_cast<float>(i / 7 + 1) * 13.0f;
    DrawCommand& tile = list.Add(DrawKind::Sprite);
    Place(tile, {x, y, 48, 48}, Color::White());
    tile.sprite = screen.sprites[static_cast<size_t>(i) % screen.sprites.size()];
    if (i % 5 == 0)
      tile.imageType = render::ImageType::Sliced;
    if (i % 11 == 0) {
      tile.imageType = render::ImageType::Filled;
      tile.fillMethod = render::FillMethod::Radial360;
      tile.fillAmount = 0.6f;
    }
    if (i % 13 == 0)
      tile.rotation = 15;
  }
  list.PopClip(nullptr);
  for (int i = 0; i < 19; ++i)
    Place(list.Add(DrawKind::Sprite), {static_cast<float>(i) * 19.0f, 20, 18, 50}, {1, 1, 1, 0.8f});

  static const char* const kTexts[] = {"Daily reward", "ログインボーナス", "Buy 1,200 coins",
                                       "城を建てる",   "Attack!",          "イベント開催中 Event"};
  for (int i = 0; i < 60; ++i) {
    DrawCommand& label = list.Add(DrawKind::Text);
    Place(label,
          {static_cast<float>(i % 3) * 120.0f, 560.0f - static_cast<float>(i / 3) * 24.0f, 118, 24},
          Color::White());
    label.fontSize = i % 4 == 0 ? 20.0f : 14.0f;
    label.alignment = render::TextAlignment::Center;
    label.text = kTexts[i % 6];
    if (i % 3 == 0)
      screen.counters.push_back(list.Size() - 1);
  }
  return screen;
}

void BM_SoftwareFrame300Sprites60Labels(benchmark::State& state) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
  std::string error;
  auto renderer = render::SdlRenderer::Create({}, error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  Screen screen = BuildScreen();
  std::vector<DrawCommand> commands;
  screen.list.SwapCommands(commands);
  long frame = 0;
  for (auto _ : state) {
    // A third of the labels show a number that changes every frame.
    for (size_t index : screen.counters)
      commands[index].text =
          std::to_string(1000 + (frame * 7 + static_cast<long>(index)) % 9000) + " G";
    screen.list.SwapCommands(commands);
    renderer->Render(screen.list);
    screen.list.SwapCommands(commands);
    ++frame;
  }
  state.counters["glyphs_cached"] = static_cast<double>(renderer->CachedGlyphs());
}
BENCHMARK(BM_SoftwareFrame300Sprites60Labels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
