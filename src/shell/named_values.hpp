// Named-value store of the program shell: up to 100 pairs of a name and a value, each a text
// of 90 characters, kept in the order of first storing. The start and stop routines of the
// utility module pass run settings through it ("OUTNAME", "INPNAME", "INPFILE",
// "INSTALLATION").
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

inline constexpr int kNamedValueCapacity = 100;  // entries the store holds
inline constexpr int kNamedValueWidth = 90;      // characters of a name and of a value

// The store: names and values blank-padded to 90 characters, in the order of first storing.
struct NamedValueStore {
  std::array<std::string, kNamedValueCapacity> names;
  std::array<std::string, kNamedValueCapacity> values;
  int count = 0;  // entries in use
};
inline NamedValueStore namedValueStore;
// Empties the named-value store.
void resetNamedValues();

// OPERATION "PUT" stores VALUE under NAME (replacing an existing value; a new name when the
// store is full is dropped without a report); "GET" blanks VALUE and fills it with the stored
// value of NAME (cut or blank-padded to VALUE's length). Names compare over 90 characters,
// trailing blanks ignored. Any other operation does nothing.
void NAMVAL(std::string_view operation, std::string_view name, std::string& value);
// "PUT" of a value that the caller cannot receive into; any other operation does nothing.
void NAMVAL(std::string_view operation, std::string_view name, std::string_view value);

}  // namespace pelmox
