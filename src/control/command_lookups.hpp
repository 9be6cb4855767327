// Stored-command lookups: every later reader of the analysis commands reads them through these
// routines, by command name for the whole analysis (IELT 0) or for the type of a superelement
// (IELT > 0, through its IDTY block), or by slot number of the global table. The command data
// lie on a matrix-data file as instances (a count N followed by N values); the directories of
// control-data arrays 56 and 73 hold one triple (file, first word, length) per slot. Also
// SCMP82, which attaches the IDTY block of a superelement type when its data are generated.
// Every lookup sets its outputs and IERR to 0 on entry, checks its bounds (the caller's array,
// the element number, the field number) and never stops the run; messages go to unit IW.
#pragma once
#include <array>
#include <span>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// All values of the first instance of CIDENT into ARR (capacity min(NARR, ARR.size()));
// IFOUND their number. IERR 0 (also when not given: IFOUND 0), -1 data handling, -2 IELT < 0,
// -3 name not accepted, -4 the array is too small (ARR[0] holds the count, IFOUND the size).
void CARD80(std::string_view CIDENT, Int IELT, Int NARR, std::span<Real> ARR, Int& IFOUND,
            Int& IERR);
// Value IFIELD of the first instance of ICHAR, rounded to the nearest integer (0 when not
// given). IERR 0, -1, -2 IELT < 0, -3, -4 IFIELD outside the instance.
void CARP80(std::string_view ICHAR, Int IELT, Int IFIELD, Int& IPAR, Int& IERR);
// Value IFIELD of the first instance of ICHAR as a real; flags as CARP80.
void CARF80(std::string_view ICHAR, Int IELT, Int IFIELD, Real& PAR, Int& IERR);
// Writes PAR over value IFIELD of the first instance of ICHAR, for every later reader.
// IERR as CARP80, and -5 when the global command was not given.
void CARU80(std::string_view ICHAR, Int IELT, Int IFIELD, Real PAR, Int& IERR);
// The instance of the identified command CIDENT whose identifier (value 1) is IDNR, expanded
// into a list in ARR; LENGTH its length, PAR value 2 of list commands. IERR 0; warnings 5 (not
// given) and 6 (no such identifier); -1, -2 list expansion failed, -3 name not accepted,
// -4 array too small, -5 list mode other than 1 or 2.
void CARI80(std::string_view CIDENT, Int IDNR, Int IELT, Int NARR, std::span<Real> ARR,
            Int& LENGTH, Real& PAR, Int& IERR);
// Value IFIELD of the global identified command CIDENT with identifier IDNR. IERR 0, 5, 6,
// -1, -3, -4 IFIELD outside the instance.
void CARO80(std::string_view CIDENT, Int IDNR, Int IFIELD, Real& PAR, Int& IERR);
// Sign summary of value IFIELD over all instances of global slot MADPOS: IMARK 1 or -1 by the
// sign of the last non-zero value, 0 when all seen are 0, -2 when absent or all negative.
// IERR 0, -1 (data handling, or MADPOS outside 1..70), -4 IFIELD outside an instance.
void DIPS80(Int MADPOS, Int IFIELD, Int& IMARK, Int& IERR);
// Value IFIELD of the first instance of global slot MADPOS, rounded; 0 when not given.
// IERR 0, -1 (data handling, or MADPOS outside 1..70), -4 IFIELD outside the instance.
void DINP80(Int MADPOS, Int IFIELD, Int& IPAR, Int& IERR);
// Expands the value list of an identified instance IC = (file, address of value 1, count) into
// ARR: mode 1 a list from value 4 (IOPP > 0 leaves out the first field of each continuation
// card), mode 2 the series start, step, end; IOPZ > 0 drops trailing values not above 0.
// IC is replaced by the result (see the source). IERR 0, -1, -2 negative series start or
// another mode, -3 array too small for the instance or the series.
void POIN80(std::array<Int, 3>& IC, Int IOPP, Int IOPZ, Int MDFILE, std::span<Real> ARR,
            Int NARR, Int& IERR);
// Expands a SCAL instance: mode 1 a list (trailing values of magnitude at most 1.0E-10
// dropped), mode 2 one factor for all load cases (count -1). IERR 0, -1, -2, -3 as POIN80.
void SCIN80(std::array<Int, 3>& IC, std::span<Real> ARR, Int NARR, Int& IERR);

// Attaches the IDTY block of superelement type ISELTY to the superelement whose MPLCD block
// starts at word IPMPLC of array 12: MPLCD(73) := the table start of the first pair of that
// type in array 72 (whose type is then negated), or 0. IERR 0 or -1.
void SCMP82(Int IPMPLC, Int ISELTY, Int& IERR);
// Table start in array 73 of this run's IDTY block of superelement type ISELTY: the first pair
// of that type in array 72, taken by SCMP82 or not (nothing is marked); 0 without one, -1 when
// the control data cannot be read.
Int idtyBlockOfType(Int ISELTY);

// Table start in array 73 of the IDTY block of superelement IELT (MPLCD(73)), 0 without one;
// -1 when the control data cannot be read.
Int superelementCommandTable(Int IELT);

}  // namespace pelmox
