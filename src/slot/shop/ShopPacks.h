#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Image;
class TextLabel;
}  // namespace ui

namespace game {

class IAP_product;
class Product_in_shop;

// What the shop offers the player's city: the rows of the purchase tables that apply, the
// products they stand for, and the texts shown around them.
class ShopPacks {
 public:
  enum class Kind { Spin, Coin };
  using Row = std::shared_ptr<const Product_in_shop>;
  using Product = std::shared_ptr<const IAP_product>;

  // Spin packs are products 1..6, coin packs 7..12.
  static constexpr int32_t PACKS_PER_KIND = 6;

  // The shop rows of `kind` that apply at the player's city level, in table order.
  static std::vector<Row> ValidRows(Kind kind);
  // Product number p is the p-th product row; empty (and logged) beyond the table.
  static Product ProductAt(int32_t productId);
  // The first shop row of a product, whatever its city range: the starter offer's contents.
  static Row FirstRowOf(int32_t productId);

  // Unix seconds at which an offer ends: account creation plus its duration.
  static int64_t EndTimeSec(const IAP_product& offer);
  static int64_t DeviceNowSec();

  // The pack's amount as shown on its button and its success text.
  static std::string Amount(Kind kind, const Product_in_shop& row);
  static std::string SuccessText(Kind kind, const std::string& amount);

  // The starter offer's badges (coins, then spins) and its success text.
  struct Contents {
    std::vector<std::string> icons;
    std::vector<std::string> amounts;
    std::string successText;
  };
  static std::optional<Contents> OfferContents(const IAP_product& offer);

  // The product's picture into `image`, once it has loaded; an image gone by then is left be.
  static void ShowPicture(ui::Image* image, const std::string& address);

  // One countdown step: the label shows the time left until `end` whenever the whole second
  // changes; after the end it keeps its last text.
  static void TickCountdown(int64_t now, int64_t end, int64_t& lastSecondTime,
                            ui::TextLabel* label);
};

}  // namespace game
