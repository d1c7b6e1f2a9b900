/*
 * Appends commands to the frame's flat list, with a clip region bracketed by its push and pop
 * entries.
 */
#include "platform/render/DrawList.h"

namespace render {

// The reference points into the vector, so a later Add may reallocate and leave it dangling; fill
// the command in first.
DrawCommand& DrawList::Add(DrawKind kind) {
  DrawCommand& command = m_commands.emplace_back();
  command.kind = kind;
  return command;
}

void DrawList::PushClip(const void* object, const Rect& clip) {
  DrawCommand& command = Add(DrawKind::PushClip);
  command.object = object;
  command.clip = clip;
  command.bounds = clip;
}

void DrawList::PopClip(const void* object) {
  Add(DrawKind::PopClip).object = object;
}

}  // namespace render
