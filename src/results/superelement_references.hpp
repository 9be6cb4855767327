// Superelement references of direct-access interface files and the end of life of data
// groups. PSEL73 stores the data groups now in the directory as superelement reference ISEL of
// the output file (a "RESULTS" key record pointing to the pointer-table directory "PTAB");
// CSEL73 selects a reference of the input file and restores its data groups' entries.
// RSEL73 forgets the entries of the current files, DSEL73 deletes the output file's data
// groups with their records, ESEL73 empties a Keldat working file.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Stores the directory's data groups as superelement reference ISEL on the output file.
// ISTAT 0, 7342 (an earlier reference ISEL now points to the new directory) or an error
// (-7314, -7315, -7318, -7324, -7344).
void PSEL73(Int ISEL, Int& ISTAT);
// Selects superelement reference ISEL of the input file (0: the first one, whose number is
// returned). ISTAT 0, 7345 (not found), 7337 (a damaged header passed over) or an error
// (-7324, -7325, -7334, -7337, -7346).
void CSEL73(Int& ISEL, Int& ISTAT);
// Forgets the directory entries of the current input and output files (their tables stay on
// the file; HIERARCH and HSUPTRAN stay unless the run is split). ISTAT 0 or -7311.
void RSEL73(Int& ISTAT);
// Deletes the data groups of the output file from it: records and tables go back to the
// allocation account, the entries are cleared (HIERARCH and HSUPTRAN are kept; groups of
// other files are not touched). ISTAT 0, 7303, 7306 or an error (-7311, -7322, -7324, -7328).
void DSEL73(Int& ISTAT);
// Empties Keldat file IFILE: its data groups are forgotten, its allocation account is reset
// and an empty key table (IEND) is written. ISTAT 0 or an error (-7311, -7322, -7329).
void ESEL73(Int IFILE, Int& ISTAT);

// Forgets every directory entry (the wind-up): scratch arrays are given back; false when one
// cannot be located.
bool forgetAllDataGroups();

}  // namespace pelmox
