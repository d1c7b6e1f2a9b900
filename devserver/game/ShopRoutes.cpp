/*
 * Turns a paid store purchase into game goods: the token is verified into a receipt, the receipt
 * is checked against earlier credits, and the product becomes either coins, spins and shields from
 * the offer table or one play of a running event's game. The order is recorded only after the
 * checks here that can refuse it, so a refused purchase stays uncredited and can be sent again.
 * Rewards are then applied to one loaded player, which is saved before the reply is built from it.
 */
#include "devserver/game/ShopRoutes.h"

#include <algorithm>

#include "devserver/game/ApiError.h"
#include "devserver/game/EventStore.h"
#include "devserver/game/ReceiptStore.h"

namespace devserver::game {

namespace {
// Ids up to this one take their content from the offer table; a higher id must match a game of a
// running event.
constexpr int kLastShopProduct = 13;  // spin packs 1-6, coin packs 7-12, starter offer 13
constexpr int kStarterOffer = 13;
}  // namespace

std::optional<Json> ShopRoutes::Handle(GameContext& ctx, const RequestView& r) {
  if (r.Is("POST", {"iap", "acknowledge"}))
    return Acknowledge(ctx, r);
  return std::nullopt;
}

// Credits one play to the first matching game of a running event and stops there, so a key that
// two games share still gives one play. False means that nothing was written.
bool ShopRoutes::GrantEventPlay(GameContext& ctx, const std::string& productKey) {
  EventStore events(ctx.Db());
  for (const auto& e : events.All()) {
    if (!EventStore::Running(e, ctx.NowMs()))
      continue;
    for (const auto& game : e.at("setup").at("games")) {
      if (game.value("iapProduct", "") != productKey)
        continue;
      events.AddCredit(e.at("id").get<int64_t>(), ctx.Uid(), game.at("id").get<int64_t>(), 1);
      return true;
    }
  }
  return false;
}

Json ShopRoutes::Acknowledge(GameContext& ctx, const RequestView& r) const {
  const Json body = r.Body();
  const std::string productId = RequestView::TextMember(body, "productId");
  const std::string token = RequestView::TextMember(body, "token");
  Player self = ctx.Self();
  const auto receipt = m_verifier.Verify(token);
  // The receipt's own product must equal the one in the body, or a token for one product could
  // claim the content of another.
  if (!receipt || receipt->productId != productId)
    throw ApiError(400, "the purchase token is not genuine");
  ReceiptStore receipts(ctx.Db());
  // The order id is what makes a purchase count once, so it is looked up before anything is
  // granted.
  if (receipts.Credited(receipt->orderId))
    throw ApiError(409, "this purchase was credited already");
  const IapProductRow* product = ctx.Tables().ProductByKey(productId);
  if (!product)
    throw ApiError(400, "unknown product");

  int64_t coins = 0;
  int64_t energy = 0;
  int64_t shields = 0;
  if (product->id <= kLastShopProduct) {
    // The current order is not recorded yet, so only earlier ones count: with a limitCount of 1
    // the first purchase sees 0 and passes, the second sees 1 and is refused.
    if (receipts.CountFor(self.uid, productId) >= product->limitCount)
      throw ApiError(400, "purchase limit reached");
    // The offer runs from the player's creation; what counts is when the store was paid, so
    // a purchase acknowledged only at a later start still gets what it paid for.
    if (product->id == kStarterOffer &&
        receipt->purchaseTime >= self.createdAtMs + product->promoteDuration * 1000)
      throw ApiError(400, "the offer was over when it was bought");
    // The amounts follow the city level at the time of this request, not the level at which the
    // store was paid.
    const ShopOfferRow* offer = ctx.Tables().OfferFor(product->id, self.cityLevel);
    if (!offer)
      throw ApiError(400, "the product is not offered at this city level");
    coins = offer->coins;
    energy = offer->spins;
    shields = offer->shields;
  } else if (!GrantEventPlay(ctx, productId)) {
    throw ApiError(400, "no running event sells this product");
  }
  receipts.Record(receipt->orderId, self.uid, productId, ctx.NowMs());

  Json rewards = Json::array();
  // Zero amounts are left out, so a purchase that gave an event play hands an empty list to Grant.
  if (coins)
    rewards.push_back({{"id", 1}, {"amount", coins}});
  if (energy)
    rewards.push_back({{"id", 2}, {"amount", energy}});
  if (shields)
    rewards.push_back({{"id", 3}, {"amount", shields}});
  const ItemGrant grant = ctx.Grant(self, rewards);
  ctx.Players().Save(self);
  Json items = {{"getEnergyCount", energy},
                {"getCoinCount", coins},
                {"items", grant.exchangedItems},
                {"changeItems", grant.changeItems}};
  Json purchase = {{"_id", receipt->orderId},
                   {"uid", self.uid},
                   {"packageName", ctx.Config().Root().value("packageName", "vellum.cask.app")},
                   {"productId", productId},
                   {"items", items}};
  return {{"purchase", purchase}, {"player", ctx.Schema(self)}};
}

}  // namespace devserver::game
