// Feeds arbitrary text to the colour-markup reader, as players' names and downloaded texts
// reach a marked-up label, and checks what it hands the renderers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/render/RichText.h"
#include "platform/render/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const render::RichText parsed = render::RichText::Parse(text);
  const size_t visible = render::Utf8::CountCodePoints(parsed.Text());
  size_t previousEnd = 0;
  for (const render::RichText::Run& run : parsed.Runs()) {
    if (run.begin < previousEnd || run.begin >= run.end || run.end > visible)
      std::abort();
    previousEnd = run.end;
  }
  // Escaped, any text shows as itself (bad bytes as U+FFFD, as the renderers draw them).
  const render::RichText escaped = render::RichText::Parse(render::RichText::Escape(text));
  if (escaped.Text() != render::Utf8::Encode(render::Utf8::Decode(text)) || !escaped.Runs().empty())
    std::abort();
  return 0;
}
