/*
 * Decides whether the starter pack can be offered at this moment, giving up with null at the first
 * check that fails: tables, product row, purchase limit, time left, then a shop row for the
 * player's level. Nothing is remembered between calls, so the answer follows the profile and the
 * device clock.
 */
#include "src/network/StarterOffer.h"

#include "src/framework/DataTableModule.h"
#include "src/framework/IAP_product.h"
#include "src/framework/Product_in_shop.h"
#include "src/network/GameDataContext.h"
#include "src/network/PlayerDataController.h"

namespace game {

namespace {

bool SoldInCurrentCity(const DataTableModule& tables, int32_t productId) {
  const auto* shop = tables.GetDataTable<Product_in_shop>();
  if (!shop)
    return false;
  const int32_t level = PlayerDataController::NowLevel();
  return shop->GetDataRow([&](const Product_in_shop& row) {
    // The range is half-open: a row from 2 to 5 sells at levels 2, 3 and 4 but not at 5.
    return row.ProductId() == productId && row.FromCityId() <= level && level < row.ExitCityId();
  }) != nullptr;
}

}  // namespace

std::shared_ptr<const IAP_product> StarterOffer::GetStarterPackage() {
  const DataTableModule* tables = DataTableModule::Active();
  if (!tables)
    return nullptr;
  const auto* products = tables->GetDataTable<IAP_product>();
  if (!products)
    return nullptr;
  std::shared_ptr<const IAP_product> config = products->GetDataRow(STARTER_PRODUCT_ID);
  if (!config)
    return nullptr;
  if (PlayerDataController::StartKitPurchaseCount() >= config->LimitCount())
    return nullptr;
  // The duration is in seconds and the rest in milliseconds: 86400 adds 86400000. At exactly endMs
  // the offer is over.
  const int64_t endMs =
      PlayerDataController::AccountCreateTime() + config->PromoteDuration() * 1000;
  if (GameDataContext::DeviceNowMs() >= endMs)
    return nullptr;
  return SoldInCurrentCity(*tables, config->Id()) ? config : nullptr;
}

}  // namespace game
