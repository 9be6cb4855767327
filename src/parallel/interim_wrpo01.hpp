// Interim stand-in for WRPO01, the record access of a split run's task pool, until the task
// pool is built. A plain run never calls it.
#pragma once
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Would read (MODE "R") or write ("W") pool records IREC to IREC + NREC - 1 of 26 words each
// from or into BUF. Interim: there is no pool, so a read gives zero words; every call writes
// the refusal line on IW.
void WRPO01(std::string_view MODE, Int IREC, Int NREC, Int* BUF);

}  // namespace pelmox
