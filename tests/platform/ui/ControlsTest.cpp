/*
 * Works toggles, input fields and a slider with simulated taps, typing, keys and drags, and checks
 * both the state of the control and the events it raised. The helpers build a control as a named
 * box on the canvas, wire up its child parts and connect its events to a journal; taps then find
 * the box by that name. Values are also set from code in two ways: the plain setters raise an
 * event when the value changes, while the WithoutNotify ones update the value and its look in
 * silence.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using ui::Vector2;

class ControlsTest : public uitest::UiFixture {
 protected:
  // The list is captured by reference and belongs to the caller, so the toggle must not change any
  // more once that list is gone.
  ui::Toggle& MakeToggle(const std::string& name, Vector2 position, std::vector<bool>& changes) {
    engine::GameObject& object = Box(canvasObject, name, position, {60, 60});
    auto& toggle = object.AddComponent<ui::Toggle>();
    engine::GameObject& mark = Box(object, "Check", {}, {30, 30});
    // The toggle shows its state by enabling and disabling this image.
    toggle.graphic = mark.GetComponent<ui::Image>();
    toggle.onValueChanged.Add([&changes](bool on) { changes.push_back(on); });
    return toggle;
  }

  ui::InputField& MakeField(const std::string& name, Vector2 position) {
    engine::GameObject& object = Box(canvasObject, name, position, {200, 40});
    auto& field = object.AddComponent<ui::InputField>();
    // The field shows its text in one child label and the hint in another, and it knows them only
    // through these pointers.
    field.textComponent = &Node(object, "Text").AddComponent<ui::TextLabel>();
    auto& hint = Node(object, "Placeholder").AddComponent<ui::TextLabel>();
    hint.SetText("Password");
    field.placeholder = &hint;
    // The journals are shared: fields end their edit at shutdown, after this fixture's members.
    field.onValueChanged.Add(
        [journal = m_changed](const std::string& text) { journal->push_back(text); });
    field.onEndEdit.Add([journal = m_ended](const std::string& text) { journal->push_back(text); });
    return field;
  }

  std::shared_ptr<std::vector<std::string>> m_changed =
      std::make_shared<std::vector<std::string>>();
  std::shared_ptr<std::vector<std::string>> m_ended = std::make_shared<std::vector<std::string>>();
  // Short names for the shared journals. Members are initialised in the order they are declared,
  // so these must stay below the pointers they dereference.
  std::vector<std::string>& changed = *m_changed;
  std::vector<std::string>& ended = *m_ended;
};

TEST_F(ControlsTest, ToggleFlipsOnTapAndSetWithoutNotifyStaysQuiet) {
  std::vector<bool> changes;
  ui::Toggle& toggle = MakeToggle("Sound", {}, changes);
  ASSERT_TRUE(input.Tap("Sound"));
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_TRUE(toggle.graphic->IsEnabled());
  input.Tap("Sound");
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_FALSE(toggle.graphic->IsEnabled());

  toggle.SetIsOnWithoutNotify(true);
  toggle.SetIsOn(true);  // no change, no event
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_TRUE(toggle.graphic->IsEnabled());

  toggle.interactable = false;
  input.Tap("Sound");
  EXPECT_TRUE(toggle.IsOn());
}

TEST_F(ControlsTest, ToggleGroupKeepsOneOn) {
  std::vector<bool> first;
  std::vector<bool> second;
  auto& group = canvasObject.AddComponent<ui::ToggleGroup>();
  ui::Toggle& a = MakeToggle("A", {-100, 0}, first);
  ui::Toggle& b = MakeToggle("B", {100, 0}, second);
  a.SetGroup(&group);
  b.SetGroup(&group);
  input.Tap("A");
  input.Tap("B");
  EXPECT_FALSE(a.IsOn());
  EXPECT_TRUE(b.IsOn());
  input.Tap("B");  // switching off the only one on is not allowed
  EXPECT_TRUE(b.IsOn());
  // The first toggle was switched off by the group, not by a tap, and still reports the change.
  // The refused tap on the second raises nothing.
  EXPECT_EQ(first, (std::vector<bool>{true, false}));
  EXPECT_EQ(second, (std::vector<bool>{true}));
}

TEST_F(ControlsTest, InputFieldTypesWhileFocusedAndEndsEditWhenFocusLeaves) {
  ui::InputField& field = MakeField("Name", {0, 100});
  Box(canvasObject, "Elsewhere", {0, -200});
  input.TypeText("ignored");  // not focused yet
  EXPECT_EQ(field.GetText(), "");

  ASSERT_TRUE(input.Tap("Name"));
  EXPECT_TRUE(field.IsFocused());
  // One call raises one change with the whole text so far, not one per character, which is why the
  // journal has "Ab", "Abc" and, after the backspace, "Ab".
  input.TypeText("Ab");
  input.TypeText("c");
  input.PressKey(ui::Key::Backspace);
  EXPECT_EQ(field.GetText(), "Ab");
  EXPECT_EQ(field.textComponent->GetText(), "Ab");
  EXPECT_FALSE(field.placeholder->IsEnabled());

  input.Tap("Elsewhere");
  EXPECT_FALSE(field.IsFocused());
  EXPECT_EQ(changed, (std::vector<std::string>{"Ab", "Abc", "Ab"}));
  EXPECT_EQ(ended, (std::vector<std::string>{"Ab"}));

  input.Tap("Name");
  // Return ends the edit and drops the focus as a tap elsewhere does, even though the text did not
  // change.
  input.PressKey(ui::Key::Return);
  EXPECT_FALSE(field.IsFocused());
  EXPECT_EQ(ended.size(), 2u);
}

TEST_F(ControlsTest, PasswordFieldShowsOneMaskPerCodePointAndCountsTheLimitInCodePoints) {
  ui::InputField& field = MakeField("Password", {});
  field.contentType = ui::InputField::ContentType::Password;
  field.characterLimit = 4;
  input.Tap("Password");
  // The limit of 4 keeps p, ä, 日 and 本 and drops the last character. Counted in UTF-8 bytes, the
  // kept text would be 1 + 2 + 3 + 3 = 9, far over the limit.
  input.TypeText("pä日本語");
  EXPECT_EQ(field.GetText(), "pä日本");
  EXPECT_EQ(field.textComponent->GetText(), "****");
  // A frame has to be drawn before the recorder can be searched for what appeared on screen.
  runtime.StepFrames(1);
  EXPECT_EQ(ui.Recorder().FindText("pä日本"), nullptr);  // the secret is never drawn
  EXPECT_NE(ui.Recorder().FindText("****"), nullptr);

  field.SetTextWithoutNotify("");
  EXPECT_TRUE(field.placeholder->IsEnabled());
  EXPECT_EQ(field.textComponent->GetText(), "");
}

TEST_F(ControlsTest, ContentTypesFilterTypedText) {
  ui::InputField& field = MakeField("Amount", {});
  field.contentType = ui::InputField::ContentType::IntegerNumber;
  // A minus is kept only at the front, so the letter and the second minus are dropped. The filter
  // applies to text set from code as well as to typing.
  field.SetText("-12a3-4");
  EXPECT_EQ(field.GetText(), "-1234");
  field.contentType = ui::InputField::ContentType::Standard;
  field.SetText("one\ntwo");
  EXPECT_EQ(field.GetText(), "onetwo");  // single line
}

TEST_F(ControlsTest, SetTextNotifiesExactlyWhenTheTextChanges) {
  struct Case {
    const char* before;
    const char* after;
    bool notifies;
  };
  const Case cases[] = {
      {"abc", "", true},  // clearing is a change
      {"abc", "abd", true}, {"", "x", true}, {"abc", "abc", false}, {"", "", false},
  };
  ui::InputField& field = MakeField("Name", {});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
    // The starting text is set silently and the journal emptied, as one field serves all the
    // cases. What is recorded afterwards comes from SetText alone: one event with the new text, or
    // none.
    field.SetTextWithoutNotify(c.before);
    changed.clear();
    field.SetText(c.after);
    EXPECT_EQ(field.GetText(), c.after);
    EXPECT_EQ(changed, c.notifies ? std::vector<std::string>{c.after} : std::vector<std::string>{});
  }
}

TEST_F(ControlsTest, SliderFollowsThePointerAndMovesItsFill) {
  engine::GameObject& object = Box(canvasObject, "Volume", {}, {200, 20});
  auto& slider = object.AddComponent<ui::Slider>();
  engine::GameObject& fill = Node(object, "Fill");
  // Stretched to its parent, the fill has its right edge set by the anchor that the slider moves.
  ui::RectOf(fill).Stretch();
  slider.fillRect = &ui::RectOf(fill);
  slider.maxValue = 10;
  slider.wholeNumbers = true;
  std::vector<float> values;
  slider.onValueChanged.Add([&](float v) { values.push_back(v); });

  // The box is 200 wide around x = 180 and so spans 80 to 280. A quarter of the range 0-10 is 2.5,
  // rounded to 3, and three quarters is 7.5, rounded to 8; the fill then ends at 8 / 10 = 0.8.
  input.DragAlong({{130, 320}, {230, 320}}, 50);  // from 1/4 to 3/4 of its width
  EXPECT_EQ(slider.GetValue(), 8.0f);
  EXPECT_EQ(values.front(), 3.0f);
  EXPECT_NEAR(ui::RectOf(fill).GetAnchorMax().x, 0.8f, 1e-5f);
  // A value above the maximum is clamped to 10. The last recorded event stays 8 because this
  // setter is silent.
  slider.SetValueWithoutNotify(20);
  EXPECT_EQ(slider.GetValue(), 10.0f);
  EXPECT_EQ(values.back(), 8.0f);
}

}  // namespace
