#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/SystemInfoSchema.h"

namespace game {

class GameDataContext;

// The server's system parameters by id; every answer also refreshes what
// GameUtility::FetchSystemParam reads.
class SystemParameters {
 public:
  explicit SystemParameters(GameDataContext& context) : m_context(context) {}

  // Absent before the first RequestSystemInfo.
  const std::optional<std::map<int32_t, int32_t>>& ClientSystemParameters() const {
    return _clientSystemParameters;
  }
  void RequestSystemInfo(bool isBatch);

 private:
  void OnRequestSystemInfo(std::optional<SystemInfoSchema> info, NetworkErrorMessage message);

  GameDataContext& m_context;
  std::optional<std::map<int32_t, int32_t>> _clientSystemParameters;
};

}  // namespace game
