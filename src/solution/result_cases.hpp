// Result cases of the top level: every result case that the retracking and the results files
// will carry gets a result-case reference record RESF (49 reals) of the structure, by default
// one per input load case (SLCA80), or one per load combination of the SLCO command (SLCO80),
// or from load histories (SLOH80). STAR80 chooses; SLMS80 prints the conflict message.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

inline constexpr Int kResfWords = 49;  // words of a RESF record

// Result cases of superelement IELT when it is a structure (MPCD word 15 is 0). IERR 0, -1 data
// handling, -2 a called routine failed, -3 SLCO and LOHI both given in a static analysis.
void STAR80(Int IELT, Int& IERR);
// Result cases from the SLCO command; prints them when IPRINT > 0. IERR 0, -1, -2, -3 too many
// SCAL factors, -4 a load case of an LCOM list outside 1..MAXLC or an SLCO entry naming no
// LCOM, -5 SCAL and LCOM counts differ, -7 records written differ from those allocated, -11
// record length other than 49.
void SLCO80(Int IELT, Int IPRINT, Int& IERR);
// One result case per load case LC1..LC2. With IPMREF 0 it allocates the records of all load
// cases (LC1 1, LC2 MAXLC) and returns IFMREF, IPMREF; else it writes from IPMREF on and moves
// IPMREF past the records. IERR 0, -1, -2, -3 LC2 above MAXLC, -7, -11.
void SLCA80(Int IELT, Int IPRINT, Int& LC1, Int& LC2, Int& IFMREF, Int& IPMREF, Int& IERR);
// The load-case table of IELT: its start B in array 61 and MAXLC (word B, the highest load case;
// word B + LC the complex flag of LC). False after a data-handling failure.
bool loadCaseTable(Int IELT, Int& B, Int& MAXLC);
// Reserves N RESF records of IELT (ALRF80, table 1): 0, -2 when ALRF80 failed, -11 for a record
// length other than 49.
Int allocateRecords(Int IELT, Int N, Int& IFMREF, Int& IPMREF);
// Prints message NUMBER (only 2 exists) on the print file and the maintenance file.
void SLMS80(Int NUMBER, Int I1, Int I2);

}  // namespace pelmox
