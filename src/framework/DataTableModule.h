#pragma once

namespace game {

// The read-only CSV data tables, one per row type.
class DataTableModule {
 public:
  DataTableModule();
  ~DataTableModule();
  DataTableModule(const DataTableModule&) = delete;
  DataTableModule& operator=(const DataTableModule&) = delete;
};

}  // namespace game
