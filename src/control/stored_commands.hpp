// Direct readers of the stored analysis commands and of the superelement control words that
// the analysis control data reads again and again: the directory triple of a command slot
// (global table in control-data array 56, a superelement type's table in array 73), the whole
// stored area of a command, value k of its first instance, and the words of a superelement's
// element entry (array 11), pointer table MPLCD (array 12) and MPCD block (array 13).
// Every reader leaves IERR of /SAFE/ as the data handling system set it; callers test it.
#pragma once
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// Directory triple of a command slot: matrix-data file, first word, number of stored words.
struct CommandTriple {
  Int file = 0, address = 0, length = 0;
  bool given() const { return length > 0; }
};

// Triple of global slot SLOT (1..70) of the directory that starts at word IPMADI of array 56.
// All zero outside the table or after a data-handling failure.
CommandTriple globalCommand(Int IPMADI, Int SLOT);
// Triple of slot SLOT of the superelement type's directory that starts at word START of array
// 73; all zero when START is below 1.
CommandTriple superelementCommand(Int START, Int SLOT);
// The stored area of T (LENGTH words, count words included) into AREA; empty when not given.
// False after a data-handling failure.
bool readCommandArea(const CommandTriple& T, std::vector<Real>& AREA);
// Value K of the first instance of the stored AREA (AREA[0] is its count), rounded to the
// nearest integer; 0 when the area is empty or K lies outside the first instance.
Int firstInstanceValue(const std::vector<Real>& AREA, Int K);
// Number of values of the first instance (0 for an empty area).
Int firstInstanceCount(const std::vector<Real>& AREA);

// Word W of the element entry of IELT (array 11, NMPCD words per entry).
Int elementEntryWord(Int IELT, Int W);
// First word of the element entry of IELT in array 11.
Int elementEntryStart(Int IELT);
// First word of the MPLCD block of IELT (element-entry word 13).
Int mplcdStart(Int IELT);
// Slot K of the MPLCD block that starts at word E of array 12.
Int readMplcdSlot(Int E, Int K);
// Word K of the MPCD block of the superelement whose MPLCD block starts at word E.
Int readMpcdWord(Int E, Int K);
// The master of IELT: the chain of negated element-entry words 1 followed to the first entry
// whose word 1 is not negative, at most NIELT steps. 0 for a chain that does not end (a cycle)
// or leaves the element numbers, or after a data-handling failure.
Int masterElement(Int IELT);

}  // namespace pelmox
