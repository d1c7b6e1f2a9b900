/*
 * Keeps the canvases of one engine and does their work each frame through hooks in the engine's
 * Pump, Layout and Draw phases. Layout and drawing both start by gathering the active root
 * canvases into the shared m_roots; layout fits and arranges them, then drawing patches or
 * rebuilds m_drawList from them. The structure epoch and the canvases of the last build decide
 * whether a patch may be tried.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/SimpleTextMeasurer.h"
#include "platform/ui/DrawListBuilder.h"
#include "platform/ui/LayoutSystem.h"
#include "platform/ui/UiChanges.h"

namespace ui {

namespace {

UiSystem* g_current = nullptr;

}  // namespace

UiSystem::UiSystem() : UiSystem(engine::Engine::Current()) {}

UiSystem::UiSystem(engine::Engine& engine)
    : m_engine(engine),
      m_events(m_raycaster),
      m_measurer(std::make_shared<render::SimpleTextMeasurer>()),
      m_previous(g_current) {
  // Systems nest: the newest is the current one, and its destructor puts back the one it replaced.
  g_current = this;
  UiChanges::Listen();
  m_hooks.push_back(engine.AddPhaseHook(engine::FramePhase::Pump, [this] { m_events.Process(); }));
  m_hooks.push_back(engine.AddPhaseHook(engine::FramePhase::Layout, [this] { RunLayout(); }));
  m_hooks.push_back(engine.AddPhaseHook(engine::FramePhase::Draw, [this] { RunDraw(); }));
  FindExistingCanvases();
}

UiSystem::~UiSystem() {
  // The hooks capture this, so they must be gone before the object is.
  for (auto id : m_hooks)
    m_engine.RemovePhaseHook(id);
  if (g_current == this)
    g_current = m_previous;
}

UiSystem* UiSystem::TryCurrent() {
  return g_current;
}

UiSystem& UiSystem::Current() {
  if (g_current == nullptr)
    throw std::logic_error("no UI system is running");
  return *g_current;
}

void UiSystem::SetTextMeasurer(std::shared_ptr<const render::TextMeasurer> measurer) {
  if (!measurer)
    return;
  m_measurer = std::move(measurer);
  // Every measured text is stale.
  InvalidateAll();
}

void UiSystem::InvalidateAll() {
  UiChanges::InvalidateMeasures();
  m_fullLayout = true;
  m_builtEpoch = 0;
}

Vector2 UiSystem::ScreenSize() const {
  // An override counts only when both sides are positive: {1920, 0} still gives the device's size.
  if (m_screenOverride.x > 0.0f && m_screenOverride.y > 0.0f)
    return m_screenOverride;
  const engine::Device& device = m_engine.GetDevice();
  return {static_cast<float>(device.ScreenWidth()), static_cast<float>(device.ScreenHeight())};
}

void UiSystem::FindExistingCanvases() {
  for (engine::Scene* scene : m_engine.Scenes().LoadedScenes()) {
    for (engine::GameObject* root : scene->GetRootGameObjects()) {
      for (Canvas* canvas : root->GetComponentsInChildren<Canvas>()) {
        if (canvas->IsActiveAndEnabled())
          RegisterCanvas(*canvas);
      }
    }
  }
}

void UiSystem::RegisterCanvas(Canvas& canvas) {
  // A canvas is listed once; registering it again changes nothing, so it is never laid out twice
  // in a pass.
  for (const auto& ref : m_canvases) {
    if (ref.Get() == &canvas)
      return;
  }
  m_canvases.emplace_back(&canvas);
}

void UiSystem::UnregisterCanvas(Canvas& canvas) {
  // Empty references are dropped in the same sweep.
  std::erase_if(m_canvases,
                [&](const engine::Ref<Canvas>& ref) { return !ref || ref.Get() == &canvas; });
}

std::vector<Canvas*> UiSystem::RootCanvases() const {
  std::vector<Canvas*> roots;
  CollectRootCanvases(roots);
  return roots;
}

void UiSystem::CollectRootCanvases(std::vector<Canvas*>& roots) const {
  roots.clear();
  for (const auto& ref : m_canvases) {
    Canvas* canvas = ref.Get();
    if (canvas != nullptr && canvas->IsActiveAndEnabled() && canvas->IsRootCanvas())
      roots.push_back(canvas);
  }
  // The sort is stable, so equal orders keep the order of registration: A, B, C with orders 1, 0,
  // 1 come out as B, A, C.
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    return a->GetSortingOrder() < b->GetSortingOrder();
  });
}

void UiSystem::RunLayout() {
  const Vector2 screen = ScreenSize();
  // The flag is read and cleared before the work, so a full layout requested during the pass is
  // kept for the next one.
  const bool full = m_fullLayout;
  m_fullLayout = false;
  CollectRootCanvases(m_roots);
  for (Canvas* canvas : m_roots) {
    canvas->FitToScreen(screen);
    LayoutSystem::LayoutTree(RectOf(canvas->GetGameObject()), full);
  }
}

void UiSystem::RunDraw() {
  CollectRootCanvases(m_roots);
  DrawListBuilder builder(m_drawList, m_raycaster, m_scratch);
  // Patching needs a list built for the same canvases in the same order and at the same epoch. If
  // Patch still returns false, the list is built in full.
  const bool rebuild = m_builtEpoch != UiChanges::StructureEpoch() || m_roots != m_drawnCanvases;
  if (rebuild || !builder.Patch(m_roots)) {
    builder.Build(m_roots);
    m_drawnCanvases = m_roots;
    m_builtEpoch = UiChanges::StructureEpoch();
  }
  if (m_renderer != nullptr)
    m_renderer->Render(m_drawList);
  m_recorder.Show(m_drawList);
}

}  // namespace ui
