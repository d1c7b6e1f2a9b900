#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

// A read-only table of rows of one type, in file order. Rows are shared so that one a
// reader holds stays valid when the table is loaded again.
template <typename T>
class IDataTable {
 public:
  using Row = std::shared_ptr<const T>;
  using Predicate = std::function<bool(const T&)>;

  virtual ~IDataTable() = default;
  virtual int32_t Count() const = 0;
  virtual bool HasDataRow(int32_t id) const = 0;
  // Empty when no row has the id.
  virtual Row GetDataRow(int32_t id) const = 0;
  // The first row in file order that satisfies the predicate; empty when none does or when
  // the predicate is empty.
  virtual Row GetDataRow(const Predicate& predicate) const = 0;
  // Every satisfying row in file order; nothing (not an empty list) for an empty predicate.
  virtual std::optional<std::vector<Row>> GetDataRows(const Predicate& predicate) const = 0;
  virtual std::vector<Row> GetAllRows() const = 0;
  virtual bool AddDataRow(const std::string& dataRowString) = 0;
  virtual void RemoveAllDataRows() = 0;
};

}  // namespace game
