/*
 * Tells the component registry which component names templates can use and how each named property
 * reaches the live object. Helper templates declare the properties that several component types
 * share, so a change to a shared property is made once. Simple properties bind a field, a getter
 * and setter pair or two lambdas. Padding, sprite and language key need their own parsing, so they
 * build a TemplateProperty by hand, whose read step passes the parsed value to its write step in a
 * std::any. The public function at the end runs the declaring functions and adds the animator.
 */
#include <algorithm>
#include <memory>

#include "platform/json/Value.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AnimatorController.h"
#include "platform/ui/AnimatorStateReader.h"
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
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TemplateBindings.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace ui {

namespace {

// Shared by the `alignment` of a text and the `childAlignment` of the layout groups, so a name
// added or renamed here changes both.
const EnumNameTable<TextAlignment> kAlignments = {
    {"TopLeft", TextAlignment::TopLeft},        {"Top", TextAlignment::Top},
    {"TopRight", TextAlignment::TopRight},      {"Left", TextAlignment::Left},
    {"Center", TextAlignment::Center},          {"Right", TextAlignment::Right},
    {"BottomLeft", TextAlignment::BottomLeft},  {"Bottom", TextAlignment::Bottom},
    {"BottomRight", TextAlignment::BottomRight}};

// Takes the members through T, so T must offer all four accessors, its own or inherited. Used for
// Image, RawImage and TextLabel.
template <class T>
void DeclareGraphic(ComponentDeclaration<T>& declaration) {
  declaration.Accessors("color", &T::GetColor, &T::SetColor)
      .Accessors("raycastTarget", &T::IsRaycastTarget, &T::SetRaycastTarget);
}

// The template name `target` stands for the field `targetGraphic`, so look for that field when a
// template mentions `target`.
template <class T>
void DeclareSelectable(ComponentDeclaration<T>& declaration) {
  declaration.Field("interactable", &T::interactable).Reference("target", &T::targetGraphic);
}

// Serves both ScrollRect and RecyclingListView. The movement names map to ScrollRect::MovementType
// for either one, so T::movementType must have that type.
template <class T>
void DeclareScroll(ComponentDeclaration<T>& declaration) {
  declaration.Reference("content", &T::content)
      .Reference("viewport", &T::viewport)
      .Field("horizontal", &T::horizontal)
      .Field("vertical", &T::vertical)
      .EnumField("movementType",
                 EnumNameTable<ScrollRect::MovementType>{
                     {"Unrestricted", ScrollRect::MovementType::Unrestricted},
                     {"Elastic", ScrollRect::MovementType::Elastic},
                     {"Clamped", ScrollRect::MovementType::Clamped}},
                 &T::movementType)
      .Field("elasticity", &T::elasticity)
      .Field("inertia", &T::inertia)
      .Field("decelerationRate", &T::decelerationRate);
}

// A number for all four sides, or [left, right, top, bottom].
TemplateProperty PaddingProperty() {
  // The lambdas below capture nothing, so the property can be returned and copied without tying it
  // to this call.
  TemplateProperty property;
  property.name = "padding";
  // An empty return means success with `out` filled in; any other text is the error, and `out` is
  // then left alone. A new accepted form must keep to this split, because write counts on finding
  // a Padding.
  property.read = [](const json::Value& value, std::any& out) -> std::string {
    Padding padding;
    if (value.IsNumber()) {
      const float side = static_cast<float>(value.AsNumber());
      padding = {side, side, side, side};
    } else if (value.IsArray() && value.Items().size() == 4 &&
               std::all_of(value.Items().begin(), value.Items().end(),
                           [](const json::Value& item) { return item.IsNumber(); })) {
      // [4, 6, 0, 2] becomes left 4, right 6, top 0 and bottom 2. Three or five items, or an item
      // that is not a number, never get here and end in the error below.
      const auto& items = value.Items();
      padding = {static_cast<float>(items[0].AsNumber()), static_cast<float>(items[1].AsNumber()),
                 static_cast<float>(items[2].AsNumber()), static_cast<float>(items[3].AsNumber())};
    } else {
      return "expected a number or [left, right, top, bottom]";
    }
    // The std::any must hold exactly a Padding, since the any_cast in write matches the type and
    // throws on anything else.
    out = padding;
    return {};
  };
  property.write = [](engine::Component& component, const std::any& value) {
    // The static_cast checks nothing, so this property may be declared only for types derived from
    // LayoutGroup.
    static_cast<LayoutGroup&>(component).SetPadding(std::any_cast<Padding>(value));
  };
  property.show = [](const engine::Component& component) {
    // Printed in the order the array form is read, so a padding given as a plain 8 shows as four
    // values.
    const Padding& p = static_cast<const LayoutGroup&>(component).GetPadding();
    return TemplateValueCodec<std::vector<std::string>>::Show(
        {TemplateValueCodec<float>::Show(p.left), TemplateValueCodec<float>::Show(p.right),
         TemplateValueCodec<float>::Show(p.top), TemplateValueCodec<float>::Show(p.bottom)});
  };
  return property;
}

// The part that line groups and grids have in common. DeclareLine builds on it, while the grid
// uses it directly.
template <class T>
void DeclareLayoutGroup(ComponentDeclaration<T>& declaration) {
  declaration.Custom(PaddingProperty())
      .EnumAccessors("childAlignment", kAlignments, &T::GetChildAlignment, &T::SetChildAlignment);
}

// Vertical and horizontal groups take the same set. `spacing` is declared here and not in
// DeclareLayoutGroup, because the grid declares a `spacing` from its own accessors.
template <class T>
void DeclareLine(ComponentDeclaration<T>& declaration) {
  DeclareLayoutGroup(declaration);
  declaration.Accessors("spacing", &T::GetSpacing, &T::SetSpacing)
      .Accessors("childControlWidth", &T::GetChildControlWidth, &T::SetChildControlWidth)
      .Accessors("childControlHeight", &T::GetChildControlHeight, &T::SetChildControlHeight)
      .Accessors("childForceExpandWidth", &T::GetChildForceExpandWidth,
                 &T::SetChildForceExpandWidth)
      .Accessors("childForceExpandHeight", &T::GetChildForceExpandHeight,
                 &T::SetChildForceExpandHeight);
}

TemplateProperty SpriteProperty() {
  TemplateProperty property;
  property.name = "sprite";
  // Marks the string as the name of an asset, which sets it apart from an ordinary text property.
  property.asset = TemplateProperty::Asset::SpriteAddress;
  property.read = [](const json::Value& value, std::any& out) -> std::string {
    // The type is tested first, so AsString is reached only for a string. Whether the address
    // leads to a sprite is not checked at this point.
    if (!value.IsString() || value.AsString().empty())
      return "expected a sprite address";
    out = value.AsString();
    return {};
  };
  property.write = [](engine::Component& component, const std::any& value) {
    // Hands the address to the current bindings instead of setting a sprite on the image here. The
    // cast is unchecked, so only Image and types derived from it may declare this property.
    TemplateBindings::Current().BindSprite(static_cast<Image&>(component),
                                           std::any_cast<const std::string&>(value));
  };
  property.show = [](const engine::Component& component) {
    // Shows the name of the sprite the image holds now, in quotes, and not the address that was
    // written. An image without a sprite shows none, unquoted.
    const auto& sprite = static_cast<const Image&>(component).GetSprite();
    return sprite ? "\"" + sprite->name + "\"" : std::string("none");
  };
  return property;
}

// Gives a label its words by language key, where the `text` property gives them literally. Only
// read and write are filled in; show stays at its default.
TemplateProperty TextKeyProperty() {
  TemplateProperty property;
  property.name = "key";
  property.asset = TemplateProperty::Asset::TextKey;
  property.read = [](const json::Value& value, std::any& out) -> std::string {
    // The size test protects the index and also demands something after the caret: "^" alone
    // fails, "^a" passes. The caret stays part of the stored key.
    if (!value.IsString() || value.AsString().size() < 2 || value.AsString()[0] != '^')
      return "expected a language key beginning with \"^\"";
    out = value.AsString();
    return {};
  };
  property.write = [](engine::Component& component, const std::any& value) {
    // Casting to a const reference reads the string inside the std::any without copying it. As
    // with the sprite, the component cast is unchecked and needs a TextLabel.
    TemplateBindings::Current().BindText(static_cast<TextLabel&>(component),
                                         std::any_cast<const std::string&>(value));
  };
  return property;
}

// Declares the components that draw something. All three start with the shared graphic properties;
// the raw image adds none of its own.
void DeclareImages(ComponentRegistry& registry) {
  auto image = registry.Declare<Image>("Image");
  DeclareGraphic(image);
  // The enum tables list the accepted spellings, so a new ImageType or FillMethod value needs a
  // row here before a template can name it.
  image.Custom(SpriteProperty())
      .EnumAccessors("type",
                     EnumNameTable<ImageType>{{"Simple", ImageType::Simple},
                                              {"Sliced", ImageType::Sliced},
                                              {"Tiled", ImageType::Tiled},
                                              {"Filled", ImageType::Filled}},
                     &Image::GetType, &Image::SetType)
      .EnumAccessors("fillMethod",
                     EnumNameTable<FillMethod>{{"Horizontal", FillMethod::Horizontal},
                                               {"Vertical", FillMethod::Vertical},
                                               {"Radial90", FillMethod::Radial90},
                                               {"Radial180", FillMethod::Radial180},
                                               {"Radial360", FillMethod::Radial360}},
                     &Image::GetFillMethod, &Image::SetFillMethod)
      .Property<float>(
          "fillAmount", [](const Image& c) { return c.GetFillAmount(); },
          [](Image& c, float v) { c.SetFillAmount(v); })
      .Accessors("fillOrigin", &Image::GetFillOrigin, &Image::SetFillOrigin)
      .Accessors("fillClockwise", &Image::IsFillClockwise, &Image::SetFillClockwise)
      .Accessors("preserveAspect", &Image::GetPreserveAspect, &Image::SetPreserveAspect)
      .Accessors("pixelsPerUnitMultiplier", &Image::GetPixelsPerUnitMultiplier,
                 &Image::SetPixelsPerUnitMultiplier);
  auto raw = registry.Declare<RawImage>("RawImage");
  DeclareGraphic(raw);

  auto text = registry.Declare<TextLabel>("Text");
  DeclareGraphic(text);
  // `richText` may be applied before or after `text`, as both setters parse the markup again.
  // `fontSize` counts only with `autoSize` off, and `fontSizeMin` and `fontSizeMax` only with it
  // on.
  text.Property<std::string>(
          "text", [](const TextLabel& c) { return c.GetText(); },
          [](TextLabel& c, const std::string& v) { c.SetText(v); })
      .Custom(TextKeyProperty())
      .Accessors("fontSize", &TextLabel::GetFontSize, &TextLabel::SetFontSize)
      .EnumAccessors("alignment", kAlignments, &TextLabel::GetAlignment, &TextLabel::SetAlignment)
      .Accessors("lineSpacing", &TextLabel::GetLineSpacing, &TextLabel::SetLineSpacing)
      .EnumAccessors("overflow",
                     EnumNameTable<TextOverflow>{{"Overflow", TextOverflow::Overflow},
                                                 {"Truncate", TextOverflow::Truncate},
                                                 {"Ellipsis", TextOverflow::Ellipsis}},
                     &TextLabel::GetOverflow, &TextLabel::SetOverflow)
      .Accessors("wordWrap", &TextLabel::GetWordWrap, &TextLabel::SetWordWrap)
      .Accessors("richText", &TextLabel::GetRichText, &TextLabel::SetRichText)
      .Accessors("material", &TextLabel::GetMaterial, &TextLabel::SetMaterial)
      .Accessors("autoSize", &TextLabel::GetAutoSize, &TextLabel::SetAutoSize)
      .Accessors("fontSizeMin", &TextLabel::GetFontSizeMin, &TextLabel::SetFontSizeMin)
      .Accessors("fontSizeMax", &TextLabel::GetFontSizeMax, &TextLabel::SetFontSizeMax);
}

// Declares the components a user operates, plus the toggle group, which is a plain component and
// so gets no selectable properties. The on state, the input text and the slider value are written
// through the WithoutNotify setters; use those for similar state in a new control.
void DeclareControls(ComponentRegistry& registry) {
  auto button = registry.Declare<Button>("Button");
  DeclareSelectable(button);

  // With this false, a click on the toggle that is on does nothing. Only clicks are held back:
  // setting `isOn` to false still turns that toggle off.
  registry.Declare<ToggleGroup>("ToggleGroup")
      .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
  auto toggle = registry.Declare<Toggle>("Toggle");
  DeclareSelectable(toggle);
  // `isOn` and `group` can be applied in either order: joining a group while on, and turning on
  // while in a group, both switch the others off. If two toggles of one group are written as on,
  // the later one stays on. The quiet setter silences only this toggle's event; the ones it
  // switches off still fire theirs.
  toggle.Reference("graphic", &Toggle::graphic)
      .Property<bool>(
          "isOn", [](const Toggle& c) { return c.IsOn(); },
          [](Toggle& c, bool v) { c.SetIsOnWithoutNotify(v); })
      .ReferenceProperty<ToggleGroup>(
          "group", [](const Toggle& c) { return c.Group(); },
          [](Toggle& c, ToggleGroup* group) { c.SetGroup(group); });

  auto input = registry.Declare<InputField>("InputField");
  DeclareSelectable(input);
  // The content type, line type and character limit are bound to public fields, so writing them
  // does not go through a setter that could look again at text already entered. Only `text` goes
  // through a setter.
  input.Reference("textComponent", &InputField::textComponent)
      .Reference("placeholder", &InputField::placeholder)
      .EnumField("contentType",
                 EnumNameTable<InputField::ContentType>{
                     {"Standard", InputField::ContentType::Standard},
                     {"IntegerNumber", InputField::ContentType::IntegerNumber},
                     {"DecimalNumber", InputField::ContentType::DecimalNumber},
                     {"Alphanumeric", InputField::ContentType::Alphanumeric},
                     {"EmailAddress", InputField::ContentType::EmailAddress},
                     {"Password", InputField::ContentType::Password}},
                 &InputField::contentType)
      .EnumField(
          "lineType",
          EnumNameTable<InputField::LineType>{{"SingleLine", InputField::LineType::SingleLine},
                                              {"MultiLine", InputField::LineType::MultiLine}},
          &InputField::lineType)
      .Field("characterLimit", &InputField::characterLimit)
      .Property<std::string>(
          "text", [](const InputField& c) { return c.GetText(); },
          [](InputField& c, const std::string& v) { c.SetTextWithoutNotify(v); });

  auto slider = registry.Declare<Slider>("Slider");
  DeclareSelectable(slider);
  // `value` alone goes through a getter and setter; the other properties, the range included, are
  // bound to the slider's members directly.
  slider.Reference("fillRect", &Slider::fillRect)
      .Reference("handleRect", &Slider::handleRect)
      .EnumField("direction",
                 EnumNameTable<Slider::Direction>{{"LeftToRight", Slider::Direction::LeftToRight},
                                                  {"RightToLeft", Slider::Direction::RightToLeft},
                                                  {"BottomToTop", Slider::Direction::BottomToTop},
                                                  {"TopToBottom", Slider::Direction::TopToBottom}},
                 &Slider::direction)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Property<float>(
          "value", [](const Slider& c) { return c.GetValue(); },
          [](Slider& c, float v) { c.SetValueWithoutNotify(v); });

  auto scroll = registry.Declare<ScrollRect>("ScrollRect");
  DeclareScroll(scroll);
  // Templates call the recycling list `ListView`. It takes the full set of scroll properties
  // before its own.
  auto list = registry.Declare<RecyclingListView>("ListView");
  DeclareScroll(list);
  // `row` is a prefab and not a plain value: it is handed to RegisterTemplate, and no getter is
  // declared to read it back.
  list.Accessors("spacing", &RecyclingListView::GetSpacing, &RecyclingListView::SetSpacing)
      .Accessors("paddingStart", &RecyclingListView::GetPaddingStart,
                 &RecyclingListView::SetPaddingStart)
      .Accessors("paddingEnd", &RecyclingListView::GetPaddingEnd, &RecyclingListView::SetPaddingEnd)
      .TemplateSetter(
          "row", [](RecyclingListView& c, const engine::Prefab& row) { c.RegisterTemplate(row); });
}

void DeclareLayout(ComponentRegistry& registry) {
  // Both line groups get the same properties, so a template can change between `VerticalLayout`
  // and `HorizontalLayout` and leave the rest as it is.
  auto vertical = registry.Declare<VerticalLayoutGroup>("VerticalLayout");
  DeclareLine(vertical);
  auto horizontal = registry.Declare<HorizontalLayoutGroup>("HorizontalLayout");
  DeclareLine(horizontal);
  auto grid = registry.Declare<GridLayoutGroup>("GridLayout");
  DeclareLayoutGroup(grid);
  // The child control and force expand properties come from DeclareLine, which the grid does not
  // use, so they are not declared for a grid.
  grid.Accessors("cellSize", &GridLayoutGroup::GetCellSize, &GridLayoutGroup::SetCellSize)
      .Accessors("spacing", &GridLayoutGroup::GetSpacing, &GridLayoutGroup::SetSpacing)
      .EnumAccessors("constraint",
                     EnumNameTable<GridLayoutGroup::Constraint>{
                         {"Flexible", GridLayoutGroup::Constraint::Flexible},
                         {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                         {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}},
                     &GridLayoutGroup::GetConstraint, &GridLayoutGroup::SetConstraint)
      .Accessors("constraintCount", &GridLayoutGroup::GetConstraintCount,
                 &GridLayoutGroup::SetConstraintCount);

  // Each property goes through a setter and not to a field, so the element's own code runs on
  // every write.
  registry.Declare<LayoutElement>("LayoutElement")
      .Accessors("ignoreLayout", &LayoutElement::GetIgnoreLayout, &LayoutElement::SetIgnoreLayout)
      .Accessors("minWidth", &LayoutElement::GetMinWidth, &LayoutElement::SetMinWidth)
      .Accessors("minHeight", &LayoutElement::GetMinHeight, &LayoutElement::SetMinHeight)
      .Accessors("preferredWidth", &LayoutElement::GetPreferredWidth,
                 &LayoutElement::SetPreferredWidth)
      .Accessors("preferredHeight", &LayoutElement::GetPreferredHeight,
                 &LayoutElement::SetPreferredHeight)
      .Accessors("flexibleWidth", &LayoutElement::GetFlexibleWidth,
                 &LayoutElement::SetFlexibleWidth)
      .Accessors("flexibleHeight", &LayoutElement::GetFlexibleHeight,
                 &LayoutElement::SetFlexibleHeight);
  // One table serves both axes, so they accept the same names. It is a local, so the declaration
  // must take what it needs from it before this function returns.
  const EnumNameTable<ContentSizeFitter::FitMode> fits = {
      {"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
      {"MinSize", ContentSizeFitter::FitMode::MinSize},
      {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}};
  registry.Declare<ContentSizeFitter>("ContentSizeFitter")
      .EnumAccessors("horizontalFit", fits, &ContentSizeFitter::GetHorizontalFit,
                     &ContentSizeFitter::SetHorizontalFit)
      .EnumAccessors("verticalFit", fits, &ContentSizeFitter::GetVerticalFit,
                     &ContentSizeFitter::SetVerticalFit);
}

// Gathers the components that are not graphics, controls or layout. They share no helper, so each
// lists its properties in full.
void DeclareGroups(ComponentRegistry& registry) {
  registry.Declare<CanvasGroup>("CanvasGroup")
      .Property<float>(
          "alpha", [](const CanvasGroup& c) { return c.GetAlpha(); },
          [](CanvasGroup& c, float v) { c.SetAlpha(v); })
      .Accessors("interactable", &CanvasGroup::IsInteractable, &CanvasGroup::SetInteractable)
      .Accessors("blocksRaycasts", &CanvasGroup::GetBlocksRaycasts, &CanvasGroup::SetBlocksRaycasts)
      .Accessors("ignoreParentGroups", &CanvasGroup::GetIgnoreParentGroups,
                 &CanvasGroup::SetIgnoreParentGroups);
  registry.Declare<Mask>("Mask").Accessors("showMaskGraphic", &Mask::GetShowMaskGraphic,
                                           &Mask::SetShowMaskGraphic);
  // Camera and ParticleEffect are bound by public field, so a write to them runs no setter, unlike
  // the canvas, mask and canvas group around them.
  registry.Declare<Camera>("Camera").Field("zoom", &Camera::zoom).Field("offset", &Camera::offset);
  registry.Declare<ParticleEffect>("ParticleEffect")
      .Field("duration", &ParticleEffect::duration)
      .Field("loop", &ParticleEffect::loop)
      .Field("playOnAwake", &ParticleEffect::playOnAwake);
  // `worldCamera` points to a separate Camera component. It sits behind a getter and setter, so it
  // uses ReferenceProperty, like a toggle's group, where Reference takes a field.
  registry.Declare<Canvas>("Canvas")
      .Accessors("sortingOrder", &Canvas::GetSortingOrder, &Canvas::SetSortingOrder)
      .Accessors("referenceResolution", &Canvas::GetReferenceResolution,
                 &Canvas::SetReferenceResolution)
      .Accessors("matchWidthOrHeight", &Canvas::GetMatchWidthOrHeight,
                 &Canvas::SetMatchWidthOrHeight)
      .EnumAccessors(
          "renderMode",
          EnumNameTable<RenderMode>{{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                    {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera}},
          &Canvas::GetRenderMode, &Canvas::SetRenderMode)
      .ReferenceProperty<Camera>(
          "worldCamera", [](const Canvas& c) { return c.GetWorldCamera(); },
          [](Canvas& c, Camera* camera) { c.SetWorldCamera(camera); });
}

}  // namespace

// The entry point for filling a registry. Nothing is remembered between calls, so each registry
// needs its own. A component added to the toolkit must be declared in one of these functions or
// here, or this call will not register it.
void DeclareToolkitComponents(ComponentRegistry& registry) {
  DeclareImages(registry);
  DeclareControls(registry);
  DeclareLayout(registry);
  DeclareGroups(registry);
  // AnimatorStateReader supplies the finished property for the states, so their parsing is changed
  // there; the two remaining properties are plain fields.
  registry.Declare<Animator>("Animator")
      .Custom(AnimatorStateReader::StatesProperty())
      .Field("speed", &Animator::speed)
      .Field("unscaledTime", &Animator::unscaledTime);
}

}  // namespace ui
