#pragma once

#include <memory>
#include <string>

#include "platform/ui/AnimatorController.h"
#include "platform/ui/ComponentType.h"

namespace json {
class Value;
}

namespace ui {

// An animator's states as a template writes them:
//   "states": [{"name": "Open", "length": 0.25, "alpha": [0, 1]},
//              {"name": "Close", "length": 0.3, "alpha": [1, 0]}]
// Each state may set "loop", "next" (the state after it), "default" (played when shown;
// else the first), "alpha" [from, to] (the node's canvas group), "scale" [[x, y], [x, y]]
// and "on" {"trigger": "state"}. One controller is made per template and shared by its
// instances.
class AnimatorStateReader {
 public:
  static TemplateProperty StatesProperty();
  // The controller, or nothing with `error` set.
  static std::shared_ptr<const AnimatorController> Read(const json::Value& states,
                                                        std::string& error);
  // "Open 0.25s, Close 0.3s" (poses cannot be compared).
  static std::string Show(const AnimatorController* controller);
};

}  // namespace ui
