#pragma once
#include <cstdint>
#include <string>

namespace devserver {

// Minimal PNG writer: one IDAT of 8-bit RGB rows, enough for solid-colour profile pictures.
class PngEncoder {
 public:
  static std::string SolidColour(uint32_t width, uint32_t height, uint8_t red, uint8_t green,
                                 uint8_t blue);
};

}  // namespace devserver
