#pragma once

namespace render {

// Where a line may break: after spaces, and between two code points where either is a
// CJK one (Japanese has no spaces), except before closing marks and small kana and after
// opening brackets, which must stay with their neighbour.
class LineBreaker {
 public:
  static bool CanBreakBefore(char32_t previous, char32_t current);
  static bool IsSpace(char32_t codePoint) { return codePoint == U' ' || codePoint == U'\u3000'; }
  static bool MayNotStartLine(char32_t codePoint);
  static bool MayNotEndLine(char32_t codePoint);
};

}  // namespace render
