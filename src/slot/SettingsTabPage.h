#pragma once

#include <optional>
#include <string>

#include "platform/engine/Ref.h"
#include "src/slot/TabPage.h"

namespace ui {
class Button;
class ComponentRegistry;
class Image;
}  // namespace ui

namespace game {

class AudioToggle;

// Main tab 4: the sound-effect and music switches, sharing the invitation link, the support
// mail with its ticket number and the privacy page. Every outside address is a setting.
class SettingsTabPage : public TabPage {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<AudioToggle> _SFXToggle;
  engine::Ref<AudioToggle> _BGMToggle;
  engine::Ref<ui::Button> _invitationBtn;
  engine::Ref<ui::Button> _privacyPolicyButton;
  engine::Ref<ui::Button> _contactUsButton;
  // The switches' own buttons: a tap slides the switch.
  engine::Ref<ui::Button> _SFXButton;
  engine::Ref<ui::Button> _BGMButton;

  void Init() override;
  void Resume() override;
  void Pause() override;

  void SendSupportMail();
  void OpenPrivacyPolicy();

  // The support mail of this device: the Japanese mailbox and subject on a Japanese device,
  // whatever language the game is set to. Nothing when the mailbox setting is not a plain
  // address.
  static std::optional<std::string> SupportMailAddress(int32_t ticket);
  static bool IsJapaneseDevice();
  // Hands an address to the platform's opener; false when there is none or it refused.
  static bool OpenUrl(const std::string& url);

 private:
  void BindSwitch(AudioToggle* toggle, ui::Button* button, bool music);

  bool m_hasInit = false;
};

}  // namespace game
