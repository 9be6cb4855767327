// Counted data-check warnings of the element routines: every warning number 1..50 has a
// counter; the short numbered line (CWAR80) and the long text on the print file (LWAR80) are
// printed for the first 20 occurrences of a number, the 21st says that printing stops. The
// counters live for one run: zeroed before data generation, read by the summary. FRCH80 reports
// an element whose property record is missing or of the wrong kind.
#pragma once
#include <array>
#include <span>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// The warning counters, WARNCT(n) at index n-1.
struct WarningCounters {
  std::array<Int, 50> WARNCT{};
};
inline WarningCounters warningCounters;
// Sets every counter to zero.
void resetWarningCounters();
// The warning reset of the data generation: all 50 counters to zero, before a superelement's
// loads and elements are generated.
void RWAR80();

// Counts warning IWARN (1..22) and prints its short line on IWR; IVAL holds the element (or
// node) number, the superelement's element number and the load case. IERR 0, or -3 for an
// illegal number (counters unchanged).
// The warning number of an element whose family does not apply its volume loads (BEUVLO).
constexpr Int kVolumeLoadWarning = 23;
// Counts that warning for the element of user number IEX of superelement IELT and, for the first
// 20, prints on the print file " *** WARNING Element no." IEX " has volume loads (BEUVLO) that
// are not applied."; the run goes on without them, listed at its end by superelement type
// (noteRunWentOnWithout), and ends as one with errors.
void countVolumeLoadWarning(Int IELT, Int IEX);
// The warning number of a transition solid whose temperature loads (BEISTE) give no vectors.
constexpr Int kTransitionTemperatureWarning = 24;
// Counts it for the element of user number IEX of superelement IELT and, for the first 20,
// prints " *** WARNING Element no." IEX " has temperature loads (BEISTE) that are not
// applied."; listed and ending the run as the volume loads' warning does.
void countTransitionTemperatureWarning(Int IELT, Int IEX);

void CWAR80(Int IWARN, std::span<const Int> IVAL, Int IWR, Int& IERR);
// Prints the long text of warning IWARN on the print file for element IVAL(1) (load case
// IVAL(3)) with the values RVAL; with ICNT > 0 it obeys the limit of 20. Missing IVAL/RVAL
// words read as 0; numbers outside 1..50 print nothing.
void LWAR80(Int IWARN, Int ICNT, std::span<const Int> IVAL, std::span<const Real> RVAL);

// Reports a failed property lookup of element IELEXT (internal IELINT, type ELTYP, name ELNAME):
// reference type IREFTY, number IREFNO, record type found IDTYPE (0: none), on IW of /SAFE/ and
// the print file. The caller sets its own error flag.
void FRCH80(Int IELINT, Int IELEXT, Int ELTYP, std::string_view ELNAME, Int IREFTY, Int IREFNO,
            Int IDTYPE);

}  // namespace pelmox
