// Prints and lookups around the data generation of a superelement: the integer print of a
// stretch of a control-data array (PRII81, used by many subsystems), the sub-heading of a
// superelement's data generation (PRTY80), the print of its control data (PTYP05), the summary
// of where its data lie on the matrix-data files (BIFS05), the location of one data group by
// record name (FEMA80) and, in a split run, the loading of superelements that other processes
// generated (PCAD85, through the loading action that the driver registers at start-up). All
// prints go to the maintenance unit IW of /SAFE/ except PRTY80's sub-heading.
#pragma once
#include <array>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Prints N words of control-data array IA from word IP, NWL to a line, each line headed by
// the position of its first word. NWL below 1 or above 600 prints a refusal line only. A data
// handling failure ends the print with its line and leaves IERR of /SAFE/ set.
void PRII81(Int IA, Int IP, Int N, Int NWL);
// Sets the three sub-heading lines of the data generation of superelement type ISELTY,
// removes the table heading and starts a new page.
void PRTY80(Int ISELTY);
// Prints MPCD, MPLCD and MSETN of element IELT. IERR 0 or -1.
void PTYP05(Int IELT, Int& IERR);
// Prints the data-group summary (IOPP above 0: a line per group) and the MGLADI summary of
// superelement IELT. IERR 0 or -1.
void BIFS05(Int IELT, Int IOPP, Int& IERR);
// IADR = file, address and words of the data group named ICHAR of superelement IELT. IERR 0,
// -1 data handling, -3 a name not in the table, -5 the superelement has no MLADI.
void FEMA80(std::string_view ICHAR, Int IELT, std::array<Int, 3>& IADR, Int& IERR);

// Loads the superelement of a split-run list entry from the working file of the process that
// generated it: ID, W3, W2 (the entry's first, third and second word), a buffer of NW words
// (BUFFER), IERR 0 or not 0 on failure.
using SplitLoadAction = void (*)(Int ID, Int W3, Int W2, Int NW, Int* BUFFER, Int& IERR);
// Registers the loading action (the driver's, at start-up); null removes it.
void setSplitLoadAction(SplitLoadAction action);
// In a split run loads the NSUB superelements of the list SUBS (three words each) through
// the registered action. IERR 0, or -1 at the first failure (also when no action is
// registered).
void PCAD85(Int NSUB, const Int* SUBS, Int& IERR);

}  // namespace pelmox
