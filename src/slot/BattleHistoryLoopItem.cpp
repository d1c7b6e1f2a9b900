/*
 * Fills one battle report row from m_data. OnRefreshItem sets the texts, the star and the report's
 * age at once, while the portrait arrives through a callback; a request counter ties that answer
 * to the record the row shows now.
 */
#include "src/slot/BattleHistoryLoopItem.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/Extension.h"
#include "src/framework/FormatArg.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/I18N.h"
#include "src/framework/SpriteLoader.h"

namespace game {

namespace {

std::string Translate(std::string_view key, const std::string& argument) {
  const I18N* language = I18N::instance();
  // With no I18N instance the raw key is returned, so a label still shows something.
  if (language == nullptr)
    return std::string(key);
  const FormatArg arguments[] = {argument};
  return language->getValue(key, arguments);
}

const char* DescriptionKey(Enums::BattleRecordType type) {
  switch (type) {
    case Enums::BattleRecordType::Attacked:
      return "^text_has_just_attacked";
    case Enums::BattleRecordType::Raided:
      return "^text_has_just_trespassed";
    case Enums::BattleRecordType::Defended:
      return "^text_has_failed_to_attack";
  }
  // An enum variable can hold a value outside the three cases; it gets the attack text.
  return "^text_has_just_attacked";
}

}  // namespace

void BattleHistoryLoopItem::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<BattleHistoryLoopItem>("BattleHistoryLoopItem")
      .Reference("m_itemButton", &BattleHistoryLoopItem::m_itemButton)
      .Reference("m_playerPortrait", &BattleHistoryLoopItem::m_playerPortrait)
      .Reference("m_descriptionText", &BattleHistoryLoopItem::m_descriptionText)
      .Reference("m_lostCoinAmount", &BattleHistoryLoopItem::m_lostCoinAmount)
      .Reference("m_revengeText", &BattleHistoryLoopItem::m_revengeText)
      .Reference("m_starStatus", &BattleHistoryLoopItem::m_starStatus);
}

std::string BattleHistoryLoopItem::AgoText(int64_t seconds) {
  return Translate("^text_ago", Extension::ToTime(seconds, uint32_t{1}, false));
}

void BattleHistoryLoopItem::OnRefreshItem() {
  ShowPortrait();
  if (ui::TextLabel* description = m_descriptionText.Get())
    description->SetText(Translate(DescriptionKey(m_data.Type), m_data.PlayerName));
  // Rows are reused, so the coins and the star are switched on or off at every refresh, not only
  // on.
  const bool raided = m_data.Type == Enums::BattleRecordType::Raided;
  if (ui::TextLabel* coins = m_lostCoinAmount.Get()) {
    coins->SetText(Extension::InStandard(m_data.StoleCoins));
    coins->GetGameObject().SetActive(raided);
  }
  GameUtility::SetObjectActive(m_starStatus, m_data.Type == Enums::BattleRecordType::Attacked);
  // The clock gives milliseconds, InteractTime is in seconds: 1700000090000 ms against 1700000000
  // gives an age of 90 seconds.
  const int64_t now = engine::Engine::Current().GetClock().UtcNowMs() / 1000;
  if (ui::TextLabel* ago = m_revengeText.Get())
    ago->SetText(AgoText(now - m_data.InteractTime));
}

// Rows are reused for other records: only the picture of the record shown last is put in.
void BattleHistoryLoopItem::ShowPortrait() {
  // Raised before the early return, so a picture still loading for the previous record is dropped
  // even when no new load starts.
  const uint64_t request = ++m_portraitRequest;
  ui::Image* image = m_playerPortrait.Get();
  SpriteLoader* sprites = GameCore::SpriteLoader();
  if (image == nullptr || sprites == nullptr)
    return;
  // Cleared first, or the previous record's face would stay visible while the new one loads.
  image->SetSprite(nullptr);
  engine::Ref<ui::Image> target(image);
  // A "pop" text is a built-in portrait; anything else is the social picture of the
  // record's social id, whatever the text says, since other players choose it.
  std::string portrait;
  // Searching back from position 0 tests the prefix only: "pop3" matches, "mypop" does not.
  if (m_data.PortraitId.rfind("pop", 0) == 0)
    portrait = m_data.PortraitId;
  else if (m_data.FacebookId > 0)
    portrait = std::to_string(m_data.FacebookId);
  // With no "pop" text and a FacebookId of 0 or less, portrait is empty and is still passed on.
  sprites->LoadPortrait(
      portrait,
      SpriteCallBack(*this, [this, request, target](std::shared_ptr<const render::Sprite> s) {
        // If request 4 answers after request 5 was made, 4 no longer equals the counter and its
        // sprite is ignored.
        if (request == m_portraitRequest)
          GameUtility::SetImage(target.Get(), std::move(s));
      }));
}

}  // namespace game
