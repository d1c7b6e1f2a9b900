/*
 * Draws the separator row in one of two states chosen from its record, so that the label's text
 * and colour and the line's colour change together.
 */
#include "src/slot/BattleHistoryLoopLine.h"

#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/ui/PageText.h"

namespace game {

void BattleHistoryLoopLine::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<BattleHistoryLoopLine>("BattleHistoryLoopLine")
      .Reference("m_hint", &BattleHistoryLoopLine::m_hint)
      .Reference("m_line", &BattleHistoryLoopLine::m_line)
      .Field("m_defualt", &BattleHistoryLoopLine::m_defualt)
      .Field("m_redHint", &BattleHistoryLoopLine::m_redHint);
}

void BattleHistoryLoopLine::OnRefreshItem() {
  // Here -1 is a marker, not a time: it selects the seen text and m_defualt, and any other value
  // the new text and m_redHint.
  const bool seen = m_data.InteractTime == -1;
  const render::Color color = seen ? m_defualt : m_redHint;
  if (ui::TextLabel* hint = m_hint.Get()) {
    PageText::SetKey(hint, seen ? "^text_seen" : "^text_new");
    hint->SetColor(color);
  }
  if (ui::Image* line = m_line.Get())
    line->SetColor(color);
}

}  // namespace game
