# The game-data model: GameDataModule's parts, one file pair each, in qm_network.
target_sources(qm_network PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AchievementCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ActivityData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DailyLoginData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameDataContext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameDataSceneHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ItemData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MailCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouletteGameData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScratchLotteryCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StarterOffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemParameters.cpp)
target_sources(qm_network PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AttackTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BattleHistory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FriendLists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouletteLeaderboard.cpp)
