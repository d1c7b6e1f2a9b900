#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace assets {

// One addressable asset: its address (the key code asks for), kind, file within the
// content, labels, for remote content its size and SHA-256, and for a shipped sprite the
// picture file rasterised from its art (empty: it is drawn from its descriptor).
struct CatalogueEntry {
  std::string address;
  std::string type;  // text, table, sprite, clip, data, ...
  std::string file;
  std::vector<std::string> labels;
  int64_t size = 0;
  std::string sha256;
  std::string art;  // a file in the art folder's 1x/ and 2x/

  bool HasLabel(const std::string& label) const {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
  }
  // A key names an entry by its address or by one of its labels.
  bool MatchesKey(const std::string& key) const { return address == key || HasLabel(key); }
};

}  // namespace assets
