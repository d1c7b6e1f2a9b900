/*
 * Drives one city button from two pieces of state: whether the city is locked and whether it is
 * the current one. Template loading only stores the two sprite addresses; no picture is requested
 * until `SetNextCity` picks one of them and hands it to `ShowIcon`. The icon then arrives through
 * the sprite loader's callback and goes into `CityIcon`.
 */
#include "src/city/CityButton.h"

#include "platform/ui/ComponentRegistry.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/SpriteLoader.h"

namespace game {

namespace {
constexpr ui::TemplateProperty::Asset kSprite = ui::TemplateProperty::Asset::SpriteAddress;
}

void CityButton::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<CityButton>("CityButton")
      .Property<std::string>(
          "_cityIcon", [](const CityButton& c) { return c._cityIcons[0]; },
          [](CityButton& c, const std::string& key) { c._cityIcons[0] = key; }, kSprite)
      .Property<std::string>(
          "_lockedCityIcon", [](const CityButton& c) { return c._cityIcons[1]; },
          [](CityButton& c, const std::string& key) { c._cityIcons[1] = key; }, kSprite)
      .Reference("CurrentImage", &CityButton::CurrentImage)
      .Reference("LockCityImage", &CityButton::LockCityImage)
      .Reference("CityIcon", &CityButton::CityIcon)
      .Reference("GoCityButton", &CityButton::GoCityButton);
}

// The flag also chooses the array entry: locked takes `_cityIcons[1]`, open takes `_cityIcons[0]`.
void CityButton::SetNextCity(bool locked) {
  m_locked = locked;
  if (engine::GameObject* lock = LockCityImage.Get())
    lock->SetActive(locked);
  ShowIcon(_cityIcons[locked ? 1 : 0]);
}

void CityButton::SetCurrent(bool current) {
  if (engine::GameObject* mark = CurrentImage.Get())
    mark->SetActive(current);
}

// The mark's own active state is the record, so a button without a mark is not current whatever
// `SetCurrent` was given.
bool CityButton::IsCurrent() const {
  const engine::GameObject* mark = CurrentImage.Get();
  return mark != nullptr && mark->ActiveSelf();
}

void CityButton::ShowIcon(const std::string& address) {
  SpriteLoader* sprites = GameCore::SpriteLoader();
  // With no address or no loader the image keeps what it shows.
  if (address.empty() || sprites == nullptr)
    return;
  sprites->TryGetSprite(address, {this, [this](std::shared_ptr<const render::Sprite> sprite) {
                                    GameUtility::SetImage(CityIcon.Get(), std::move(sprite));
                                  }});
}

}  // namespace game
