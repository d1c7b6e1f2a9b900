/*
 * Decides from two neighbouring code points whether a line may break between them, using lists of
 * marks that must not open or close a line.
 */
#include "platform/render/sdl/LineBreaker.h"

#include <string_view>

#include "platform/render/Utf8.h"

namespace render {

bool LineBreaker::MayNotStartLine(char32_t codePoint) {
  static constexpr std::u32string_view kClosing =
      U"、。，．・：；？！ー～…‥」』）］｝〕〉》】〙〗〟’”ゝゞヽヾぁぃぅぇぉっゃゅょゎァィゥェォッ"
      U"ャュョヮヵヶ"
      U",.:;?!)]}%";
  return kClosing.find(codePoint) != std::u32string_view::npos;
}

bool LineBreaker::MayNotEndLine(char32_t codePoint) {
  static constexpr std::u32string_view kOpening = U"「『（［｛〔〈《【〘〖〝‘“([{";
  return kOpening.find(codePoint) != std::u32string_view::npos;
}

bool LineBreaker::CanBreakBefore(char32_t previous, char32_t current) {
  // Spaces are settled first: a run of them stays at the end of its line, and the break comes
  // after the last one.
  if (IsSpace(current))
    return false;
  if (IsSpace(previous))
    return true;
  if (MayNotStartLine(current) || MayNotEndLine(previous))
    return false;
  return Utf8::IsWide(previous) || Utf8::IsWide(current);
}

}  // namespace render
