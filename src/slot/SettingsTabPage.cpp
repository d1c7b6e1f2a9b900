/*
 * Runs the settings tab: two audio switches and three buttons that lead out of the game. Init
 * hooks the buttons once, and BindSwitch gives a switch its audio source, its two pictures and its
 * tap handler. The mail and privacy buttons both end in OpenUrl, the mail one by way of a drawn
 * ticket and SupportMailAddress, which can yield nothing. Resume and Pause do nothing, so the
 * handlers stay bound while another tab is open.
 */
#include "src/slot/SettingsTabPage.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/HostedServices.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "src/framework/AudioComponent.h"
#include "src/framework/AudioModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/SpriteLoader.h"
#include "src/framework/ui/AudioToggle.h"
#include "src/slot/SupportMail.h"
#include "src/social/InvitationManager.h"

namespace game {

void SettingsTabPage::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<SettingsTabPage>("SettingsTabPage")
      .Reference("_rectTransform", &SettingsTabPage::_rectTransform)
      .Reference("_SFXToggle", &SettingsTabPage::_SFXToggle)
      .Reference("_BGMToggle", &SettingsTabPage::_BGMToggle)
      .Reference("_SFXButton", &SettingsTabPage::_SFXButton)
      .Reference("_BGMButton", &SettingsTabPage::_BGMButton)
      .Reference("_invitationBtn", &SettingsTabPage::_invitationBtn)
      .Reference("_privacyPolicyButton", &SettingsTabPage::_privacyPolicyButton)
      .Reference("_contactUsButton", &SettingsTabPage::_contactUsButton);
}

void SettingsTabPage::Init() {
  // Handlers are added with Add, so running this twice could leave two of them on one button and
  // open two mails for one tap.
  if (m_hasInit)
    return;
  m_hasInit = true;
  BindSwitch(_SFXToggle.Get(), _SFXButton.Get(), false);
  BindSwitch(_BGMToggle.Get(), _BGMButton.Get(), true);
  if (ui::Button* invite = _invitationBtn.Get())
    invite->onClick.Add(this, [] { InvitationManager::Instance().SendUrlInvitation(); });
  if (ui::Button* contact = _contactUsButton.Get())
    contact->onClick.Add(this, [this] { SendSupportMail(); });
  if (ui::Button* privacy = _privacyPolicyButton.Get())
    privacy->onClick.Add(this, [this] { OpenPrivacyPolicy(); });
}

// The switch's state lives in the switch for the whole run; leaving the page keeps it.
void SettingsTabPage::Resume() {}

void SettingsTabPage::Pause() {}

void SettingsTabPage::BindSwitch(AudioToggle* toggle, ui::Button* button, bool music) {
  if (toggle == nullptr)
    return;
  // Without an audio module or its component the toggle keeps the source it has, and the pictures
  // and the tap are still set up.
  if (const AudioModule* audio = GameCore::Audio()) {
    if (const AudioComponent* sources = audio->Component())
      toggle->audioSource = music ? sources->m_bgmAudioSource : sources->m_sfxAudioSource;
  }
  // The callbacks below may run after the toggle is gone, so they hold a Ref and look it up anew
  // instead of keeping the raw pointer.
  engine::Ref<AudioToggle> target(toggle);
  // The background shows the state once the slide ends; the pictures come from the catalogue,
  // and the one of the state shown is put up as soon as it arrives.
  if (SpriteLoader* sprites = GameCore::SpriteLoader()) {
    sprites->TryGetSprite("switch_on", {*this, [target](std::shared_ptr<const render::Sprite> s) {
                                          if (AudioToggle* t = target.Get()) {
                                            t->_onSprite = std::move(s);
                                            if (!t->IsSwitching())
                                              t->ShowState();
                                          }
                                        }});
    sprites->TryGetSprite("switch_off", {*this, [target](std::shared_ptr<const render::Sprite> s) {
                                           if (AudioToggle* t = target.Get()) {
                                             t->_offSprite = std::move(s);
                                             if (!t->IsSwitching())
                                               t->ShowState();
                                           }
                                         }});
  }
  // A switch with no button already has its source and pictures by this point; it just gets no tap
  // handler.
  if (button == nullptr)
    return;
  button->onClick.Add(this, [target] {
    AudioToggle* slide = target.Get();
    if (slide != nullptr && !slide->IsSwitching())  // a tap during a slide changes nothing
      slide->Switching();
  });
}

bool SettingsTabPage::IsJapaneseDevice() {
  return engine::Engine::Current().GetDevice().Language() == engine::SystemLanguage::Japanese;
}

std::optional<std::string> SettingsTabPage::SupportMailAddress(int32_t ticket) {
  // One language test picks both the mailbox and the subject, so the two cannot disagree. The
  // ticket goes into the subject.
  const bool japanese = IsJapaneseDevice();
  const std::string mailbox = settings::Settings::Current().GetString(
      japanese ? "app.supportMailJapanese" : "app.supportMail");
  return SupportMail::Address(mailbox, SupportMail::Subject(japanese, ticket));
}

void SettingsTabPage::SendSupportMail() {
  // A new ticket is drawn at each press, before the address is known to be usable; when the
  // setting gives no address, the ticket is dropped and nothing opens.
  const int32_t ticket = SupportMail::DrawTicket(engine::Engine::Current().GetRandom());
  const std::optional<std::string> address = SupportMailAddress(ticket);
  if (!address) {
    engine::Log::Error("SettingsTabPage: the support mailbox setting is not a plain address");
    return;
  }
  OpenUrl(*address);
}

void SettingsTabPage::OpenPrivacyPolicy() {
  OpenUrl(settings::Settings::Current().GetString("app.privacyUrl"));
}

bool SettingsTabPage::OpenUrl(const std::string& url) {
  // The opener is optional. A missing one is logged and gives false, the same value as a refusal,
  // so a caller cannot tell the two apart from the result.
  services::UrlOpener* opener = services::HostedServices::Current().urlOpener.get();
  if (opener == nullptr) {
    engine::Log::Warning("SettingsTabPage: no URL opener on this device");
    return false;
  }
  return opener->Open(url);
}

}  // namespace game
