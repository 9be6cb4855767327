// Retracking command check (CONR80, CRET80): every RETR card is checked against the hierarchy
// that data generation has built: its option RTRAC (value 1) and the path of subelement
// positions SELID (values 5 on) from the top structure down.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Checks every RETR card for the top structure IELTS. IERR 0, 4 the last card warned that
// IELTS is not a structure, -1 data handling, -3 a card that cannot be processed, -4 at least
// one card was invalid.
void CONR80(Int IELTS, Int& IERR);
// Checks one card: NWCR values from word IPCR + 1 of file IFCRET (NWCRET stored words left).
// IERRET becomes -1 (inconsistent path) or -3 (invalid option) for an invalid card. IERR 0,
// warnings 1 (a position beyond the subelements, or negative), 2 (more positions than levels),
// 3 (invalid option), 4 (not a structure), 5 (a basic element other than 1); -1 data handling,
// -2 a card too long for the work area.
void CRET80(Int IELTS, Int IFCRET, Int IPCR, Int NWCR, Int NWCRET, Int& IERRET, Int& IERR);

}  // namespace pelmox
