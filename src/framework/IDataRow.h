#pragma once

#include <cstdint>
#include <string>

namespace game {

// One row of a data table, keyed by its integer Id.
class IDataRow {
 public:
  virtual ~IDataRow() = default;
  virtual int32_t Id() const = 0;
  virtual bool ParseDataRow(const std::string& dataRowString) = 0;
};

}  // namespace game
