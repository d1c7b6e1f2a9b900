#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "src/framework/ui/UIPageBase.h"

namespace ui {
class ComponentRegistry;
class Image;
class TextLabel;
}  // namespace ui

namespace game {

// The loading overlay (UIPageType::LoadingUI): a black or dimmed full-screen panel with a
// note whose three dots are typed one by one in a loop, and an optional progress bar. Not
// animated: its fade-out is its own. The dots loop and the fade belong to the page.
class LoadingPanel : public UIPageBase {
 public:
  struct LoadingPanelData {
    std::string NoteKey;
    bool IsBlackBackgroundColor = false;
    bool ShowProgressBar = false;
  };

  static constexpr std::string_view dots = "...";
  static constexpr const char* kDefaultNoteKey = "^text_loading";
  static constexpr double kDotMs = 300.0;
  static constexpr double kFadeMs = 500.0;

  LoadingPanel();
  // The template kind: its type name and the fields a template wires.
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  // Template wiring.
  engine::Ref<ui::Image> _blockPanel;
  engine::Ref<ui::TextLabel> _loadingText;
  engine::Ref<engine::GameObject> _progressBarArea;
  engine::Ref<ui::Image> _progressBar;
  engine::Ref<ui::TextLabel> _progressPercent;

  // Open loading requests, kept by the scene's UI controller; the page never reads it.
  int32_t TaskCount = 0;

  static void Open(const std::string& key, bool isBlack, bool showProgressBar);

  void UpdateProgressBar(float currentPercent);
  void SetupProgressBarActive(bool isActive);
  // Starts the fade-out; completes after 500 ms.
  engine::Task<void> GetCloseAnimationTask();

  const std::string& LoadingStringKey() const { return m_loadingStringkey; }

 protected:
  void OnOpen(const std::any& data) override;
  void OnPause() override;
  void OnResume() override;
  void OnClose() override;

 private:
  void SetupLoadingStr(const std::string& key);
  void SetupLoadingPanel(bool isBlack);
  void StartTypeText();
  void StopTypeText() { ++m_typeGeneration; }
  static engine::Task<void> TypeText(engine::Ref<LoadingPanel> self, uint64_t generation);
  static engine::Task<void> WaitFade();

  std::string m_loadingStringkey;
  uint64_t m_typeGeneration = 0;  // one dots loop at a time: a newer start ends the older
};

}  // namespace game
