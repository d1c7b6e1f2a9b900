#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "src/city/BuildHouseData.h"
#include "src/city/BuildHouseDataLoader.h"
#include "src/city/CityControllerBase.h"
#include "src/framework/Enums.h"
#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/PlayerSchema.h"

namespace game {

class BuildListPopup;

// The view of one of the player's own cities. In the current city every build, upgrade or
// repair step is paid and shown at once and sent to the server, whose reply is authoritative:
// only the server completes a city. Past cities show every house complete.
class MyCityController : public CityControllerBase {
 public:
  static constexpr const char* kUpgrade = "Upgrade";
  static constexpr const char* kFix = "Fix";

  MyCityController();

  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  bool IsInit = false;
  engine::Ref<engine::GameObject> _landButtonTransform;  // may be unset
  engine::Ref<ui::Button> _landGroup;
  engine::Ref<engine::GameObject> _fixGroup;
  engine::Ref<BuildListPopup> BuildListPopupScript;
  engine::Ref<ui::Button> _buildListButton;
  engine::Ref<engine::GameObject> _buildHintObj;
  engine::Ref<ui::TextLabel> _buildHintCountText;
  engine::Ref<ui::Button> GoMapButton;
  std::function<void()> FinishCity;
  std::optional<BuildHouseDataLoader> _houseDataLoader;
  std::vector<BuildHouseData> _buildHouseDatas;  // entry i for land i
  bool _isBuildOpen = false;
  int64_t _lastCoinCount = -1;
  std::vector<std::string> _keyParms;
  std::vector<std::string> _valueParms;

  void Initialize(std::string cityIndex) override;
  void SetupLand(int index, bool isLocal, bool isStart);
  void SetupBuildList(int index);
  void SelectLand(int index, bool forceOpen);
  void CloseLandButton();
  void BuildListAction(int index, const std::string& actionType);
  void HouseLevelUp(int index, int64_t cost);
  void UpdateLand(int index) { SetupLand(index, true, false); }
  void RemoveHousePriceList(int index);
  void OnReceivedData(std::optional<PlayerSchema> schema, NetworkErrorMessage message);
  void EnableBuildListPopup();
  void OnFinishCity();
  void ResetBuildList();
  void SetupCoinNotEnoughPopup();
  void SendBuildEvent(int index);
  void SendCoinNotEnoughEvent();
  bool CheckFirstBuild() const;
  void SetupBuildHintUI();

  bool IsCurrentCity() const;
  // The price of the next step on the land as it stands now: build or upgrade at full price,
  // a repair at half; none at level 4 or outside the lands.
  std::optional<int64_t> StepPrice(int landIndex) const;
  static int64_t RepairPrice(int32_t price);
  // Shows of steps still playing.
  int RunningShows() const;

 protected:
  void OnHouseSpriteArrived(size_t index) override;

 private:
  struct PendingStep {
    uint64_t serial = 0;
    int64_t cost = 0;
    uint64_t appliedAtSend = 0;  // replies applied when the step was sent
    bool givenBack = false;
  };

  Land* LandAt(int index) const;
  BuildHouseData* EntryAt(int index);
  const BuildHouseData* EntryAt(int index) const;
  void SetupPastCity();
  void SetupCurrentCity();
  void MoveFunctionGroup(Land& land);
  void WireStepButton(ui::Button* button, int landIndex);
  void DrawFinishedHouse(Land& land, int landIndex, const BuildHouseData* entry);
  void DrawUnfinishedHouse(Land& land, int landIndex, const BuildHouseData* entry);
  void PlayShow(int index, bool wasFinished);
  void SendBuild(int index, int64_t cost);
  void OnBuildReply(const PendingStep& step, std::optional<PlayerSchema> schema,
                    NetworkErrorMessage message);
  void GiveBackFailedStep(const std::shared_ptr<PendingStep>& step);
  void RedrawLands();
  void ReadBackServerCity();
  void AnnounceCompletion(const PlayerSchema& schema);
  // The first city asks for a rating before its congratulation; a prompt that cannot open
  // must not hold the city back, so the congratulation then opens at once.
  static engine::Task<void> RateThenCongratulate(engine::Ref<MyCityController> self,
                                                 std::string text);
  void Congratulate(const std::string& text);
  void SpawnEffect(const std::shared_ptr<const engine::Prefab>& prefab, Land& land, float seconds,
                   tween::Sequence& show, float at);
  void Play(Enums::AudioClip clip) const;
  void ShowStarCount() const;

  uint64_t m_lastSerial = 0;     // of the newest build request sent
  uint64_t m_appliedSerial = 0;  // of the newest reply applied
  uint64_t m_appliedCount = 0;   // replies applied so far
  std::vector<tween::Tween> m_shows;
};

}  // namespace game
