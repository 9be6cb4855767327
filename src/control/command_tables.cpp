// The two command tables of the analysis input and their name search.
#include "control/command_tables.hpp"

#include <algorithm>

namespace pelmox {

// Fixes the slot number of a command by its position here and answers name and card-size queries
// from these constant tables. A search pads or cuts the name to four characters, walks the slots
// in order and returns the index plus one; the NW queries take that number back, and the 0 of an
// unknown name gives 0 again. Blank entries hold their places: removing one would shift the later
// slots, while IDTI80 counts on VAST being slot 48 of the first table.
const CMDTAB_t CMDTAB = {
    // Commands of the whole analysis.
    {{{"CMAS", 12}, {"SAVE", 8},  {"LOAD", 12}, {"LNAM", 20}, {"RETR", 12}, {"EIGL", 12},
      {"EIGH", 12}, {"EIGS", 12}, {"FRSP", 12}, {"SLCO", 8},  {"MDAF", 8},  {"MDAP", 8},
      {"    ", 12}, {"FRQL", 8},  {"ITOP", 12}, {"NONL", 12}, {"RELI", 12}, {"    ", 12},
      {"    ", 12}, {"FRAC", 12}, {"DFIL", 12}, {"CPRI", 12}, {"PTOL", 8},  {"ELCH", 8},
      {"INRF", 12}, {"MDAS", 8},  {"EIGC", 12}, {"RSEL", 12}, {"RFIL", 12}, {"IDTY", 12},
      {"ELOP", 12}, {"RNAM", 20}, {"AXSY", 12}, {"LOHI", 12}, {"LCOM", 8},  {"HIST", 8},
      {"TOUT", 8},  {"INDT", 12}, {"SONO", 12}, {"SCAL", 8},  {"TILO", 8},  {"ODIS", 8},
      {"OTYP", 8},  {"DUMP", 12}, {"INAM", 20}, {"SEAS", 8},  {"FRLO", 8},  {"VAST", 8},
      {"REST", 8},  {"RTYP", 12}, {"LOCS", 8},  {"DHSP", 12}, {"DNAM", 20}, {"SNAM", 20},
      {"PARA", 12}, {"PNAM", 20}, {"IPAR", 12}, {"MNAM", 20}, {"ANAM", 20}, {"PWRK", 20},
      {"PEXE", 20}, {"PNOD", 20}, {"PPAR", 12}, {"MATR", 12}, {"SOLM", 12}, {"SOLB", 12},
      {"    ", 12}, {"    ", 12}, {"WIND", 8},  {"EIGA", 12}}},
    // Commands of a superelement type.
    {{{"    ", 12}, {"    ", 12}, {"    ", 12}, {"SOLT", 12}, {"DYMA", 12}, {"EIGL", 12},
      {"EIGH", 12}, {"EIGS", 12}, {"RCMS", 12}, {"HYDM", 8},  {"RIGD", 8},  {"    ", 8},
      {"MOUT", 12}, {"    ", 8},  {"TILO", 8},  {"NONL", 12}, {"RELI", 12}, {"    ", 12},
      {"    ", 12}, {"FRAC", 12}, {"    ", 12}, {"    ", 12}, {"    ", 12}, {"ELCH", 8},
      {"    ", 12}, {"    ", 8},  {"EIGC", 12}, {"RSEL", 12}, {"    ", 12}, {"IDTY", 12},
      {"ELOP", 12}, {"    ", 12}, {"    ", 12}, {"    ", 12}, {"    ", 12}, {"    ", 12},
      {"    ", 12}, {"    ", 12}, {"    ", 12}, {"    ", 12}, {"    ", 12}, {"ODIS", 8},
      {"    ", 12}, {"    ", 12}, {"    ", 12}, {"    ", 12}, {"    ", 12}, {"    ", 12},
      {"    ", 12}, {"    ", 12}, {"LOCS", 8},  {"    ", 12}, {"SELN", 8},  {"SELE", 8},
      {"    ", 12}, {"    ", 12}, {"    ", 12}, {"    ", 12}, {"    ", 12}, {"    ", 12},
      {"    ", 8},  {"PNOD", 20}, {"DNAM", 20}, {"MATR", 12}, {"SOLM", 12}, {"SOLB", 12},
      {"    ", 12}, {"    ", 12}, {"    ", 12}, {"EIGA", 12}}},
};

namespace {

Int findSlot(const std::array<CommandSlot, kCommandSlots>& table, std::string_view name) {
  char key[4] = {' ', ' ', ' ', ' '};
  // At most four characters are copied over the blanks, so "FRSPX" finds FRSP in slot 9 and a
  // shorter name keeps its trailing blanks. Case counts.
  std::copy_n(name.data(), std::min<std::size_t>(name.size(), 4), key);
  // Without this test a blank name would match the first empty slot, 13 in the global table and 1
  // in the other.
  if (key[0] == ' ' && key[1] == ' ' && key[2] == ' ' && key[3] == ' ') return 0;
  const std::string_view k(key, 4);
  for (Int i = 0; i < kCommandSlots; ++i)
    if (table[static_cast<std::size_t>(i)].name == k) return i + 1;
  return 0;
}

}  // namespace

Int globalCommandSlot(std::string_view name) { return findSlot(CMDTAB.global, name); }

// The number is valid for this table alone: DNAM is slot 63 here but slot 53 in the global table.
Int superelementCommandSlot(std::string_view name) {
  return findSlot(CMDTAB.superelement, name);
}

Int globalCommandNW(Int slot) {
  // An empty slot has an NW too, so a result above 0 does not prove that a command exists there:
  // slot 13 is blank and gives 12.
  return (slot < 1 || slot > kCommandSlots) ? 0 : CMDTAB.global[std::size_t(slot - 1)].NW;
}

Int superelementCommandNW(Int slot) {
  return (slot < 1 || slot > kCommandSlots) ? 0
                                            : CMDTAB.superelement[std::size_t(slot - 1)].NW;
}

}  // namespace pelmox
