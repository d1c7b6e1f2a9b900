#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/render/Sprite.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "src/framework/Enums.h"
#include "src/framework/EventArgs.h"
#include "src/framework/StyledText.h"
#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/GetAttackListSchema.h"
#include "src/network/schemas/PlayerSchema.h"
#include "src/network/schemas/RaidSchema.h"
#include "src/network/schemas/SlotSchema.h"
#include "src/slot/RowData.h"
#include "src/slot/SlotReels.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

class FriendCityController;
class SpinButton;

// The three-reel slot machine of the slot page. A spin costs energy, asks the server for
// the result, stops the reels left to right on the result's symbols, shows and pays the
// outcome and ends with the server's balances.
class SlotController : public engine::Component {
 public:
  // The spin result; the server sends it as its number.
  enum class SlotCondition : int32_t {
    Raid = 0,
    Coin = 1,
    CoinBag = 2,
    Energy = 3,
    Attack = 4,
    Defense = 5,
    OneCoin = 6,
    TwoCoin = 7,
    OneCoinBag = 8,
    TwoCoinBag = 9,
    None = 10,
  };
  // A reel symbol; every symbol object on a reel is named by its value's name.
  enum class SlotItem : int32_t {
    Coin = 0,
    CoinBag = 1,
    Raid = 2,
    Energy = 3,
    Attack = 4,
    Defense = 5
  };

  // The name of a result: the value's name, or the number as decimal text for a value that
  // names no result.
  static std::string SlotConditionName(int32_t spinId);
  static std::string_view SlotItemName(SlotItem item);

  SlotController();
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  bool IsSpining = false;
  std::function<void(bool)> CheckIsSpiningAction;
  engine::Ref<game::SpinButton> SpinButton;
  bool _isActive = false;

  void Init();
  void Pause();
  void Resuem();
  bool SetupCanSpin() const;
  void SetSlotCondition(const std::string& result) { _slotCondition = result; }
  void SetupSpecificSpin(const std::string& condition) { _specificCondition = condition; }
  void SetupAttackType(int32_t attackType) { _tutorialType = attackType; }

  const std::string& CurrentSlotCondition() const { return _slotCondition; }
  int32_t MultiplySpin = 1;

  // Scene values.
  engine::Ref<StyledText> _ENInfoText;
  engine::Ref<StyledText> _JPInfoText;
  engine::Ref<ui::Image> _infoImage;
  std::shared_ptr<const render::Sprite> _attackSprite;
  std::shared_ptr<const render::Sprite> _raidSprtie;
  std::shared_ptr<const render::Sprite> _energySprtie;
  std::shared_ptr<const render::Sprite> _defenseSprite;
  std::string _attackSpriteKey = "slot_attack";
  std::string _raidSpriteKey = "slot_raid";
  std::string _energySpriteKey = "slot_energy";
  std::string _defenseSpriteKey = "slot_defense";
  std::array<engine::Ref<ui::RectTransform>, 3> _shieldsTransform;
  engine::Ref<engine::GameObject> _coinParticle;
  engine::Ref<engine::GameObject> _coinParticle2;
  engine::Ref<engine::GameObject> _coinParticle3;
  // Templates cannot name curves; an empty curve would hold the result text at scale 0.
  tween::AnimationCurve m_infoTextDisplayCurve = tween::AnimationCurve::EaseInOut(0, 0, 1, 1);

  // The reels (their own component).
  engine::Ref<SlotReels> _slotReels;

 protected:
  void OnDestroy() override;

 private:
  void Spin();
  std::string SetSlotResult();
  std::string SetupRandomList(std::vector<int32_t>& randomIndexList);
  void OnRequestSpinCallback(std::optional<SlotSchema> schema, NetworkErrorMessage message);
  void OnSpinFailureConfirmed();
  engine::Task<void> SetupItemsResult();
  engine::Task<void> SetupCoins(int32_t style);
  engine::Task<void> SetupDefenseResult();
  engine::Task<void> SetupEnergyResult();
  engine::Task<void> SetupAttackResult();
  engine::Task<void> SetupRaidResult();
  // The last step of an item show's sequence.
  using ShrinkStep = std::function<void(tween::Sequence&, ui::Image&)>;
  engine::Task<void> PlayItemShow(std::shared_ptr<const render::Sprite> sprite, int32_t waitMs,
                                  ShrinkStep shrink);
  engine::Task<void> PayCoins();
  // The fade to black, the target's city made ready on the friends tab, the fade back.
  engine::Task<void> GoToFriendCity();
  engine::Task<void> HandOffBehindBlack(std::shared_ptr<bool> isFinish);
  // The target page for this attack or raid, none after a failed request.
  std::optional<Enums::InteractFriendCityType> PageToOpen(bool raid) const;
  // The hand-off, then the page, waited on until the player has left it.
  engine::Task<void> PlayTargetPage(bool raid);
  void SendSlotResultEvent(SlotCondition condition, bool isPlayer);
  void DisableSwipeOnClosedPopups(const EventArgs& args);
  engine::Task<void> ResetValue(RowData* rowData);
  void OnRowStopped(RowData& rowData);
  engine::Task<void> RequestRouletteGames();
  void OnRceivedRouletteGames(const EventArgs& args);
  void OnRequestAttackListCallback(std::optional<GetAttackListSchema> schema,
                                   NetworkErrorMessage message);
  void OnRequestRaidCallback(std::optional<RaidSchema> schema, NetworkErrorMessage message);
  void OnPlayerDataFailed();
  void OnEnergyChanged(int32_t newEnergy);
  void ShowInfoText(bool entering);
  void LoadItemSprites();

  std::array<RowData*, 3> Rows();

  std::string _slotCondition;
  std::string _specificCondition;
  int32_t _tutorialType = 0;
  std::vector<int32_t> _randomIndexList;
  bool _isReceiveSlotResult = false;
  bool _isReceiveSlotResultFail = false;
  bool _isReceivePlayerData = false;
  bool _isReceivePlayerDataFail = false;
  // The attack list or raid failed and its alert waits for the player.
  bool _targetRequestFailed = false;
  std::optional<PlayerSchema> _playerSchema;
  engine::Ref<FriendCityController> _friendCityController;
  bool _requestingRouletteGames = false;
  // Each prize-wheel pass holds its own number; a newer pass ends the older one.
  uint64_t _roulettePass = 0;
  bool _rouletteRequestOutstanding = false;
  engine::Ref<StyledText> _infoText;
  std::optional<tween::Sequence> _infoTextAnimation;
  bool _initialised = false;
  // From the start of a spin until its end has run (before an auto run's next spin).
  bool _spinRunning = false;
};

}  // namespace game
