#pragma once

#include <string>

namespace ui {
class TextLabel;
}

namespace game {

// How the dialog pages put a text key on a label: through the label's key list when it has
// one, else translated when the key begins with "^" and shown unchanged otherwise. An empty
// key clears the label.
class PageText {
 public:
  static void SetKey(ui::TextLabel* label, const std::string& key);
};

}  // namespace game
