/*
 * Checks that the draw commands and raycast targets which the UI keeps from frame to frame equal a
 * list built from nothing, whatever was changed in between. A seeded generator makes a tree of
 * decorated nodes beside a scrolling list; a step then picks kinds of change, finds a node to suit
 * each, applies them and runs a frame. Before comparing, game time is stopped and the scene left
 * to settle, and the frame is captured as kept and again after everything was invalidated. All the
 * helpers draw from one random stream, so adding or reordering a draw alters every scene and
 * change after it. A small separate test covers idle frames and a single text change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefab.h"
#include "platform/render/SimpleTextMeasurer.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/DrawListBuilder.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using ui::Vector2;

// Text twice as wide as the simple measure: swapping measurers changes every text's size.
class WideMeasurer : public render::TextMeasurer {
 public:
  Vector2 Measure(std::string_view text, const render::FontAsset* font, float fontSize,
                  float wrapWidth, float lineSpacing) const override {
    // The simple measurer decides the wrapping before the width is doubled, so the result can be
    // wider than wrapWidth: 40 measured under a limit of 50 comes back as 80. The height stays
    // that of the undoubled text.
    const Vector2 size = m_simple.Measure(text, font, fontSize, wrapWidth, lineSpacing);
    return {size.x * 2.0f, size.y};
  }

 private:
  render::SimpleTextMeasurer m_simple;
};

// Sets its own look from its life-cycle hooks and its text on every frame (by game time, so
// it holds while time stands still), as game components do.
class SelfPainting : public engine::Component {
 protected:
  void Awake() override {
    // A node may have lost its label to a random component removal, so the lookup is checked in
    // each hook.
    if (auto* label = GetGameObject().GetComponent<ui::TextLabel>())
      label->SetText("awake");
  }
  void OnEnable() override {
    if (auto* graphic = GetGameObject().GetComponent<ui::Graphic>())
      graphic->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
  }
  // The text runs through "at 0", "at 1" and "at 2", changing every 10 ms of game time: at 250 ms,
  // 25 % 3 gives "at 1". With the time scale at zero it repeats the same text, which lets the
  // scene come to rest.
  void Update() override {
    if (auto* label = GetGameObject().GetComponent<ui::TextLabel>())
      label->SetText("at " + std::to_string(static_cast<int>(Time().GameMs() / 10.0) % 3));
  }

 private:
  static const engine::Time& Time() { return engine::Engine::Current().GetTime(); }
};

// Holds copies of both vectors, so later frames can rewrite the UI's own list without touching a
// capture. The object pointers inside the commands still lead into the scene, so a capture has to
// be described before the objects it names are destroyed.
struct Capture {
  std::vector<render::DrawCommand> commands;
  std::vector<ui::GraphicRaycaster::Target> targets;
};

// Compares by identity for the graphic, object and camera, and by value for the geometry. The clip
// rectangle counts only when both targets are clipped, since an unclipped target may carry a
// leftover one that means nothing.
bool SameTarget(const ui::GraphicRaycaster::Target& a, const ui::GraphicRaycaster::Target& b) {
  return a.graphic.Get() == b.graphic.Get() && a.object == b.object &&
         a.worldToLocal == b.worldToLocal && a.rect == b.rect && a.clipped == b.clipped &&
         (!a.clipped || a.clip == b.clip) && a.camera.Get() == b.camera.Get();
}

// Gives a readable line for a failure message, with two opposite corners standing for the
// placement. The path is read through command.object, so that object must still be alive. Equality
// is decided on the whole command, so two commands can differ and yet read the same here.
std::string Describe(const render::DrawCommand& command) {
  std::ostringstream out;
  const auto* object = static_cast<const engine::GameObject*>(command.object);
  out << "kind " << static_cast<int>(command.kind) << " object " << object->GetPath() << " at ("
      << command.corners[0].x << "," << command.corners[0].y << ")-(" << command.corners[2].x << ","
      << command.corners[2].y << ") alpha " << command.color.a << " text \"" << command.text
      << "\" size " << command.fontSize << " fill " << command.fillAmount;
  return out.str();
}

// Differences between the list kept from frame to frame and one built from nothing.
std::string Difference(const Capture& kept, const Capture& built) {
  // The result is empty exactly when both captures agree, which is what the test asserts.
  std::ostringstream out;
  if (kept.commands.size() != built.commands.size())
    out << "commands: " << kept.commands.size() << " kept, " << built.commands.size() << " built\n";
  // Only the common length is walked, so a shorter list is never read past its end. The first
  // mismatch ends the loop, because one missing entry shifts all those after it and they would
  // only repeat the same news.
  for (size_t i = 0; i < std::min(kept.commands.size(), built.commands.size()); ++i) {
    if (!(kept.commands[i] == built.commands[i])) {
      out << "command " << i << "\n  kept:  " << Describe(kept.commands[i])
          << "\n  built: " << Describe(built.commands[i]) << "\n";
      break;
    }
  }
  if (kept.targets.size() != built.targets.size())
    out << "raycast targets: " << kept.targets.size() << " kept, " << built.targets.size()
        << " built\n";
  // Targets are compared even when the commands already differ, so one message can show whether
  // drawing, hit testing or both went astray.
  for (size_t i = 0; i < std::min(kept.targets.size(), built.targets.size()); ++i) {
    if (!SameTarget(kept.targets[i], built.targets[i])) {
      out << "raycast target " << i << " differs\n";
      break;
    }
  }
  return out.str();
}

// Every kind of change that reaches layout or drawing.
enum class Change {
  Anchors,
  Pivot,
  Position,
  Size,
  Scale,
  Rotation,
  Text,
  FontSize,
  WordWrapAndAutoSize,
  LineSpacing,
  Font,
  TextAlignment,
  Sprite,
  Colour,
  Fill,
  ImageType,
  RawTexture,
  RaycastTarget,
  GroupAlpha,
  GroupBlocking,
  MaskShown,
  LayoutSpacingAndPadding,
  LineGroupSpacing,
  LayoutControl,
  GridCells,
  FitterModes,
  LayoutElementSizes,
  IgnoreLayout,
  Active,
  SiblingOrder,
  Reparent,
  NewChild,
  InstantiatePrefab,
  DestroyObject,
  AddComponent,
  DestroyComponent,
  EnableComponent,
  StartTween,
  Screen,
  CanvasScaling,
  TextMeasurer,
  ListScroll,
  ListData,
  // Must stay last: its value is the number of kinds, 43 here, and the test takes remainders by it
  // to give each kind its turn. A new kind goes before it and needs a case in Apply, and one in
  // NodeFor if it only affects nodes with a certain component.
  kCount
};

// Holds the scene and the random source, and offers the steps that the test strings together:
// build, pick a node, apply, settle and capture. The parameter is the seed offset, so each
// instance runs through its own scene and its own order of changes.
class IncrementalFrameTest : public uitest::UiFixture, public ::testing::WithParamInterface<int> {
 protected:
  // Built on the engine owned by the fixture base, and as a member of the derived class it is
  // destroyed before that engine.
  tween::TweenManager tweens{runtime.GetEngine()};
  // Seeded only from the test parameter, so a failing step comes back when the same seed is run
  // again.
  std::mt19937 random{static_cast<uint32_t>(12345 + GetParam())};
  // Refs instead of pointers, because changes destroy objects while they are still listed; a dead
  // ref tests false and is pruned before the next pick. The screen root, the list and its rows are
  // not entered here, so no change that picks a node can destroy them.
  std::vector<engine::Ref<engine::GameObject>> nodes;
  // The null entry makes clearing a sprite one of the cases. The other two have different
  // proportions, one wide and one tall, so swapping them matters where the aspect is kept.
  std::vector<std::shared_ptr<const render::Sprite>> sprites = {
      nullptr, render::Sprite::CreateBlank("a", 40, 20), render::Sprite::CreateBlank("b", 10, 64)};
  std::vector<std::shared_ptr<const render::FontAsset>> fonts = {
      nullptr, render::FontAsset::Create("latin"), render::FontAsset::Create("cjk")};
  // Plain pointers are enough for the list and the root, since neither is in nodes and both
  // outlast the changes.
  ui::RecyclingListView* list = nullptr;
  engine::GameObject* root = nullptr;
  // Numbers the nodes so that each name in a failure message is unique.
  int made = 0;

  // Gives 0 to count - 1. The count must be at least 1, because the distribution has no valid
  // range below that.
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
  float PickOf(std::initializer_list<float> values) {
    return *(values.begin() + Pick(static_cast<int>(values.size())));
  }
  bool Coin() { return Pick(2) == 0; }
  Vector2 PickVector(std::initializer_list<float> values) {
    // The braces fix the order of the two draws, x before y, so a seed gives the same vector
    // whichever compiler is used. The two are independent and may pick the same value.
    return {PickOf(values), PickOf(values)};
  }

  engine::GameObject* LiveNode() {
    // Pruning comes before the emptiness test, as the vector may hold nothing but dead refs. The
    // result is null only when no listed node is left alive.
    std::erase_if(nodes, [](const auto& ref) { return !ref; });
    if (nodes.empty())
      return nullptr;
    return nodes[static_cast<size_t>(Pick(static_cast<int>(nodes.size())))].Get();
  }

  template <typename T>
  static bool Has(const engine::GameObject& node) {
    return node.GetComponent<T>() != nullptr;
  }

  // A node the change does something to, when there is one.
  engine::GameObject* NodeFor(Change change) {
    // Stays unset for kinds that suit any node; those leave through the default case before it is
    // called.
    std::function<bool(const engine::GameObject&)> fits;
    switch (change) {
      case Change::Text:
      case Change::FontSize:
      case Change::WordWrapAndAutoSize:
      case Change::LineSpacing:
      case Change::Font:
      case Change::TextAlignment:
        fits = Has<ui::TextLabel>;
        break;
      case Change::Sprite:
      case Change::Fill:
      case Change::ImageType:
        fits = Has<ui::Image>;
        break;
      case Change::RawTexture:
        fits = Has<ui::RawImage>;
        break;
      case Change::Colour:
      case Change::RaycastTarget:
        fits = Has<ui::Graphic>;
        break;
      case Change::GroupAlpha:
      case Change::GroupBlocking:
        fits = Has<ui::CanvasGroup>;
        break;
      case Change::MaskShown:
        fits = Has<ui::Mask>;
        break;
      case Change::LayoutSpacingAndPadding:
        // Spacing shows only between children, so a group with fewer than two would let a missed
        // update go unnoticed.
        fits = [](const engine::GameObject& node) {
          return Has<ui::LayoutGroup>(node) && node.ChildCount() > 1;
        };
        break;
      case Change::LayoutControl:
      case Change::LineGroupSpacing:
        fits = [](const engine::GameObject& node) {
          return Has<ui::HorizontalOrVerticalLayoutGroup>(node) && node.ChildCount() > 1;
        };
        break;
      case Change::GridCells:
        fits = [](const engine::GameObject& node) {
          return Has<ui::GridLayoutGroup>(node) && node.ChildCount() > 1;
        };
        break;
      case Change::FitterModes:
        fits = Has<ui::ContentSizeFitter>;
        break;
      case Change::LayoutElementSizes:
        fits = Has<ui::LayoutElement>;
        break;
      case Change::IgnoreLayout:
        // Needs a sibling under the same group: taking this node out of the layout then has
        // somebody else to move.
        fits = [](const engine::GameObject& node) {
          const engine::GameObject* parent = node.GetParent();
          return Has<ui::LayoutElement>(node) && parent != nullptr &&
                 Has<ui::LayoutGroup>(*parent) && parent->ChildCount() > 1;
        };
        break;
      default:
        return LiveNode();
    }
    // The predicates dereference each entry, so dead refs have to be gone first.
    std::erase_if(nodes, [](const auto& ref) { return !ref; });
    std::vector<engine::GameObject*> fitting;
    for (const auto& ref : nodes) {
      if (fits(*ref.Get()))
        fitting.push_back(ref.Get());
    }
    // With nobody suited, any live node is returned and Apply finds the component missing, so the
    // change does nothing. That is why the cases there check for null.
    if (fitting.empty())
      return LiveNode();
    // Half the time one whose size a group or a fitter takes from its content.
    if (Coin()) {
      std::vector<engine::GameObject*> measured;
      for (engine::GameObject* node : fitting) {
        const engine::GameObject* parent = node->GetParent();
        // These nodes have the longest way from cause to effect: a new text or font has to reach
        // the fitter or the parent group before the node's own size can change.
        if (Has<ui::ContentSizeFitter>(*node) ||
            (parent != nullptr && Has<ui::LayoutGroup>(*parent)))
          measured.push_back(node);
      }
      // When none qualifies, the wider choice stands, so the final pick never works on an empty
      // vector.
      if (!measured.empty())
        fitting = std::move(measured);
    }
    return fitting[static_cast<size_t>(Pick(static_cast<int>(fitting.size())))];
  }

  // Gives a node exactly one graphic and then, by separate draws, a layout group, fitter, layout
  // element, canvas group and mask. The separate draws are what bring about combinations, such as
  // a masked column that fits itself to its wrapped text.
  void Decorate(engine::GameObject& node) {
    switch (Pick(5)) {
      case 0:
      case 1: {
        auto& image = node.AddComponent<ui::Image>();
        image.SetSprite(sprites[static_cast<size_t>(Pick(3))]);
        break;
      }
      case 2:
      case 3: {
        auto& label = node.AddComponent<ui::TextLabel>();
        // MakeNode has already counted the node, so N7 may read "Label 8".
        label.SetText(Coin() ? "Label " + std::to_string(made) : "a longer text that wraps");
        label.SetFontSize(PickOf({10, 16}));
        label.SetAutoSize(Pick(4) == 0);
        break;
      }
      default:
        node.AddComponent<ui::RawImage>().SetTexture(std::make_shared<render::Texture>(8, 8));
        break;
    }
    // Half of the nodes, values 3 to 5, get no layout group. At most one is added, so two groups
    // never compete for the same children.
    switch (Pick(6)) {
      case 0: {
        auto& column = node.AddComponent<ui::VerticalLayoutGroup>();
        column.SetSpacing(PickOf({0, 3}));
        column.SetChildControlHeight(Coin());
        column.SetChildForceExpandHeight(Coin());
        break;
      }
      case 1: {
        auto& row = node.AddComponent<ui::HorizontalLayoutGroup>();
        row.SetChildControlWidth(Coin());
        row.SetChildControlHeight(Coin());
        break;
      }
      case 2: {
        auto& grid = node.AddComponent<ui::GridLayoutGroup>();
        grid.SetCellSize({30, 20});
        if (Coin())
          grid.SetConstraint(ui::GridLayoutGroup::Constraint::FixedColumnCount);
        break;
      }
      default:
        break;
    }
    // Labels get a fitter half the time and other nodes a quarter of the time, as text is the
    // content whose size changes most in this test.
    if (Pick(node.GetComponent<ui::TextLabel>() != nullptr ? 2 : 4) == 0) {
      using Fit = ui::ContentSizeFitter::FitMode;
      auto& fitter = node.AddComponent<ui::ContentSizeFitter>();
      fitter.SetVerticalFit(Pick(3) != 0 ? Fit::PreferredSize : Fit::Unconstrained);
      fitter.SetHorizontalFit(Coin() ? Fit::PreferredSize : Fit::Unconstrained);
    }
    if (Pick(3) == 0)
      node.AddComponent<ui::LayoutElement>().SetPreferredHeight(PickOf({-1, 25}));
    if (Pick(4) == 0) {
      auto& group = node.AddComponent<ui::CanvasGroup>();
      group.SetAlpha(PickOf({1, 0.5f}));
      group.SetBlocksRaycasts(Pick(3) != 0);
    }
    if (Pick(8) == 0)
      node.AddComponent<ui::Mask>();
  }

  engine::GameObject& MakeNode(engine::GameObject& parent) {
    // The new node is entered in nodes only after it was decorated, so whatever is picked from
    // there already has its graphic. Callers need not register it again.
    engine::GameObject& node = ui::CreateUiObject(parent, "N" + std::to_string(made++));
    ui::RectTransform& rect = ui::RectOf(node);
    rect.SetAnchoredPosition(PickVector({-40, 0, 25}));
    rect.SetSizeDelta(PickVector({20, 60, 120}));
    Decorate(node);
    nodes.emplace_back(&node);
    return node;
  }

  void MakeTree(engine::GameObject& parent, int depth) {
    // The top level has a fixed six children, so a scene is never empty; below it there are 0 to 3
    // per node.
    const int children = depth == 0 ? 6 : Pick(4);
    for (int i = 0; i < children; ++i) {
      engine::GameObject& node = MakeNode(parent);
      // Nodes are made at depths 0 to 4, five levels in all. With 1.5 children on average below
      // the top, that comes to about 6 x (1 + 1.5 + 2.25 + 3.375 + 5.0625), or 79 nodes.
      if (depth < 4)
        MakeTree(node, depth + 1);
    }
  }

  void BuildScene() {
    root = &Node(canvasObject, "Screen");
    ui::RectOf(*root).Stretch();
    MakeTree(*root, 0);
    engine::GameObject& listObject = Node(canvasObject, "List", {0, -200}, {300, 200});
    list = &listObject.AddComponent<ui::RecyclingListView>();
    // Without inertia and with clamped movement, a scroll position that was set has no momentum to
    // carry it on through the settling frames.
    list->horizontal = false;
    list->inertia = false;
    list->movementType = ui::ScrollRect::MovementType::Clamped;
    engine::GameObject& content = Node(listObject, "Content", {}, {300, 0});
    ui::RectTransform& contentRect = ui::RectOf(content);
    // The anchors and pivot tie the content to the top edge across the whole width, so a change of
    // its height extends it downwards and leaves the first rows in place.
    contentRect.SetAnchorMin({0, 1});
    contentRect.SetAnchorMax({1, 1});
    contentRect.SetPivot({0.5f, 1});
    contentRect.SetSizeDelta({0, 0});
    contentRect.SetAnchoredPosition({0, 0});
    list->content = &contentRect;
    // The name "Row" and its child "Label" are what the item callback looks up, so all three have
    // to change together.
    list->RegisterTemplate(engine::Prefab("Row", [](engine::GameObject& row) {
      ui::RectOf(row).SetSizeDelta({300, 30});
      row.AddComponent<ui::Image>();
      ui::CreateUiObject(row, "Label").AddComponent<ui::TextLabel>();
    }));
    list->InitListView(40, [](ui::RecyclingListView& view, int index) {
      engine::GameObject* row = view.NewListViewItem("Row");
      // The text is set on each call, since a row handed out by the view may have shown another
      // index before.
      row->FindChild("Label")->GetComponent<ui::TextLabel>()->SetText("Row " +
                                                                      std::to_string(index));
      return row;
    });
    // Tweens that move, fade and recolour on every frame.
    for (int i = 0; i < 3; ++i) {
      // Cannot be null here: MakeTree has just made at least the six top nodes. The same node may
      // be drawn twice and then carries two sets of tweens.
      engine::GameObject* node = LiveNode();
      // These loop without end, so the scene is never still while game time runs, and comparing
      // needs the time scale at zero.
      tween::DoAnchorPos(ui::RectOf(*node), {30, -30}, 0.35f).SetLoops(-1, tween::LoopType::Yoyo);
      if (auto* graphic = node->GetComponent<ui::Graphic>())
        tween::DoFade(*graphic, 0.1f, 0.25f).SetLoops(-1, tween::LoopType::Yoyo);
    }
  }

  // Carries out one change with random values. The kinds from Screen onwards act on the whole UI,
  // the canvas or the list and ignore the node. For the others, the pointers looked up here may be
  // null, and the change is then skipped.
  void Apply(Change change, engine::GameObject& node) {
    ui::RectTransform& rect = ui::RectOf(node);
    auto* graphic = node.GetComponent<ui::Graphic>();
    auto* label = node.GetComponent<ui::TextLabel>();
    auto* image = node.GetComponent<ui::Image>();
    switch (change) {
      case Change::Anchors:
        // The minimum is drawn from 0 and 0.5 and the maximum from 0.5 and 1, so the anchors can
        // meet but never cross through these draws.
        if (Coin())
          rect.SetAnchorMin(PickVector({0, 0.5f}));
        else
          rect.SetAnchorMax(PickVector({0.5f, 1}));
        break;
      case Change::Pivot:
        rect.SetPivot(PickVector({0, 0.5f, 1}));
        break;
      case Change::Position:
        rect.SetAnchoredPosition(PickVector({-30, 0, 15}));
        break;
      case Change::Size:
        rect.SetSizeDelta(PickVector({0, 40, 90}));
        break;
      case Change::Scale:
        rect.SetLocalScale(PickVector({0.5f, 1, 2}));
        break;
      case Change::Rotation:
        rect.SetLocalRotation(PickOf({0, 30, 90}));
        break;
      case Change::Text:
        // Half the draws give an empty text, so labels often go from something to nothing and
        // back, which changes both what is drawn and what is measured.
        if (label != nullptr)
          label->SetText(Coin() ? "" : Coin() ? "short" : "a much longer text to wrap around");
        break;
      case Change::FontSize:
        if (label != nullptr)
          label->SetFontSize(PickOf({8, 12, 20}));
        break;
      case Change::WordWrapAndAutoSize:
        if (label == nullptr)
          break;
        switch (Pick(4)) {
          case 0:
            label->SetWordWrap(Coin());
            break;
          case 1:
            label->SetAutoSize(Coin());
            break;
          case 2:
            label->SetFontSizeMin(PickOf({6, 10}));
            break;
          default:
            label->SetFontSizeMax(PickOf({14, 30}));
            break;
        }
        break;
      case Change::LineSpacing:
        if (label != nullptr) {
          // Line spacing has no effect on a single line, so a text long enough to wrap is set
          // first.
          label->SetText("text long enough to wrap onto lines");
          label->SetLineSpacing(PickOf({0, 20, 50}));
        }
        break;
      case Change::Font:
        if (label != nullptr)
          label->SetFont(fonts[static_cast<size_t>(Pick(3))]);
        break;
      case Change::TextAlignment:
        if (label == nullptr)
          break;
        switch (Pick(3)) {
          case 0:
            label->SetAlignment(Coin() ? ui::TextAlignment::Center : ui::TextAlignment::TopLeft);
            break;
          case 1:
            label->SetOverflow(Coin() ? ui::TextOverflow::Ellipsis : ui::TextOverflow::Overflow);
            break;
          default:
            label->SetMaterial(Coin() ? "" : "Outline");
            break;
        }
        break;
      case Change::Sprite:
        if (image != nullptr)
          image->SetSprite(sprites[static_cast<size_t>(Pick(3))]);
        break;
      case Change::Colour:
        // An alpha of 0 is among the values, so graphics also turn fully transparent and come
        // back.
        if (graphic != nullptr)
          graphic->SetColor({PickOf({0, 1}), 0.5f, 0.25f, PickOf({0, 0.5f, 1})});
        break;
      case Change::Fill:
        if (image == nullptr)
          break;
        switch (Pick(3)) {
          case 0:
            image->SetFillAmount(PickOf({0, 0.3f, 1}));
            break;
          case 1:
            image->SetFillOrigin(Pick(3));
            break;
          default:
            image->SetFillClockwise(Coin());
            break;
        }
        break;
      case Change::ImageType:
        if (image == nullptr)
          break;
        switch (Pick(3)) {
          case 0:
            image->SetType(Coin() ? ui::ImageType::Filled : ui::ImageType::Sliced);
            break;
          case 1:
            image->SetFillMethod(Coin() ? ui::FillMethod::Horizontal : ui::FillMethod::Radial90);
            break;
          default:
            image->SetPreserveAspect(Coin());
            break;
        }
        break;
      case Change::RawTexture:
        if (auto* raw = node.GetComponent<ui::RawImage>()) {
          // Half the draws change the texture, to none or to a new one with equal odds; the other
          // half change only the part of it that is shown.
          if (Coin())
            raw->SetTexture(Coin() ? nullptr : std::make_shared<render::Texture>(16, 4));
          else
            raw->SetUvRect({0, 0, PickOf({0.5f, 1}), 1});
        }
        break;
      case Change::RaycastTarget:
        if (graphic != nullptr)
          graphic->SetRaycastTarget(Coin());
        break;
      case Change::GroupAlpha:
        if (auto* group = node.GetComponent<ui::CanvasGroup>())
          group->SetAlpha(PickOf({0, 0.5f, 1}));
        break;
      case Change::GroupBlocking:
        if (auto* group = node.GetComponent<ui::CanvasGroup>()) {
          if (Coin())
            group->SetBlocksRaycasts(Coin());
          else
            group->SetIgnoreParentGroups(Coin());
        }
        break;
      case Change::MaskShown:
        if (auto* mask = node.GetComponent<ui::Mask>())
          mask->SetShowMaskGraphic(Coin());
        break;
      case Change::LayoutSpacingAndPadding:
        if (auto* group = node.GetComponent<ui::LayoutGroup>()) {
          auto* line = dynamic_cast<ui::HorizontalOrVerticalLayoutGroup*>(group);
          const int which = Pick(3);
          // A grid has no single spacing of this kind, so for it a draw of 0 drops through to the
          // alignment, which is then set two times out of three.
          if (which == 0 && line != nullptr)
            line->SetSpacing(PickOf({0, 5}));
          else if (which == 1)
            group->SetPadding({PickOf({0, 4}), 0, PickOf({0, 6}), 0});
          else
            group->SetChildAlignment(Coin() ? ui::TextAnchor::Center : ui::TextAnchor::TopLeft);
        }
        break;
      case Change::LineGroupSpacing:
        if (auto* line = node.GetComponent<ui::HorizontalOrVerticalLayoutGroup>())
          line->SetSpacing(PickOf({0, 5, 12}));
        break;
      case Change::LayoutControl:
        if (auto* group = node.GetComponent<ui::HorizontalOrVerticalLayoutGroup>()) {
          switch (Pick(4)) {
            case 0:
              group->SetChildControlWidth(Coin());
              break;
            case 1:
              group->SetChildControlHeight(Coin());
              break;
            case 2:
              group->SetChildForceExpandWidth(Coin());
              break;
            default:
              group->SetChildForceExpandHeight(Coin());
              break;
          }
        }
        break;
      case Change::GridCells:
        if (auto* grid = node.GetComponent<ui::GridLayoutGroup>()) {
          switch (Pick(4)) {
            case 0:
              grid->SetCellSize(PickVector({15, 40}));
              break;
            case 1:
              grid->SetSpacing(PickVector({0, 2}));
              break;
            case 2:
              grid->SetConstraint(Coin() ? ui::GridLayoutGroup::Constraint::FixedColumnCount
                                         : ui::GridLayoutGroup::Constraint::Flexible);
              break;
            default:
              // Gives 1 to 3, so the constraint count is never zero.
              grid->SetConstraintCount(1 + Pick(3));
              break;
          }
        }
        break;
      case Change::FitterModes:
        if (auto* fitter = node.GetComponent<ui::ContentSizeFitter>()) {
          using Fit = ui::ContentSizeFitter::FitMode;
          const Fit modes[] = {Fit::Unconstrained, Fit::MinSize, Fit::PreferredSize};
          if (Coin())
            fitter->SetHorizontalFit(modes[Pick(3)]);
          else
            fitter->SetVerticalFit(modes[Pick(3)]);
        }
        break;
      case Change::LayoutElementSizes:
        if (auto* element = node.GetComponent<ui::LayoutElement>()) {
          // The flexible sizes take a tenth of the value, so -1, 10 and 50 become -0.1, 1 and 5
          // there.
          const float value = PickOf({-1, 10, 50});
          switch (Pick(6)) {
            case 0:
              element->SetMinWidth(value);
              break;
            case 1:
              element->SetMinHeight(value);
              break;
            case 2:
              element->SetPreferredWidth(value);
              break;
            case 3:
              element->SetPreferredHeight(value);
              break;
            case 4:
              element->SetFlexibleWidth(value / 10);
              break;
            default:
              element->SetFlexibleHeight(value / 10);
              break;
          }
        }
        break;
      case Change::IgnoreLayout:
        if (auto* element = node.GetComponent<ui::LayoutElement>())
          element->SetIgnoreLayout(Coin());
        break;
      case Change::Active:
        node.SetActive(!node.ActiveSelf());
        break;
      case Change::SiblingOrder:
        if (Coin())
          node.SetAsLastSibling();
        else
          node.SetSiblingIndex(static_cast<size_t>(Pick(3)));
        break;
      case Change::Reparent: {
        engine::GameObject* parent = LiveNode();
        // A node must not become its own parent or move below one of its descendants, as either
        // would close the hierarchy into a loop.
        if (parent != nullptr && parent != &node && !parent->IsChildOf(node))
          node.SetParent(parent);
        break;
      }
      case Change::NewChild:
        MakeNode(node);
        break;
      case Change::InstantiatePrefab: {
        engine::Prefab prefab("Part", [this](engine::GameObject& part) {
          ui::RectOf(part).SetSizeDelta({50, 20});
          // The label is added before SelfPainting, so the hooks have one to find whenever they
          // run.
          part.AddComponent<ui::TextLabel>().SetText("part");
          part.AddComponent<SelfPainting>();
          MakeNode(part);
        });
        // MakeNode in the builder enters only the child it makes, so the instance itself is
        // entered here.
        nodes.emplace_back(&engine::Instantiate(prefab, node));
        break;
      }
      case Change::DestroyObject:
        // LiveNode has pruned the vector just before, so its size counts live nodes: with 41 one
        // is destroyed, with 40 the node gets a new child instead.
        if (&node != root && nodes.size() > 40)  // keeps the scene from dwindling away
          engine::Destroy(node);
        else
          MakeNode(node);
        break;
      case Change::AddComponent:
        switch (Pick(4)) {
          case 0:
            // An image is added only where no graphic exists, keeping to one graphic per node as
            // Decorate does.
            if (graphic == nullptr)
              node.AddComponent<ui::Image>();
            break;
          case 1:
            node.AddComponent<ui::CanvasGroup>().SetAlpha(0.5f);
            break;
          case 2:
            if (node.GetComponent<ui::Mask>() == nullptr)
              node.AddComponent<ui::Mask>();
            break;
          default:
            if (node.GetComponent<ui::LayoutElement>() == nullptr)
              node.AddComponent<ui::LayoutElement>().SetPreferredWidth(45);
            break;
        }
        break;
      case Change::DestroyComponent:
        // Component 0 is left alone: with four components, 1 + Pick(3) gives 1 to 3. The count
        // must be above 1, or Pick would be asked for a value out of none.
        if (node.ComponentCount() > 1) {
          engine::Component& component = node.GetComponentAt(
              1 + static_cast<size_t>(Pick(static_cast<int>(node.ComponentCount()) - 1)));
          if (dynamic_cast<ui::RecyclingListView*>(&component) == nullptr)
            engine::Destroy(component);
        }
        break;
      case Change::EnableComponent:
        if (node.ComponentCount() > 1) {
          engine::Component& component = node.GetComponentAt(
              1 + static_cast<size_t>(Pick(static_cast<int>(node.ComponentCount()) - 1)));
          // A toggle, so a later turn can bring back what an earlier one switched off, and both
          // directions are tested.
          component.SetEnabled(!component.IsEnabled());
        }
        break;
      case Change::StartTween:
        // These are short and end by themselves, but stopped game time can catch one halfway; it
        // then holds its value through the comparison and goes on in the next step.
        if (Coin())
          tween::DoScale(rect, PickOf({0.5f, 1.5f}), 0.05f);
        else
          tween::DoSizeDelta(rect, PickVector({10, 70}), 0.04f);
        break;
      case Change::Screen:
        ui.SetScreenSizeOverride(Coin() ? Vector2{360, 640} : Vector2{720, 1000});
        break;
      case Change::CanvasScaling:
        if (Coin())
          canvas.SetMatchWidthOrHeight(PickOf({0, 1}));
        else
          canvas.SetReferenceResolution(Coin() ? Vector2{360, 640} : Vector2{400, 600});
        break;
      case Change::TextMeasurer:
        // A new measurer is made each time, so the change also covers replacing one by another of
        // the same kind, where no size should differ.
        if (Coin())
          ui.SetTextMeasurer(std::make_shared<WideMeasurer>());
        else
          ui.SetTextMeasurer(std::make_shared<render::SimpleTextMeasurer>());
        break;
      case Change::ListScroll:
        if (Coin())
          list->SetVerticalNormalizedPosition(PickOf({0, 0.4f, 1}));
        else
          list->MovePanelToItemIndex(Pick(40));
        break;
      case Change::ListData:
        // The count becomes 10 to 49, so the list both shrinks below and grows beyond the 40 rows
        // it started with.
        if (Coin())
          list->SetListItemCount(10 + Pick(40), Coin());
        else
          list->SetSpacing(PickOf({0, 4}));
        break;
      case Change::kCount:
        break;
    }
  }

  // "index@y" of every shown row.
  std::vector<std::string> ShownRows() const {
    std::vector<std::string> rows;
    for (int i = 0; i < list->ItemTotalCount(); ++i) {
      // Indices without a row at the moment are skipped. A row 7 at y -210 gives "7@-210.000000",
      // so comparing the strings checks which rows are shown and where they stand.
      if (engine::GameObject* row = list->GetShownItemByIndex(i))
        rows.push_back(std::to_string(i) + "@" +
                       std::to_string(ui::RectOf(*row).GetAnchoredPosition().y));
    }
    return rows;
  }

  // A list of its own, built by walking every canvas, whatever the UI system kept.
  Capture BuildFromNothing() {
    // Everything is local, including the raycaster, so the walk fills no list that the UI system
    // holds. The local list hides the member of the same name.
    render::DrawList list;
    render::DrawList scratch;
    ui::GraphicRaycaster raycaster;
    ui::DrawListBuilder(list, raycaster, scratch).Build(ui.RootCanvases());
    ui.InvalidateAll();  // the walk took over the nodes' places in the list
    return {list.Commands(), raycaster.Targets()};
  }

  // Copies what the UI system holds right now, so it must be called after the frame meant and
  // before the next one.
  Capture Take() { return {ui.GetDrawList().Commands(), ui.Raycaster().Targets()}; }

  // Frames with game time stopped (tweens hold, though they still apply their value) until
  // layouts that lag a frame behind their children's fitters come to rest: nothing left
  // marked under the canvas, or the limit for a tween and a fitter that keep fighting.
  void Settle() {
    // At least one frame, so that what reads geometry in LateUpdate (the list) sees the last
    // layout.
    int frame = 0;
    // Expects the caller to have set the time scale to 0; otherwise the endless tweens would keep
    // marking the canvas. One frame is run at least and 20 at most, as the counter goes up only
    // while marks remain.
    do {
      runtime.StepFrames(1);
    } while (ui::RectOf(canvasObject).Cache().dirt != 0 && ++frame < 20);
  }
};

TEST_P(IncrementalFrameTest, ListKeptAcrossRandomChangesEqualsOneBuiltFromNothing) {
  BuildScene();
  // Gives the first layout and the list's rows time to appear before any change is made.
  runtime.StepFrames(2);
  constexpr int kKinds = static_cast<int>(Change::kCount);
  for (int step = 0; step < 1200; ++step) {
    std::string applied;
    // Every kind in turn, then a few at random, across two frames.
    for (int batch = 0; batch < 2; ++batch) {
      // Even steps make one change alone, so that no other change's marks cover a missing one.
      const bool alone = step % 2 == 0;
      if (alone && batch == 1)
        break;
      // An odd step makes 1 to 3 changes in each of two batches, with a frame after each, so 2 to
      // 6 in all.
      const int count = alone ? 1 : 1 + Pick(3);
      for (int i = 0; i < count; ++i) {
        // Steps 12 and 13 both start with kind 6, Text: alone in the first and mixed with others
        // in the second. The 600 pairs of steps go round the 43 kinds almost 14 times, so each
        // kind gets at least 13 turns alone.
        const auto change =
            static_cast<Change>(i == 0 && batch == 0 ? (step / 2) % kKinds : Pick(kKinds));
        engine::GameObject* node = NodeFor(change);
        // Reached when no listed node is alive, so the change still has something to act on.
        if (node == nullptr)
          node = &MakeNode(*root);
        // The name is read before Apply, which may destroy the node. The number is the position of
        // the kind in Change.
        applied += std::to_string(static_cast<int>(change)) + " on " + node->GetName() + ", ";
        Apply(change, *node);
      }
      runtime.StepFrames(1);
    }
    // The same frame twice from a settled scene: once as it comes, once built from nothing.
    runtime.GetTime().SetTimeScale(0.0f);
    // Time is already stopped, so the frames from here on differ only by what layout still has to
    // catch up with, not by tweens or changing texts.
    Settle();
    // The list shows and places its rows for where it is, changed or not.
    const auto shown = ShownRows();
    // Asks the list to place its rows anew. Had it missed a change, this would alter the shown
    // rows and the strings would differ.
    list->UpdateShownRows();
    ASSERT_EQ(shown, ShownRows()) << "step " << step << " after changes " << applied;
    runtime.StepFrames(1);
    // Has to be copied before the invalidation below, which makes the UI system rewrite the list.
    const Capture kept = Take();
    // Has the next frame work everything out again. Without it, the walk could read the same
    // outdated values that the kept list was made from, and the two would agree on a wrong result.
    ui.InvalidateAll();
    runtime.StepFrames(1);
    const Capture built = BuildFromNothing();
    // Time runs again only after both captures, so tweens and self-painting labels go on in the
    // next step.
    runtime.GetTime().SetTimeScale(1.0f);
    const std::string difference = Difference(kept, built);
    ASSERT_TRUE(difference.empty()) << "step " << step << " after changes " << applied << "\n"
                                    << difference;
  }
}

// The range leaves out its end, so the offsets are 0 to 3 and the seeds 12345 to 12348.
INSTANTIATE_TEST_SUITE_P(Seeds, IncrementalFrameTest, ::testing::Range(0, 4));

using IncrementalFrameKeepTest = uitest::UiFixture;

TEST_F(IncrementalFrameKeepTest, UnchangedFrameKeepsTheListAndOneChangeRewritesOnlyItsEntry) {
  engine::GameObject& row = Node(canvasObject, "Row", {}, {300, 40});
  auto& group = row.AddComponent<ui::HorizontalLayoutGroup>();
  // Lets the group set each cell's width from its text, which is how a change in the first label
  // reaches the second.
  group.SetChildControlWidth(true);
  auto& first = Node(row, "First").AddComponent<ui::TextLabel>();
  first.SetText("one");
  auto& second = Node(row, "Second").AddComponent<ui::TextLabel>();
  second.SetText("two");
  runtime.StepFrames(1);
  const render::DrawCommand* secondBefore = ui.Recorder().FindText("two");
  ASSERT_NE(secondBefore, nullptr);
  // Copied by value, because the entry that secondBefore points to may be rewritten by later
  // frames.
  const auto corners = secondBefore->corners;
  const size_t commands = ui.Recorder().Commands().size();

  runtime.StepFrames(3);
  // Compares addresses, not contents: a list built again in other storage would fail here even
  // with equal commands.
  EXPECT_EQ(ui.Recorder().FindText("two"), secondBefore) << "the same list, not a new one";

  // A longer first text widens its cell, which the group gives room by moving the second.
  first.SetText("a much longer first text");
  runtime.StepFrames(1);
  ASSERT_NE(ui.Recorder().FindText("a much longer first text"), nullptr);
  // The text was replaced within its own entry, so no command was added or left behind.
  EXPECT_EQ(ui.Recorder().Commands().size(), commands);
  EXPECT_GT(ui.Recorder().FindText("two")->corners[0].x, corners[0].x);
}

}  // namespace
