/*
 * Tests the recycling list and the small controls: an image picker, sliding switches, a hover
 * toggle and a sound switch. For lists, player records pass through GenerateList, which stores
 * them and sets the count; the list then asks for rows by index, and each row shows its record and
 * reports taps through a callback. The control tests wire components by hand, then step time or
 * call handlers directly. List tests step a frame after building the list and before filling it,
 * and step again before reading rows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/ui/AudioToggle.h"
#include "src/framework/ui/GameToggle.h"
#include "src/framework/ui/ImageChanger.h"
#include "src/framework/ui/LoopItemBase.h"
#include "src/framework/ui/LoopScrollViewBase.h"
#include "src/framework/ui/RankingData.h"
#include "src/framework/ui/ToggleBase.h"

namespace {

using Row = std::shared_ptr<game::RankingData>;

// A row with a name label that counts its OnInit calls, so a test can tell a reused row from one
// initialised again.
class RankingRow : public game::LoopItemBase<Row> {
 public:
  int inits = 0;
  engine::Ref<ui::TextLabel> name;

 protected:
  void OnInit() override {
    ++inits;
    LoopItemBase::OnInit();
  }
  // The label is optional: a row without one skips the text. Rank 1 and name "P1" show as "1 P1".
  void OnRefreshItem() override {
    if (ui::TextLabel* label = name.Get())
      label->SetText(std::to_string(m_data->Rank) + " " + m_data->PlayerName);
  }
};

// Keeps its own copy of the typed rows and the names of tapped players, in tap order.
class RankingList : public game::LoopScrollViewBase {
 public:
  std::vector<Row> rows;
  std::vector<std::string> clicked;

  // The rows must be replaced before the count is set, because ScrollViewUpdate looks them up by
  // index. Data of another type yields no RankingData rows, so the count becomes 0 and the list
  // empties.
  void GenerateList(std::vector<std::shared_ptr<game::ILoopData>> datas, bool resetPos) override {
    rows = RowsAs<game::RankingData>(datas);
    SetListItemCount(static_cast<int>(rows.size()), resetPos);
  }

 protected:
  // Gives null for an index outside the rows; the negative check comes before the cast to an
  // unsigned type. Otherwise it binds the row to its record, its index and a callback that notes
  // the player's name.
  engine::GameObject* ScrollViewUpdate(ui::RecyclingListView&, int index) override {
    if (index < 0 || static_cast<size_t>(index) >= rows.size())
      return nullptr;
    engine::GameObject* object = NewRow();
    if (auto* row = object != nullptr ? object->GetComponent<RankingRow>() : nullptr)
      row->SetData(rows[static_cast<size_t>(index)], index,
                   [this](Row data) { clicked.push_back(data->PlayerName); });
    return object;
  }
};

class ListsAndControlsTest : public ::testing::Test {
 protected:
  ListsAndControlsTest() {
    ui::RectOf(canvas);
    canvas.AddComponent<ui::Canvas>();
  }

  // Anchors and pivot sit on the top edge, so a row spans the content's width, is 50 high and is
  // placed downwards from the top.
  static void BuildRow(engine::GameObject& root, bool withButton) {
    ui::RectTransform& rect = ui::RectOf(root);
    rect.SetAnchorMin({0, 1});
    rect.SetAnchorMax({1, 1});
    rect.SetPivot({0.5f, 1});
    rect.SetSizeDelta({0, 50});
    auto& row = root.AddComponent<RankingRow>();
    root.AddComponent<ui::Image>();
    // Without a button m_itemButton stays unset, which is the case ARowWithoutAButtonNeverReports
    // covers.
    if (withButton)
      row.m_itemButton = &root.AddComponent<ui::Button>();
    engine::GameObject& name = ui::CreateUiObject(root, "Name");
    ui::RectOf(name).Stretch();
    row.name = &name.AddComponent<ui::TextLabel>();
    // The label covers the whole row, so it must let the pointer through or it would take the tap
    // meant for the button beneath.
    row.name->SetRaycastTarget(false);
  }

  // The view is 200 high and a row 50, so about four rows fit at once. The list's fields are
  // filled in after AddComponent, which is why tests step a frame before they call GenerateList.
  RankingList& MakeList(bool withButton) {
    engine::GameObject& object = ui::CreateUiObject(canvas, "Ranking");
    ui::RectOf(object).SetSizeDelta({300, 200});
    engine::GameObject& content = ui::CreateUiObject(object, "Content");
    ui::RectOf(content).SetAnchorMin({0, 1});
    ui::RectOf(content).SetAnchorMax({1, 1});
    ui::RectOf(content).SetPivot({0.5f, 1});
    auto& list = object.AddComponent<RankingList>();
    list.content = &ui::RectOf(content);
    list.vertical = true;
    list.horizontal = false;
    list.m_originalItem = engine::Prefab(
        "RankingRow", [withButton](engine::GameObject& root) { BuildRow(root, withButton); });
    return list;
  }

  // Ranks and names count from 1: Players(3) gives P1, P2 and P3 with ranks 1 to 3.
  static std::vector<std::shared_ptr<game::ILoopData>> Players(int count) {
    std::vector<std::shared_ptr<game::ILoopData>> players;
    for (int i = 0; i < count; ++i) {
      auto player = std::make_shared<game::RankingData>();
      player->Rank = i + 1;
      player->PlayerName = "P" + std::to_string(i + 1);
      players.push_back(player);
    }
    return players;
  }

  // The order of declaration is the order of construction: the scene comes from the runtime, and
  // the canvas from the scene.
  engine::TestRuntime runtime;
  ui::UiSystem uiSystem{runtime.GetEngine()};
  ui::TestInput input{runtime, uiSystem};
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Lists");
  engine::GameObject& canvas = scene.CreateGameObject("Canvas");
};

TEST_F(ListsAndControlsTest, RowsShowTheirDataAndReportTapsThroughTheLatestCallback) {
  RankingList& list = MakeList(true);
  runtime.StepFrames(1);
  list.GenerateList(Players(20), true);
  runtime.StepFrames(2);
  EXPECT_EQ(list.ItemTotalCount(), 20);
  // Twenty rows would need 1000 units of height against a view of 200, so a list that recycles
  // rows must show fewer than it counts.
  EXPECT_LT(list.ShownItemCount(), 20);  // only the rows in view
  engine::GameObject* first = list.GetShownItemByIndex(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetComponent<RankingRow>()->name->GetText(), "1 P1");
  EXPECT_TRUE(input.Tap(*first)) << input.LastError();
  EXPECT_EQ(list.clicked, std::vector<std::string>{"P1"});
}

// GenerateList has already called SetData through ScrollViewUpdate, so the two calls here are
// repeats on a live row. The single OnInit and the lone "second" show that repeats neither
// initialise again nor stack up callbacks.
TEST_F(ListsAndControlsTest, SetDataTwiceInitialisesOnceAndKeepsOnlyTheSecondCallback) {
  RankingList& list = MakeList(true);
  runtime.StepFrames(1);
  list.GenerateList(Players(1), true);
  runtime.StepFrames(2);
  auto* row = list.GetShownItemByIndex(0)->GetComponent<RankingRow>();
  std::vector<std::string> taps;
  row->SetData(list.rows[0], 0, [&](Row) { taps.push_back("first"); });
  row->SetData(list.rows[0], 0, [&](Row) { taps.push_back("second"); });
  EXPECT_EQ(row->inits, 1);
  input.Tap(row->GetGameObject());
  EXPECT_EQ(taps, std::vector<std::string>{"second"});
}

TEST_F(ListsAndControlsTest, ARowWithoutAButtonNeverReports) {
  RankingList& list = MakeList(false);
  runtime.StepFrames(1);
  list.GenerateList(Players(3), true);
  runtime.StepFrames(2);
  input.Tap(*list.GetShownItemByIndex(0));
  EXPECT_TRUE(list.clicked.empty());
}

// A second Init must not drop the five rows. The local type Other is valid list data but not
// RankingData, so its one entry leaves no rows.
TEST_F(ListsAndControlsTest, InitAgainKeepsTheListAndRowsOfAnotherTypeEmptyIt) {
  RankingList& list = MakeList(true);
  runtime.StepFrames(1);
  list.GenerateList(Players(5), true);
  runtime.StepFrames(1);
  list.Init();
  EXPECT_EQ(list.ItemTotalCount(), 5);
  struct Other : game::ILoopData {};
  list.GenerateList({std::make_shared<Other>()}, true);
  EXPECT_EQ(list.ItemTotalCount(), 0);
}

TEST_F(ListsAndControlsTest, ImageChangerHidesTheImageForIndexesOutsideTheSeriesOrEmptyEntries) {
  auto& object = ui::CreateUiObject(canvas, "Medal");
  auto& image = object.AddComponent<ui::Image>();
  auto& changer = object.AddComponent<game::ImageChanger>();
  auto gold = std::make_shared<render::Sprite>();
  changer.m_imageSeries = {gold, nullptr};
  struct Case {
    int index;
    bool shown;
  };
  // With two entries, -1 and 2 lie outside the series and 1 is the null entry. Index 0 is repeated
  // at the end to show that a hidden image comes back.
  for (const Case& row :
       {Case{0, true}, Case{-1, false}, Case{2, false}, Case{1, false}, Case{0, true}}) {
    changer.ShowImageIndex(row.index);
    EXPECT_EQ(image.IsEnabled(), row.shown) << row.index;
  }
  EXPECT_EQ(image.GetSprite(), gold);
}

// Slides on fixed steps, as the sound switches do.
class SlidingSwitch : public game::ToggleBase {
 protected:
  // Passes the present state on every fixed step while a slide runs; isOn itself changes only when
  // the slide reaches its end.
  void FixedUpdate() override {
    if (IsSwitching())
      Toggle(isOn);
  }
};

TEST_F(ListsAndControlsTest, ASlideFlipsTheStateOnceAtItsEndAndLeavesTheHandleThere) {
  auto& object = ui::CreateUiObject(canvas, "Switch");
  auto& background = object.AddComponent<ui::Image>();
  auto& handle = ui::CreateUiObject(object, "Handle");
  auto& toggle = object.AddComponent<SlidingSwitch>();
  toggle._handle = &handle;
  toggle._toggleBgImage = &background;
  toggle._onSprite = std::make_shared<render::Sprite>();
  toggle._offSprite = std::make_shared<render::Sprite>();
  toggle._onPosX = 20.0f;
  toggle._offPosX = -20.0f;
  toggle._speed = 2.0f;  // half a second
  toggle.isOn = true;
  toggle.Switching();
  runtime.Step(200);
  EXPECT_TRUE(toggle.isOn);  // still the old state during the slide
  // At speed 2 a slide takes 500 ms, so after 200 ms it is partly done. The progress is saved to
  // show that a second Switching does not restart it.
  const float lerp = toggle.LerpTime();
  toggle.Switching();  // a second start continues the running slide
  EXPECT_FLOAT_EQ(toggle.LerpTime(), lerp);
  // Brings the total to 600 ms, past the end of the slide.
  runtime.Step(400);
  EXPECT_FALSE(toggle.isOn);
  EXPECT_FALSE(toggle.IsSwitching());
  EXPECT_EQ(background.GetSprite(), toggle._offSprite);
  // Switched off, the handle rests at _onPosX (an on switch rests at _offPosX), not back
  // where it started.
  EXPECT_FLOAT_EQ(ui::RectOf(handle).GetLocalPosition().x, 20.0f);
  runtime.Step(400);
  EXPECT_FALSE(toggle.isOn);  // exactly one flip
}

// Each callback records IsHovered as it sees it. Entering reads true and leaving reads false, so
// the toggle has updated its own state before it tells listeners.
TEST_F(ListsAndControlsTest, GameToggleReportsEnterAndExitAfterItsOwnHandling) {
  auto& object = ui::CreateUiObject(canvas, "Star");
  object.AddComponent<ui::Image>();
  auto& toggle = object.AddComponent<game::GameToggle>();
  std::vector<std::string> seen;
  toggle.onPointerEntered.Add(
      [&] { seen.push_back(toggle.IsHovered() ? "enter(hovered)" : "enter"); });
  toggle.onPointerExited.Add(
      [&] { seen.push_back(toggle.IsHovered() ? "exit(hovered)" : "exit"); });
  // The handlers are called directly with a default event, so no pointer position or hit test is
  // involved.
  ui::PointerEventData pointer;
  toggle.OnPointerEnter(pointer);
  toggle.OnPointerExit(pointer);
  EXPECT_EQ(seen, (std::vector<std::string>{"enter(hovered)", "exit"}));
}

TEST_F(ListsAndControlsTest, AnAudioSwitchStartsOnAndMutesItsSourceOnlyWhenASlideEndsOff) {
  auto backend = std::make_shared<audio::NullAudioBackend>();
  auto source = std::make_shared<audio::AudioSource>(backend, "sfx");
  source->SetMute(true);  // whatever the last run left: every run starts on
  auto& object = ui::CreateUiObject(canvas, "SoundSwitch");
  // The switch stays inactive until its handle, sprites and source are set, so it starts with all
  // of them in place.
  object.SetActive(false);
  auto& background = object.AddComponent<ui::Image>();
  auto& handle = ui::CreateUiObject(object, "Handle");
  ui::RectOf(handle).SetLocalPosition({20.0f, 0.0f});
  auto& toggle = object.AddComponent<game::AudioToggle>();
  toggle._handle = &handle;
  toggle._toggleBgImage = &background;
  toggle._onSprite = std::make_shared<render::Sprite>();
  toggle._offSprite = std::make_shared<render::Sprite>();
  toggle.audioSource = source;
  object.SetActive(true);
  runtime.StepFrames(1);
  EXPECT_TRUE(toggle.isOn);
  EXPECT_EQ(background.GetSprite(), toggle._onSprite);
  // The test never assigns _offPosX; the expected value mirrors the handle's starting x of 20.
  EXPECT_FLOAT_EQ(toggle._offPosX, -20.0f);

  toggle.Switching();
  runtime.Step(100);
  // The source was muted before the switch started, and it remains so although the switch is on:
  // neither starting nor the first 100 ms of a slide touches it.
  EXPECT_TRUE(source->Mute()) << "untouched until the slide ends";
  runtime.Step(400);
  EXPECT_FALSE(toggle.isOn);
  EXPECT_TRUE(source->Mute());
  EXPECT_EQ(background.GetSprite(), toggle._offSprite);
  // Sliding back is what shows the switch driving the source, since only now does the mute set at
  // the start go away.
  toggle.Switching();
  runtime.Step(500);
  EXPECT_TRUE(toggle.isOn);
  EXPECT_FALSE(source->Mute());
}

}  // namespace
