// Formatted lines of the solver's reports: one record written on a unit with an edit-descriptor
// format, the items given in place.
#pragma once
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/format_engine.hpp"
#include "platform/units.hpp"

namespace pelmox {

// Writes ITEMS on UNIT with FMT (nothing for a unit below 1).
inline void reportLine(Int unit, std::string_view fmt, std::initializer_list<FmtItem> items) {
  if (unit < 1) return;
  writeUnit(int(unit), fmt, std::span<const FmtItem>(items.begin(), items.size()));
}

}  // namespace pelmox
