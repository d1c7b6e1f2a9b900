#pragma once

#include <string_view>

namespace json {

// A record lists its members, in wire order, through a static visitor:
//   template <class Self, class Visitor>
//   static void Visit(Self& self, Visitor& visit) { visit("landId", self.landId); ... }
// The same list drives reading (Self non-const) and writing (Self const).
struct RecordProbe {
  template <class Field>
  void operator()(std::string_view, Field&) {}
};

template <class T>
concept Record = requires(T& record, RecordProbe& probe) {
  T::Visit(record, probe);
};

}  // namespace json
