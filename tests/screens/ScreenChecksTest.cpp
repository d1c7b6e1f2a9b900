/*
 * Builds small pages in code and counts the failures that three layout checks report on them:
 * controls over controls, text over controls, and text over text. Each test is a table of cases
 * that a shared runner works through, building the page, stepping a frame, running the check with
 * its failures captured, and comparing their number with the one the case expects. Fixed box sizes
 * and a predictable text width let each expected number be worked out from the positions alone.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/TextLabel.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/screens/ScreenChecks.h"

namespace {

using ui::Vector2;

// A page the case builds, the failures a check reports on it, and the allowances it is given.
struct PageCase {
  const char* name;
  std::function<void(engine::GameObject& page)> build;
  std::vector<screens::AllowedOverlap> allowed;
  // Counts pairs, not objects: a check raises one failure for each overlapping pair it does not
  // excuse, so three unrelated controls on one spot would give 3.
  int reported;
};

class ScreenCheckTest : public uitest::UiFixture {
 protected:
  using Check = std::function<void(engine::GameObject& page,
                                   const std::vector<screens::AllowedOverlap>& allowed)>;

  // With the default size, two controls on one line overlap as soon as their centres are less than
  // 100 apart.
  static engine::GameObject& Control(engine::GameObject& parent, const std::string& name,
                                     Vector2 position, Vector2 size = {100, 40}) {
    engine::GameObject& object = Box(parent, name, position, size);
    object.AddComponent<ui::Button>();
    return object;
  }
  // Texts measured without a font: half an em a letter, so "Sakura" at 20 is 60 wide, 24 high.
  static engine::GameObject& Text(engine::GameObject& parent, const std::string& name,
                                  const std::string& text, Vector2 position, Vector2 size,
                                  ui::TextAlignment alignment = ui::TextAlignment::Left) {
    engine::GameObject& object = Node(parent, name, position, size);
    auto& label = object.AddComponent<ui::TextLabel>();
    label.SetText(text);
    label.SetFontSize(20);
    label.SetAlignment(alignment);
    // Without wrapping, the check measures the text as one line, so a long name can outgrow its
    // box; the drawn width is then capped at the box's.
    label.SetWordWrap(false);
    return object;
  }

  // Each case's page built on the canvas, laid out and given to `check`: as many failures as
  // the case expects, none of them reaching the test itself.
  void ExpectReported(const std::vector<PageCase>& cases, const Check& check) {
    for (const PageCase& c : cases) {
      engine::GameObject& page = Node(canvasObject, "Page", {}, {360, 640});
      c.build(page);
      runtime.StepFrames(1);  // lays the rectangles out
      ::testing::TestPartResultArray failures;
      {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // The braces end the reporter's life right after the check. Were it still alive at the
        // comparison below, a wrong count would be captured too and the test would pass.
        check(page, c.allowed);
      }
      EXPECT_EQ(failures.size(), c.reported) << c.name;
      engine::Destroy(&page);
      runtime.StepFrames(1);
    }
  }
};

TEST_F(ScreenCheckTest, OnlyControlsATouchCanReachOnTopOfEachOtherAreReported) {
  const std::vector<PageCase> cases = {
      {"side by side",
       [](engine::GameObject& page) {
         // Centres 120 apart and 100 wide, which leaves a gap of 20.
         Control(page, "Yes", {-60, 0});
         Control(page, "No", {60, 0});
       },
       {},
       0},
      {"on top of each other",
       [](engine::GameObject& page) {
         // Centres 60 apart, so the boxes share a strip 40 wide.
         Control(page, "Yes", {-30, 0});
         Control(page, "No", {30, 0});
       },
       {},
       1},
      {"edges touching only",
       [](engine::GameObject& page) {
         // Centres exactly 100 apart: the shared box has zero width, and anything under half a
         // unit counts as empty.
         Control(page, "Yes", {-50, 0});
         Control(page, "No", {50, 0});
       },
       {},
       0},
      {"one hidden",
       [](engine::GameObject& page) {
         Control(page, "Yes", {0, 0});
         Control(page, "No", {0, 0}).SetActive(false);
       },
       {},
       0},
      {"one switched off",
       [](engine::GameObject& page) {
         Control(page, "Yes", {0, 0});
         Control(page, "No", {0, 0}).GetComponent<ui::Button>()->interactable = false;
       },
       {},
       0},
      {"one under a group that lets touches through",
       [](engine::GameObject& page) {
         Control(page, "Yes", {0, 0});
         engine::GameObject& group = Node(page, "Group");
         // The search for controls stops at such a group, so "No" is never collected.
         group.AddComponent<ui::CanvasGroup>().SetBlocksRaycasts(false);
         Control(group, "No", {0, 0});
       },
       {},
       0},
      {"a button on a row that is a button",
       [](engine::GameObject& page) {
         // The claim button lies wholly inside the row, yet the pair is skipped because the row is
         // its ancestor.
         Control(Control(page, "Row", {0, 0}, {300, 60}), "Claim", {100, 0});
       },
       {},
       0},
      {"a row scrolled out of its list's window",
       [](engine::GameObject& page) {
         Control(page, "Close", {0, 120});
         engine::GameObject& list = Box(page, "List", {0, 0}, {300, 100});
         list.AddComponent<ui::Mask>();
         // The list's window spans -50 to 50 in height and the row 100 to 140, so clipping leaves
         // nothing of it to meet "Close".
         Control(list, "Row", {0, 120});
       },
       {},
       0},
      {"a row still inside its list's window",
       [](engine::GameObject& page) {
         Control(page, "Close", {0, 40});
         engine::GameObject& list = Box(page, "List", {0, 0}, {300, 100});
         list.AddComponent<ui::Mask>();
         // The row spans 20 to 60 and is clipped to 20 to 50, which still lies over "Close"; only
         // the row is under the mask.
         Control(list, "Row", {0, 40});
       },
       {},
       1},
      {"stacked on purpose",
       [](engine::GameObject& page) {
         // The backdrop overlaps both buttons, and the "*" in the allowance excuses both pairs.
         // "Ok" and "Cancel" are 60 apart in height, so they do not meet each other.
         Control(page, "Back", {0, 0}, {360, 640});
         engine::GameObject& box = Node(page, "Box", {}, {300, 200});
         Control(box, "Ok", {0, 0});
         Control(box, "Cancel", {0, 60});
       },
       {{"/Back", "*", "the backdrop closes the page"}},
       0},
      {"the allowance names another pair",
       [](engine::GameObject& page) {
         // An allowance needs both of its suffixes to match; "/Ok" alone excuses nothing.
         Control(page, "Ok", {0, 0});
         Control(page, "Cancel", {20, 0});
       },
       {{"/Ok", "/Close", "a different pair"}},
       1},
  };
  ExpectReported(cases, [](engine::GameObject& page, const auto& allowed) {
    screens::ExpectNoOverlappingControls(page, "Page", allowed);
  });
}

TEST_F(ScreenCheckTest, OnlyTextDrawnOverAControlItIsNotPartOfIsReported) {
  const std::vector<PageCase> cases = {
      {"a name beside a button",
       [](engine::GameObject& page) {
         Text(page, "Name", "Sakura", {-100, 0}, {120, 30});
         Control(page, "Map", {60, 0});
       },
       {},
       0},
      {"a long name in a wide box running under the button beside it",
       [](engine::GameObject& page) {
         // 25 letters measure 250, capped to the box's 240, so the text runs from -160 to 80 and
         // meets the button, which starts at 10.
         Text(page, "Name", "Sakura Tanaka-Brightwater", {-40, 0}, {240, 30});
         Control(page, "Map", {60, 0});
       },
       {},
       1},
      {"a box over the button with its text clear of it",
       [](engine::GameObject& page) {
         // Same box, but the text covers only -160 to -100: the drawn text is compared, not the
         // label's box.
         Text(page, "Name", "Sakura", {-40, 0}, {240, 30});
         Control(page, "Map", {60, 0});
       },
       {},
       0},
      {"the same text aligned right, onto the button",
       [](engine::GameObject& page) {
         // Right alignment moves the 60 wide text to 20 to 80, over the button's 10 to 110.
         Text(page, "Name", "Sakura", {-40, 0}, {240, 30}, ui::TextAlignment::Right);
         Control(page, "Map", {60, 0});
       },
       {},
       1},
      {"a button's own caption",
       [](engine::GameObject& page) {
         // The caption is a child of its control and so counts as part of it.
         Text(Control(page, "Map", {0, 0}), "Label", "Map", {0, 0}, {100, 40});
       },
       {},
       0},
      {"an empty label",
       [](engine::GameObject& page) {
         Text(page, "Name", "", {0, 0}, {100, 30});
         Control(page, "Map", {0, 0});
       },
       {},
       0},
      {"a hidden label",
       [](engine::GameObject& page) {
         Text(page, "Name", "Sakura", {0, 0}, {100, 30}).SetActive(false);
         Control(page, "Map", {0, 0});
       },
       {},
       0},
      {"a row's text scrolled out of its list's window",
       [](engine::GameObject& page) {
         Control(page, "Close", {0, 120});
         engine::GameObject& list = Box(page, "List", {0, 0}, {300, 100});
         list.AddComponent<ui::Mask>();
         Text(list, "Name", "Sakura", {0, 120}, {100, 30});
       },
       {},
       0},
      {"a title over the backdrop, allowed",
       [](engine::GameObject& page) {
         // Order matters in this check's allowances: the label's suffix comes first, the control's
         // second.
         Control(page, "Back", {0, 0}, {360, 640});
         Text(page, "Title", "Mailbox", {0, 200}, {200, 30});
       },
       {{"*", "/Back", "the backdrop lies under the whole page"}},
       0},
  };
  ExpectReported(cases, [](engine::GameObject& page, const auto& allowed) {
    screens::ExpectTextsClearOfControls(page, "Page", allowed);
  });
}

TEST_F(ScreenCheckTest, TextsDrawnOverEachOtherAreReported) {
  const std::vector<PageCase> cases = {
      {"a name and a date on one line, apart",
       [](engine::GameObject& page) {
         Text(page, "Name", "Sakura", {-60, 0}, {120, 30});
         Text(page, "Date", "12-31", {60, 0}, {100, 30}, ui::TextAlignment::Right);
       },
       {},
       0},
      {"a long name running into the date",
       [](engine::GameObject& page) {
         // The name is capped to its box, -120 to 80, and the date's 50 wide text starts at 60, so
         // they share 20.
         Text(page, "Name", "Sakura Tanaka-Brightwater", {-20, 0}, {200, 30});
         Text(page, "Date", "12-31", {60, 0}, {100, 30}, ui::TextAlignment::Right);
       },
       {},
       1},
      {"boxes that overlap with their texts apart",
       [](engine::GameObject& page) {
         // The boxes share 10 to 80, but the name ends at -60 and the date starts at 60.
         Text(page, "Name", "Sakura", {-20, 0}, {200, 30});
         Text(page, "Date", "12-31", {60, 0}, {100, 30}, ui::TextAlignment::Right);
       },
       {},
       0},
  };
  // The allowances are dropped here, as each case above leaves them empty.
  ExpectReported(cases, [](engine::GameObject& page, const auto&) {
    screens::ExpectTextsApart(page, "Page");
  });
}

}  // namespace
