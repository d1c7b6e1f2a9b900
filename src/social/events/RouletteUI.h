#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/tween/Tween.h"
#include "src/framework/EventModule.h"
#include "src/framework/ui/UIPageAnimator.h"
#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/ChangeItemSchema.h"
#include "src/network/schemas/ItemSchema.h"
#include "src/network/schemas/RouletteSpinSchema.h"
#include "src/network/schemas/SpinItemSchema.h"
#include "src/social/events/RouletteUIData.h"

namespace ui {
class Animator;
class Button;
class CanvasGroup;
class ComponentRegistry;
class Image;
class RectTransform;
class TextLabel;
}  // namespace ui

namespace game {

class EventArgs;
class IAPProduct;
class RewardItem;
class RouletteItem;

// The prize wheel of an event (UIPageType::RouletteUI). A spin turns the wheel until both
// the minimum time has passed and the server's result has come, then onto the won sector;
// the prize shows in a popup that closes itself after 3 s, and the page asks for the event's
// next wheel (free or paid, one after another) until the last paid wheel has been played.
class RouletteUI : public UIPageAnimator {
 public:
  static constexpr float ROTATE_TIME_NORMAL = 1.5f;
  static constexpr float ROTATE_TIME_NEEDLE = 0.03f;
  static constexpr float ROTATE_TURNS = 4.0f;
  static constexpr float NEEDLE_ANGLE_PUNCH = -35.0f;
  static constexpr float NEEDLE_ANGLE_ROTATE = -30.0f;
  static constexpr int NEEDLE_VIBRATO = 15;
  static constexpr float NEEDLE_ELASTIC = 0.2f;
  static constexpr double kAutoCloseMs = 3000.0;
  static constexpr double kPopupCloseMs = 400.0;
  // The store product of the last paid wheel of a chain: after it no next wheel is asked for.
  static constexpr const char* kLastPaidWheel = "vellum.cask.app.activity.wheel.3";

  RouletteUI();
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::RectTransform> _rouletteBGRectTrans;
  engine::Ref<ui::Image> _rouletteInnerImage;
  engine::Ref<ui::Image> _rouletteOuterImage;
  engine::Ref<ui::Image> _rouletteNeedleImage;
  std::vector<std::string> _innerSprites;  // catalogue addresses, by wheel design
  std::vector<std::string> _outerSprites;
  std::vector<std::string> _needleSprites;
  engine::Ref<ui::Image> _bgImage;
  engine::Ref<ui::Image> _titleImage;
  engine::Ref<ui::TextLabel> _timerText;
  engine::Ref<ui::Button> _closeBtn;
  engine::Prefab _rouletteItemTemplate;
  engine::Ref<ui::CanvasGroup> _spinBtnGroup;
  engine::Ref<ui::Button> _freeSpinBtn;
  engine::Ref<ui::TextLabel> _freeSpinText;
  engine::Ref<IAPProduct> _IAPSpinBtn;
  engine::Ref<engine::GameObject> _resultPopup;
  engine::Ref<ui::Animator> _animator;
  engine::Ref<ui::TextLabel> _titleText;
  engine::Ref<ui::Button> _closePopuptBtn;
  engine::Ref<engine::GameObject> _itemGrid;
  engine::Ref<RewardItem> _itemTemplate;
  engine::Prefab _itemPrefab;  // further prize badges, beside the first

  // A wheel of `sectors` sectors whose result `index` ends under the needle: the final local
  // rotation of the formal spin.
  static float FinalRotation(int32_t sectors, int32_t index);
  // Whether a wheel can be drawn and turned: its sector count, its lists and its design.
  bool CanShow(const RouletteUIData& data) const;

  void InitSpinBtn();
  void ActivityTimeOut();
  void StartSpin();
  void SetupPopup(const std::vector<std::string>& itemImageKeys,
                  const std::vector<std::string>& amount, const std::string& title,
                  std::function<void()> onCloseBtnPressed);
  void SetupPopupItems(const std::vector<std::string>& itemImageKeys,
                       const std::vector<std::string>& amount);
  void ClosePopup();

  const std::shared_ptr<RouletteUIData>& RouletteData() const { return _rouletteData; }
  const std::vector<engine::Ref<RouletteItem>>& RouletteItems() const { return _rouletteItems; }
  const std::vector<engine::Ref<RewardItem>>& PopupItems() const { return _itemList; }
  float PieceAngle() const { return _pieceAngle; }
  bool HasSpin() const { return _hasSpin; }
  bool IsSpinning() const { return m_spinning; }
  bool IsPaidNotSpun() const { return m_paidNotSpun; }

 protected:
  void OnInit() override;
  void OnOpen(const std::any& data) override;
  void OnUpdate() override;
  void OnClose() override;
  void OnDestroy() override;
  bool CanCloseFromBackground() override { return !m_spinning; }

 private:
  // The won items' new amounts, applied once: when the prize's flight lands, or at the
  // latest when the popup has closed or the page goes.
  struct PendingChanges {
    std::vector<ChangeItemSchema> changes;
    bool applied = false;
    void Apply();
  };

  static engine::Task<void> StopSpin(engine::Ref<RouletteUI> self, uint64_t generation);
  static engine::Task<void> AutoClose(engine::Ref<RouletteUI> self, uint64_t generation);
  static engine::Task<void> ClosePopupSequence(engine::Ref<RouletteUI> self);
  void OnCloseClicked();
  void SetupRouletteItem();
  void SetupRouletteStyle();
  void ShowDesignSprite(ui::Image* image, const std::vector<std::string>& sprites);
  void DoFakeSpin();
  void OnFakeSpinTurn();
  void OnRequestRouletteSpin(std::optional<RouletteSpinSchema> schema, NetworkErrorMessage message);
  void OnSpinFailed();
  void ResetWheel();
  void DoFormalSpin();
  void EndSpin();
  void PayPrize();
  void OnPopupClosed();
  void AskNextRoulette();
  void EndChain();
  void OpenNewRoulette(const EventArgs& success);
  void SubscribeNewRoulette();
  void UnsubscribeNewRoulette();
  void SetSpinControls(bool interactable);
  void ShowRetrySpin();
  void StopAnimations();
  void ClearSectors();

  std::vector<engine::Ref<RouletteItem>> _rouletteItems;
  float _pieceAngle = 0.0f;
  std::shared_ptr<RouletteUIData> _rouletteData;
  SpinItemSchema _spinItemSchema;
  std::vector<ChangeItemSchema> _changeItems;
  ItemSchema _changeItemSchema;
  std::vector<engine::Ref<RewardItem>> _itemList;
  std::vector<std::function<void()>> _closeBtnEvent;
  uint64_t m_autoCloseGeneration = 0;  // a newer value withdraws the pending auto-close
  int64_t _currentRemainTime = 0;
  std::string _backgroundImageKey;
  std::string _titleImageKey;
  bool _hasSpin = false;
  bool _canStop = false;
  bool _isReceiveSpinResult = false;
  tween::Tween _rouletteTween;
  tween::Tween _needleTween;

  bool m_spinning = false;
  bool m_popupClosing = false;
  // The paid wheel was bought and acknowledged but not yet spun: a retry spins without a
  // new purchase.
  bool m_paidNotSpun = false;
  bool m_newRouletteSubscribed = false;
  uint64_t m_spinGeneration = 0;  // a reset ends the pending minimum-time wait
  std::shared_ptr<PendingChanges> m_pendingChanges;
};

}  // namespace game
