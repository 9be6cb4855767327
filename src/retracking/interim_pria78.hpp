// Interim stand-in for PRIA78, until the retracking step that owns it is built.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Displacements of an axisymmetric superelement synthesised round the circumference. Interim:
// it would produce records, so it refuses with a clear line and IERR -1.
void PRIA78(Int IELTS, Int IPL, Int* MACD, Int IPMPA, Int IPRINT, Int IPRD, Int ILOOP, Int IARB, Int& IERR);

}  // namespace pelmox
