/*
 * Records frames instead of drawing them and answers questions about the recorded commands. Render
 * copies the list, while Show keeps only a pointer to it; the queries read through Commands(),
 * which prefers the shown list over the copy. Command pointers handed out by the queries point
 * into that storage, so they go stale once the list behind them is replaced or changed.
 */
#include "platform/render/NullRenderer.h"

#include <string>

namespace render {

namespace {

bool Emits(const DrawCommand& command) {
  return command.kind == DrawKind::Sprite || command.kind == DrawKind::Text;
}

}  // namespace

void NullRenderer::Render(const DrawList& list) {
  m_last = list.Commands();
  // Without this reset an earlier Show would keep hiding the fresh copy.
  m_shown = nullptr;
  ++m_frames;
}

void NullRenderer::Show(const DrawList& list) {
  m_shown = &list.Commands();
  ++m_frames;
}

const DrawCommand* NullRenderer::FindText(std::string_view text) const {
  for (const auto& command : Commands()) {
    if (command.kind == DrawKind::Text && command.text == text)
      return &command;
  }
  return nullptr;
}

std::vector<const DrawCommand*> NullRenderer::FindTextsContaining(std::string_view fragment) const {
  std::vector<const DrawCommand*> found;
  for (const auto& command : Commands()) {
    if (command.kind == DrawKind::Text && command.text.find(fragment) != std::string::npos)
      found.push_back(&command);
  }
  return found;
}

std::vector<const DrawCommand*> NullRenderer::CommandsOf(const void* object) const {
  std::vector<const DrawCommand*> found;
  for (const auto& command : Commands()) {
    if (Emits(command) && command.object == object)
      found.push_back(&command);
  }
  return found;
}

// Replays the clip entries in draw order, so a command is tested against the clip in force at its
// place in the list. One command that passes all the checks is enough.
bool NullRenderer::IsVisible(const void* object) const {
  std::vector<Rect> clips;
  for (const auto& command : Commands()) {
    if (command.kind == DrawKind::PushClip) {
      clips.push_back(command.clip);
      continue;
    }
    if (command.kind == DrawKind::PopClip) {
      // A pop with no matching push is ignored, since pop_back on an empty vector is undefined.
      if (!clips.empty())
        clips.pop_back();
      continue;
    }
    if (command.object != object || command.color.a <= 0.0f)
      continue;
    if (command.bounds.width <= 0.0f || command.bounds.height <= 0.0f)
      continue;
    if (command.imageType == ImageType::Filled && command.fillAmount <= 0.0f)
      continue;
    // Testing the innermost clip is enough because a pushed clip is already cut down to its
    // enclosing one.
    if (!clips.empty() && !clips.back().Overlaps(command.bounds))
      continue;
    return true;
  }
  return false;
}

std::vector<std::string> NullRenderer::DrawnTexts() const {
  std::vector<std::string> texts;
  for (const auto& command : Commands()) {
    if (command.kind == DrawKind::Text)
      texts.push_back(command.text);
  }
  return texts;
}

}  // namespace render
