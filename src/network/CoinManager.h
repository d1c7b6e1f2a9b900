#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/FirstInstance.h"
#include "platform/engine/Ref.h"
#include "src/network/BalanceNotice.h"

namespace game {

// Changes the coin balance held by PlayerDataController and tells the screens (old, new).
class CoinManager : public engine::Component {
 public:
  using Notice = BalanceNotice<int64_t, int64_t>;

  // The first live manager; a later one destroys its own object.
  static CoinManager* Instance() { return s_instance.Get(); }

  void Get(int64_t amount);
  void Set(int64_t amount);
  void Cost(int64_t amount);
  void Observe(Notice::Listener listener) { onAmountChanged.Add(std::move(listener)); }
  void Observe(Notice::Listener listener, const engine::Owner& owner) {
    onAmountChanged.Add(std::move(listener), owner);
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Store(int64_t balance);

  static engine::FirstInstance<CoinManager> s_instance;
  int64_t _lastCount = 0;
  Notice onAmountChanged;
};

}  // namespace game
