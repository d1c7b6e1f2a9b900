/*
 * Fills one recycled leaderboard row from the ranking record it is given and keeps a pool of
 * reward badges for it. Awake puts the template's own badge into the pool, OnRefreshItem writes
 * rank, portrait, name and score, and ShowRewards then grows the pool to the number of rewards and
 * hides the surplus. The pool and the portrait request counter outlive a single record, because
 * the same row is filled again for other players.
 */
#include "src/social/events/RouletteLeaderboard_LoopItem.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/SpriteLoader.h"
#include "src/framework/ui/ImageChanger.h"
#include "src/slot/RewardItem.h"
#include "src/social/events/RoulettePortrait.h"

namespace game {

// Binds the template's child references and the badge prefab to the fields by name, so a renamed
// field string no longer matches the template.
void RouletteLeaderboard_LoopItem::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<RouletteLeaderboard_LoopItem>("RouletteLeaderboard_LoopItem")
      .Reference("m_rankIcons", &RouletteLeaderboard_LoopItem::m_rankIcons)
      .Reference("m_rankingText", &RouletteLeaderboard_LoopItem::m_rankingText)
      .Reference("m_portrait", &RouletteLeaderboard_LoopItem::m_portrait)
      .Reference("m_name", &RouletteLeaderboard_LoopItem::m_name)
      .Reference("m_itemTemplate", &RouletteLeaderboard_LoopItem::m_itemTemplate)
      .TemplateField("m_itemPrefab", &RouletteLeaderboard_LoopItem::m_itemPrefab)
      .Reference("m_scoreText", &RouletteLeaderboard_LoopItem::m_scoreText);
}

// The template badge becomes entry 0 of the pool. Left out, it would be neither filled nor hidden
// by ShowRewards, which only walks the pool.
void RouletteLeaderboard_LoopItem::Awake() {
  if (m_rewardList.empty() && m_itemTemplate.Get() != nullptr)
    m_rewardList.emplace_back(m_itemTemplate.Get());
}

// For example, rank 0 gives "-", rank 3 gives an empty text and rank 4 gives "4".
std::string RouletteLeaderboard_LoopItem::RankText(int32_t rank) {
  if (rank <= 0)
    return "-";
  return rank >= 4 ? std::to_string(rank) : std::string();
}

void RouletteLeaderboard_LoopItem::OnRefreshItem() {
  const RouletteRanking* row = m_data.get();
  // Without a record the row keeps what it showed before. This check is also what lets ShowRewards
  // read m_data without a test of its own.
  if (row == nullptr)
    return;
  // The rank itself is the image index, not the rank minus one, and ranks of 4 and above or 0 are
  // passed on too.
  if (ImageChanger* medals = m_rankIcons.Get())
    medals->ShowImageIndex(row->Rank);
  if (ui::TextLabel* rank = m_rankingText.Get())
    rank->SetText(RankText(row->Rank));
  RoulettePortrait::Show(*this, m_portrait.Get(), *row, m_portraitRequest);
  if (ui::TextLabel* name = m_name.Get())
    name->SetText(row->PlayerName);
  if (ui::TextLabel* score = m_scoreText.Get())
    score->SetText(Extension::InStandard(row->Score));
  ShowRewards();
}

void RouletteLeaderboard_LoopItem::ShowRewards() {
  const auto& rewards = m_data->Rewards;
  // A row outside every reward band has a null list, which counts as zero rewards and so hides all
  // badges.
  const size_t count = rewards ? rewards->size() : 0;
  RewardItem* first = m_itemTemplate.Get();
  engine::GameObject* parent = first != nullptr ? first->GetGameObject().GetParent() : nullptr;
  // The pool grows and is not shrunk. A pool of one badge and a row of three rewards makes two
  // copies under the template's parent; if this row later has one reward, the two copies are only
  // switched off.
  while (m_rewardList.size() < count && parent != nullptr && m_itemPrefab.IsValid()) {
    engine::GameObject& copy = engine::Instantiate(m_itemPrefab, *parent);
    auto* badge = copy.GetComponent<RewardItem>();
    if (badge == nullptr) {
      // A prefab without a RewardItem would fail the same way on each turn, so the stray copy is
      // removed and the loop ends with the badges it has.
      engine::Destroy(copy);
      break;
    }
    m_rewardList.emplace_back(badge);
  }
  for (size_t i = 0; i < m_rewardList.size(); ++i) {
    RewardItem* badge = m_rewardList[i].Get();
    if (badge == nullptr)
      continue;
    // Both sides of the choice matter on a reused row: a badge left on from the last player would
    // show a reward this one does not get.
    const bool shown = i < count;
    if (shown) {
      const ItemSchema& item = (*rewards)[i];
      badge->SetupItem(item.icon, Extension::ToKMB(item.amount), true);
    }
    badge->GetGameObject().SetActive(shown);
  }
}

}  // namespace game
