/*
 * Checks how a group of page tabs reacts to taps and to switching by index. The fixture builds a
 * small window by hand, with one selected tab on the background and one unselected tab beneath it.
 * A tap flows from the toggle to the tab, which changes its parent and sprite, and to the action
 * given for its position. The actions must be handed over with SetStaticToggles before the tabs
 * react.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "src/slot/PageToggleGroup.h"
#include "tests/slot/MainScreenFixture.h"

namespace mainscreen {
namespace {

// A mail-like window: "Outer" holds the unselected tabs and the "Background", "Inner" (on
// the background) the selected tab. "Received" starts selected.
class PageToggleTest : public MainScreenFixture {
 protected:
  PageToggleTest() {
    StartMainScreen();
    engine::GameObject& window = ui::CreateUiObject(*root, "Window");
    ui::RectOf(window).SetSizeDelta({300.0f, 400.0f});
    outer = &ui::CreateUiObject(window, "Outer");
    ui::RectOf(*outer).Stretch();
    background = &ui::CreateUiObject(*outer, "Background");
    ui::RectOf(*background).Stretch();
    // The background covers the whole window, so it is kept from catching taps meant for a tab
    // drawn beneath it.
    background->AddComponent<ui::Image>().SetRaycastTarget(false);
    inner = &ui::CreateUiObject(*background, "Inner");
    ui::RectOf(*inner).Stretch();
    group = &window.AddComponent<game::PageToggleGroup>();
    // Must be set before the tabs are made, since MakeTab puts each toggle into this group.
    group->m_toggleGroup = &window.AddComponent<ui::ToggleGroup>();
    received = &MakeTab("Received", *inner, {-60.0f, 220.0f}, true);
    sent = &MakeTab("Sent", *outer, {60.0f, 220.0f}, false);
    // Later siblings are drawn on top, and Sent was created after the background, so it is moved
    // to the front of the list to lie beneath it.
    sent->GetGameObject().SetSiblingIndex(0);
    group->m_pageToggle = {received, sent};
    runtime.StepFrames(1);
  }

  game::PageToggle& MakeTab(const char* name, engine::GameObject& parent, ui::Vector2 at, bool on) {
    engine::GameObject& object = ui::CreateUiObject(parent, name);
    ui::RectOf(object).SetSizeDelta({100.0f, 40.0f});
    ui::RectOf(object).SetAnchoredPosition(at);
    auto& image = object.AddComponent<ui::Image>();
    auto& toggle = object.AddComponent<ui::Toggle>();
    // The starting state is set quietly and before the toggle joins the group, so building the
    // window does not count as a selection.
    toggle.SetIsOnWithoutNotify(on);
    toggle.SetGroup(group->m_toggleGroup.Get());
    auto& tab = object.AddComponent<game::PageToggle>();
    tab.m_bgTransform = background;
    tab.m_outerTransform = outer;
    tab.m_innerTransform = inner;
    tab.m_image = &image;
    tab.m_onSprite = onSprite;
    tab.m_offSprite = offSprite;
    return tab;
  }
  engine::GameObject& ParentOf(game::PageToggle* tab) { return *tab->GetGameObject().GetParent(); }

  std::shared_ptr<const render::Sprite> onSprite = render::Sprite::CreateBlank("on", 4, 4);
  std::shared_ptr<const render::Sprite> offSprite = render::Sprite::CreateBlank("off", 4, 4);
  engine::GameObject* outer = nullptr;
  engine::GameObject* background = nullptr;
  engine::GameObject* inner = nullptr;
  game::PageToggleGroup* group = nullptr;
  game::PageToggle* received = nullptr;
  game::PageToggle* sent = nullptr;
  std::vector<std::string> shown;
};

TEST_F(PageToggleTest, ATappedTabRunsItsActionAndTakesTheInnerPlaceTheOtherGoesBeneath) {
  // Actions belong to tabs by position in m_pageToggle: the first to Received, the second to Sent.
  group->SetStaticToggles(
      {[this] { shown.push_back("received"); }, [this] { shown.push_back("sent"); }});
  ASSERT_TRUE(input.Tap(sent->GetGameObject())) << input.LastError();
  // Received is switched off by the same tap, but losing the selection does not run its action.
  EXPECT_EQ(shown, std::vector<std::string>{"sent"});
  EXPECT_EQ(&ParentOf(sent), inner);
  EXPECT_EQ(sent->m_image->GetSprite(), onSprite);
  EXPECT_EQ(&ParentOf(received), outer);
  EXPECT_LT(received->GetGameObject().GetSiblingIndex(), background->GetSiblingIndex())
      << "drawn just beneath the background";
  EXPECT_EQ(received->m_image->GetSprite(), offSprite);
}

TEST_F(PageToggleTest, AListOfTheWrongLengthChangesNothing) {
  // One action for two tabs: the whole list is turned down, not applied to the first tab, so even
  // the sprites stay unset.
  group->SetStaticToggles({[this] { shown.push_back("only"); }});
  ASSERT_TRUE(input.Tap(sent->GetGameObject()));
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(sent->m_image->GetSprite(), nullptr) << "never initialised";
}

TEST_F(PageToggleTest, SwitchingByIndexTurnsTheOthersOffAndLeavesTheNamedTabAsItIs) {
  group->SetStaticToggles(
      {[this] { shown.push_back("received"); }, [this] { shown.push_back("sent"); }});
  // Index 1 is Sent. Received was on and goes off; Sent was off and is not turned on, so both end
  // up off and no action runs.
  group->SwitchToggle(1);
  EXPECT_FALSE(received->Toggle()->IsOn());
  EXPECT_FALSE(sent->Toggle()->IsOn());
  EXPECT_EQ(&ParentOf(received), outer);
  EXPECT_TRUE(shown.empty());
  // With two tabs the valid indices are 0 and 1; the values just outside on either side are
  // ignored.
  group->SwitchToggle(2);
  group->SwitchToggle(-1);
  EXPECT_FALSE(sent->Toggle()->IsOn());
}

}  // namespace
}  // namespace mainscreen
