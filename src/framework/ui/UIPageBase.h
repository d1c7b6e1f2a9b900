#pragma once

#include <any>

#include "platform/engine/Component.h"
#include "src/framework/ui/UICloseMode.h"
#include "src/framework/ui/UIPageType.h"
#include "src/framework/ui/UIPauseMode.h"

namespace game {

class UIModule;

// Base of every dialog page. Turns the page stack's open, pause, resume and close steps
// into the page's own life-cycle calls. The type, close mode and pause mode are template
// settings: pass them to the constructor (or set them before the page's object wakes).
class UIPageBase : public engine::Component {
 public:
  explicit UIPageBase(UIPageType pageType = UIPageType::NotSet,
                      UICloseMode closeMode = UICloseMode::Hide,
                      UIPauseMode pauseMode = UIPauseMode::Hide);

  UIPageType PageType() const { return m_pageType; }
  UICloseMode CloseMode() const { return m_pageCloseMode; }
  UIPauseMode PauseMode() const { return m_pagePauseMode; }
  void SetPageSettings(UIPageType pageType, UICloseMode closeMode, UIPauseMode pauseMode);
  bool InFocus() const { return m_inFocus; }

  // The page's own close request; the base closes at once through the page stack.
  virtual void CloseUIAsync();
  virtual void CloseUI();

 protected:
  // Called once when the page is created; the base hides the page's object.
  virtual void OnInit();
  virtual void OnStart() {}
  virtual void PreOpen(const std::any& /*data*/) {}
  virtual void OnOpen(const std::any& /*data*/) {}
  virtual void OnResume() {}
  virtual void OnUpdate() {}
  virtual void OnPause() {}
  virtual void OnClose() {}
  // The back key on the top page; the base closes it as its close button would.
  virtual void OnBackKey() { CloseUI(); }

  void Awake() override;
  void Start() override;
  void Update() override;

  void SetVisible(bool visible);

 private:
  friend class UIModule;

  // The stack's steps; only UIModule calls them.
  void InnerOpen(const std::any& data);
  void InnerPause(UIPauseMode pauseMode);
  void InnerResume();
  void InnerClose();
  void CloseFromModule();

  UIPageType m_pageType;
  UICloseMode m_pageCloseMode;
  UIPauseMode m_pagePauseMode;
  bool m_inFocus = false;
};

}  // namespace game
