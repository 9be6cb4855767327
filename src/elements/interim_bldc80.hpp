// Interim stand-in for BLDC80, until the beam span-load position warnings are built: the report
// of a non-zero status of the 2-node beam's load kernel.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Reports status IERD of BEAS33 for load JINTL of case LLC of beam ISE (user number ELNO); P,
// D, X, Y, Z, XN, IOPT as they went to BEAS33. Interim: it only reports, so it records the
// call, writes one line naming the beam on IW and returns 0 (or the scripted flag).
Int BLDC80(Int IERD, Int IW, Int ISE, Int ELNO, Int LLC, Int JINTL, const Real* P, const Real* D,
           const Real* X, const Real* Y, const Real* Z, const Real* XN, Int IOPT);

}  // namespace pelmox
