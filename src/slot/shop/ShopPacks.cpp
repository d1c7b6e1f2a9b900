/*
 * Looks up shop offers in the two purchase tables and turns them into the texts, pictures and
 * times shown around a pack. A product number joins the tables: a shop row names it, and it is
 * also the 1-based position of the product's row. Nothing is cached here, so a lookup reads the
 * tables active at that moment and comes back empty or null when they are absent. Times are whole
 * seconds floored from milliseconds, and the countdown's memory of the last second belongs to its
 * caller.
 */
#include "src/slot/shop/ShopPacks.h"

#include "platform/engine/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/IAP_product.h"
#include "src/framework/Product_in_shop.h"
#include "src/framework/SpriteLoader.h"
#include "src/network/GameDataContext.h"
#include "src/network/GameDataModule.h"
#include "src/network/PlayerDataController.h"
#include "src/network/schemas/ItemSchema.h"

namespace game {

namespace {

constexpr int32_t kCoinItem = 1;
constexpr int32_t kSpinItem = 2;

std::pair<int32_t, int32_t> ProductRange(ShopPacks::Kind kind) {
  return kind == ShopPacks::Kind::Spin
             ? std::pair{1, ShopPacks::PACKS_PER_KIND}
             : std::pair{ShopPacks::PACKS_PER_KIND + 1, 2 * ShopPacks::PACKS_PER_KIND};
}

std::string ItemIcon(int32_t itemId) {
  const GameDataModule* data = GameCore::GameData();
  const auto item = data ? data->GetItem(itemId) : nullptr;
  return item ? item->icon : std::string();
}

// C++ division cuts toward zero, so a negative value with a remainder needs one less: -1500 / 1000
// gives -1, and the floor is -2. This holds for a positive divisor.
int64_t FloorDiv(int64_t value, int64_t divisor) {
  const int64_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

std::vector<ShopPacks::Row> ShopPacks::ValidRows(Kind kind) {
  const DataTableModule* tables = DataTableModule::Active();
  const auto* shop = tables ? tables->GetDataTable<Product_in_shop>() : nullptr;
  if (shop == nullptr)
    return {};
  const int32_t level = PlayerDataController::NowLevel();
  const auto [first, last] = ProductRange(kind);
  return shop
      ->GetDataRows([&](const Product_in_shop& row) {
        // The city range is half open: a row from 1 with exit 5 applies at levels 1 to 4, so a row
        // starting at 5 can follow it without both matching. The product range includes both ends.
        return row.FromCityId() <= level && level < row.ExitCityId() && row.ProductId() >= first &&
               row.ProductId() <= last;
      })
      .value_or(std::vector<Row>{});
}

ShopPacks::Product ShopPacks::ProductAt(int32_t productId) {
  const DataTableModule* tables = DataTableModule::Active();
  const auto* products = tables ? tables->GetDataTable<IAP_product>() : nullptr;
  if (products == nullptr)
    return nullptr;
  const std::vector<Product> rows = products->GetAllRows();
  // Zero and negative numbers must be refused before the cast, where productId - 1 would wrap to a
  // huge index.
  if (productId < 1 || productId > static_cast<int32_t>(rows.size())) {
    engine::Log::Warning("shop: no product row at position " + std::to_string(productId));
    return nullptr;
  }
  return rows[static_cast<size_t>(productId - 1)];
}

ShopPacks::Row ShopPacks::FirstRowOf(int32_t productId) {
  const DataTableModule* tables = DataTableModule::Active();
  const auto* shop = tables ? tables->GetDataTable<Product_in_shop>() : nullptr;
  if (shop == nullptr)
    return nullptr;
  return shop->GetDataRow(
      [productId](const Product_in_shop& row) { return row.ProductId() == productId; });
}

int64_t ShopPacks::EndTimeSec(const IAP_product& offer) {
  // The duration counts seconds and is scaled to the milliseconds of the creation time. Flooring
  // comes after the sum: created at 1,999 ms with a duration of 10, the offer ends at second 11.
  return FloorDiv(PlayerDataController::AccountCreateTime() + offer.PromoteDuration() * 1000, 1000);
}

int64_t ShopPacks::DeviceNowSec() {
  return FloorDiv(GameDataContext::DeviceNowMs(), 1000);
}

std::string ShopPacks::Amount(Kind kind, const Product_in_shop& row) {
  return kind == Kind::Spin ? Extension::ToKMB(row.SpinAmount())
                            : Extension::ToKMB(row.CoinAmount());
}

std::string ShopPacks::SuccessText(Kind kind, const std::string& amount) {
  const char* key = kind == Kind::Spin ? "^text_iap_purchase_spin_completed"
                                       : "^text_iap_purchase_coin_completed";
  return Extension::Format(Extension::Translate(key), {amount});
}

std::optional<ShopPacks::Contents> ShopPacks::OfferContents(const IAP_product& offer) {
  const Row row = FirstRowOf(offer.Id());
  if (!row) {
    engine::Log::Warning("shop: no shop row for product " + std::to_string(offer.Id()));
    return std::nullopt;
  }
  Contents contents;
  // Icons and amounts are matched by position, coins at 0 and spins at 1, so a change of order has
  // to be made in both lists.
  contents.icons = {ItemIcon(kCoinItem), ItemIcon(kSpinItem)};
  contents.amounts = {Extension::Format("x {0}", {Extension::InStandard(row->CoinAmount())}),
                      Extension::Format("x {0}", {Extension::InStandard(row->SpinAmount())})};
  contents.successText = SuccessText(Kind::Coin, Extension::ToKMB(row->CoinAmount())) + "\n" +
                         SuccessText(Kind::Spin, Extension::ToKMB(row->SpinAmount()));
  return contents;
}

void ShopPacks::ShowPicture(ui::Image* image, const std::string& address) {
  SpriteLoader* sprites = GameCore::SpriteLoader();
  if (image == nullptr || sprites == nullptr || address.empty())
    return;
  // The image is passed as the callback's owner as well as captured, because the raw pointer is
  // good only while the image lives.
  sprites->TryGetSprite(address, {*image, [image](std::shared_ptr<const render::Sprite> sprite) {
                                    GameUtility::SetImage(image, std::move(sprite));
                                  }});
}

void ShopPacks::TickCountdown(int64_t now, int64_t end, int64_t& lastSecondTime,
                              ui::TextLabel* label) {
  // At end 100, second 99 writes one second left and 100 writes zero; from 101 on the label is
  // left alone. Further calls within the same second also stop here.
  if (end - now < 0 || now == lastSecondTime)
    return;
  lastSecondTime = now;
  if (label != nullptr)
    label->SetText(Extension::ToTime(end - now, false, false));
}

}  // namespace game
