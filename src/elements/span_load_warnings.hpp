// Reports of the position code that the 2-node beam's load kernel returns for one span load:
// where L1 and L2 lie against the flexible part and the stiff ends, what the kernel did about
// it, and the kernel's input. Position warnings are counted in element warning counter 15 and
// printed for the first 20; a refused IOPT (-2) is an error and is not counted.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Reports status IERD of BEAS33 for load JINTL of case LLC of beam ISE (user number ELNO); P,
// D, X, Y, Z, XN, IOPT as they went to BEAS33; lines on the print file and on IW. Returns 0.
Int BLDC80(Int IERD, Int IW, Int ISE, Int ELNO, Int LLC, Int JINTL, const Real* P, const Real* D,
           const Real* X, const Real* Y, const Real* Z, const Real* XN, Int IOPT);

}  // namespace pelmox
