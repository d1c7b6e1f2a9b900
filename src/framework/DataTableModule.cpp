#include "src/framework/DataTableModule.h"

namespace game {

DataTableModule::DataTableModule() = default;

DataTableModule::~DataTableModule() = default;

}  // namespace game
