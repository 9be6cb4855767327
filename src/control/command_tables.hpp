// Command tables of the analysis input (CMDTAB): the 70 four-character command names of the
// whole analysis and the 70 of a superelement type (inside IDTY blocks), each with NW, the
// number of values a card of the command carries (8, 12, or 20 for text and name commands).
// A name is found in the first slot whose four characters equal it.
#pragma once
#include <array>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

inline constexpr Int kCommandSlots = 70;       // slots of each table
inline constexpr Int kDirectoryWords = 210;    // three directory words per slot
inline constexpr Int kTextCommandNW = 20;      // NW of text and name commands

struct CommandSlot {
  std::string_view name;  // four characters, four blanks for an empty slot
  Int NW;                 // values per card
};

// The two tables of CMDTAB, slot k at index k-1.
struct CMDTAB_t {
  std::array<CommandSlot, kCommandSlots> global;
  std::array<CommandSlot, kCommandSlots> superelement;
};
extern const CMDTAB_t CMDTAB;

// Slot (1..70) of NAME in the global table, 0 when it is not there. Only the first four
// characters of NAME count (blank-padded); a blank name is never found.
Int globalCommandSlot(std::string_view name);
// Slot (1..70) of NAME in the per-superelement table, 0 when it is not there.
Int superelementCommandSlot(std::string_view name);
// NW of global slot SLOT (1..70); 0 outside the table.
Int globalCommandNW(Int slot);
// NW of per-superelement slot SLOT (1..70); 0 outside the table.
Int superelementCommandNW(Int slot);

}  // namespace pelmox
