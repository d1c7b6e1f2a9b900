#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/FirstInstance.h"
#include "platform/engine/Ref.h"
#include "src/network/BalanceNotice.h"

namespace game {

// Changes the energy (spins) held by PlayerDataController and tells the screens (old, new).
// A cost that leaves no energy outside the tutorial is reported to analytics.
class EnergyManager : public engine::Component {
 public:
  using Notice = BalanceNotice<int32_t, int32_t>;

  static EnergyManager* Instance() { return s_instance.Get(); }

  void Get(int32_t amount);
  void Set(int32_t amount);
  void Cost(int32_t amount);
  void Observe(Notice::Listener listener) { onAmountChanged.Add(std::move(listener)); }
  void Observe(Notice::Listener listener, const engine::Owner& owner) {
    onAmountChanged.Add(std::move(listener), owner);
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Store(int64_t balance);
  void LogEnergyReachedZero();

  static engine::FirstInstance<EnergyManager> s_instance;
  int32_t _lastCount = 0;
  Notice onAmountChanged;
  std::vector<std::string> keyParms;
  std::vector<std::string> valueParms;
};

}  // namespace game
