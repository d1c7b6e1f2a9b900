/*
 * Builds the game-data model: chooses the host, wraps the services in one context and hands that
 * context to the parts that need it.
 */
#include "src/network/GameDataModule.h"

#include <utility>

#include "src/network/GameDataSceneHost.h"

namespace game {

namespace {

GameDataContext::Services ServicesOf(const GameDataModule::Options& options, GameDataHost* host) {
  return {options.network, options.events, options.time, host};
}

// A given host stays shared with its other owners.
std::shared_ptr<GameDataHost> HostOrScene(std::shared_ptr<GameDataHost> host) {
  return host ? std::move(host) : std::make_shared<GameDataSceneHost>();
}

}  // namespace

GameDataModule::GameDataModule() : GameDataModule(Options{}) {}

// Members initialise in the order the class declares them: m_context keeps a raw pointer taken
// from m_host, and later parts take m_activities and m_items by reference.
GameDataModule::GameDataModule(Options options)
    : m_host(HostOrScene(std::move(options.host))),
      m_context(ServicesOf(options, m_host.get())),
      m_items(m_context),
      m_systemParameters(m_context),
      m_activities(m_context),
      m_roulette(m_context, m_activities),
      m_leaderboard(m_context, m_activities, m_items),
      m_scratchLottery(m_context, m_activities),
      m_friends(m_context),
      m_mails(m_context, m_items),
      m_dailyLogin(m_context, m_items),
      m_achievements(m_context, m_items),
      m_attackTarget(m_context) {}

GameDataModule::~GameDataModule() = default;

}  // namespace game
