#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiMath.h"
#include "src/framework/ui/UIPageAnimator.h"

namespace ui {
class Button;
class ComponentRegistry;
class Image;
class InputField;
class RectTransform;
class TextLabel;
}  // namespace ui

namespace game {

// The dialog in which the player picks a display name and a portrait (UIPageType::
// NameChangePopup): a name field checked against the refused words and a weighted length,
// and a three-slot portrait carousel. A confirmed change is stored at once; outside the
// tutorial it is also sent to the server.
class NameChangePopup : public UIPageAnimator {
 public:
  static constexpr const char* kSocialPortrait = "fb";

  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  NameChangePopup();

  // Scene references: slots 0 left, 1 centre, 2 right.
  std::array<engine::Ref<ui::Image>, 3> m_portraitImage;
  std::array<engine::Ref<ui::RectTransform>, 3> m_moveTransform;
  engine::Ref<ui::Button> m_leftBtn;
  engine::Ref<ui::Button> m_rightBtn;
  engine::Ref<ui::InputField> m_changeNameInput;
  engine::Ref<ui::TextLabel> m_hintText;
  engine::Ref<ui::TextLabel> m_errorMessage;
  engine::Ref<ui::Button> m_confirmBtn;

  // Settings.
  int32_t m_minimumNameLength = 4;
  float m_slideDuration = 1.0f;
  float m_shakeDuration = 0.3f;

  void ShowLeft();
  void ShowRight();
  void OnTypingName(const std::string& text);
  void CheckName(const std::string& text);
  void Confirm();

  const std::vector<std::string>& DisplaySpriteName() const { return m_displaySpriteName; }
  const std::string& CurrentName() const { return m_currentName; }
  bool IsNameValid() const { return m_isNameValid; }
  bool IsSwitching() const { return m_switching; }
  // The key shown in the centre slot; empty without a carousel.
  std::string CenterKey() const;
  int32_t LeftIndex() const { return m_leftImageDisplayIndex; }
  int32_t CenterIndex() const { return m_imageDisplayIndex; }
  int32_t RightIndex() const { return m_rightImageDisplayIndex; }
  // The refused words of the Ban_string table, read at each opening.
  const std::vector<std::string>& BanWords() const { return m_banWords; }

  // The carousel's keys: "fb" first when there is a social picture, then the portraits in
  // table order, with `saved` swapped to the front so it starts in the centre.
  static std::vector<std::string> BuildDisplayList(const std::vector<std::string>& portraits,
                                                   bool hasSocialPicture, const std::string& saved);

 protected:
  void OnInit() override;
  void OnOpen(const std::any& data) override;
  void OnClose() override;
  // The tutorial's naming step needs an answer, so a tap beside the box does not close it.
  bool CanCloseFromBackground() override;

 private:
  void BuildCarousel();
  void ShowPortraits();
  void ShowPortrait(size_t slot, const std::string& key);
  void Move(int32_t step);
  void SetError(const std::string& message);
  void SetConfirmable(bool confirmable);
  void StopMoves();
  int32_t Wrap(int32_t index) const;
  static engine::Task<void> Slide(engine::Ref<NameChangePopup> self, uint64_t generation,
                                  bool towardsLeft);
  static void SendChange(const std::string& name, const std::string& icon);

  std::vector<std::string> m_displaySpriteName;
  std::vector<std::string> m_banWords;
  std::string m_currentName;
  std::string m_currentTypingName;
  int32_t m_leftImageDisplayIndex = 0;
  int32_t m_imageDisplayIndex = 0;
  int32_t m_rightImageDisplayIndex = 0;
  std::array<ui::Vector2, 3> m_defaultAnchorPos{};
  float m_defaultWidth = 0.0f;
  bool m_isNameValid = true;
  bool m_switching = false;
  uint64_t m_slideGeneration = 0;
  std::array<uint64_t, 3> m_portraitGeneration{};
  std::vector<tween::Tween> m_moves;
  tween::Tween m_shake;
};

}  // namespace game
