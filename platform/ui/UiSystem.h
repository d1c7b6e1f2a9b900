#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/render/DrawList.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/TextMeasurer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"

namespace ui {

// The UI of one engine: its canvases, the event system, and the frame work plugged into
// the engine's phases (input in Pump, layout in Layout, the draw list in Draw). Create it
// beside the engine (before the scenes that hold canvases) and keep it for the run.
class UiSystem {
 public:
  explicit UiSystem(engine::Engine& engine);
  UiSystem();
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  static UiSystem* TryCurrent();
  static UiSystem& Current();

  EventSystem& Events() { return m_events; }
  InputState& Input() { return m_events.Input(); }
  GraphicRaycaster& Raycaster() { return m_raycaster; }

  // The renderer that receives each frame's list (not owned); null: the built-in recorder.
  void SetRenderer(render::Renderer* renderer) { m_renderer = renderer; }
  // Always holds the last frame's list, whatever renderer is set.
  render::NullRenderer& Recorder() { return m_recorder; }
  const render::DrawList& GetDrawList() const { return m_drawList; }

  void SetTextMeasurer(std::shared_ptr<const render::TextMeasurer> measurer);
  const render::TextMeasurer& GetTextMeasurer() const { return *m_measurer; }

  // The device's screen unless overridden.
  Vector2 ScreenSize() const;
  void SetScreenSizeOverride(Vector2 size) { m_screenOverride = size; }

  void RegisterCanvas(Canvas& canvas);
  void UnregisterCanvas(Canvas& canvas);
  // Active root canvases in draw order.
  std::vector<Canvas*> RootCanvases() const;

  // The frame passes, public for benchmarks and for tests that need geometry at once. Each
  // redoes only what changed since the last; an unchanged frame keeps the last draw list.
  void RunLayout();
  void RunDraw();
  // The next passes start from nothing: every node laid out, measured and drawn again.
  void InvalidateAll();

 private:
  void FindExistingCanvases();
  void CollectRootCanvases(std::vector<Canvas*>& roots) const;

  engine::Engine& m_engine;
  GraphicRaycaster m_raycaster;
  EventSystem m_events;
  render::DrawList m_drawList;  // kept from frame to frame and patched where nodes changed
  render::DrawList m_scratch;
  std::vector<Canvas*> m_roots;
  std::vector<Canvas*> m_drawnCanvases;  // the canvases m_drawList was built for
  uint64_t m_builtEpoch = 0;             // the structure epoch m_drawList was built at
  bool m_fullLayout = true;
  render::NullRenderer m_recorder;
  render::Renderer* m_renderer = nullptr;
  std::shared_ptr<const render::TextMeasurer> m_measurer;
  std::vector<engine::Ref<Canvas>> m_canvases;
  std::vector<engine::Engine::HookId> m_hooks;
  Vector2 m_screenOverride;
  UiSystem* m_previous = nullptr;
};

}  // namespace ui
