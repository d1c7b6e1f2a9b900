/*
 * Draws a modal login page in code and reports one answer through a callback. Open builds the page
 * and stops the game's clock; a user button or the cancel button then leads through Choose or
 * Cancel to Answer, which restarts the clock, destroys the page and calls back. OnDestroy restarts
 * the clock when the page goes without an answer, and m_answered keeps the two endings from both
 * acting.
 */
#include "src/startup/SocialLoginChooser.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace game {

namespace {

constexpr render::Color kShade{0.0f, 0.0f, 0.0f, 0.75f};
constexpr render::Color kUserColor{0.23f, 0.35f, 0.6f, 1.0f};
constexpr render::Color kCancelColor{0.55f, 0.25f, 0.25f, 1.0f};
constexpr float kRowHeight = 48.0f;
constexpr float kFirstRowY = 200.0f;

ui::TextLabel& Caption(engine::GameObject& parent, const std::string& text, float fontSize) {
  auto& label = ui::CreateUiObject(parent, "Label").AddComponent<ui::TextLabel>();
  ui::RectOf(label.GetGameObject()).Stretch();
  label.SetText(text);
  label.SetFontSize(fontSize);
  label.SetAlignment(ui::TextAlignment::Center);
  // The caption covers its whole parent, so it must let taps through to the button beneath.
  label.SetRaycastTarget(false);
  return label;
}

ui::Button& RowButton(engine::GameObject& parent, const std::string& name, float y,
                      render::Color color, const std::string& text) {
  engine::GameObject& object = ui::CreateUiObject(parent, name);
  ui::RectTransform& rect = ui::RectOf(object);
  rect.SetAnchoredPosition({0, y});
  // The button is 8 shorter than the row, 40 against 48, which leaves a gap between neighbours.
  rect.SetSizeDelta({260, kRowHeight - 8});
  auto& image = object.AddComponent<ui::Image>();
  image.SetColor(color);
  auto& button = object.AddComponent<ui::Button>();
  button.targetGraphic = &image;
  Caption(object, text, 20.0f);
  return button;
}

}  // namespace

SocialLoginChooser& SocialLoginChooser::Open(engine::GameObject& parent,
                                             const std::vector<services::SocialTestUser>& users,
                                             Choice onChoice) {
  engine::GameObject& root = ui::CreateUiObject(parent, kObjectName);
  ui::RectOf(root).Stretch();
  root.SetAsLastSibling();
  auto& chooser = root.AddComponent<SocialLoginChooser>();
  chooser.m_users = users;
  chooser.m_onChoice = std::move(onChoice);
  chooser.Build();
  engine::Engine::Current().GetTime().SetTimeScale(0.0f);
  return chooser;
}

void SocialLoginChooser::Build() {
  engine::GameObject& root = GetGameObject();
  root.AddComponent<ui::Image>().SetColor(kShade);  // takes every tap meant for the game
  engine::GameObject& title = ui::CreateUiObject(root, "Title");
  ui::RectOf(title).SetAnchoredPosition({0, kFirstRowY + kRowHeight});
  ui::RectOf(title).SetSizeDelta({300, kRowHeight});
  Caption(title, "Log in", 24.0f);
  float y = kFirstRowY;
  for (const services::SocialTestUser& user : m_users) {
    // The handler keeps its own copy of the id and so does not depend on the loop variable.
    const std::string id = user.id;
    RowButton(root, "User_" + id, y, kUserColor, user.name).onClick.Add([this, id] { Choose(id); });
    y -= kRowHeight;
  }
  // The cancel button sits an extra half row below the list: two users stand at 200 and 152, y
  // ends at 104 and the button goes to 80.
  RowButton(root, "Cancel", y - kRowHeight / 2, kCancelColor, "Cancel").onClick.Add([this] {
    Cancel();
  });
}

void SocialLoginChooser::Choose(const std::string& userId) {
  Answer(userId);
}

void SocialLoginChooser::Cancel() {
  Answer(std::nullopt);
}

void SocialLoginChooser::Answer(std::optional<std::string> userId) {
  // A second tap finds the answer already given and is ignored.
  if (m_answered)
    return;
  m_answered = true;
  engine::Engine::Current().GetTime().SetTimeScale(1.0f);
  // The callback is moved out before the page that owns it is destroyed, and runs last, when the
  // clock is already going and it may open something new.
  Choice onChoice = std::move(m_onChoice);
  engine::Destroy(&GetGameObject());
  if (onChoice)
    onChoice(std::move(userId));
}

// A page that goes without an answer (its scene unloaded) still gives the clock back.
void SocialLoginChooser::OnDestroy() {
  if (!m_answered)
    engine::Engine::Current().GetTime().SetTimeScale(1.0f);
  m_answered = true;
}

}  // namespace game
