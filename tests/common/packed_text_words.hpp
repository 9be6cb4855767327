// Test helpers for packed text words: the four characters of a word in storage order, and a
// word made of four characters.
#pragma once
#include <cstring>
#include <string>

#include "platform/types.hpp"

namespace pelmox::testing {

// The four characters of a packed word, in storage order.
inline std::string chars(Int4 w) {
  std::string s(4, ' ');
  std::memcpy(s.data(), &w, 4);
  return s;
}

// The word whose storage holds the four characters FOUR.
inline Int4 word(const char* four) {
  Int4 w;
  std::memcpy(&w, four, 4);
  return w;
}

}  // namespace pelmox::testing
