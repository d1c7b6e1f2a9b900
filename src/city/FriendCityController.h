#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/TextLabel.h"
#include "src/city/CityControllerBase.h"
#include "src/city/LandData.h"
#include "src/framework/Enums.h"
#include "src/framework/EventArgs.h"
#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/AttackSchema.h"

namespace game {

class FriendCityManager;

// The view of one target city and the page played on it: an attack on one house (the server
// decides whether shields block it), a raid of three digs, or a visit. The tutorial plays the
// same shows on made-up cities without the server. The page's widgets are the manager's.
class FriendCityController : public CityControllerBase {
 public:
  using InteractType = Enums::InteractFriendCityType;

  static constexpr const char* kDefended = "Defended";

  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  std::vector<LandData> _landDatas;
  SpritePtr _attackSprite;
  SpritePtr _raidSprite;
  engine::Ref<engine::GameObject> _friendCityPage;
  InteractType _initCityType = InteractType::Attack;
  int _raidCount = 0;
  int _attackLandIndex = 0;
  std::string _attackResult;

  void InteractFriendCityPage(InteractType type);
  void SetupLand();
  void ResetLand();

  // An attack or dig show is playing.
  bool IsShowRunning() const { return m_show.IsActive(); }

  static bool IsAttackType(InteractType type);
  // The label of a page button: the text of its first child.
  static ui::TextLabel* LabelOf(const ui::Button* button);
  static bool IsTutorialType(InteractType type);

  void SetActionSpriteAddresses(std::string attack, std::string raid);
  const std::string& AttackSpriteAddress() const { return m_attackSpriteAddress; }
  const std::string& RaidSpriteAddress() const { return m_raidSpriteAddress; }

 private:
  void InteractHouse(InteractType interactType, int landIndex);
  void PlayAttackShow(InteractType type, Land& land);
  void PlayDigShow(Land& land);
  void EndAttackShow(bool blocked);
  void EndDig();
  void OpenChangeFriendPanel(InteractType type);
  void OpenRevengeFriendPanel(InteractType type);
  void CloseSelectUserPanel();
  void FinishInteractFriendCity(bool isFail);
  void LeaveFriendCityPage();
  void OnRequestAttackCallback(std::optional<AttackSchema> schema, NetworkErrorMessage message);

  void OnAttackTap(int landIndex);
  void OnDigTap(int landIndex);
  void OnChangeTargetTap(InteractType type);
  void SetupTarget(InteractType type, FriendCityManager& manager);
  void SetupButtons(InteractType type, FriendCityManager& manager);
  void ShowAttackButton(Land& land, int landIndex);
  void ShowDigButton(Land& land, int landIndex);
  void HideActionButtons();
  void ShowPortrait(const std::string& portrait, bool builtin, bool both);
  bool InTutorial() const;
  Land* LandAt(int index) const;

  // The swipe stays off while the page is up, even when a dialog over it closes.
  void SubscribeSwipeOff();
  void ReclaimTutorialSteps();
  void UnsubscribeSwipeOff();
  void TurnSwipeOff(const EventArgs& args);
  void StopShows();
  void RestShowProps(FriendCityManager& manager);

  bool m_tutorialCity = false;   // the page was opened for a made-up city
  bool m_attackPending = false;  // the attack request is out
  uint64_t m_attackSerial = 0;   // of the request whose reply the page still takes
  uint64_t m_portraitGeneration = 0;
  tween::Tween m_show;  // the attack or dig show
  tween::Tween m_flip;  // the blocked attack's colour flips, beside the show
  ui::Vector2 m_shieldLeftAt;
  ui::Vector2 m_shieldRightAt;
  bool m_shieldsRemembered = false;  // the two above hold the shields' rest of a show
  std::string m_attackSpriteAddress;
  std::string m_raidSpriteAddress;
  uint64_t m_spriteGeneration = 0;
};

}  // namespace game
