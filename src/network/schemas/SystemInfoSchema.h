/*
 * Wraps a list of system parameters in an object, so that a visitor meets it as a named field;
 * empty by default.
 */
#pragma once

#include <vector>

#include "src/network/schemas/ClientSystemParameter.h"

namespace game {

// The integer system parameters.
struct SystemInfoSchema {
  std::vector<ClientSystemParameter> clientSystemParameters;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("clientSystemParameters", self.clientSystemParameters);
  }
};

}  // namespace game
