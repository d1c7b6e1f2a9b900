#pragma once

#include <array>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// One city's button on the world map: its icon, the current-city mark, and the lock of the
// next city, which the player reaches by finishing the current one.
class CityButton : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  // Sprite addresses: entry 0 the city's icon, entry 1 the icon of the locked next city.
  std::array<std::string, 2> _cityIcons;
  engine::Ref<engine::GameObject> CurrentImage;
  engine::Ref<engine::GameObject> LockCityImage;
  engine::Ref<ui::Image> CityIcon;
  engine::Ref<ui::Button> GoCityButton;

  // Locked: the lock and the locked icon show (the map wires no tap to a locked city).
  void SetNextCity(bool locked);
  void SetCurrent(bool current);
  bool IsLocked() const { return m_locked; }
  bool IsCurrent() const;

 private:
  void ShowIcon(const std::string& address);

  bool m_locked = false;
};

}  // namespace game
