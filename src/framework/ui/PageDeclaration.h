/*
 * Gives a page class's component declaration the properties a template may set, each made of a
 * name, its accepted words or type, a getter and a setter. T must offer PageType, CloseMode,
 * PauseMode and SetPageSettings; the button needs more only from animated pages.
 */
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "src/framework/ui/UIPageAnimator.h"
#include "src/framework/ui/UIPageBase.h"

namespace game {

// The settings every page's template may give: how it closes and pauses (its type is its
// class's), and, for animated pages, the background button.
class PageDeclaration {
 public:
  template <class T>
  static void Settings(ui::ComponentDeclaration<T>& declaration) {
    declaration
        .template EnumProperty<UICloseMode>(
            "closeMode", {{"Destroy", UICloseMode::Destroy}, {"Hide", UICloseMode::Hide}},
            [](const T& page) { return page.CloseMode(); },
            [](T& page, UICloseMode mode) {
              // SetPageSettings takes all three settings at once, so each setter hands back the
              // two it does not change; a template giving only one mode keeps the page's other.
              page.SetPageSettings(page.PageType(), mode, page.PauseMode());
            })
        .template EnumProperty<UIPauseMode>(
            "pauseMode",
            {{"Hide", UIPauseMode::Hide},
             {"StayAndNotFocus", UIPauseMode::StayAndNotFocus},
             {"StayAndInFocus", UIPauseMode::StayAndInFocus},
             {"DecideFromTopUI", UIPauseMode::DecideFromTopUI}},
            [](const T& page) { return page.PauseMode(); },
            [](T& page, UIPauseMode mode) {
              page.SetPageSettings(page.PageType(), page.CloseMode(), mode);
            });
    // Decided at compile time, so a page class that is not a UIPageAnimator compiles without the
    // two background button methods.
    if constexpr (std::is_base_of_v<UIPageAnimator, T>) {
      declaration.template ReferenceProperty<ui::Button>(
          "backgroundButton", [](const T& page) { return page.BackgroundButton(); },
          [](T& page, ui::Button* button) { page.SetBackgroundButton(button); });
    }
  }
};

}  // namespace game
