#pragma once

#include <string>

namespace assets {

// Anything a catalogue or the built-in resources hand out. Users check the kind they asked
// for with dynamic_pointer_cast: one name may be asked for as different kinds.
class Asset {
 public:
  explicit Asset(std::string name) : m_name(std::move(name)) {}
  virtual ~Asset() = default;
  const std::string& Name() const { return m_name; }

 private:
  std::string m_name;
};

}  // namespace assets
