/*
 * Checks that UI templates written as JSON turn into the right object trees, and that faulty ones
 * are refused with an exact message. Source text goes into a library, which links it against a
 * registry of component types and hands out prefabs; the tests instantiate these under the
 * fixture's canvas and inspect the result. The main test builds one large tree from a file and
 * again in code and compares text dumps of both. Smaller tests cover nesting, overrides, lists of
 * references and animation. The fixture swaps process-wide bindings for stubs, so it has to put
 * the old ones back.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Prefab.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AnimatorController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TemplateBindings.h"
#include "platform/ui/TemplateDump.h"
#include "platform/ui/TemplateLibrary.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

// A script with one reference of every kind and two plain settings.
class Wiring : public engine::Component {
 public:
  // Filled from a node path relative to the node that carries this component. For the component
  // references below, the path still names a node and the linker looks on it for a component of
  // the field's type.
  engine::Ref<engine::GameObject> node;
  engine::Ref<ui::TextLabel> label;
  engine::Ref<ui::Graphic> graphic;
  engine::Ref<ui::RectTransform> rect;
  // Declared as a template field, so the JSON value is the name of a template in the library and
  // not a node path.
  engine::Prefab row;
  int count = 0;
  std::string note;
  // Lists keep the order of the paths in the file. A fault in one entry is reported with its
  // index, as in labels[1].
  std::vector<engine::Ref<ui::TextLabel>> labels;
  std::vector<engine::Ref<engine::GameObject>> nodes;
};

class TemplateTest : public uitest::UiFixture {
 protected:
  // Component types are declared here, before any test adds a source, because linking looks up
  // component and property names in the registry.
  TemplateTest() {
    ui::DeclareToolkitComponents(registry);
    // The strings are the names used in the JSON and in error messages. A new field in the class
    // has to be declared here too before a template can set it.
    registry.Declare<Wiring>("Wiring")
        .Reference("node", &Wiring::node)
        .Reference("label", &Wiring::label)
        .Reference("graphic", &Wiring::graphic)
        .Reference("rect", &Wiring::rect)
        .TemplateField("row", &Wiring::row)
        .Field("count", &Wiring::count)
        .Field("note", &Wiring::note)
        .ReferenceList("labels", &Wiring::labels)
        .ReferenceList("nodes", &Wiring::nodes);
    // Current() gives access to one shared set of bindings, so the replacements below would reach
    // later tests if the destructor did not write this copy back.
    saved = ui::TemplateBindings::Current();
    // Gives a blank 8x8 sprite named after the address, so no image asset is needed. The
    // code-built tree makes its sprite the same way, which lets the two dumps agree.
    ui::TemplateBindings::Current().sprite = [](ui::Image& image, const std::string& address) {
      image.SetSprite(render::Sprite::CreateBlank(address, 8, 8));
    };
    // Puts the key in angle brackets, so a test can tell text that came through a key from literal
    // text: "^title" becomes "<^title>".
    ui::TemplateBindings::Current().text = [](ui::TextLabel& label, const std::string& key) {
      label.SetText("<" + key + ">");
    };
  }
  ~TemplateTest() override { ui::TemplateBindings::Current() = saved; }

  // Adds all the sources before linking once, so templates may refer to each other in any order.
  // The map hands them over sorted by name: "Every" goes in before the "Row" it nests. An empty
  // result means that everything linked.
  std::vector<ui::TemplateError> Load(const std::map<std::string, std::string>& files) {
    for (const auto& [name, text] : files)
      library.AddSource(name, name + ".json", text);
    return library.LinkPending();
  }

  // Uses EXPECT because the ASSERT macros return without a value and cannot be used in a function
  // that returns a reference. After a failed lookup an empty prefab stands in, so the test carries
  // on with the failure already recorded.
  engine::GameObject& Instantiate(const std::string& name) {
    std::optional<engine::Prefab> prefab = library.GetPrefab(name);
    EXPECT_TRUE(prefab.has_value()) << name;
    return engine::Instantiate(prefab.value_or(engine::Prefab()), canvasObject);
  }

  // Members are constructed in the order they are declared, so the registry has to stay above the
  // library, whose initialiser uses it.
  ui::ComponentRegistry registry;
  ui::TemplateLibrary library{registry};
  ui::TemplateBindings saved;
};

// The small template that others nest. The override test relies on its values: size 200x30 and
// text "row" must survive nesting, while the font size of 14 is replaced.
constexpr const char* kRowTemplate = R"({
  "size": [200, 30],
  "components": {"Text": {"text": "row", "fontSize": 14}}
})";

// Every component kind the toolkit declares, a nested template, and every reference form.
constexpr const char* kEveryKind = R"({
  "anchors": "stretch",
  "components": {
    "Canvas": {"sortingOrder": 3, "referenceResolution": [360, 640], "matchWidthOrHeight": 1,
               "renderMode": "ScreenSpaceCamera", "worldCamera": "."},
    "Camera": {"zoom": 2, "offset": [1, 2]},
    "CanvasGroup": {"alpha": 0.5, "interactable": false, "blocksRaycasts": false},
    "Animator": {"states": [{"name": "Open", "length": 0.25, "alpha": [0, 1]},
                            {"name": "Idle", "length": 2, "loop": true, "default": true,
                             "on": {"close": "Close"}},
                            {"name": "Close", "length": 0.3, "alpha": [1, 0], "next": "Idle"}],
                 "speed": 2, "unscaledTime": true},
    "Wiring": {"node": "Panel", "label": "Panel/Title", "graphic": "Panel", "rect": "Panel/List",
               "row": "Row", "count": 7, "note": "hello"}
  },
  "children": [
    {"name": "Panel", "anchors": [0, 0, 1, 0.5], "pivot": [0, 1], "position": [4, -6],
     "size": [-8, 20], "scale": [1.5, 0.5], "rotation": 30,
     "components": {
       "Image": {"sprite": "panel_bg", "color": "#336699CC", "type": "Filled",
                 "fillMethod": "Vertical", "fillAmount": 0.25, "fillOrigin": 2,
                 "fillClockwise": false, "preserveAspect": true, "pixelsPerUnitMultiplier": 2},
       "Mask": {"showMaskGraphic": false},
       "VerticalLayout": {"padding": [1, 2, 3, 4], "childAlignment": "Center", "spacing": 5,
                          "childControlWidth": true, "childForceExpandHeight": false},
       "ContentSizeFitter": {"verticalFit": "PreferredSize"}
     },
     "children": [
       {"name": "Title", "size": [300, 40],
        "components": {"Text": {"key": "^title", "fontSize": 30, "alignment": "TopRight",
                                "color": [1, 0.5, 0], "lineSpacing": 10, "overflow": "Ellipsis",
                                "wordWrap": false, "material": "Outline", "autoSize": true,
                                "fontSizeMin": 12, "fontSizeMax": 40, "raycastTarget": false},
                       "LayoutElement": {"minHeight": 40, "preferredWidth": 300,
                                         "flexibleWidth": 1, "ignoreLayout": false}}},
       {"name": "Buttons", "components": {"HorizontalLayout": {"padding": 6, "spacing": 8},
                                          "ToggleGroup": {"allowSwitchOff": true}},
        "children": [
          {"name": "Ok", "components": {"Image": {}, "Button": {"target": ".",
                                                               "interactable": false}}},
          {"name": "Check", "components": {
             "Image": {},
             "Toggle": {"target": ".", "graphic": "Mark", "isOn": true, "group": ".."}},
           "children": [{"name": "Mark", "components": {"RawImage": {"color": "#00FF00"}}}]}
        ]},
       {"name": "Grid", "active": false,
        "components": {"GridLayout": {"cellSize": [64, 64], "spacing": [2, 3],
                                      "constraint": "FixedColumnCount", "constraintCount": 4,
                                      "childAlignment": "Top"}},
        "children": [{"name": "First", "template": "Row", "position": [0, -5], "active": false}]},
       {"name": "Name", "components": {
          "Image": {},
          "InputField": {"target": ".", "textComponent": "Text", "placeholder": "Hint",
                         "contentType": "EmailAddress", "lineType": "MultiLine",
                         "characterLimit": 12, "text": "me@example"}},
        "children": [{"name": "Text", "components": {"Text": {}}},
                     {"name": "Hint", "components": {"Text": {"text": "e-mail"}}}]},
       {"name": "Volume", "components": {
          "Slider": {"fillRect": "Fill", "handleRect": "Handle", "direction": "TopToBottom",
                     "minValue": 1, "maxValue": 9, "wholeNumbers": true, "value": 4}},
        "children": [{"name": "Fill"}, {"name": "Handle"}]},
       {"name": "Scroll", "components": {
          "ScrollRect": {"content": "Content", "viewport": ".", "horizontal": false,
                         "movementType": "Clamped", "elasticity": 0.2, "inertia": false,
                         "decelerationRate": 0.5}},
        "children": [{"name": "Content"}]},
       {"name": "List", "components": {
          "ListView": {"content": "Content", "vertical": true, "spacing": 4,
                       "paddingStart": 2, "paddingEnd": 3, "row": "Row"}},
        "children": [{"name": "Content"}]}
     ]}
  ]
})";

// The same tree as code would build it.
void BuildEveryKindInCode(engine::GameObject& root, const engine::Prefab& row) {
  using ui::CreateUiObject;
  using ui::RectOf;
  // Nodes and components are added in the order the JSON lists them. The dumps are compared as
  // whole strings, so a change to kEveryKind needs the matching change here, and a different order
  // can show up as a difference.
  RectOf(root).Stretch();
  auto& canvas = root.AddComponent<ui::Canvas>();
  canvas.SetSortingOrder(3);
  canvas.SetMatchWidthOrHeight(1);
  canvas.SetRenderMode(ui::RenderMode::ScreenSpaceCamera);
  auto& camera = root.AddComponent<ui::Camera>();
  camera.zoom = 2;
  camera.offset = {1, 2};
  // The file writes this as ".", the node itself. The camera has to exist first, so the reference
  // is set after both components are added.
  canvas.SetWorldCamera(&camera);
  auto& group = root.AddComponent<ui::CanvasGroup>();
  group.SetAlpha(0.5f);
  group.SetInteractable(false);
  group.SetBlocksRaycasts(false);
  auto controller = std::make_shared<ui::AnimatorController>();
  // The alpha ranges in the file are not repeated here. The dump text that the test looks for
  // lists names, lengths, looping, the following state and the default, with no alpha beside them.
  controller->AddState({"Open", 0.25f, false, {}, ""});
  controller->AddState({"Idle", 2.0f, true, {}, ""});
  controller->AddState({"Close", 0.3f, false, {}, "Idle"});
  controller->SetDefaultState("Idle");
  // State, trigger and target, which the file writes inside the Idle state as "on": {"close":
  // "Close"}.
  controller->AddTransition({"Idle", "close", "Close"});
  auto& animator = root.AddComponent<ui::Animator>();
  animator.controller = controller;
  animator.speed = 2;
  animator.unscaledTime = true;
  // Added now to keep its place among the root's components, but filled at the end, once the nodes
  // it refers to have been built.
  auto& wiring = root.AddComponent<Wiring>();

  engine::GameObject& panel = CreateUiObject(root, "Panel");
  ui::RectTransform& panelRect = RectOf(panel);
  // The file gives both anchors as one list of four numbers, minimum x and y and then maximum x
  // and y.
  panelRect.SetAnchorMin({0, 0});
  panelRect.SetAnchorMax({1, 0.5f});
  panelRect.SetPivot({0, 1});
  panelRect.SetAnchoredPosition({4, -6});
  panelRect.SetSizeDelta({-8, 20});
  panelRect.SetLocalScale({1.5f, 0.5f});
  panelRect.SetLocalRotation(30);
  auto& panelImage = panel.AddComponent<ui::Image>();
  panelImage.SetSprite(render::Sprite::CreateBlank("panel_bg", 8, 8));
  // The same value as "#336699CC" in the file, two hex digits for each of red, green, blue and
  // alpha. 0x33 is 51, and 51 / 255 = 0.2; the others come to 0.4, 0.6 and 0.8.
  panelImage.SetColor({0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 0xCC / 255.0f});
  panelImage.SetType(ui::ImageType::Filled);
  panelImage.SetFillMethod(ui::FillMethod::Vertical);
  panelImage.SetFillAmount(0.25f);
  panelImage.SetFillOrigin(2);
  panelImage.SetFillClockwise(false);
  panelImage.SetPreserveAspect(true);
  panelImage.SetPixelsPerUnitMultiplier(2);
  panel.AddComponent<ui::Mask>().SetShowMaskGraphic(false);
  auto& column = panel.AddComponent<ui::VerticalLayoutGroup>();
  column.SetPadding({1, 2, 3, 4});
  column.SetChildAlignment(ui::TextAnchor::Center);
  column.SetSpacing(5);
  column.SetChildControlWidth(true);
  column.SetChildForceExpandHeight(false);
  panel.AddComponent<ui::ContentSizeFitter>().SetVerticalFit(
      ui::ContentSizeFitter::FitMode::PreferredSize);

  engine::GameObject& title = CreateUiObject(panel, "Title");
  RectOf(title).SetSizeDelta({300, 40});
  auto& label = title.AddComponent<ui::TextLabel>();
  // What the fixture's text binding makes of the key "^title". The real binding is not involved,
  // so no string table has to be loaded.
  label.SetText("<^title>");
  label.SetFontSize(30);
  label.SetAlignment(ui::TextAlignment::TopRight);
  // The file lists three numbers, [1, 0.5, 0]. A colour given without alpha has to come out
  // opaque, so the fourth value is 1 here.
  label.SetColor({1, 0.5f, 0, 1});
  label.SetLineSpacing(10);
  label.SetOverflow(ui::TextOverflow::Ellipsis);
  label.SetWordWrap(false);
  label.SetMaterial("Outline");
  label.SetAutoSize(true);
  label.SetFontSizeMin(12);
  label.SetFontSizeMax(40);
  label.SetRaycastTarget(false);
  auto& element = title.AddComponent<ui::LayoutElement>();
  element.SetMinHeight(40);
  element.SetPreferredWidth(300);
  element.SetFlexibleWidth(1);

  engine::GameObject& buttons = CreateUiObject(panel, "Buttons");
  auto& rowLayout = buttons.AddComponent<ui::HorizontalLayoutGroup>();
  // The file gives a single number for the padding, which has to spread to all four sides.
  rowLayout.SetPadding({6, 6, 6, 6});
  rowLayout.SetSpacing(8);
  auto& toggles = buttons.AddComponent<ui::ToggleGroup>();
  toggles.allowSwitchOff = true;
  engine::GameObject& ok = CreateUiObject(buttons, "Ok");
  auto& okImage = ok.AddComponent<ui::Image>();
  auto& button = ok.AddComponent<ui::Button>();
  button.interactable = false;
  button.targetGraphic = &okImage;
  engine::GameObject& check = CreateUiObject(buttons, "Check");
  auto& checkImage = check.AddComponent<ui::Image>();
  auto& toggle = check.AddComponent<ui::Toggle>();
  toggle.SetIsOnWithoutNotify(true);
  engine::GameObject& mark = CreateUiObject(check, "Mark");
  mark.AddComponent<ui::RawImage>().SetColor({0, 1, 0, 1});
  // The four references of this node cover different path forms: "." is its own image, "Mark" a
  // child, and ".." the parent, where the toggle group sits. The child is created before it can be
  // assigned.
  toggle.targetGraphic = &checkImage;
  toggle.graphic = mark.GetComponent<ui::RawImage>();
  toggle.SetGroup(&toggles);

  engine::GameObject& grid = CreateUiObject(panel, "Grid");
  auto& cells = grid.AddComponent<ui::GridLayoutGroup>();
  cells.SetCellSize({64, 64});
  cells.SetSpacing({2, 3});
  cells.SetConstraint(ui::GridLayoutGroup::Constraint::FixedColumnCount);
  cells.SetConstraintCount(4);
  cells.SetChildAlignment(ui::TextAnchor::Top);
  engine::GameObject& first = CreateUiObject(grid, "First");
  // Builds the row's contents onto the existing node, so "First" keeps its name and carries the
  // row's text itself instead of having a row below it. The position comes after the build so that
  // the nesting node has the last word over the template's root.
  row.Build(first);
  RectOf(first).SetAnchoredPosition({0, -5});
  first.SetActive(false);
  // Switched off after its children are built, as in the file, where both the grid and its child
  // are inactive. The dump marks the child as "(inactive)" in its own right.
  grid.SetActive(false);

  engine::GameObject& name = CreateUiObject(panel, "Name");
  auto& nameImage = name.AddComponent<ui::Image>();
  auto& input = name.AddComponent<ui::InputField>();
  // Both labels exist before the input field refers to them. In the file the field names children
  // that come further down, so paths there may point forward.
  engine::GameObject& text = CreateUiObject(name, "Text");
  engine::GameObject& hint = CreateUiObject(name, "Hint");
  text.AddComponent<ui::TextLabel>();
  hint.AddComponent<ui::TextLabel>().SetText("e-mail");
  input.targetGraphic = &nameImage;
  input.textComponent = text.GetComponent<ui::TextLabel>();
  input.placeholder = hint.GetComponent<ui::TextLabel>();
  input.contentType = ui::InputField::ContentType::EmailAddress;
  input.lineType = ui::InputField::LineType::MultiLine;
  // The text below has ten characters and fits this limit of twelve, so it stays whole whether or
  // not the setter applies the limit.
  input.characterLimit = 12;
  input.SetTextWithoutNotify("me@example");

  engine::GameObject& volume = CreateUiObject(panel, "Volume");
  auto& slider = volume.AddComponent<ui::Slider>();
  slider.direction = ui::Slider::Direction::TopToBottom;
  // The range is set before the value. 4 is a whole number between 1 and 9, so neither limiting
  // nor rounding would change it.
  slider.minValue = 1;
  slider.maxValue = 9;
  slider.wholeNumbers = true;
  slider.SetValueWithoutNotify(4);
  slider.fillRect = &RectOf(CreateUiObject(volume, "Fill"));
  slider.handleRect = &RectOf(CreateUiObject(volume, "Handle"));

  engine::GameObject& scroll = CreateUiObject(panel, "Scroll");
  auto& scrollRect = scroll.AddComponent<ui::ScrollRect>();
  scrollRect.horizontal = false;
  scrollRect.movementType = ui::ScrollRect::MovementType::Clamped;
  scrollRect.elasticity = 0.2f;
  scrollRect.inertia = false;
  scrollRect.decelerationRate = 0.5f;
  // The content is a child, while the viewport is the scroll node's own rect, written as "." in
  // the file.
  scrollRect.content = &RectOf(CreateUiObject(scroll, "Content"));
  scrollRect.viewport = &RectOf(scroll);

  engine::GameObject& list = CreateUiObject(panel, "List");
  auto& listView = list.AddComponent<ui::RecyclingListView>();
  listView.SetSpacing(4);
  listView.SetPaddingStart(2);
  listView.SetPaddingEnd(3);
  listView.content = &RectOf(CreateUiObject(list, "Content"));
  // In the file this is the "row" property. It names a template, so the list receives a prefab to
  // make rows from and not a node in the tree.
  listView.RegisterTemplate(row);

  // The file's "graphic" path names the Panel node, and the linker has to find the Image there
  // through its base type. The two list fields are left empty in both trees.
  wiring.node = &panel;
  wiring.label = &label;
  wiring.graphic = &panelImage;
  wiring.rect = &RectOf(list);
  wiring.row = row;
  wiring.count = 7;
  wiring.note = "hello";
}

TEST_F(TemplateTest, AFileWithEveryKindBuildsTheSameTreeAsCode) {
  // Stops the test on any load error, because the prefab of "Row" is dereferenced below without a
  // further check.
  ASSERT_TRUE(Load({{"Row", kRowTemplate}, {"Every", kEveryKind}}).empty());
  engine::GameObject& fromFile = Instantiate("Every");
  const engine::Prefab row = *library.GetPrefab("Row");
  // Wrapped in a prefab with the same name and parent as the loaded one, so that the root's name
  // and surroundings give the dumps no reason to differ. The lambda holds its own copy of the row
  // prefab.
  engine::GameObject& fromCode = engine::Instantiate(
      engine::Prefab("Every", [row](engine::GameObject& root) { BuildEveryKindInCode(root, row); }),
      canvasObject);

  const std::string dump = ui::TemplateDump::Describe(fromFile, registry);
  EXPECT_EQ(dump, ui::TemplateDump::Describe(fromCode, registry));
  // The dump covers what the comparison relies on.
  for (const char* expected :
       {"Every/Panel/Grid/First (inactive)", "sprite \"panel_bg\"", "text \"<^title>\"",
        "group -> Panel/Buttons ToggleGroup", "rect -> Panel/List", "row -> template Row",
        "states Open 0.25s, Idle 2s loop, Close 0.3s then Idle; default Idle", "unregistered"}) {
    // The last entry is the one text that must be absent; the rest must be present. Without these
    // checks two dumps that both left something out would still compare equal.
    if (std::string(expected) == "unregistered")
      EXPECT_EQ(dump.find(expected), std::string::npos) << dump;
    else
      EXPECT_NE(dump.find(expected), std::string::npos) << expected << "\n" << dump;
  }
}

TEST_F(TemplateTest, AnimatorStatesPoseTheCanvasGroup) {
  ASSERT_TRUE(Load({{"Fade", R"({"components": {"CanvasGroup": {}, "Animator": {"states": [
      {"name": "Open", "length": 0.5, "alpha": [0, 1], "scale": [[0.5, 0.5], [1, 1]]}]}}})"}})
                  .empty());
  engine::GameObject& page = Instantiate("Fade");
  // Halfway through the 0.5 s state. A straight blend would give an alpha of 0.5 and a scale of
  // 0.75, and the wide bounds leave room for frame steps. The state plays without being triggered,
  // although the file names no default.
  runtime.Step(250);
  auto* group = page.GetComponent<ui::CanvasGroup>();
  EXPECT_GT(group->GetAlpha(), 0.2f);
  EXPECT_LT(group->GetAlpha(), 0.8f);
  EXPECT_LT(ui::RectOf(page).GetLocalScale().x, 1.0f);
  // 750 ms in total is past the end of the state, which does not loop, so the last values must
  // hold exactly.
  runtime.Step(500);
  EXPECT_FLOAT_EQ(group->GetAlpha(), 1.0f);
  EXPECT_FLOAT_EQ(ui::RectOf(page).GetLocalScale().x, 1.0f);
}

TEST_F(TemplateTest, InstancesAreIndependentAndReferencesStayInsideTheirInstance) {
  ASSERT_TRUE(Load({{"Row", kRowTemplate}, {"Every", kEveryKind}}).empty());
  engine::GameObject& a = Instantiate("Every");
  engine::GameObject& b = Instantiate("Every");
  // Both instances come from the same template and the same path. If references were resolved once
  // per template and not per instance, at least one of these two would point into the wrong tree.
  EXPECT_EQ(a.GetComponent<Wiring>()->node.Get(), a.FindChild("Panel"));
  EXPECT_EQ(b.GetComponent<Wiring>()->node.Get(), b.FindChild("Panel"));
  EXPECT_EQ(b.GetComponent<Wiring>()->label.Get(),
            b.FindChild("Panel/Title")->GetComponent<ui::TextLabel>());
}

struct ErrorCase {
  // A short label for the case, used in failure output.
  const char* what;
  std::map<std::string, std::string> files;
  const char* expected;  // the whole message: file, node path, fault
};

// GoogleTest finds this overload through the type's namespace and prints the label for a
// parameter, where it would otherwise fall back to dumping the bytes of the struct.
void PrintTo(const ErrorCase& error, std::ostream* out) {
  *out << error.what;
}

// TemplateTest already derives from the GoogleTest base class, so the parameter interface alone is
// added here, which keeps Load and the stubs available.
class TemplateErrorTest : public TemplateTest, public ::testing::WithParamInterface<ErrorCase> {};

// Compares the first error in full, so both its wording and its place at the front matter; later
// errors are not looked at. The template under test has to be called "T", since the last two
// checks look it up by that name and expect it to be absent.
TEST_P(TemplateErrorTest, NamesTheFileAndTheNodeAndLoadsNothing) {
  const ErrorCase& error = GetParam();
  std::vector<ui::TemplateError> errors = Load(error.files);
  ASSERT_FALSE(errors.empty()) << error.what;
  EXPECT_EQ(errors.front().ToString(), error.expected) << error.what;
  EXPECT_EQ(library.Find("T"), nullptr) << error.what;
  EXPECT_FALSE(library.GetPrefab("T").has_value()) << error.what;
}

const ErrorCase kErrorCases[] = {
    {"unknown component",
     {{"T", R"({"children": [{"name": "A", "components": {"Imag": {}}}]})"}},
     "T.json: T/A: unknown component \"Imag\""},
    {"unknown property",
     {{"T", R"({"children": [{"name": "A", "components": {"Image": {"colour": "#fff"}}}]})"}},
     "T.json: T/A: unknown property \"colour\" of Image"},
    {"unknown node property",
     {{"T", R"({"children": [{"name": "A", "sise": [1, 2]}]})"}},
     "T.json: T/A: unknown node property \"sise\""},
    {"wrong kind of value",
     {{"T", R"({"children": [{"name": "A", "components": {"Text": {"fontSize": "big"}}}]})"}},
     "T.json: T/A: Text.fontSize: expected a number, found a text"},
    {"wrong kind of rect value",
     {{"T", R"({"children": [{"name": "A", "size": [1]}]})"}},
     "T.json: T/A: size: expected two numbers [x, y]"},
    {"unknown enumeration name",
     {{"T", R"({"components": {"Image": {"type": "Stretched"}}})"}},
     "T.json: T: Image.type: expected one of Simple, Sliced, Tiled, Filled"},
    {"reference to nothing",
     {{"T", R"({"components": {"Wiring": {"label": "Box/Missing"}},
                "children": [{"name": "Box"}]})"}},
     "T.json: T: Wiring.label: \"Box/Missing\" names no node"},
    {"reference to the wrong type",
     {{"T", R"({"components": {"Wiring": {"label": "Box"}},
                "children": [{"name": "Box", "components": {"Image": {}}}]})"}},
     "T.json: T: Wiring.label: \"Box\" has no Text component"},
    {"list entry naming nothing",
     {{"T", R"({"components": {"Wiring": {"labels": ["A", "B"]}},
                "children": [{"name": "A", "components": {"Text": {}}}]})"}},
     "T.json: T: Wiring.labels[1]: \"B\" names no node"},
    {"list entry of the wrong type",
     {{"T", R"({"components": {"Wiring": {"labels": ["A"]}},
                "children": [{"name": "A", "components": {"Image": {}}}]})"}},
     "T.json: T: Wiring.labels[0]: \"A\" has no Text component"},
    {"list given as one path",
     {{"T", R"({"components": {"Wiring": {"nodes": "A"}}, "children": [{"name": "A"}]})"}},
     "T.json: T: Wiring.nodes: expected a list of relative node paths, found a text"},
    {"list with an entry that is not a path",
     {{"T", R"({"components": {"Wiring": {"nodes": ["A", 2]}}, "children": [{"name": "A"}]})"}},
     "T.json: T: Wiring.nodes: expected a list of relative node paths, found a list"},
    {"reference that is not a path",
     {{"T", R"({"children": [{"name": "A", "components": {"Wiring": {"node": 3}}}]})"}},
     "T.json: T/A: Wiring.node: expected a relative node path, found a number"},
    {"duplicate sibling names",
     {{"T", R"({"children": [{"name": "Box", "children": [{"name": "A"}, {"name": "A"}]}]})"}},
     "T.json: T/Box: two children are named \"A\""},
    {"child without a name",
     {{"T", R"({"children": [{"size": [1, 1]}]})"}},
     "T.json: T: a child node needs a \"name\" (a text without \"/\")"},
    {"children under a nested template",
     {{"Row", R"({})"},
      {"T", R"({"children": [{"name": "A", "template": "Row", "children": []}]})"}},
     "T.json: T/A: a nested template takes no \"children\" of its own"},
    {"missing nested template",
     {{"T", R"({"children": [{"name": "A", "template": "Nope"}]})"}},
     "T.json: T/A: no template \"Nope\""},
    {"nested template with faults",
     {{"Bad", R"({"components": {"Text": {"fontSize": true}}})"},
      {"T", R"({"children": [{"name": "A", "template": "Bad"}]})"}},
     "Bad.json: Bad: Text.fontSize: expected a number, found a true/false value"},
    {"templates nesting each other",
     {{"T", R"({"children": [{"name": "A", "template": "U"}]})"},
      {"U", R"({"children": [{"name": "B", "template": "T"}]})"}},
     "U.json: U/B: templates contain each other: T -> U -> T"},
    {"bad JSON",
     {{"T", "{\n  \"children\": [\n    {\"name\": \"A\",}\n  ]\n}"}},
     "T.json: syntax error on line 3"},
    {"repeated member",
     {{"T", R"({"components": {"Image": {}, "Image": {}}})"}},
     "T.json: member \"Image\" given twice on line 1"},
    {"unknown animator state property",
     {{"T", R"({"components": {"Animator": {"states": [{"name": "Open", "lenght": 1}]}}})"}},
     "T.json: T: Animator.states: state \"Open\" lenght: unknown state property \"lenght\""},
};

// Makes one test from each entry of the table. No name generator is given, so the tests are
// numbered by position, and an entry inserted in the middle shifts the numbers after it.
INSTANTIATE_TEST_SUITE_P(Faults, TemplateErrorTest, ::testing::ValuesIn(kErrorCases));

TEST_F(TemplateTest, AGoodTemplateBesideAFaultyOneStillLoads) {
  const auto errors = Load({{"Good", kRowTemplate}, {"T", R"({"components": {"Nope": {}}})"}});
  // One fault must give exactly one error, and the faulty template must be missing from the names
  // while its neighbour stays usable.
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_NE(library.Find("Good"), nullptr);
  EXPECT_EQ(library.Names(), std::vector<std::string>{"Good"});
}

TEST_F(TemplateTest, NestedNamesResolveInTheirOwnFolderFirst) {
  // Both candidates exist on purpose. From "UI/Page" the name "Parts/Row" is tried as
  // "UI/Parts/Row" before the plain "Parts/Row", and the text "inner" shows which one was taken.
  ASSERT_TRUE(Load({{"UI/Page", R"({"children": [{"name": "Row", "template": "Parts/Row"}]})"},
                    {"UI/Parts/Row", R"({"components": {"Text": {"text": "inner"}}})"},
                    {"Parts/Row", R"({"components": {"Text": {"text": "outer"}}})"}})
                  .empty());
  engine::GameObject& page = Instantiate("UI/Page");
  // The root object is named after the last part of the template's name, without the folder.
  EXPECT_EQ(page.GetName(), "Page");
  EXPECT_EQ(page.FindChild("Row")->GetComponent<ui::TextLabel>()->GetText(), "inner");
}

TEST_F(TemplateTest, ANestingNodeOverridesTheNestedRootsRectAndComponents) {
  // The nesting node repeats Text with one property and adds an Image. Text has to be merged into
  // the nested component, changing the font size from 14 to 20 and keeping the rest, and not added
  // a second time.
  ASSERT_TRUE(Load({{"Row", kRowTemplate},
                    {"T", R"({"children": [{"name": "A", "template": "Row", "position": [5, 6],
                                           "components": {"Text": {"fontSize": 20},
                                                          "Image": {}}}]})"}})
                  .empty());
  engine::GameObject& page = Instantiate("T");
  engine::GameObject& row = *page.FindChild("A");
  auto* label = row.GetComponent<ui::TextLabel>();
  EXPECT_EQ(label->GetText(), "row");
  EXPECT_EQ(label->GetFontSize(), 20.0f);
  EXPECT_EQ(row.ComponentCount(), 3u);  // its rect, the nested text and the added image
  // The size comes from the nested template, as the nesting node gives just a position.
  EXPECT_EQ(ui::RectOf(row).GetSizeDelta(), (ui::Vector2{200, 30}));
  EXPECT_EQ(ui::RectOf(row).GetAnchoredPosition(), (ui::Vector2{5, 6}));
}

// A list names its nodes in the order given, each one inside its own instance; a nesting
// node's list replaces the nested one whole, and an empty list empties it.
TEST_F(TemplateTest, AListReferenceNamesItsNodesInOrderAndAnOverrideReplacesIt) {
  // The labels are listed as C, A, B while the children stand as A, B, C, so a list filled in tree
  // order would fail the checks. The "." entry names the node that carries the list.
  constexpr const char* kPart = R"({
    "components": {"Wiring": {"labels": ["C", "A", "B"], "nodes": ["A", "."]}},
    "children": [{"name": "A", "components": {"Text": {}}},
                 {"name": "B", "components": {"Text": {}}},
                 {"name": "C", "components": {"Text": {}}}]
  })";
  ASSERT_TRUE(Load({{"Part", kPart}, {"Outer", R"({"children": [
                       {"name": "One", "template": "Part",
                        "components": {"Wiring": {"labels": ["B"], "nodes": []}}}]})"}})
                  .empty());
  engine::GameObject& part = Instantiate("Part");
  const Wiring& wiring = *part.GetComponent<Wiring>();
  auto label = [&part](const char* name) {
    return part.FindChild(name)->GetComponent<ui::TextLabel>();
  };
  // Asserted before the entries are indexed, since reading past the end of a vector is undefined.
  ASSERT_EQ(wiring.labels.size(), 3u);
  EXPECT_EQ(wiring.labels[0].Get(), label("C"));
  EXPECT_EQ(wiring.labels[1].Get(), label("A"));
  EXPECT_EQ(wiring.labels[2].Get(), label("B"));
  ASSERT_EQ(wiring.nodes.size(), 2u);
  EXPECT_EQ(wiring.nodes[0].Get(), part.FindChild("A"));
  EXPECT_EQ(wiring.nodes[1].Get(), &part);
  // The dump writes a list entry as the node's path followed by the component name used in
  // templates, here Text for a TextLabel.
  EXPECT_NE(ui::TemplateDump::Describe(part, registry).find("labels -> [C Text, A Text, B Text]"),
            std::string::npos)
      << ui::TemplateDump::Describe(part, registry);

  engine::GameObject& outer = Instantiate("Outer");
  engine::GameObject& one = *outer.FindChild("One");
  const Wiring& nested = *one.GetComponent<Wiring>();
  // The override's one label replaces all three nested ones; merging entry by entry would leave a
  // size of 3.
  ASSERT_EQ(nested.labels.size(), 1u);
  // The path "B" in the override is resolved from the nesting node "One", where the part's
  // children end up, and not from the root of "Outer", which has no such child.
  EXPECT_EQ(nested.labels[0].Get(), one.FindChild("B")->GetComponent<ui::TextLabel>());
  EXPECT_TRUE(nested.nodes.empty());
}

}  // namespace
