#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Color.h"

namespace render {

// Colour markup for labels that opt in: "<color=#RRGGBB>" or "<color=#RRGGBBAA>" up to
// "</color>", nestable, and the entities "&lt;", "&gt;" and "&amp;". A tag that is malformed,
// unknown, unmatched or stray stays in the text as written, so markup never hides text.
class RichText {
 public:
  // Code points [begin, end) of the visible text drawn in `color` instead of the label's own.
  struct Run {
    size_t begin = 0;
    size_t end = 0;
    Color color;
    bool operator==(const Run&) const = default;
  };

  static RichText Parse(std::string_view markup);
  // `text` written so that Parse shows it exactly as it stands: for names and other outside
  // text put into a marked-up label.
  static std::string Escape(std::string_view text);

  // Malformed UTF-8 reads as U+FFFD, one code point per bad byte, as the renderers count it.
  const std::string& Text() const { return m_text; }
  // Sorted, disjoint and non-empty; text outside every run takes the label's colour.
  const std::vector<Run>& Runs() const { return m_runs; }

  // The colour of code point `index`: its run's, else `base`. The label's alpha (its fades)
  // still applies to a run.
  static Color ColorAt(const std::vector<Run>& runs, size_t index, Color base);

 private:
  std::string m_text;
  std::vector<Run> m_runs;
};

}  // namespace render
