/*
 * Supplies the game's tunable rules as one JSON tree and builds item descriptions from it. The
 * tree starts from the defaults compiled in below, and game-rules.json in the data directory may
 * then replace whole top-level sections. The file is read once, during construction, so a later
 * edit takes effect only when a new GameConfig is built. Item then looks up names and icons in the
 * merged tree, which means that overridden items show up there as well.
 */
#include "devserver/game/GameConfig.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace devserver::game {

namespace {

// This text must stay strict JSON, without comments or trailing commas: the compiler doesn't check
// it, and a slip shows only when Defaults parses it. Rewards, pointItem and needItem refer to
// items by number, so a new number needs an entry under "items", or Item gives it a blank name and
// icon. The spinWeights add up to 100, as do the weights of each wheel and each card, so in a
// proportional draw a weight reads as a percentage: Attack at 7 is 7%. Keep that sum when shifting
// odds, or the reading is lost.
constexpr const char* kDefaults = R"json({
  "systemParameters": {"IAPEnable": 1, "MultiCityEnable": 1, "FriendEnable": 1, "ExtraStepInTutorial": 0},
  "newPlayer": {"coins": 1000000, "energy": 50, "shields": 0, "icon": "pop_portrait_01", "tutorialLand": 3},
  "energy": {"cap": 50, "step": 5, "intervalMs": 3600000, "win": 10},
  "playerName": {"minLength": 4, "maxLength": 12},
  "maxShields": 3,
  "maxMultiplySpin": 100,
  "spinWeights": {"Raid": 6, "Coin": 4, "CoinBag": 2, "Energy": 5, "Attack": 7, "Defense": 6,
                  "OneCoin": 22, "TwoCoin": 12, "OneCoinBag": 14, "TwoCoinBag": 7, "None": 15},
  "raid": {"digPercent": 4, "emptyDigWeight": 1, "fullDigWeight": 5, "victimMinCoins": 50000},
  "computerPlayers": {"count": 8, "coins": 400000},
  "items": {
    "1": {"name": "Coin", "icon": "item_coin"},
    "2": {"name": "Energy", "icon": "item_energy"},
    "3": {"name": "Shield", "icon": "item_shield"},
    "4": {"name": "Star", "icon": "item_star"},
    "101": {"name": "^item_spins_made", "icon": "item_spin_count"},
    "102": {"name": "^item_attacks_made", "icon": "item_attack_count"},
    "103": {"name": "^item_raids_made", "icon": "item_raid_count"},
    "104": {"name": "^item_houses_built", "icon": "item_build_count"},
    "105": {"name": "^item_cities_completed", "icon": "item_city_count"},
    "201": {"name": "^item_wheel_free", "icon": "item_wheel_free"},
    "202": {"name": "^item_wheel_gold", "icon": "item_wheel_gold"},
    "203": {"name": "^item_wheel_ruby", "icon": "item_wheel_ruby"},
    "204": {"name": "^item_wheel_diamond", "icon": "item_wheel_diamond"},
    "211": {"name": "^item_scratch_free", "icon": "item_scratch_free"},
    "212": {"name": "^item_scratch_silver", "icon": "item_scratch_silver"},
    "213": {"name": "^item_scratch_gold", "icon": "item_scratch_gold"}
  },
  "daily": {
    "days": [
      {"icon": "daily_coin_s", "items": [{"id": 1, "amount": 50000}]},
      {"icon": "daily_energy_s", "items": [{"id": 2, "amount": 10}]},
      {"icon": "daily_coin_m", "items": [{"id": 1, "amount": 100000}]},
      {"icon": "daily_energy_m", "items": [{"id": 2, "amount": 20}]},
      {"icon": "daily_coin_l", "items": [{"id": 1, "amount": 200000}]},
      {"icon": "daily_shield", "items": [{"id": 3, "amount": 1}]},
      {"icon": "daily_chest", "items": [{"id": 1, "amount": 500000}, {"id": 2, "amount": 50}]}
    ],
    "targets": [
      {"icon": "gift_small", "targetCount": 3, "items": [{"id": 2, "amount": 15}]},
      {"icon": "gift_medium", "targetCount": 7, "items": [{"id": 1, "amount": 300000}]},
      {"icon": "gift_large", "targetCount": 15, "items": [{"id": 2, "amount": 60}]},
      {"icon": "gift_huge", "targetCount": 30, "items": [{"id": 1, "amount": 2000000}, {"id": 2, "amount": 100}]}
    ]
  },
  "achievements": [
    {"id": 1, "titleImage": "ach_title_spin", "name": "^ach_spin_100", "icon": "ach_spin", "popupContent": "^ach_spin_100_done",
     "needItem": 101, "amount": 100, "items": [{"id": 1, "amount": 100000}]},
    {"id": 2, "titleImage": "ach_title_spin", "name": "^ach_spin_1000", "icon": "ach_spin", "popupContent": "^ach_spin_1000_done",
     "needItem": 101, "amount": 1000, "items": [{"id": 2, "amount": 100}]},
    {"id": 3, "titleImage": "ach_title_attack", "name": "^ach_attack_10", "icon": "ach_attack", "popupContent": "^ach_attack_10_done",
     "needItem": 102, "amount": 10, "items": [{"id": 1, "amount": 200000}]},
    {"id": 4, "titleImage": "ach_title_raid", "name": "^ach_raid_10", "icon": "ach_raid", "popupContent": "^ach_raid_10_done",
     "needItem": 103, "amount": 10, "items": [{"id": 1, "amount": 200000}]},
    {"id": 5, "titleImage": "ach_title_build", "name": "^ach_build_20", "icon": "ach_build", "popupContent": "^ach_build_20_done",
     "needItem": 104, "amount": 20, "items": [{"id": 2, "amount": 30}]},
    {"id": 6, "titleImage": "ach_title_city", "name": "^ach_city_3", "icon": "ach_city", "popupContent": "^ach_city_3_done",
     "needItem": 105, "amount": 3, "items": [{"id": 1, "amount": 1000000}, {"id": 3, "amount": 3}]}
  ],
  "welcomeMails": [
    {"type": 0, "title": "^mail_welcome_title", "context": "^mail_welcome_text", "metadatas": [], "items": []},
    {"type": 1, "title": "^mail_gift_title", "context": "^mail_gift_text", "metadatas": [],
     "items": [{"id": 2, "amount": 20}, {"id": 1, "amount": 100000}]}
  ],
  "mailSender": {"name": "^mail_sender_team", "icon": "pop_portrait_01"},
  "events": {
    "runMs": 604800000, "prepareMs": 3600000, "claimMs": 259200000,
    "wheel": {
      "entryIcon": "event_wheel_entry", "entryRewardIcon": "event_wheel_reward",
      "info": {"bgImage": "event_wheel_bg", "titleImage": "event_wheel_title"},
      "bgImage": "event_wheel_board_bg", "popupbgImage": "event_wheel_popup_bg", "titleImage": "event_title_wheel",
      "everySpinCount": 10,
      "games": [
        {"id": 1, "iapProduct": "", "points": 1, "pointItem": 201, "wheel": {"id": 1, "style": "free", "slots": [
          {"item": 1, "amount": 20000, "weight": 25}, {"item": 2, "amount": 5, "weight": 20},
          {"item": 1, "amount": 50000, "weight": 15}, {"item": 3, "amount": 1, "weight": 10},
          {"item": 1, "amount": 100000, "weight": 10}, {"item": 2, "amount": 15, "weight": 10},
          {"item": 1, "amount": 250000, "weight": 7}, {"item": 2, "amount": 50, "weight": 3}]}},
        {"id": 2, "iapProduct": "vellum.cask.app.activity.wheel.1", "points": 2, "pointItem": 202, "wheel": {"id": 2, "style": "gold", "slots": [
          {"item": 1, "amount": 200000, "weight": 25}, {"item": 2, "amount": 30, "weight": 20},
          {"item": 1, "amount": 400000, "weight": 15}, {"item": 3, "amount": 2, "weight": 10},
          {"item": 1, "amount": 800000, "weight": 10}, {"item": 2, "amount": 80, "weight": 10},
          {"item": 1, "amount": 1500000, "weight": 7}, {"item": 2, "amount": 200, "weight": 3}]}},
        {"id": 3, "iapProduct": "vellum.cask.app.activity.wheel.2", "points": 4, "pointItem": 203, "wheel": {"id": 3, "style": "ruby", "slots": [
          {"item": 1, "amount": 500000, "weight": 25}, {"item": 2, "amount": 60, "weight": 20},
          {"item": 1, "amount": 1000000, "weight": 15}, {"item": 3, "amount": 3, "weight": 10},
          {"item": 1, "amount": 2000000, "weight": 10}, {"item": 2, "amount": 150, "weight": 10},
          {"item": 1, "amount": 4000000, "weight": 7}, {"item": 2, "amount": 400, "weight": 3}]}},
        {"id": 4, "iapProduct": "vellum.cask.app.activity.wheel.3", "points": 8, "pointItem": 204, "wheel": {"id": 4, "style": "diamond", "slots": [
          {"item": 1, "amount": 1000000, "weight": 25}, {"item": 2, "amount": 120, "weight": 20},
          {"item": 1, "amount": 2500000, "weight": 15}, {"item": 3, "amount": 3, "weight": 10},
          {"item": 1, "amount": 5000000, "weight": 10}, {"item": 2, "amount": 300, "weight": 10},
          {"item": 1, "amount": 10000000, "weight": 7}, {"item": 2, "amount": 1000, "weight": 3}]}}
      ],
      "rankRewards": [
        {"rankStart": 1, "rankEnd": 1, "items": [{"id": 1, "amount": 10000000}, {"id": 2, "amount": 500}]},
        {"rankStart": 2, "rankEnd": 3, "items": [{"id": 1, "amount": 5000000}, {"id": 2, "amount": 250}]},
        {"rankStart": 4, "rankEnd": 10, "items": [{"id": 1, "amount": 2000000}, {"id": 2, "amount": 100}]},
        {"rankStart": 11, "rankEnd": 50, "items": [{"id": 1, "amount": 500000}, {"id": 2, "amount": 30}]}
      ]
    },
    "scratchLottery": {
      "entryIcon": "event_scratch_entry", "entryRewardIcon": "event_scratch_reward",
      "info": {"bgImage": "event_scratch_bg", "titleImage": "event_scratch_title"},
      "bgImage": "event_scratch_board_bg", "popupbgImage": "event_scratch_popup_bg", "titleImage": "event_scratch_board_title",
      "everySpinCount": 0,
      "games": [
        {"id": 1, "iapProduct": "", "freeEveryMinutes": 240, "points": 1, "pointItem": 211, "card": {
          "frameImage": "scratch_frame_free", "backgroundImage": "scratch_bg_free", "coverImage": "scratch_cover_free",
          "icons": ["scratch_cherry", "scratch_bell", "scratch_clover", "scratch_star", "scratch_crown", "scratch_diamond"],
          "positions": 9,
          "wins": [
            {"id": 1, "icon": "scratch_cherry", "displayAmount": 3, "item": 1, "amount": 20000, "weight": 40},
            {"id": 2, "icon": "scratch_bell", "displayAmount": 3, "item": 2, "amount": 10, "weight": 25},
            {"id": 3, "icon": "scratch_clover", "displayAmount": 3, "item": 1, "amount": 80000, "weight": 20},
            {"id": 4, "icon": "scratch_star", "displayAmount": 3, "item": 3, "amount": 1, "weight": 10},
            {"id": 5, "icon": "scratch_crown", "displayAmount": 3, "item": 1, "amount": 300000, "weight": 5}]}},
        {"id": 2, "iapProduct": "vellum.cask.app.activity.scratch.1", "points": 3, "pointItem": 212, "card": {
          "frameImage": "scratch_frame_silver", "backgroundImage": "scratch_bg_silver", "coverImage": "scratch_cover_silver",
          "icons": ["scratch_cherry", "scratch_bell", "scratch_clover", "scratch_star", "scratch_crown", "scratch_diamond"],
          "positions": 9,
          "wins": [
            {"id": 1, "icon": "scratch_bell", "displayAmount": 3, "item": 2, "amount": 60, "weight": 40},
            {"id": 2, "icon": "scratch_clover", "displayAmount": 3, "item": 1, "amount": 600000, "weight": 30},
            {"id": 3, "icon": "scratch_crown", "displayAmount": 3, "item": 1, "amount": 1500000, "weight": 20},
            {"id": 4, "icon": "scratch_diamond", "displayAmount": 3, "item": 2, "amount": 250, "weight": 10}]}},
        {"id": 3, "iapProduct": "vellum.cask.app.activity.scratch.2", "points": 6, "pointItem": 213, "card": {
          "frameImage": "scratch_frame_gold", "backgroundImage": "scratch_bg_gold", "coverImage": "scratch_cover_gold",
          "icons": ["scratch_cherry", "scratch_bell", "scratch_clover", "scratch_star", "scratch_crown", "scratch_diamond"],
          "positions": 9,
          "wins": [
            {"id": 1, "icon": "scratch_clover", "displayAmount": 3, "item": 1, "amount": 2000000, "weight": 40},
            {"id": 2, "icon": "scratch_star", "displayAmount": 3, "item": 2, "amount": 200, "weight": 30},
            {"id": 3, "icon": "scratch_crown", "displayAmount": 3, "item": 1, "amount": 5000000, "weight": 20},
            {"id": 4, "icon": "scratch_diamond", "displayAmount": 3, "item": 2, "amount": 800, "weight": 10}]}}
      ],
      "rankRewards": [
        {"rankStart": 1, "rankEnd": 3, "items": [{"id": 1, "amount": 5000000}]},
        {"rankStart": 4, "rankEnd": 20, "items": [{"id": 1, "amount": 1000000}]}
      ]
    }
  }
})json";

}  // namespace

// Parses the text afresh on each call, so the caller owns the tree and can change it without
// touching the defaults. Invalid JSON in the text would throw a parse error here, and the
// constructor would pass it on.
Json GameConfig::Defaults() {
  return Json::parse(kDefaults);
}

// The defaults go in first, so sections the file doesn't mention keep their built-in values. The
// parentheses around Defaults() matter: with braces, some compilers would take it as a one-element
// list and wrap the tree in an array, and lookups by key would then fail.
GameConfig::GameConfig(const std::string& dataDir) : m_root(Defaults()) {
  // The constructor doesn't create the directory. GameApi builds its config before the step that
  // creates it, so on a first start the directory may not exist yet, which ends up the same as
  // having no file.
  std::ifstream in(dataDir + "/game-rules.json");
  // The file is optional: if it can't be opened, the defaults stand alone and no error is raised.
  if (!in)
    return;
  std::stringstream text;
  text << in.rdbuf();
  // With false as the last argument, a syntax error gives a discarded value and no exception. Such
  // a value is not an object, so the one check below catches broken text, an empty file, and valid
  // JSON of another kind, such as a list.
  Json overrides = Json::parse(text.str(), nullptr, false);
  // A file that exists but can't be used stops construction, and with it that of GameApi, so the
  // server doesn't quietly run on defaults while someone believes their rules are active. A file
  // holding just {} passes and changes nothing.
  if (!overrides.is_object())
    throw std::runtime_error("game-rules.json is not a JSON object");
  // Sections are replaced, not merged. {"maxShields": 5} changes that one number, but {"energy":
  // {"cap": 80}} leaves an energy section with cap alone, and step, intervalMs and win are gone.
  // An override therefore has to repeat every field of its section that should survive; the same
  // goes for "items" and "events". Keys unknown to the defaults are added as they are, and types
  // aren't checked here.
  for (auto& [key, value] : overrides.items())
    m_root[key] = value;
}

// Joins an item's number and amount with its display data. Item(2, 15) under the defaults gives id
// 2, name "Energy", icon "item_energy" and amount 15. An unknown number isn't an error: Item(999,
// 1) keeps its id and amount but has an empty name and icon. The amount is copied unchecked, so
// zero and negative values pass through.
Json GameConfig::Item(int id, int64_t amount) const {
  const Json& items = m_root.at("items");
  // JSON object keys are strings, so the number 101 has to be looked up as "101".
  const std::string key = std::to_string(id);
  Json item = Json::object();
  item["id"] = id;
  // contains() has to come first, because operator[] on a const Json object must not be given a
  // missing key. The value() call then covers an entry that exists but has no name. Names starting
  // with ^ are passed on unchanged.
  item["name"] = items.contains(key) ? items[key].value("name", "") : "";
  item["icon"] = items.contains(key) ? items[key].value("icon", "") : "";
  item["amount"] = amount;
  return item;
}

}  // namespace devserver::game
