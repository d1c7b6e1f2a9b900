#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/ComponentRegistry.h"
#include "src/city/Land.h"

namespace game {

// Base of a city view: the own city and the target city. Holds the city's house pictures
// (intact at 2t - 2, damaged at 2t - 1 for house type t) and its five lands.
class CityControllerBase : public engine::Component {
 public:
  using SpritePtr = std::shared_ptr<const render::Sprite>;

  std::vector<SpritePtr> _houseSprites;
  std::vector<engine::Ref<Land>> _landArr;  // by land index
  std::string CityID;                       // the city's 0-based index as decimal text

  virtual void Initialize(std::string cityIndex);
  // The picture at `index`; none, logged, outside the list.
  virtual SpritePtr GetHouseSprite(int index);

  // The house pictures by catalogue address, in the layout of `_houseSprites`; each fills its
  // entry when it has loaded.
  const std::vector<std::string>& HouseSpriteAddresses() const { return m_houseSpriteAddresses; }
  void SetHouseSpriteAddresses(std::vector<std::string> addresses);

  // The template properties every city view takes: its pictures and its five lands.
  template <class T>
  static void DeclareBase(ui::ComponentDeclaration<T>& declaration) {
    static_assert(std::is_base_of_v<CityControllerBase, T>);
    declaration
        .template Property<std::vector<std::string>>(
            "_houseSprites", [](const T& c) { return c.HouseSpriteAddresses(); },
            [](T& c, const std::vector<std::string>& v) { c.SetHouseSpriteAddresses(v); },
            ui::TemplateProperty::Asset::SpriteAddress)
        .ReferenceList("_landArr", &CityControllerBase::_landArr);
  }

 protected:
  // A picture arrived after the view may have drawn without it.
  virtual void OnHouseSpriteArrived(size_t index) { (void)index; }

 private:
  std::vector<std::string> m_houseSpriteAddresses;
  uint64_t m_spriteGeneration = 0;  // a newer list outdates the pictures still on their way
};

}  // namespace game
