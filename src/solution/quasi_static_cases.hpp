// Quasi-static result cases of the top level from load histories: in a static analysis each
// LOHI command turns a block of load cases into a sequence of time instants (TILO), circular
// frequencies (FRLO) or gust-wind components, one RESF record per load case that carries the
// instant with its sea-state and wind data, and prints the connection between load cases and
// result cases. Load cases outside the block keep plain result cases (SLCA80).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Result cases of structure IELT from the LOHI commands; prints the connection table when
// IPRINT > 0. IERR 0 (also without LOHI data); -1 data handling; -2 a lookup, ALRF80 or SLCA80
// failed (also a referenced command that is not given); -3 a load case above the highest one;
// -4 IOPT 1 or unknown, a time or frequency record without TILO/FRLO, a list shorter than its
// LCOM, or continuation cards (IDLOHI lines); -5 records with and without LCOM mixed; -6 no
// load case at all; -7 a cut record, or records written differ from those allocated; -8 a load
// case below 1 in an LCOM list; -9 the load cases do not fill their range once each (holes
// message); -11 record length other than 49; -45/-46 gust wind without WIND/SEAS; -75 a record
// of 50 words or more.
void SLOH80(Int IELT, Int IPRINT, Int& IERR);

}  // namespace pelmox
