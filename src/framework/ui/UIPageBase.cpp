/*
 * Turns the page stack's steps into visibility, input focus and the virtual hooks that concrete
 * pages override. Awake registers the page with the UIModule, which later drives it through the
 * Inner methods, while the page's own close requests travel back to that module. The focus flag
 * decides whether Update reaches OnUpdate.
 */
#include "src/framework/ui/UIPageBase.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "src/framework/GameCore.h"
#include "src/framework/ui/UIModule.h"

namespace game {

UIPageBase::UIPageBase(UIPageType pageType, UICloseMode closeMode, UIPauseMode pauseMode)
    : m_pageType(pageType), m_pageCloseMode(closeMode), m_pagePauseMode(pauseMode) {}

void UIPageBase::SetPageSettings(UIPageType pageType, UICloseMode closeMode,
                                 UIPauseMode pauseMode) {
  m_pageType = pageType;
  m_pageCloseMode = closeMode;
  m_pagePauseMode = pauseMode;
}

void UIPageBase::Awake() {
  // An untyped page is neither registered nor initialised, so the settings must be in place before
  // this runs.
  if (m_pageType == UIPageType::NotSet)
    return;
  if (UIModule* module = GameCore::UI())
    module->AddPageToDictionary(this);
  else
    engine::Log::Warning("UIPageBase: no UIModule yet; page not registered");
  OnInit();
}

void UIPageBase::Start() {
  OnStart();
}

void UIPageBase::Update() {
  if (m_inFocus)
    OnUpdate();
}

void UIPageBase::OnInit() {
  SetVisible(false);
}

void UIPageBase::CloseUIAsync() {
  if (UIModule* module = GameCore::UI())
    module->CloseUI(m_pageType, m_pageCloseMode);
}

void UIPageBase::CloseUI() {
  CloseUIAsync();
}

void UIPageBase::SetVisible(bool visible) {
  if (GetGameObject().ActiveSelf() != visible)
    GetGameObject().SetActive(visible);
}

void UIPageBase::InnerOpen(const std::any& data) {
  PreOpen(data);
  // PreOpen comes before activation, so a hidden page can be filled before it shows; OnOpen finds
  // the object already activated.
  SetVisible(true);
  OnOpen(data);
  m_inFocus = true;
}

void UIPageBase::InnerPause(UIPauseMode pauseMode) {
  // The page's own mode wins unless it is DecideFromTopUI: a Hide page hides even when the opener
  // passes StayAndInFocus.
  const UIPauseMode effective =
      m_pagePauseMode == UIPauseMode::DecideFromTopUI ? pauseMode : m_pagePauseMode;
  switch (effective) {
    case UIPauseMode::Hide:
    case UIPauseMode::DecideFromTopUI:
      m_inFocus = false;
      SetVisible(false);
      break;
    case UIPauseMode::StayAndNotFocus:
      m_inFocus = false;
      break;
    case UIPauseMode::StayAndInFocus:
      break;
  }
  OnPause();
}

void UIPageBase::InnerResume() {
  SetVisible(true);
  OnResume();
  m_inFocus = true;
}

void UIPageBase::InnerClose() {
  m_inFocus = false;
  SetVisible(false);
  OnClose();
}

void UIPageBase::CloseFromModule() {
  CloseUI();
}

}  // namespace game
