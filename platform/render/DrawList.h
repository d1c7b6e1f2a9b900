#pragma once

#include <vector>

#include "platform/render/DrawCommand.h"

namespace render {

// What one frame draws, in order (later entries on top).
class DrawList {
 public:
  void Clear() { m_commands.clear(); }
  DrawCommand& Add(DrawKind kind);
  void PushClip(const void* object, const Rect& clip);
  void PopClip(const void* object);
  const std::vector<DrawCommand>& Commands() const { return m_commands; }
  size_t Size() const { return m_commands.size(); }
  DrawCommand& At(size_t index) { return m_commands.at(index); }
  // Exchanges the commands with `other` (no copy of the frame).
  void SwapCommands(std::vector<DrawCommand>& other) { m_commands.swap(other); }

 private:
  std::vector<DrawCommand> m_commands;
};

}  // namespace render
