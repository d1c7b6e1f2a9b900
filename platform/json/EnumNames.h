#pragma once

#include <concepts>
#include <string_view>
#include <type_traits>
#include <utility>

namespace json {

// Specialise for an enumeration that travels on the wire by number or by name:
//   template <> struct EnumNames<MailType> {
//     static constexpr std::pair<std::string_view, MailType> kValues[] = {{"notification", ...}};
//   };
template <class E>
struct EnumNames;

template <class E>
concept WireEnum = std::is_enum_v<E> && requires {
  { EnumNames<E>::kValues[0].first } -> std::convertible_to<std::string_view>;
};

}  // namespace json
