// Allocation and release of slots of the unit slot table.
#include "results/unit_slot_table.hpp"

#include <string>

namespace pelmox {

namespace {

std::string fixed(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

void makeFree(std::size_t i) {
  unitSlotTable.state[i] = 0;
  unitSlotTable.owner[i] = "<NONE>";
  unitSlotTable.fileName[i] = fixed("FREE", 50);
}

}  // namespace

UnitSlotTable::UnitSlotTable() {
  state.fill(-2);
  owner.fill(std::string(6, ' '));
  fileName.fill(fixed("NOT OPENED", 50));
}

void resetUnitSlotTable() { unitSlotTable = UnitSlotTable(); }

void ALUS00(std::string_view OWNER, std::string_view FILE, Int& ISLOT, Int& ISTAT) {
  ISTAT = -1;
  for (std::size_t i = 0; i < static_cast<std::size_t>(kUnitSlots); ++i) {
    if (unitSlotTable.state[i] != 0) continue;
    unitSlotTable.state[i] = 1;
    unitSlotTable.owner[i] = fixed(OWNER, 6);
    unitSlotTable.fileName[i] = fixed(FILE, 50);
    ISLOT = static_cast<Int>(i) + 1;
    ISTAT = 0;
    return;
  }
}

void FRUS00(Int ISLOT, Int& ISTAT) {
  if (ISLOT == -1) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(kUnitSlots); ++i)
      if (unitSlotTable.state[i] == 1) makeFree(i);
    ISTAT = 0;
    return;
  }
  if (ISLOT < 1 || ISLOT > kUnitSlots) {
    ISTAT = -1;
    return;
  }
  const std::size_t i = static_cast<std::size_t>(ISLOT - 1);
  if (unitSlotTable.state[i] == 2) {
    ISTAT = -2;
    return;
  }
  ISTAT = unitSlotTable.state[i] == 1 ? 0 : 1;
  makeFree(i);
}

}  // namespace pelmox
