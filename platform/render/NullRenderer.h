#pragma once

#include <string_view>
#include <vector>

#include "platform/render/Renderer.h"

namespace render {

// Keeps the last frame's draw list so tests can ask what was drawn where.
class NullRenderer final : public Renderer {
 public:
  void Render(const DrawList& list) override;
  // Records a frame by looking at `list` itself, which must outlive the recorder's use:
  // what the UI system does with the list it keeps from frame to frame.
  void Show(const DrawList& list);

  const std::vector<DrawCommand>& Commands() const {
    return m_shown != nullptr ? *m_shown : m_last;
  }
  int FrameCount() const { return m_frames; }

  // The first text run whose text equals `text`, or nullptr.
  const DrawCommand* FindText(std::string_view text) const;
  // Every text run containing `fragment`.
  std::vector<const DrawCommand*> FindTextsContaining(std::string_view fragment) const;
  // The sprite or text commands emitted by `object` (a scene object), in draw order.
  std::vector<const DrawCommand*> CommandsOf(const void* object) const;
  // Something of `object` was drawn with a visible (non-zero) alpha and inside its clip.
  bool IsVisible(const void* object) const;
  std::vector<std::string> DrawnTexts() const;

 private:
  std::vector<DrawCommand> m_last;
  const std::vector<DrawCommand>* m_shown = nullptr;
  int m_frames = 0;
};

}  // namespace render
