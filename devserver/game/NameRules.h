#pragma once
#include <string>
#include <vector>

namespace devserver::game {

// The server's own check of a display name: every client sends names, the social
// network's first name included, so none is stored unchecked. The same rule as the game's
// dialog: no refused word in the lower-cased name, and a length of 1 per UTF-16 unit of
// printable ASCII and 2 per any other unit within [minimum, maximum].
class NameRules {
 public:
  NameRules(std::vector<std::string> banWords, int minimum, int maximum);

  // Empty when the name is acceptable, else the reason.
  std::string Refusal(const std::string& name) const;

  // Exposed for tests; nullopt-free: a malformed byte weighs as one replacement character.
  static int WeightedLength(const std::string& utf8);
  static std::string Lower(const std::string& utf8);

 private:
  std::vector<std::string> m_banWords;
  int m_minimum;
  int m_maximum;
};

}  // namespace devserver::game
