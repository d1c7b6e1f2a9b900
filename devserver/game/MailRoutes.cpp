/*
 * Serves the mailbox of the signed-in player; a request that matches no mail route returns nullopt
 * so that another route group can try it. Read and TakeOut load mails, change their flags and
 * write them back through MailStore. TakeOut also pays the rewards, and relies on the request's
 * transaction to keep the flags and the player's balance in step.
 */
#include "devserver/game/MailRoutes.h"

#include <algorithm>

#include "devserver/game/ApiError.h"

namespace devserver::game {

namespace {
constexpr int64_t kMaxPage = 100;
}

std::optional<Json> MailRoutes::Handle(GameContext& ctx, const RequestView& r) {
  if (r.Is("GET", {"mails"}))
    return List(ctx, r);
  if (r.Is("POST", {"mails", "reads"}))
    return Read(ctx, r);
  if (r.Is("POST", {"mails", "takeouts"}))
    return TakeOut(ctx, r);
  if (r.Is("DELETE", {"mails"}))
    return Delete(ctx, r);
  return std::nullopt;
}

Json MailRoutes::MailSchema(GameContext& ctx, const Mail& m) {
  Json out = Json::object();
  out["_id"] = m.id;
  out["sender"] = m.sender;
  out["type"] = m.type;
  out["title"] = m.title;
  out["context"] = m.context;
  out["metadatas"] = m.metadatas;
  out["createdAt"] = m.createdAtMs;
  // Stored rewards are bare id and amount pairs; the reply carries catalogue records built from
  // them.
  out["exchangedItems"] = ctx.ItemsOf(m.rewards);
  out["isTakeOut"] = m.isTakeOut;
  out["isRead"] = m.isRead;
  return out;
}

Json MailRoutes::List(GameContext& ctx, const RequestView& r) {
  const Player self = ctx.Self();
  const int64_t limit = r.QueryInt("limit", 50);
  const int64_t offset = r.QueryInt("offset", 0);
  if (limit < 1 || limit > kMaxPage || offset < 0)
    throw ApiError(400, "limit or offset out of range");
  MailStore store(ctx.Db());
  Json mails = Json::array();
  for (const auto& m : store.List(self.uid, limit, offset))
    mails.push_back(MailSchema(ctx, m));
  // The count covers the whole mailbox, not the page: with 120 mails, limit 50 and offset 100
  // return 20 mails and a count of 120.
  return {{"count", store.Count(self.uid)}, {"limit", limit}, {"offset", offset}, {"mails", mails}};
}

Json MailRoutes::Read(GameContext& ctx, const RequestView& r) {
  const auto ids = RequestView::TextArrayMember(r.Body(), "ids");
  const Player self = ctx.Self();
  MailStore store(ctx.Db());
  Json marked = Json::array();
  for (const auto& id : ids) {
    // The lookup includes the uid, so unknown ids and other players' mails are skipped, and the
    // reply names only the ids that were marked.
    auto mail = store.Find(self.uid, id);
    if (!mail)
      continue;
    // SetFlags writes both flags, so the mail is loaded first to carry its isTakeOut value through
    // unchanged.
    mail->isRead = true;
    store.SetFlags(*mail);
    marked.push_back(id);
  }
  return {{"ids", marked}};
}

Json MailRoutes::TakeOut(GameContext& ctx, const RequestView& r) {
  const Json body = r.Body();
  const bool all = RequestView::BoolMember(body, "isTakeAll");
  // With isTakeAll set, ids is not read and may be absent.
  const auto ids = all ? std::vector<std::string>() : RequestView::TextArrayMember(body, "ids");
  Player self = ctx.Self();
  MailStore store(ctx.Db());
  // These are copies loaded before any flag is written. Two copies of one mail would both look
  // untaken and pay twice, so ids are checked for repeats below.
  std::vector<Mail> chosen;
  if (all) {
    chosen = store.List(self.uid, INT64_MAX, 0);
  } else {
    for (const auto& id : ids) {
      // An id named twice in one request is one claim.
      const bool named =
          std::any_of(chosen.begin(), chosen.end(), [&](const Mail& m) { return m.id == id; });
      if (named)
        continue;
      if (auto mail = store.Find(self.uid, id))
        chosen.push_back(*mail);
    }
  }
  Json taken = Json::array();
  Json rewards = Json::array();
  for (auto& mail : chosen) {
    if (mail.type != 1 || mail.isTakeOut)
      continue;  // a reward is taken out once
    mail.isTakeOut = true;
    // Taking a reward counts as reading it, which also lets Delete remove the mail.
    mail.isRead = true;
    store.SetFlags(mail);
    taken.push_back(mail.id);
    for (const auto& reward : mail.rewards)
      rewards.push_back(reward);
  }
  // One grant for all mails merges equal items into one final balance. It changes coins, energy
  // and shields only in self, so the save must follow.
  const ItemGrant grant = ctx.Grant(self, rewards);
  ctx.Players().Save(self);
  return {{"takeoutIds", taken},
          {"exchangedItems", grant.exchangedItems},
          {"changeItems", grant.changeItems}};
}

Json MailRoutes::Delete(GameContext& ctx, const RequestView& r) {
  const std::string type = RequestView::TextMember(r.Body(), "type");
  if (type != "notification" && type != "reward")
    throw ApiError(400, "type must be notification or reward");
  const Player self = ctx.Self();
  // The check above leaves only two values, so anything but reward is a notification here.
  MailStore(ctx.Db()).DeleteRead(self.uid, type == "reward" ? 1 : 0);
  return Json::object();
}

}  // namespace devserver::game
