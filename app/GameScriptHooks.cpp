/*
 * Supplies the facts a scripted run checks the game against: the address and token of the test
 * controls, the signed-in account and the player's balances. A balance pairs the number the player
 * data holds with the number read back from its place on the screen, when it is there to read.
 * PlayScript's wait-balances then compares both with the server's record, found by the JSON
 * pointer in the same entry. Nothing is kept between calls, so files and labels are read anew.
 */
#include "app/GameScriptHooks.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/settings/Settings.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiFind.h"
#include "src/network/PlayerDataController.h"

namespace app {

namespace {

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// On the screen: a paused bar is slid off it and no longer follows the balances.
bool OnScreen(engine::GameObject& object, const render::Vector2& screen) {
  const auto corners = ui::RectOf(object).GetWorldCorners();
  const render::Vector2 centre = (corners[0] + corners[2]) * 0.5f;
  return centre.x >= 0 && centre.y >= 0 && centre.x < screen.x && centre.y < screen.y;
}

// The label's amount while it is on the screen.
std::optional<int64_t> Shown(const std::string& path, const render::Vector2& screen) {
  engine::GameObject* object = ui::Find(path);
  const ui::TextLabel* label = object ? object->GetComponent<ui::TextLabel>() : nullptr;
  // An empty result means there is nothing to compare. It differs from -1, which stands for a
  // label that is there but shows no number.
  if (label == nullptr || !OnScreen(*object, screen))
    return std::nullopt;
  return GameScriptHooks::ShownAmount(label->GetText());
}

std::optional<int64_t> ShownShields(const render::Vector2& screen) {
  engine::GameObject* row = ui::Find("TopUIPanel/Shields");
  if (row == nullptr || !OnScreen(*row, screen))
    return std::nullopt;
  // The row has no amount to parse: the count is the number of its active children, so three
  // active out of five gives 3.
  int64_t shown = 0;
  for (size_t i = 0; i < row->ChildCount(); ++i)
    shown += row->GetChild(i).ActiveSelf() ? 1 : 0;
  return shown;
}

}  // namespace

PlayScript::AdminListener GameScriptHooks::AdminListener(
    const settings::Settings& settings, std::shared_ptr<net::Transport> transport) {
  PlayScript::AdminListener admin;
  admin.baseUrl = settings.GetString("admin.baseUrl");
  const std::string tokenFile = settings.GetString("admin.tokenFile");
  if (admin.baseUrl.empty() || tokenFile.empty())
    return admin;
  // Reading one word drops the line end after the token, which would otherwise go into the
  // Authorization header.
  std::istringstream token(ReadFile(tokenFile));
  token >> admin.token;
  // A null transport is how PlayScript learns that there are no test controls. The listener gets a
  // plain pointer, so the caller must keep the transport alive while the script runs.
  if (!admin.token.empty())
    admin.transport = transport.get();
  return admin;
}

std::string GameScriptHooks::AccountId(const std::filesystem::path& dataDir) {
  // Parsed without exceptions: a missing or broken file gives a discarded value, which is not an
  // object and so ends as an empty id.
  const nlohmann::json session =
      nlohmann::json::parse(ReadFile(dataDir / "identity-session.json"), nullptr, false);
  if (!session.is_object() || !session.contains("account") || !session["account"].is_object())
    return {};
  return session["account"].value("uid", "");
}

std::vector<PlayScript::Balance> GameScriptHooks::Balances(const render::Vector2& screen) {
  using game::PlayerDataController;
  const int64_t coins = PlayerDataController::CoinCount();
  const int64_t energy = PlayerDataController::EnergyCount();
  return {{"coins", "/coinCount", coins, Shown("TopUIPanel/Coins/Amount", screen)},
          {"coins on the slot", "/coinCount", coins, Shown("TopNav/Coins/Amount", screen)},
          {"energy", "/energyCount", energy, Shown("TopUIPanel/SecondRow/Energy/Amount", screen)},
          {"energy on the slot", "/energyCount", energy, Shown("TopNav/Energy/Count", screen)},
          {"shields", "/shieldCount", PlayerDataController::ShieldCount(), ShownShields(screen)},
          {"stars", "/starCount", PlayerDataController::StarCount(),
           Shown("TopUIPanel/SecondRow/Stars/Amount", screen)},
          {"city level", "/city/cityLevel", PlayerDataController::NowLevel(), std::nullopt}};
}

int64_t GameScriptHooks::ShownAmount(const std::string& text) {
  std::string digits;
  for (size_t i = 0; i < text.size(); ++i) {
    // A comma inside the text is dropped, while one at either end stays and makes the parse fail:
    // ",500" gives -1.
    const bool grouping = text[i] == ',' && i > 0 && i + 1 < text.size();
    if (!grouping)
      digits += text[i];
  }
  int64_t amount = -1;
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, amount);
  // The whole text has to be used up: "12K" stops at the K and gives -1, as does a number too
  // large for 64 bits.
  return ec == std::errc() && ptr == end && !digits.empty() ? amount : -1;
}

}  // namespace app
