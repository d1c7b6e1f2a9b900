/*
 * Callers reach the component through a static instance slot and change the count by a gain, a
 * cost or an outright set, which all meet in one private store step. Screens subscribe through
 * Observe, with or without an owner.
 */
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/FirstInstance.h"
#include "platform/engine/Ref.h"
#include "src/network/BalanceNotice.h"

namespace game {

// Changes the shield count held by PlayerDataController (0 to 3) and tells the screens (new).
class ShieldManager : public engine::Component {
 public:
  using Notice = BalanceNotice<int32_t>;

  static ShieldManager* Instance() { return s_instance.Get(); }

  // The amount is simply added, so a negative one lowers the count, just as a negative Cost raises
  // it.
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

  static engine::FirstInstance<ShieldManager> s_instance;
  Notice onAmountChanged;
};

}  // namespace game
