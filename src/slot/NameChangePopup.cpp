/*
 * Lets the player choose a name and a portrait and stores both on confirmation. Each opening
 * rebuilds the portrait list and ban words, then resets the carousel to the saved portrait and the
 * field to the current name. The arrows change the display indices through Move and animate with
 * Slide, while the end of an edit runs CheckName, which decides whether Confirm may go on. Slides
 * and sprite loads finish later, so generation counters let outdated ones end without touching the
 * page. Confirm updates the local data at once and, outside the tutorial, also sends the change to
 * the server.
 */
#include "src/slot/NameChangePopup.h"

#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/WaitAwaiter.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/AudioModule.h"
#include "src/framework/Ban_string.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/EventModule.h"
#include "src/framework/FormatArg.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/I18N.h"
#include "src/framework/Portraits.h"
#include "src/framework/SpriteLoader.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/network/NetworkModule.h"
#include "src/network/PlayerDataController.h"
#include "src/slot/NameCheck.h"
#include "src/slot/TopUIPanel.h"
#include "src/tutorial/TutorialManager.h"

namespace game {

namespace {

// Without a language table the key itself is returned, so the label still shows something.
std::string Text(std::string_view key) {
  const I18N* language = I18N::instance();
  return language ? language->getValue(key) : std::string(key);
}

void PlayClick() {
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick);
}

// Binds the elements of a three-element array member under numbered names, such as
// m_portraitImage0 to m_portraitImage2. The accessors capture the index by value, since they are
// used after the loop has ended.
template <class Target>
void DeclareSlots(ui::ComponentDeclaration<NameChangePopup>& declaration, const char* name,
                  std::array<engine::Ref<Target>, 3> NameChangePopup::*member) {
  for (size_t i = 0; i < 3; ++i) {
    declaration.ReferenceProperty<Target>(
        std::string(name) + std::to_string(i),
        [member, i](const NameChangePopup& page) { return (page.*member)[i].Get(); },
        [member, i](NameChangePopup& page, Target* target) { (page.*member)[i] = target; });
  }
}

}  // namespace

void NameChangePopup::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<NameChangePopup>("NameChangePopup");
  DeclareSlots(declaration, "m_portraitImage", &NameChangePopup::m_portraitImage);
  DeclareSlots(declaration, "m_moveTransform", &NameChangePopup::m_moveTransform);
  declaration.Reference("m_leftBtn", &NameChangePopup::m_leftBtn)
      .Reference("m_rightBtn", &NameChangePopup::m_rightBtn)
      .Reference("m_changeNameInput", &NameChangePopup::m_changeNameInput)
      .Reference("m_hintText", &NameChangePopup::m_hintText)
      .Reference("m_errorMessage", &NameChangePopup::m_errorMessage)
      .Reference("m_confirmBtn", &NameChangePopup::m_confirmBtn)
      .Field("m_minimumNameLength", &NameChangePopup::m_minimumNameLength)
      .Field("m_slideDuration", &NameChangePopup::m_slideDuration)
      .Field("m_shakeDuration", &NameChangePopup::m_shakeDuration);
  PageDeclaration::Settings(declaration);
}

NameChangePopup::NameChangePopup()
    : UIPageAnimator(UIPageType::NameChangePopup, UICloseMode::Hide, UIPauseMode::Hide) {}

void NameChangePopup::OnInit() {
  // Width and anchor positions are read before a slide has moved the slots. Slide uses the width
  // as its step, and ShowPortraits returns the slots to these positions.
  if (const ui::Image* first = m_portraitImage[0].Get())
    m_defaultWidth = ui::RectOf(first->GetGameObject()).GetSize().x;
  for (size_t i = 0; i < 3; ++i) {
    if (const ui::RectTransform* slot = m_moveTransform[i].Get())
      m_defaultAnchorPos[i] = slot->GetAnchoredPosition();
  }
  if (ui::Button* left = m_leftBtn.Get())
    left->onClick.Add(this, [this] { ShowLeft(); });
  if (ui::Button* right = m_rightBtn.Get())
    right->onClick.Add(this, [this] { ShowRight(); });
  if (ui::InputField* input = m_changeNameInput.Get()) {
    input->onValueChanged.Add(this, [this](const std::string& text) { OnTypingName(text); });
    input->onEndEdit.Add(this, [this](const std::string& text) { CheckName(text); });
  }
  if (ui::Button* confirm = m_confirmBtn.Get())
    confirm->onClick.Add(this, [this] { Confirm(); });
  UIPageAnimator::OnInit();
}

void NameChangePopup::OnOpen(const std::any& data) {
  UIPageAnimator::OnOpen(data);
  m_isNameValid = true;
  m_switching = false;
  ++m_slideGeneration;  // a slide left running by the last opening ends without effect
  StopMoves();
  // Must run before the Wrap calls below, which depend on the new list's size. With five entries
  // the left index becomes 4 and the right one 1.
  BuildCarousel();
  m_currentTypingName.clear();
  const auto count = static_cast<int32_t>(m_displaySpriteName.size());
  m_imageDisplayIndex = 0;
  m_leftImageDisplayIndex = Wrap(-1);
  m_rightImageDisplayIndex = Wrap(1);
  m_currentName = PlayerDataController::Name();
  if (ui::TextLabel* hint = m_hintText.Get())
    hint->SetText(Text("^text_enter_name_hint"));
  SetError("");
  SetConfirmable(true);
  if (count == 0)
    engine::Log::Warning("NameChangePopup: no portraits; the carousel shows nothing");
  ShowPortraits();
  // Filled without notification, so that OnTypingName does not take the stored name for typed
  // text.
  if (ui::InputField* input = m_changeNameInput.Get())
    input->SetTextWithoutNotify(m_currentName);
  if (EventModule* bus = GameCore::Event())
    bus->Invoke(EventType::OpenedNameChange, EventArgs::Empty());
}

void NameChangePopup::OnClose() {
  // A Slide still waiting for its delay sees the changed number and returns, leaving the closed or
  // reopened page alone.
  ++m_slideGeneration;
  StopMoves();
  m_shake.Kill(true);
  m_switching = false;
}

bool NameChangePopup::CanCloseFromBackground() {
  return !TutorialManager::IsInTutorial();
}

std::vector<std::string> NameChangePopup::BuildDisplayList(
    const std::vector<std::string>& portraits, bool hasSocialPicture, const std::string& saved) {
  std::vector<std::string> list;
  if (hasSocialPicture)
    list.emplace_back(kSocialPortrait);
  list.insert(list.end(), portraits.begin(), portraits.end());
  // Swaps the saved portrait to the front, because an opening starts at index 0. The others are
  // not shifted: social, A, B, C with B saved becomes B, A, social, C. If the saved key is not in
  // the list, the order stays as built.
  for (size_t i = 1; i < list.size(); ++i) {
    if (list[i] == saved)
      std::swap(list[0], list[i]);
  }
  return list;
}

void NameChangePopup::BuildCarousel() {
  std::vector<std::string> portraits;
  // The words are gathered afresh for each opening; without the clear they would pile up. If no
  // tables are active, the list stays empty and CheckName gets no ban words.
  m_banWords.clear();
  if (const DataTableModule* tables = DataTableModule::Active()) {
    if (const auto* table = tables->GetDataTable<Portraits>()) {
      for (const auto& row : table->GetAllRows())
        portraits.push_back(row->IconName());
    }
    if (const auto* table = tables->GetDataTable<Ban_string>()) {
      for (const auto& row : table->GetAllRows())
        m_banWords.push_back(row->BanWord());
    }
  }
  m_displaySpriteName = BuildDisplayList(portraits, PlayerDataController::FBProfile() != nullptr,
                                         PlayerDataController::SavedProfile());
}

// Indices wrap over the entry count; without entries (a % by 0) everything stays 0.
int32_t NameChangePopup::Wrap(int32_t index) const {
  const auto count = static_cast<int32_t>(m_displaySpriteName.size());
  if (count == 0)
    return 0;
  // The remainder of a negative number is negative or zero in C++, so count is added before the
  // second %. With five entries, -1 gives -1, then 4; 6 gives 1, then 6, then 1.
  return ((index % count) + count) % count;
}

// Gives the key of the middle portrait, which Confirm stores, or an empty string when the list has
// no entries.
std::string NameChangePopup::CenterKey() const {
  if (m_displaySpriteName.empty())
    return {};
  return m_displaySpriteName[static_cast<size_t>(Wrap(m_imageDisplayIndex))];
}

void NameChangePopup::ShowPortraits() {
  // Ordered as the slots are: left, middle, right. With fewer than three entries a picture
  // repeats; two entries put the same one on both sides.
  const int32_t positions[3] = {m_leftImageDisplayIndex, m_imageDisplayIndex,
                                m_rightImageDisplayIndex};
  for (size_t slot = 0; slot < 3; ++slot) {
    const std::string key = m_displaySpriteName.empty()
                                ? std::string()
                                : m_displaySpriteName[static_cast<size_t>(Wrap(positions[slot]))];
    ShowPortrait(slot, key);
    if (ui::RectTransform* rect = m_moveTransform[slot].Get())
      rect->SetAnchoredPosition(m_defaultAnchorPos[slot]);
  }
}

void NameChangePopup::ShowPortrait(size_t slot, const std::string& key) {
  ui::Image* image = m_portraitImage[slot].Get();
  // A sprite asked for an earlier key of this slot is not put over a later one.
  const uint64_t generation = ++m_portraitGeneration[slot];
  if (image == nullptr || key.empty())
    return;
  // The social picture comes from the player data already in memory, so it is set at once and
  // needs no sprite request.
  if (key == kSocialPortrait) {
    if (const auto picture = PlayerDataController::FBProfile())
      GameUtility::SetImage(image, SpriteLoader::SpriteFromPicture(kSocialPortrait, *picture));
    return;
  }
  SpriteLoader* sprites = GameCore::SpriteLoader();
  if (sprites == nullptr)
    return;
  // The image is held by reference, since the sprite may arrive later. If slot 1 asks for A as
  // number 4 and then for B as number 5, a late A carries 4 and is dropped.
  engine::Ref<ui::Image> target(image);
  sprites->TryGetSprite(
      key, SpriteCallBack(*this, [this, slot, generation,
                                  target](std::shared_ptr<const render::Sprite> sprite) {
        if (m_portraitGeneration[slot] == generation)
          GameUtility::SetImage(target.Get(), std::move(sprite));
      }));
}

void NameChangePopup::ShowLeft() {
  Move(-1);
}

void NameChangePopup::ShowRight() {
  Move(1);
}

void NameChangePopup::Move(int32_t step) {
  // Clicks during a slide are ignored, so the indices stay one step at most ahead of the pictures
  // on show.
  if (m_switching || m_displaySpriteName.empty())
    return;
  // The index changes before the slide starts, so a Confirm during the animation already takes the
  // portrait that is sliding in.
  m_imageDisplayIndex = Wrap(m_imageDisplayIndex + step);
  m_leftImageDisplayIndex = Wrap(m_imageDisplayIndex - 1);
  m_rightImageDisplayIndex = Wrap(m_imageDisplayIndex + 1);
  Slide(engine::Ref<NameChangePopup>(this), m_slideGeneration, step < 0).Forget(*this);
  PlayClick();
}

// The strip moves one slot while the old pictures still show; then the new ones are put in
// and the slots go back to their places.
engine::Task<void> NameChangePopup::Slide(engine::Ref<NameChangePopup> self, uint64_t generation,
                                          bool towardsLeft) {
  NameChangePopup* page = self.Get();
  if (page == nullptr)
    co_return;
  // Set before the first suspension, so that a second click is turned away by Move while this
  // slide waits.
  page->m_switching = true;
  page->StopMoves();
  for (size_t i = 0; i < 3; ++i) {
    ui::RectTransform* rect = page->m_moveTransform[i].Get();
    if (rect == nullptr)
      continue;
    // Gives each slot's target in widths. For a width of 200, a left step sends the slots to 0,
    // 200 and 400, bringing the left one to the middle; a right step sends them to -400, -200 and
    // 0.
    const float slot = static_cast<float>(i) - (towardsLeft ? 0.0f : 2.0f);
    tween::Tween move =
        tween::DoAnchorPosX(*rect, page->m_defaultWidth * slot, page->m_slideDuration);
    move.SetUpdate(true).SetLink(engine::Owner(*page));
    page->m_moves.push_back(std::move(move));
  }
  // The duration is in seconds and the delay in milliseconds, so 0.3 waits about 300. Both the
  // moves and this wait are set to run in real time, which keeps them together.
  co_await engine::DelayRealtime(static_cast<double>(page->m_slideDuration) * 1000.0);
  // The page may have been destroyed during the wait, so the pointer is fetched again before use.
  page = self.Get();
  // A close or reopening in the meantime has raised the number. Going on would stop the moves of a
  // newer slide and clear its m_switching.
  if (page == nullptr || page->m_slideGeneration != generation)
    co_return;
  // The moves end before ShowPortraits resets the positions; one still running could pull a slot
  // away again.
  page->StopMoves();
  page->ShowPortraits();
  page->m_switching = false;
}

// Drops the moves where they stand; putting the slots back is left to ShowPortraits.
void NameChangePopup::StopMoves() {
  for (const tween::Tween& move : m_moves)
    move.Kill(false);
  m_moves.clear();
}

// Only records the text. The check waits for the end of the edit, so a half-typed name does not
// raise an error.
void NameChangePopup::OnTypingName(const std::string& text) {
  m_currentTypingName = text;
}

void NameChangePopup::CheckName(const std::string& text) {
  ui::InputField* input = m_changeNameInput.Get();
  const int32_t limit = input ? input->characterLimit : 0;
  const NameCheck::Result result = NameCheck::Check(text, m_banWords, m_minimumNameLength, limit);
  // On failure m_currentName keeps the last accepted name, but Confirm does not use it while this
  // flag is false.
  m_isNameValid = result.Valid();
  std::string message;
  if (result.reason == NameCheck::Reason::BanWord) {
    message = Text("^text_has_ban_word");
  } else if (result.reason == NameCheck::Reason::Length) {
    // The order matters to the translated message: the minimum length first, then the field's
    // character limit.
    const FormatArg arguments[] = {m_minimumNameLength, limit};
    const I18N* language = I18N::instance();
    message = language ? language->getValue("^text_invalid_name_message", arguments)
                       : std::string("^text_invalid_name_message");
  }
  SetError(message);
  SetConfirmable(m_isNameValid);
  if (m_isNameValid) {
    // The name returned by the check, not the raw text, is what gets stored. It is also written
    // back, so the field shows exactly what Confirm will use.
    m_currentName = result.name;
    if (input != nullptr)
      input->SetTextWithoutNotify(result.name);
  }
}

void NameChangePopup::SetError(const std::string& message) {
  if (ui::TextLabel* error = m_errorMessage.Get()) {
    error->SetText(message);
    // An empty message hides the label, which is how OnOpen and a passed check clear an earlier
    // error.
    error->GetGameObject().SetActive(!message.empty());
  }
}

void NameChangePopup::SetConfirmable(bool confirmable) {
  if (ui::Button* confirm = m_confirmBtn.Get())
    confirm->interactable = confirmable;
}

void NameChangePopup::Confirm() {
  if (!m_isNameValid) {
    if (ui::TextLabel* error = m_errorMessage.Get()) {
      // The earlier shake is finished first, so that repeated attempts do not start from a
      // half-scaled label.
      m_shake.Kill(true);
      m_shake = tween::DoShakeScale(ui::RectOf(error->GetGameObject()), m_shakeDuration,
                                    {0.0f, 0.2f}, 10, 0.0f, true);
      m_shake.SetUpdate(true);
    }
    return;
  }
  const std::string icon = CenterKey();
  // With neither name nor portrait changed, the page closes without a request or a write to the
  // player data.
  if (m_currentName == PlayerDataController::Name() &&
      icon == PlayerDataController::SavedProfile()) {
    PlayClick();
    CloseUI();
    return;
  }
  // During the tutorial the change is kept in the local player data only and no request goes out.
  if (!TutorialManager::IsInTutorial())
    SendChange(m_currentName, icon);
  // Stored without waiting for the server, and before the top panel is resumed, so that the panel
  // can read the new values.
  PlayerDataController::SetName(m_currentName);
  PlayerDataController::SetSavedProfile(icon);
  if (UIController* controller = UIController::Instance()) {
    if (TopUIPanel* top = controller->TopUIPanel())
      top->Resume();
  }
  PlayClick();
  CloseUI();
}

// The dialog has closed by the time the answer comes; a refusal or a lost request is shown,
// since the server keeps the old name until the next change (the next sign-in reads it back).
void NameChangePopup::SendChange(const std::string& name, const std::string& icon) {
  NetworkModule* network = GameCore::Network();
  if (network == nullptr)
    return;
  // The callback captures nothing from the page, so it can still report a failure after the dialog
  // has closed.
  network->RequestChangePlayerNameAndIcon(
      name, icon, [](std::optional<PlayerSchema> record, NetworkErrorMessage message) {
        // Success counts only together with a record. A success without one goes on to the warning
        // and gets the connection message, since it is not RESULT_ERROR.
        if (message == NetworkErrorMessage::Success && record)
          return;
        engine::Log::Warning("NameChangePopup: the server did not take the new name");
        // An answer that is an error is the server refusing the name; anything else is
        // the connection.
        const bool refused = message == NetworkErrorMessage::RESULT_ERROR;
        AlertPopup::Open("^text_warning!", refused ? "^text_name_refused" : "^text_check_internet",
                         "^text_yeah!", nullptr);
      });
}

}  // namespace game
