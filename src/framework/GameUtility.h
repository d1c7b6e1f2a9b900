#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/render/Color.h"
#include "platform/render/Sprite.h"
#include "src/framework/Enums.h"

namespace ui {
class Button;
class Image;
}  // namespace ui

namespace game {

// Small game-specific operations: null-safe showing and hiding, images, the server's system
// parameters, localised image keys, server dates and invitation links.
class GameUtility {
 public:
  static constexpr std::string_view DATATABLE_FOLDER_PATH = "DataTables/";
  static constexpr std::string_view ICON_FOLDER_PATH = "Icons/";
  static constexpr std::string_view MEDIA_ICON = "fb";
  static constexpr std::string_view SERVER_DATE_FORMAT = "yyyy-MM-ddTHH:mm:ss.fffZ";

  class GameColor {
   public:
    static constexpr render::Color White{1, 1, 1, 1};
    static constexpr render::Color Black{0, 0, 0, 1};
    static constexpr render::Color Red{1, 0, 0, 1};
    static constexpr render::Color Blue{0, 0, 1, 1};
    static constexpr render::Color Yellow{1, 235.0f / 255, 4.0f / 255, 1};
    static constexpr render::Color WhiteAlpha1{1, 1, 1, 1.0f / 255};
    static constexpr render::Color WhiteHalfAlpha{1, 1, 1, 128.0f / 255};
    static constexpr render::Color BlackHalfAlpha{0, 0, 0, 128.0f / 255};
    static constexpr render::Color Black15Alpha30{30.0f / 255, 30.0f / 255, 30.0f / 255,
                                                  100.0f / 255};
    static constexpr render::Color HalfBlackAlpha{0.5f, 0.5f, 0.5f, 1};
    static constexpr render::Color ZeroAlpha{0, 0, 0, 0};
    static constexpr render::Color MailRead{230.0f / 255, 230.0f / 255, 230.0f / 255, 1};
  };

  // The social network's large profile picture of a user id ({0}); the host is a setting
  // ("social.pictureHost").
  static std::string FB_PORTRAIT_URL();

  // Switches the object (or the object carrying the component: graphic, placement node,
  // script, control, particle effect) only when its own active flag differs; nothing for an
  // absent or destroyed target.
  static void SetObjectActive(engine::GameObject* target, bool on);
  static void SetObjectActive(engine::Component* target, bool on);
  template <typename T>
  static void SetObjectActive(const engine::Ref<T>& target, bool on) {
    SetObjectActive(target.Get(), on);
  }

  // Sets the image's sprite when there is an image; an empty sprite clears it.
  static void SetImage(ui::Image* image, std::shared_ptr<const render::Sprite> sprite);
  // The toolkit's buttons draw no disabled state: a button that takes no tap is dimmed.
  static void SetInteractable(ui::Button* button, bool on);

  // The value the server sent for the parameter; 0 (and a warning) for one it did not send.
  static int32_t FetchSystemParam(Enums::SystemParam param);
  static bool FetchSystemParamInBool(Enums::SystemParam param);
  // Filled by the game-data model when the system information arrives.
  static void SetSystemParams(std::map<int32_t, int32_t> values);

  // The Image_key row's JP address on a Japanese device, else its EN address; "" when no
  // row has the key (or the tables are not loaded).
  static std::string DecodeImageKey(const std::string& key);

  // Unix seconds of an exact "yyyy-MM-ddTHH:mm:ss.fffZ" UTC text; 0 for anything else.
  static int64_t ParseServerDate(std::string_view dateInString);

  // The letters and digits after the first "&inviter=" that has any; "" without one.
  static std::string GetInviterIdentity(std::string_view url);

 private:
  static int32_t FetchSystemParam(int32_t id);
  static std::map<int32_t, int32_t>& SystemParams();
};

}  // namespace game
