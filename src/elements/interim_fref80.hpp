// Interim stand-in for FREF80, the property lookup by reference type of the element framework,
// until it lands. Records are found in a table while a test fills it, else in the superelement's
// reference index (CREF80); without an index the lookup fails with a clear line and flag -1, so
// that no run proceeds without its properties.
#pragma once
#include <span>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

struct PropertyRecordStandIn {
  Int IREFTY = 0;
  Int IREFNO = 0;
  Int IDTYPE = 0;
  std::vector<Real> words;  // word 1 is the reference number
};
struct Fref80StandIn {
  std::vector<PropertyRecordStandIn> records;
};
inline Fref80StandIn fref80StandIn;
// Empties the table.
void resetFref80StandIn();

// Record IREFNO of reference type IREFTY into ARR (at most NARR words); IDTYPE its record type,
// 0 when none (MISOPL comes back as MISOSEL, word 2 its word 10 over word 11). IERR 0, -4 NARR
// below 1, -3 IREFTY outside 1..15 or IREFNO below 1, -1 data handling or no index.
void FREF80(Int IELT, Int IREFTY, Int IREFNO, Int NARR, std::span<Real> ARR, Int& IDTYPE,
            Int& IERR);

}  // namespace pelmox
