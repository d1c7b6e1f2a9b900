#pragma once

#include <any>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/Owner.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "src/framework/EventType.h"
#include "src/framework/LoadAssetCallbacks.h"
#include "src/framework/ui/UICloseMode.h"
#include "src/framework/ui/UIComponent.h"
#include "src/framework/ui/UIPageType.h"
#include "src/framework/ui/UIPauseMode.h"

namespace assets {
class Asset;
}

namespace game {

class UIPageBase;

// The dialog-page stack: a cache of one page per type, the open stack (bottom first) and
// beside it the back-panel flag each page was opened with. The first page to open and the
// last to close announce themselves on the bus (OpenedFirstPopup, ClosedAllPopups).
// Exceptions from a page's own steps are logged and dropped; the two lists stay in step.
class UIModule {
 public:
  UIModule();
  ~UIModule();
  UIModule(const UIModule&) = delete;
  UIModule& operator=(const UIModule&) = delete;

  UIComponent* Component() const { return m_uiComponent.Get(); }

  // Puts the page of `page` on top with its open data. Completes inside the call when the
  // page is cached; a first opening waits for its template (per type) over later frames.
  void OpenUI(UIPageType page, std::any data, bool showBackPanel, UIPauseMode bottomUIPauseMode);
  // OpenUI as an awaitable: true once the page is open, false when no page could open (a
  // template that failed to load or holds no page).
  engine::Task<bool> OpenUIAsync(UIPageType page, std::any data, bool showBackPanel,
                                 UIPauseMode bottomUIPauseMode);
  // Closes that open page at once (no animation); NotSet means the top page.
  void CloseUI(UIPageType page, UICloseMode mode);
  // Waits for `preTask`, then CloseUI; a failed pre-task leaves the page open.
  void CloseUIAsync(UIPageType page, UICloseMode mode, engine::Task<void> preTask);
  // Asks the top page to close itself, as its own close button would.
  void CloseTopUI();
  // The back key: the top page answers it (most close, a message box takes it as its answer).
  void PressBackOnTopUI();
  // Asks every open page to close itself, bottom first.
  void CloseAllUIs();
  // Destroys every open page at once, top first, resuming nothing and raising nothing.
  void RemoveAllUIs();

  bool HasUI(UIPageType page) const;
  int OpenUICount() const;
  UIPageType CurrentTopUI() const;
  void AddPageToDictionary(UIPageBase* page);

  // The live cached page of a type, or nullptr.
  UIPageBase* GetUI(UIPageType page) const;
  // The open stack's types and flags, bottom first.
  std::vector<UIPageType> OpenUITypes() const;
  std::vector<bool> BackPanelOpenStyles() const;

 private:
  struct PendingLoad {
    bool hasLoaded = false;
  };

  // Forgotten with the module's lifetime (OpenUI, CloseUIAsync): they never resume once the
  // module is gone; an awaited opening checks `module` and reports false instead.
  static engine::Task<bool> InnerOpenUI(UIModule* self, engine::Owner module, UIPageType page,
                                        std::any data, bool showBackPanel,
                                        UIPauseMode bottomUIPauseMode);
  static engine::Task<void> WaitThenClose(UIModule* self, UIPageType page, UICloseMode mode,
                                          engine::Task<void> preTask);
  UIPageBase* TakeOffStack(UIPageType page);
  std::shared_ptr<PendingLoad> StartTemplateLoad(UIPageType page);
  void OnLoadedAsset(UIPageType page, const std::shared_ptr<assets::Asset>& asset);
  void ShowPage(UIPageBase& page, std::any data, bool showBackPanel, UIPauseMode bottomMode);
  void InnerCloseUI(UIPageType page, UICloseMode mode, bool isContinueClose);
  int IndexOnStack(UIPageType page) const;
  void RemoveAt(size_t index);
  void DropDeadPages();
  void ShowBlockPanel(bool on, bool showColor);
  static void Raise(EventType type);

  engine::Ref<UIComponent> m_uiComponent;
  std::shared_ptr<const LoadAssetCallbacks> m_loadedCallbacks;
  std::map<UIPageType, std::shared_ptr<PendingLoad>> m_loading;
  // Closings asked for by type: an opening still waiting for its first load when one comes
  // shows nothing.
  std::map<UIPageType, uint64_t> m_closesAsked;
  engine::Lifetime m_lifetime;

  static std::map<UIPageType, engine::Ref<UIPageBase>> s_uiDictionary;
  static std::vector<engine::Ref<UIPageBase>> s_uiOpenList;
  static std::vector<bool> s_uiBackPanelOpenStyle;
};

}  // namespace game
