#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/PlayScript.h"
#include "platform/net/Transport.h"

namespace settings {
class Settings;
}

namespace app {

// What a scripted run of the game gives its script beyond the screen: the devserver's test
// controls named by the settings, the signed-in account, and the player's balances as the
// game holds and shows them.
class GameScriptHooks {
 public:
  // `admin.baseUrl` and the token in the file `admin.tokenFile`; no transport when either is
  // missing or the file cannot be read (a run against a real server has none).
  static PlayScript::AdminListener AdminListener(const settings::Settings& settings,
                                                 std::shared_ptr<net::Transport> transport);
  // The account id of the identity session kept in the data directory, empty before one.
  static std::string AccountId(const std::filesystem::path& dataDir);
  // Coins, energy, shields, stars and the city level: held by the player data and, for the
  // first four, shown by the top bar and the slot page's own bar while they are on the screen.
  static std::vector<PlayScript::Balance> Balances(const render::Vector2& screen);
  // The number a balance label shows ("1,250,000" -> 1250000); -1 for any other text.
  static int64_t ShownAmount(const std::string& text);
};

}  // namespace app
