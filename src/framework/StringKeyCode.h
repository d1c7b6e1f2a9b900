#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "src/framework/FormatArg.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

class I18NStyledText;

// The key list of a text label: keys beginning with "^" are translated, other entries are
// used as they stand, joined in order up to the first empty entry, then formatted with the
// arguments when there are any (an empty list of arguments still formats).
class StringKeyCode : public engine::Component {
 public:
  // The template kind: its type name and the fields a template wires.
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);
  static constexpr std::string_view START_CHAR = "^";

  std::vector<std::string> m_stringKey{std::string()};  // set in the scene or by the setters

  void SetValue(const std::string& key);
  void SetValue(const std::string& key, std::vector<FormatArg> objects);
  void SetValues(const std::vector<std::string>& keys);
  void SetValues(const std::vector<std::string>& keys, std::vector<FormatArg> objects);
  std::string GetMessage(bool forceDecode);

  std::string DecodeKey();
  void MarkStale() { m_hasUpdatedKey = false; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Refresh();
  void SetAll(const std::vector<std::string>& keys, std::optional<std::vector<FormatArg>> objects);
  I18NStyledText* Label();

  std::optional<std::vector<FormatArg>> m_param;
  std::string m_currentMessage;
  bool m_hasUpdatedKey = false;
  engine::Ref<I18NStyledText> m_styledText;
};

}  // namespace game
