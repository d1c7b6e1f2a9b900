/*
 * Runs the dialog pages as a stack with a cache of known pages beside it. Opening takes a page
 * from the stack, the cache or a freshly loaded template, in that order, pauses the page on top
 * and puts the new one above it. Closing removes a page, hides or destroys it, and resumes the
 * page that is on top again. The block panel is shown while the stack holds pages, and events mark
 * the first opening and the last closing. Pages destroyed from outside are dropped before the
 * stack is changed.
 */
#include "src/framework/ui/UIModule.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/assets/BuiltinResources.h"
#include "platform/assets/PrefabAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/WaitAwaiter.h"
#include "src/framework/EventArgs.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameFramework.h"
#include "src/framework/ResourceManager.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/framework/ui/UIPageBase.h"

namespace game {

std::map<UIPageType, engine::Ref<UIPageBase>> UIModule::s_uiDictionary;
// The open list runs from the bottom page to the top one, and the style list holds that page's
// showBackPanel flag at the same index. Entries must be added and removed in both together, as
// ShowPage and RemoveAt do.
std::vector<engine::Ref<UIPageBase>> UIModule::s_uiOpenList;
std::vector<bool> UIModule::s_uiBackPanelOpenStyle;

namespace {

std::string Describe(UIPageType page) {
  return std::string(NameOf(page)) + " (" + std::to_string(static_cast<int>(page)) + ")";
}

// Runs one of a page's own steps; a throw is logged and dropped so the stack stays whole.
template <typename Step>
void Guarded(const char* what, UIPageType page, Step step) {
  // The step runs page code, which may throw anything; the second handler catches what is not a
  // std::exception and so has no message to log.
  try {
    step();
  } catch (const std::exception& error) {
    engine::Log::Error("UIModule: " + std::string(what) + " of " + Describe(page) +
                       " threw: " + error.what());
  } catch (...) {
    engine::Log::Error("UIModule: " + std::string(what) + " of " + Describe(page) + " threw");
  }
}

}  // namespace

UIModule::UIModule() : m_uiComponent(GameFramework::GetComponent<UIComponent>()) {
  // These lists are static and outlive a module, so a new one must empty them or it would start
  // with its predecessor's pages.
  s_uiDictionary.clear();
  s_uiOpenList.clear();
  s_uiBackPanelOpenStyle.clear();
  // The module never looks again, so a missing component means no dialog can open.
  if (!m_uiComponent)
    engine::Log::Error("UIModule: no UIComponent is registered; no dialog page can open");
  else
    PageTemplates::RegisterDefaults(assets::BuiltinResources::Current(),
                                    m_uiComponent->PageFolderPath());

  const engine::Owner self(m_lifetime);
  // One pair of callbacks serves all loads. The page type travels with each request as user data
  // and tells the callbacks which entry of m_loading has ended.
  m_loadedCallbacks = std::make_shared<const LoadAssetCallbacks>(
      self.Bind([this](const std::string&, const std::shared_ptr<assets::Asset>& asset,
                       const std::any& userData) {
        if (const auto* page = std::any_cast<UIPageType>(&userData))
          OnLoadedAsset(*page, asset);
      }),
      [self, this](const std::string& assetName, const std::string& errorMessage,
                   const std::any& userData, const std::shared_ptr<assets::Asset>&) {
        // Logged before the check, so a failed load is reported even when the module has gone;
        // after the check the members may be used.
        engine::Log::Error("UIModule: page template \"" + assetName + "\" failed: " + errorMessage);
        if (!self.IsAlive())
          return;
        if (const auto* page = std::any_cast<UIPageType>(&userData)) {
          // A failure also counts as ended. The waiting opening then wakes, finds no page and
          // returns false.
          if (auto it = m_loading.find(*page); it != m_loading.end())
            it->second->hasLoaded = true;
        }
      });
}

UIModule::~UIModule() = default;

// ---- opening ----

void UIModule::OpenUI(UIPageType page, std::any data, bool showBackPanel,
                      UIPauseMode bottomUIPauseMode) {
  InnerOpenUI(this, m_lifetime, page, std::move(data), showBackPanel, bottomUIPauseMode)
      .Forget(m_lifetime);
}

engine::Task<bool> UIModule::OpenUIAsync(UIPageType page, std::any data, bool showBackPanel,
                                         UIPauseMode bottomUIPauseMode) {
  // Not bound: an awaiting caller hears false rather than waiting for ever.
  return InnerOpenUI(this, m_lifetime, page, std::move(data), showBackPanel, bottomUIPauseMode);
}

// Static, with the owner taken by value, so the coroutine's own frame holds what it needs to ask
// whether the module still exists after the wait.
engine::Task<bool> UIModule::InnerOpenUI(UIModule* self, engine::Owner module, UIPageType page,
                                         std::any data, bool showBackPanel,
                                         UIPauseMode bottomUIPauseMode) {
  if (page == UIPageType::NotSet)
    co_return false;
  // Comes before the lookups, because it may add pages placed in the scene to the cache, which
  // saves loading a template.
  if (UIComponent* component = self->Component())
    component->Initialize();
  self->DropDeadPages();

  UIPageBase* target = self->TakeOffStack(page);
  if (target == nullptr)
    target = self->GetUI(page);

  if (target == nullptr) {
    std::shared_ptr<PendingLoad> pending = self->StartTemplateLoad(page);
    // A count and not a flag, so each waiting opening compares with its own start. If one opening
    // notes 2, a close makes it 3 and a second opening notes 3, then after the load the first
    // gives up and the second goes on.
    const uint64_t closesBefore = self->m_closesAsked[page];
    // Sharing the record keeps its flag valid even if m_loading gets a newer entry for the type.
    auto loaded = [pending] { return pending->hasLoaded; };
    co_await engine::WaitUntil(loaded);
    // Must be the first thing after the wait, since self may point to a destroyed module until
    // this has passed.
    if (!module.IsAlive())
      co_return false;
    if (self->m_closesAsked[page] != closesBefore) {
      engine::Log::Info("UIModule: " + Describe(page) + " was closed before it first opened");
      co_return false;
    }
    self->DropDeadPages();
    // Another opening of this type may have put the page up during the wait.
    target = self->TakeOffStack(page);
    if (target == nullptr)
      target = self->GetUI(page);
  }
  if (target == nullptr) {
    engine::Log::Warning("UIModule: no page of " + Describe(page) + " to open");
    co_return false;
  }
  self->ShowPage(*target, std::move(data), showBackPanel, bottomUIPauseMode);
  co_return true;
}

// Re-opening an open page: off the stack quietly (no resume, no event), to go on top again.
UIPageBase* UIModule::TakeOffStack(UIPageType page) {
  const int index = IndexOnStack(page);
  if (index < 0)
    return nullptr;
  UIPageBase* target = s_uiOpenList[static_cast<size_t>(index)].Get();
  // Off the stack before its close step runs, so page code that asks the module no longer finds it
  // open.
  RemoveAt(static_cast<size_t>(index));
  Guarded("close", page, [target] { target->InnerClose(); });
  return target->IsAlive() ? target : nullptr;
}

std::shared_ptr<UIModule::PendingLoad> UIModule::StartTemplateLoad(UIPageType page) {
  // A second first-time opening of the same type waits on the same load.
  if (auto it = m_loading.find(page); it != m_loading.end() && !it->second->hasLoaded)
    return it->second;
  // An ended load is replaced by a new record, so a page that was destroyed, or whose load failed,
  // can be loaded again.
  auto pending = std::make_shared<PendingLoad>();
  m_loading[page] = pending;
  UIComponent* component = Component();
  ResourceManager* resources = GameCore::Resource();
  if (component == nullptr || resources == nullptr) {
    engine::Log::Error("UIModule: cannot load the template of " + Describe(page));
    // Marked as ended at once, or the opening would wait for a callback that is not coming.
    pending->hasLoaded = true;
    return pending;
  }
  // With the default folder this gives "UI/" and the type's name, the same form of path that
  // PageTemplates registers its templates under. The record is stored before the request, so a
  // callback that runs at once finds it.
  const std::string path = component->PageFolderPath() + "/" + std::string(NameOf(page));
  resources->LoadResourceAsync<assets::PrefabAsset>(path, m_loadedCallbacks, std::any(page));
  return pending;
}

void UIModule::OnLoadedAsset(UIPageType page, const std::shared_ptr<assets::Asset>& asset) {
  auto prefab = std::dynamic_pointer_cast<assets::PrefabAsset>(asset);
  UIComponent* component = Component();
  if (prefab && component != nullptr) {
    if (engine::GameObject* instance = component->InstantiateUI(prefab->Prefab())) {
      auto* pageComponent = instance->GetComponent<UIPageBase>();
      if (pageComponent == nullptr)
        engine::Log::Error("UIModule: the template of " + Describe(page) + " has no page");
      // The page is filed under its own PageType, not the type asked for, so the waiting opening
      // finds it only when the two agree. A null page is ignored.
      AddPageToDictionary(pageComponent);
    }
  } else {
    engine::Log::Error("UIModule: the template of " + Describe(page) + " is not a page template");
  }
  // Set last and on every path: the waiting opening must find the page cached when it wakes, and
  // must wake even when there is none.
  if (auto it = m_loading.find(page); it != m_loading.end())
    it->second->hasLoaded = true;
}

void UIModule::ShowPage(UIPageBase& page, std::any data, bool showBackPanel,
                        UIPauseMode bottomMode) {
  const UIPageType type = page.PageType();
  // Only the first page on an empty stack sets the block panel; pages opened above it leave its
  // colour alone and only pause the page below.
  if (s_uiOpenList.empty()) {
    ShowBlockPanel(true, showBackPanel);
    Raise(EventType::OpenedFirstPopup);
  } else if (UIPageBase* top = s_uiOpenList.back().Get()) {
    Guarded("pause", top->PageType(), [top, bottomMode] { top->InnerPause(bottomMode); });
  }
  page.GetGameObject().SetAsLastSibling();
  // On the stack before its open step runs, so a page that closes itself or opens another while
  // opening works with a complete stack.
  s_uiOpenList.emplace_back(&page);
  s_uiBackPanelOpenStyle.push_back(showBackPanel);
  Guarded("open", type, [&page, &data] { page.InnerOpen(data); });
}

// ---- closing ----

void UIModule::CloseUI(UIPageType page, UICloseMode mode) {
  // Counted even when the page is not on the stack, because this is how a close reaches an opening
  // that still waits for its template.
  if (page != UIPageType::NotSet)
    ++m_closesAsked[page];
  InnerCloseUI(page, mode, false);
}

void UIModule::InnerCloseUI(UIPageType page, UICloseMode mode, bool isContinueClose) {
  DropDeadPages();
  if (s_uiOpenList.empty())
    return;
  // NotSet stands for the page on top.
  size_t index = s_uiOpenList.size() - 1;
  if (page != UIPageType::NotSet) {
    const int found = IndexOnStack(page);
    if (found < 0)
      return;
    index = static_cast<size_t>(found);
  }
  // Both are worked out before RemoveAt changes the size. With pages A, B, C, closing C (index 2
  // of 3) is the top case and resumes B, closing A by type is the bottom case, and closing B is
  // neither.
  const bool wasTop = index == s_uiOpenList.size() - 1;
  const bool wasBottom = page != UIPageType::NotSet && index == 0;
  engine::Ref<UIPageBase> closing = s_uiOpenList[index];
  RemoveAt(index);
  if (UIPageBase* target = closing.Get())
    Guarded("close", target->PageType(), [target] { target->InnerClose(); });

  // Asked again, because the page's close step may have destroyed it.
  if (UIPageBase* target = closing.Get()) {
    if (mode == UICloseMode::Hide) {
      AddPageToDictionary(target);
    } else {
      s_uiDictionary.erase(page);
      if (UIComponent* component = Component())
        component->DestroyUI(&target->GetGameObject());
      else
        engine::Destroy(&target->GetGameObject());
    }
  }
  // RemoveAllUIs stops here for each page, so pages about to go are not resumed, no event is
  // raised, and it switches the panel off once at the end.
  if (isContinueClose)
    return;

  // The close step may have destroyed other open pages, so the top is only read after another
  // sweep.
  DropDeadPages();
  if (s_uiOpenList.empty()) {
    // The panel goes first, so that a listener that opens a page keeps the panel it shows.
    ShowBlockPanel(false, true);
    Raise(EventType::ClosedAllPopups);
  } else if (wasTop) {
    if (UIPageBase* top = s_uiOpenList.back().Get())
      Guarded("resume", top->PageType(), [top] { top->InnerResume(); });
  } else if (wasBottom) {
    // The panel follows the bottom page. With styles false, true, closing the bottom page leaves
    // true in front, and the panel takes on its colour.
    ShowBlockPanel(true, s_uiBackPanelOpenStyle.front());
  }
}

void UIModule::CloseUIAsync(UIPageType page, UICloseMode mode, engine::Task<void> preTask) {
  WaitThenClose(this, page, mode, std::move(preTask)).Forget(m_lifetime);
}

engine::Task<void> UIModule::WaitThenClose(UIModule* self, UIPageType page, UICloseMode mode,
                                           engine::Task<void> preTask) {
  // An empty task means there is nothing to wait for. If the task throws, the page stays open.
  if (preTask.IsValid()) {
    try {
      co_await preTask;
    } catch (const std::exception& error) {
      engine::Log::Warning("UIModule: the task before closing " + Describe(page) +
                           " failed: " + error.what());
      co_return;
    } catch (...) {
      engine::Log::Warning("UIModule: the task before closing " + Describe(page) + " failed");
      co_return;
    }
  }
  // Goes through CloseUI so that the request is counted and can also cancel a first opening still
  // in progress.
  self->CloseUI(page, mode);
}

void UIModule::CloseTopUI() {
  DropDeadPages();
  if (s_uiOpenList.empty())
    return;
  // The page is asked to close itself and the stack is not touched here.
  if (UIPageBase* top = s_uiOpenList.back().Get())
    Guarded("close request", top->PageType(), [top] { top->CloseFromModule(); });
}

void UIModule::PressBackOnTopUI() {
  DropDeadPages();
  if (s_uiOpenList.empty())
    return;
  if (UIPageBase* top = s_uiOpenList.back().Get())
    Guarded("back key", top->PageType(), [top] { top->OnBackKey(); });
}

void UIModule::CloseAllUIs() {
  DropDeadPages();
  // Works on a copy, since each page that closes changes the open list. The references skip pages
  // destroyed by an earlier one's closing.
  const std::vector<engine::Ref<UIPageBase>> snapshot = s_uiOpenList;
  for (const auto& entry : snapshot) {
    if (UIPageBase* page = entry.Get())
      Guarded("close request", page->PageType(), [page] { page->CloseFromModule(); });
  }
}

void UIModule::RemoveAllUIs() {
  DropDeadPages();
  // Each pass takes off the top page, so the loop also removes a page opened by another's close
  // step.
  while (!s_uiOpenList.empty())
    InnerCloseUI(UIPageType::NotSet, UICloseMode::Destroy, true);
  ShowBlockPanel(false, true);
}

// ---- queries ----

bool UIModule::HasUI(UIPageType page) const {
  return s_uiDictionary.count(page) > 0;
}

int UIModule::OpenUICount() const {
  // The queries are const and cannot sweep the stack, so they step over destroyed pages instead.
  int count = 0;
  for (const auto& entry : s_uiOpenList)
    count += entry ? 1 : 0;
  return count;
}

UIPageType UIModule::CurrentTopUI() const {
  for (auto it = s_uiOpenList.rbegin(); it != s_uiOpenList.rend(); ++it) {
    if (UIPageBase* page = it->Get())
      return page->PageType();
  }
  return UIPageType::NotSet;
}

void UIModule::AddPageToDictionary(UIPageBase* page) {
  if (page == nullptr)
    return;
  s_uiDictionary[page->PageType()] = page;
}

UIPageBase* UIModule::GetUI(UIPageType page) const {
  auto it = s_uiDictionary.find(page);
  // Null both for a type never added and for one whose page has been destroyed.
  return it == s_uiDictionary.end() ? nullptr : it->second.Get();
}

std::vector<UIPageType> UIModule::OpenUITypes() const {
  std::vector<UIPageType> types;
  for (const auto& entry : s_uiOpenList) {
    if (UIPageBase* page = entry.Get())
      types.push_back(page->PageType());
  }
  return types;
}

std::vector<bool> UIModule::BackPanelOpenStyles() const {
  std::vector<bool> flags;
  for (size_t i = 0; i < s_uiOpenList.size(); ++i) {
    // Skips the same entries as OpenUITypes, so the two results match index by index: for A, a
    // destroyed page and C with true, false, false this gives true, false.
    if (s_uiOpenList[i])
      flags.push_back(s_uiBackPanelOpenStyle[i]);
  }
  return flags;
}

// ---- helpers ----

int UIModule::IndexOnStack(UIPageType page) const {
  for (size_t i = 0; i < s_uiOpenList.size(); ++i) {
    if (UIPageBase* entry = s_uiOpenList[i].Get(); entry != nullptr && entry->PageType() == page)
      return static_cast<int>(i);
  }
  return -1;
}

void UIModule::RemoveAt(size_t index) {
  s_uiOpenList.erase(s_uiOpenList.begin() + static_cast<std::ptrdiff_t>(index));
  s_uiBackPanelOpenStyle.erase(s_uiBackPanelOpenStyle.begin() + static_cast<std::ptrdiff_t>(index));
}

// A page destroyed with its scene while open leaves the stack, so the back key and the
// count never wait on a page that is gone.
void UIModule::DropDeadPages() {
  // Runs from the end so that an erased entry does not shift those still to be visited. The test
  // comes before the decrement takes effect, so the unsigned index visits 2, 1, 0 for three
  // entries and none for an empty stack.
  for (size_t i = s_uiOpenList.size(); i-- > 0;) {
    if (!s_uiOpenList[i])
      RemoveAt(i);
  }
}

void UIModule::ShowBlockPanel(bool on, bool showColor) {
  if (UIComponent* component = Component())
    component->ShowBlockPanel(on, showColor);
}

void UIModule::Raise(EventType type) {
  if (EventModule* bus = GameCore::Event())
    bus->Invoke(type, EventArgs::Empty());
}

}  // namespace game
