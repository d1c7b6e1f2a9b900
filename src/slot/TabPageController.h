#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/tween/Tween.h"
#include "src/slot/TabPage.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// Owner of the five main tab pages (0 shop, 1 friend, 2 map, 3 slot, 4 settings) and of
// which one is current. Pages sit side by side one page width apart and slide together.
class TabPageController : public engine::Component {
 public:
  static constexpr int32_t kShopTab = 0;
  static constexpr int32_t kFriendTab = 1;
  static constexpr int32_t kMapTab = 2;
  static constexpr int32_t kSlotTab = 3;
  static constexpr int32_t kSettingsTab = 4;

  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  std::vector<engine::Ref<TabPage>> _tabPages;  // in tab-index order
  int32_t _defaultTabPageIndex = 1;
  float _defaultPageWidth = 360.0f;
  float _slideDuration = 0.3f;

  // Set to the default page when the controller object is created, before Init.
  int32_t CurrentTabPageIndex = 1;

  // Init of every page in list order, then Resume of the current one.
  void Init();
  void Resume();
  void Pause();
  // Pauses the old page and resumes the new one at once, then slides every page into
  // line behind the new one; the same index only slides.
  void SwitchToTabPage(int32_t index);
  // The page at that index; nullptr outside the list (or for a page that is gone).
  TabPage* GetSpecificTabPage(int32_t index) const;
  bool IsSliding() const { return _moveSequence.IsPlaying(); }

 protected:
  void Awake() override;

 private:
  void LogSwitch(int32_t index) const;
  void Slide(int32_t from, int32_t index);

  tween::Tween _moveSequence;  // the slide that runs or ran last
};

}  // namespace game
