#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "src/network/BattleHistoryRecord.h"
#include "src/network/schemas/BattleSchema.h"

namespace game {

// The pages of battle reports against the player, newest page last. The caller reads each
// page (NetworkModule::RequestBattleReports(RequestedPage, ...)) and hands a received one to
// AddRecords.
class BattleHistory {
 public:
  using RecordList = std::vector<BattleHistoryRecord>;

  // A new list at every InitBattleHistoryData; absent before the first.
  const std::shared_ptr<RecordList>& BattleHistoryRecords() const { return m_records; }
  bool AllReportsReceived() const { return m_allReportsReceived; }
  int32_t RequestedPage() const { return m_requestedPage; }

  void InitBattleHistoryData();
  void AddRecords(const std::vector<BattleSchema>& reports);
  // An absent page means the end, as an empty one does.
  void AddRecords(const std::vector<BattleSchema>* reports);

  // The row of one report, or none for a report that is not listed.
  static std::optional<BattleHistoryRecord> RecordOf(const BattleSchema& report);

 private:
  std::shared_ptr<RecordList> m_records;
  bool m_allReportsReceived = false;
  int32_t m_requestedPage = 0;
};

}  // namespace game
