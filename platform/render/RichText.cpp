/*
 * Turns colour markup into visible text plus coloured runs. Parse decodes the markup to code
 * points, collects the well-formed tags, pairs them, then walks the points once, dropping paired
 * tags and emitting the rest. Tag positions index the markup while run positions count visible
 * code points, so the two drift apart as soon as a tag or entity is consumed. Escape prepares
 * outside text for Parse, and ColorAt looks up a visible index in the finished runs.
 */
#include "platform/render/RichText.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "platform/render/Utf8.h"

namespace render {

namespace {

using CodePoints = std::vector<char32_t>;

constexpr std::u32string_view kOpenPrefix = U"<color=#";
constexpr std::u32string_view kClose = U"</color>";

struct Entity {
  std::u32string_view name;
  char32_t codePoint;
};
constexpr std::array<Entity, 3> kEntities{{{U"&lt;", U'<'}, {U"&gt;", U'>'}, {U"&amp;", U'&'}}};

// A half-open span of markup code points. `matched` is set by MatchTags, and just the matched tags
// are taken out of the text.
struct Tag {
  size_t begin = 0;
  size_t end = 0;
  bool opens = false;
  Color color;
  bool matched = false;
};

// `at` must not exceed the size, or the unsigned subtraction wraps around.
bool StartsWith(const CodePoints& points, size_t at, std::u32string_view prefix) {
  return points.size() - at >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), points.begin() + static_cast<ptrdiff_t>(at));
}

int HexValue(char32_t cp) {
  if (cp >= U'0' && cp <= U'9')
    return static_cast<int>(cp - U'0');
  if (cp >= U'a' && cp <= U'f')
    return static_cast<int>(cp - U'a') + 10;
  if (cp >= U'A' && cp <= U'F')
    return static_cast<int>(cp - U'A') + 10;
  return -1;
}

// The colour of 6 or 8 hex digits at `at` followed by '>', and the tag's end.
std::optional<std::pair<Color, size_t>> ReadColor(const CodePoints& points, size_t at) {
  // Alpha starts at 1, so a six-digit colour is opaque.
  std::array<float, 4> channels{0, 0, 0, 1};
  size_t digits = 0;
  while (at + digits < points.size() && digits < 9 && HexValue(points[at + digits]) >= 0)
    ++digits;
  if ((digits != 6 && digits != 8) || at + digits >= points.size() || points[at + digits] != U'>')
    return std::nullopt;
  // Two digits make one channel: "80" is 8 * 16 + 0 = 128, stored as 128 / 255, about 0.502.
  for (size_t c = 0; c < digits / 2; ++c) {
    const int value = HexValue(points[at + 2 * c]) * 16 + HexValue(points[at + 2 * c + 1]);
    channels[c] = static_cast<float>(value) / 255.0f;
  }
  return std::pair{Color{channels[0], channels[1], channels[2], channels[3]}, at + digits + 1};
}

std::optional<Tag> ReadTag(const CodePoints& points, size_t at) {
  if (StartsWith(points, at, kClose))
    return Tag{at, at + kClose.size(), false, {}, false};
  if (!StartsWith(points, at, kOpenPrefix))
    return std::nullopt;
  const auto color = ReadColor(points, at + kOpenPrefix.size());
  if (!color)
    return std::nullopt;
  return Tag{at, color->second, true, color->first, false};
}

std::vector<Tag> FindTags(const CodePoints& points) {
  std::vector<Tag> tags;
  size_t at = 0;
  while (at < points.size()) {
    const std::optional<Tag> tag = points[at] == U'<' ? ReadTag(points, at) : std::nullopt;
    if (tag) {
      tags.push_back(*tag);
      at = tag->end;
    } else {
      // Moving on by a single code point lets a tag that starts right after a stray bracket still
      // be found.
      ++at;
    }
  }
  return tags;
}

// A closing tag ends the innermost open one; what pairs with nothing stays text.
void MatchTags(std::vector<Tag>& tags) {
  // Indices of the opening tags still waiting for a close. With two openings and one close, the
  // inner opening is paired and the outer one stays as text.
  std::vector<size_t> open;
  for (size_t i = 0; i < tags.size(); ++i) {
    if (tags[i].opens) {
      open.push_back(i);
    } else if (!open.empty()) {
      tags[open.back()].matched = true;
      tags[i].matched = true;
      open.pop_back();
    }
  }
}

}  // namespace

RichText RichText::Parse(std::string_view markup) {
  const CodePoints points = Utf8::Decode(markup);
  std::vector<Tag> tags = FindTags(points);
  MatchTags(tags);

  RichText result;
  result.m_text.reserve(markup.size());
  std::vector<Color> colors;
  // Counts code points emitted so far, the unit of run positions; it is not a byte offset into
  // m_text.
  size_t visible = 0;
  auto emit = [&](char32_t cp) {
    Utf8::Append(result.m_text, cp);
    if (!colors.empty()) {
      std::vector<Run>& runs = result.m_runs;
      // Growing the last run when it touches this point and has the same colour keeps runs sorted
      // and disjoint, and joins neighbours that were tagged separately.
      if (!runs.empty() && runs.back().end == visible && runs.back().color == colors.back())
        ++runs.back().end;
      else
        runs.push_back({visible, visible + 1, colors.back()});
    }
    ++visible;
  };

  // Tags are sorted and do not overlap, so one iterator moving forward is enough. An unmatched tag
  // is stepped over here and its characters are then emitted one by one below.
  auto nextTag = tags.begin();
  size_t at = 0;
  while (at < points.size()) {
    if (nextTag != tags.end() && nextTag->begin == at) {
      const Tag& tag = *nextTag++;
      if (tag.matched) {
        // The pop cannot meet an empty stack: MatchTags pairs a closing tag just with an opening
        // one before it.
        if (tag.opens)
          colors.push_back(tag.color);
        else
          colors.pop_back();
        at = tag.end;
        continue;
      }
    }
    // The replacement is emitted without being scanned again, so an escaped ampersand followed by
    // "lt;" shows as those characters and does not turn into a bracket.
    const auto entity = std::find_if(kEntities.begin(), kEntities.end(), [&](const Entity& e) {
      return points[at] == U'&' && StartsWith(points, at, e.name);
    });
    if (entity != kEntities.end()) {
      emit(entity->codePoint);
      at += entity->name.size();
    } else {
      emit(points[at++]);
    }
  }
  return result;
}

// A '>' can stay as it is, because no tag or entity begins with it.
std::string RichText::Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else
      out += c;
  }
  return out;
}

Color RichText::ColorAt(const std::vector<Run>& runs, size_t index, Color base) {
  // Finds the first run that begins after `index`; the one before it is the only candidate. With
  // runs [2, 5) and [8, 10), index 6 lands on [2, 5), fails the end check and takes the base
  // colour.
  auto after = std::upper_bound(runs.begin(), runs.end(), index,
                                [](size_t i, const Run& run) { return i < run.begin; });
  if (after == runs.begin())
    return base;
  const Run& run = *std::prev(after);
  if (index >= run.end)
    return base;
  // The alphas multiply: a run at 0.5 in a label at 0.5 draws at 0.25.
  return run.color.WithAlpha(run.color.a * base.a);
}

}  // namespace render
