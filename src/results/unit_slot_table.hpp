// Allocation and release of unit slots: numbers 1..99 of the unit slot table (set up with the
// working files of the data handling system) handed out to owners that need a control-data
// array of their own for a while, such as a pointer table held in memory while the record
// layer's reserved scratch arrays are busy.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

inline constexpr int kUnitSlots = 99;

// Unit slot table: per slot a state (-2 not opened, 0 free, 1 used, 2 fixed), an owner name
// of 6 characters and a file name of 50 characters. The results layer takes free slots.
struct UnitSlotTable {
  std::array<Int4, kUnitSlots> state;
  std::array<std::string, kUnitSlots> owner;
  std::array<std::string, kUnitSlots> fileName;
  UnitSlotTable();
};
inline UnitSlotTable unitSlotTable;
// Every slot "NOT OPENED" (state -2).
void resetUnitSlotTable();

// Allocates the first free slot to OWNER (6 characters) for FILE (50 characters): ISTAT 0 and
// its number in ISLOT, or ISTAT -1 (ISLOT unchanged) when no slot is free.
void ALUS00(std::string_view OWNER, std::string_view FILE, Int& ISLOT, Int& ISTAT);
// Frees slot ISLOT (1..99): ISTAT 0 when it was allocated, 1 when it was free or not opened
// (it becomes free), -2 when it is fixed (unchanged); ISLOT -1 frees every allocated slot
// (ISTAT 0); any other ISLOT gives -1.
void FRUS00(Int ISLOT, Int& ISTAT);

}  // namespace pelmox
