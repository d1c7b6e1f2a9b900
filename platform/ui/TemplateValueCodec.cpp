/*
 * Converts JSON values to the C++ types of template properties and back to display text. Each
 * reader checks the kind, then the shape or range, and only then converts, so a bad value ends in
 * a message for the template's writer. Callers must test the returned text before using the
 * output.
 */
#include "platform/ui/TemplateValueCodec.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace ui {

namespace {

// Keeps six significant digits, so a float 0.1 shows as 0.1 and not 0.100000001, while 1234567
// becomes 1.23457e+06.
std::string Number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

bool HexDigit(char c, int& out) {
  if (c >= '0' && c <= '9')
    out = c - '0';
  else if (c >= 'a' && c <= 'f')
    out = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    out = c - 'A' + 10;
  else
    return false;
  return true;
}

// The output is written only after every digit has been read, so a bad colour leaves it unchanged.
std::string ReadHexColor(const std::string& text, Color& out) {
  const char* expected = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
  if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9))
    return expected;
  // Alpha starts at 1, which is what the six-digit form keeps.
  float channels[4] = {1, 1, 1, 1};
  // Each step takes the two digits after position i. For "#FF8000", i is 0, 2 and 4, giving 255,
  // 128 and 0, stored as 1, about 0.502 and 0.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int high = 0;
    int low = 0;
    if (!HexDigit(text[i + 1], high) || !HexDigit(text[i + 2], low))
      return expected;
    channels[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return {};
}

}  // namespace

std::string KindMismatch(std::string_view expected, const json::Value& found) {
  return "expected " + std::string(expected) + ", found " +
         std::string(json::Value::KindName(found.GetKind()));
}

std::string TemplateValueCodec<bool>::Read(const json::Value& value, bool& out) {
  if (!value.IsBool())
    return KindMismatch("true or false", value);
  out = value.AsBool();
  return {};
}

std::string TemplateValueCodec<bool>::Show(bool value) {
  return value ? "true" : "false";
}

std::string TemplateValueCodec<float>::Read(const json::Value& value, float& out) {
  if (!value.IsNumber())
    return KindMismatch("a number", value);
  // Checked while still a double, because narrowing a value beyond float's range is undefined.
  // 1e39 is refused, as is infinity.
  if (std::fabs(value.AsNumber()) > std::numeric_limits<float>::max())
    return "number out of range";
  out = static_cast<float>(value.AsNumber());
  return {};
}

std::string TemplateValueCodec<float>::Show(float value) {
  return Number(value);
}

std::string TemplateValueCodec<int>::Read(const json::Value& value, int& out) {
  if (!value.IsNumber())
    return KindMismatch("a whole number", value);
  const double number = value.AsNumber();
  // 3.0 passes as 3 and 2.5 is refused. NaN differs even from its own floor, so it fails here too,
  // and the cast below only sees values an int can hold.
  if (number != std::floor(number) || std::fabs(number) > std::numeric_limits<int>::max())
    return "expected a whole number, found " + Number(number);
  out = static_cast<int>(number);
  return {};
}

std::string TemplateValueCodec<int>::Show(int value) {
  return std::to_string(value);
}

std::string TemplateValueCodec<std::string>::Read(const json::Value& value, std::string& out) {
  if (!value.IsString())
    return KindMismatch("a text", value);
  out = value.AsString();
  return {};
}

std::string TemplateValueCodec<std::string>::Show(const std::string& value) {
  return "\"" + value + "\"";
}

std::string TemplateValueCodec<Vector2>::Read(const json::Value& value, Vector2& out) {
  // The size test comes first, so the two items are only looked at when they exist.
  if (!value.IsArray() || value.Items().size() != 2 || !value.Items()[0].IsNumber() ||
      !value.Items()[1].IsNumber()) {
    // A list of the wrong shape gets a message about its contents, since naming its kind would not
    // tell the writer what is wrong.
    return value.IsArray() ? "expected two numbers [x, y]" : KindMismatch("[x, y]", value);
  }
  out = {static_cast<float>(value.Items()[0].AsNumber()),
         static_cast<float>(value.Items()[1].AsNumber())};
  return {};
}

std::string TemplateValueCodec<Vector2>::Show(Vector2 value) {
  return "[" + Number(value.x) + ", " + Number(value.y) + "]";
}

// Text goes to the hex reader and a list is read as channels; other kinds are refused.
std::string TemplateValueCodec<Color>::Read(const json::Value& value, Color& out) {
  if (value.IsString())
    return ReadHexColor(value.AsString(), out);
  if (!value.IsArray())
    return KindMismatch("a colour", value);
  const auto& items = value.Items();
  if (items.size() < 3 || items.size() > 4)
    return "expected a colour of 3 or 4 numbers in 0..1";
  // With three numbers the fourth channel keeps its 1, so [1, 0.5, 0] is opaque.
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i].IsNumber() || items[i].AsNumber() < 0.0 || items[i].AsNumber() > 1.0)
      return "expected a colour of 3 or 4 numbers in 0..1";
    channels[i] = static_cast<float>(items[i].AsNumber());
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return {};
}

// Gives the four-number form even for a colour that was written as hex.
std::string TemplateValueCodec<Color>::Show(Color value) {
  return "[" + Number(value.r) + ", " + Number(value.g) + ", " + Number(value.b) + ", " +
         Number(value.a) + "]";
}

std::string TemplateValueCodec<std::vector<std::string>>::Read(const json::Value& value,
                                                               std::vector<std::string>& out) {
  if (!value.IsArray())
    return KindMismatch("a list of texts", value);
  // Cleared before the items are checked, so a failure partway leaves the items read so far in the
  // output. An empty list is valid.
  out.clear();
  for (const json::Value& item : value.Items()) {
    // The message names the kind of the offending item, not of the list.
    if (!item.IsString())
      return KindMismatch("a list of texts", item);
    out.push_back(item.AsString());
  }
  return {};
}

std::string TemplateValueCodec<std::vector<std::string>>::Show(
    const std::vector<std::string>& value) {
  std::string text = "[";
  for (const std::string& item : value)
    text += (text.size() > 1 ? ", \"" : "\"") + item + "\"";
  return text + "]";
}

}  // namespace ui
