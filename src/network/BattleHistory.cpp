/*
 * Turns pages of server battle reports into rows of one growing list. A report becomes a row only
 * when its victim is the signed-in player and RecordOf knows its kind. A page with reports moves
 * the page number on, while an empty or absent one marks the end and leaves the number alone.
 */
#include "src/network/BattleHistory.h"

#include "src/framework/GameUtility.h"
#include "src/network/PlayerDataController.h"

namespace game {

void BattleHistory::InitBattleHistoryData() {
  // Replaced rather than cleared, so whoever still holds the earlier list keeps its rows.
  m_records = std::make_shared<RecordList>();
  m_allReportsReceived = false;
  m_requestedPage = 0;
}

std::optional<BattleHistoryRecord> BattleHistory::RecordOf(const BattleSchema& report) {
  BattleHistoryRecord record;
  if (report.interactType == "Attack") {
    record.Type = Enums::BattleRecordType::Attacked;
    record.StoleCoins = report.earnCoinCount;
  } else if (report.interactType == "Raid") {
    record.Type = Enums::BattleRecordType::Raided;
    record.StoleCoins = report.stolenCoinCount ? report.stolenCoinCount->total : 0;
    // A raid that took nothing is not listed, though an attack with 0 coins is.
    if (record.StoleCoins == 0)
      return std::nullopt;
  } else if (report.interactType == "Defended") {
    record.Type = Enums::BattleRecordType::Defended;
    record.StoleCoins = report.earnCoinCount;
  } else {
    return std::nullopt;
  }
  record.PlayerId = report.attackerId;
  if (report.attacker) {
    record.PlayerName = report.attacker->name;
    record.FacebookId = report.attacker->facebookId;
    record.PortraitId = report.attacker->iconName;
  }
  record.InteractTime = GameUtility::ParseServerDate(report.timeStamp);
  record.IsSeparateLine = false;
  return record;
}

void BattleHistory::AddRecords(const std::vector<BattleSchema>& reports) {
  AddRecords(&reports);
}

void BattleHistory::AddRecords(const std::vector<BattleSchema>* reports) {
  if (!reports || reports->empty()) {
    m_allReportsReceived = true;
    return;
  }
  if (!m_records)
    m_records = std::make_shared<RecordList>();
  const std::optional<std::string>& uid = PlayerDataController::FirebaseUID();
  for (const BattleSchema& report : *reports) {
    if (!uid || report.victimId != *uid)
      continue;
    if (auto record = RecordOf(report))
      m_records->push_back(std::move(*record));
  }
  // Counts the page even when none of its reports became a row, so the next read moves on.
  ++m_requestedPage;
}

}  // namespace game
