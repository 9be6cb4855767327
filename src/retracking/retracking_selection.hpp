// Retracking selection: one stored RETR record of a superelement turned into the branches of
// its hierarchy to retrack, appended as index paths to the branch lists (arrays 36 and 37).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Interprets the RETR record of NWCR values at IPCR of file IFCRET for superelement IELTS and
// appends the matching branches: IPMPAI their first index and NAR their number (RTRAC 1: IPMPAI
// negated; RTRAC 2 without identifications, or 3 on a superelement with nothing below it:
// IPMPAI 0, NAR 0). IERR 0, -1 data handling, -2 more than 100 values, -3 another RTRAC, -4 a
// branch path not found, -5 no branch matches, -6 none reaches the whole identification path.
void PRET78(Int IELTS, Int IFCRET, Int IPCR, Int NWCR, Int& IPMPAI, Int& NAR, Int& IERR);

}  // namespace pelmox
