#pragma once
#include <cstdint>
#include <string>

#include "devserver/game/Json.h"

namespace devserver::game {

// The server's own rules data (draw weights, rewards, events): built-in defaults, optionally
// replaced member by member from "<dataDir>/game-rules.json".
class GameConfig {
 public:
  explicit GameConfig(const std::string& dataDir);

  const Json& Root() const { return m_root; }
  const Json& operator[](const char* key) const { return m_root.at(key); }
  // An `ItemSchema` record of the item catalogue.
  Json Item(int id, int64_t amount) const;
  static Json Defaults();

 private:
  Json m_root;
};

}  // namespace devserver::game
