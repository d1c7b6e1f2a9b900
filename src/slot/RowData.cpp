/*
 * Builds one reel's state; fields outside the constructor's parameters keep their header defaults.
 */
#include "src/slot/RowData.h"

#include <utility>

namespace game {

RowData::RowData(int32_t rowIndex, std::vector<engine::Ref<engine::GameObject>> objList,
                 float spinTime)
    : RowIndex(rowIndex), ObjList(std::move(objList)), SpinTime(spinTime) {}

}  // namespace game
