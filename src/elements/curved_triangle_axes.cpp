// LAMT30: the nodes of the 6-node triangle in area coordinates (L1, L2) are (1, 0), (0, 1),
// (0, 0) at the corners and (0.5, 0.5), (0, 0.5), (0.5, 0) at the mid-sides; the rotation
// system of node k is row k of XLAMBI seen as a 6 x 9 table.
#include "elements/curved_triangle_axes.hpp"

#include <span>
#include <string>

#include "control/line_helpers.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "elements/zorvu/curved_shell_kernels.hpp"

namespace pelmox {

void LAMT30(const Real* XG, const Real* YG, const Real* ZG, Real ANG, Real* XLAMBI, Int IEL,
            Int IWR, Int IPSWIN, Int& IERR) {
  if (IPSWIN >= 5) writeUnitLine(IWR, " ENTERING LAMT30");
  const Real zero = numcon.zero(), half = numcon.half(), one = numcon.one();
  const Real L1[6] = {one, zero, zero, half, zero, half};
  const Real L2[6] = {zero, one, zero, half, half, zero};
  IERR = 0;
  for (Int k = 1; k <= 6; ++k) {
    Real dndl1[6], dndl2[6], n[6];
    SH6T30(dndl1, dndl2, n, L1[k - 1], L2[k - 1]);
    Int e = 0;
    RCOS30(XG, YG, ZG, dndl1, dndl2, n, XLAMBI, IEL, k, 6, nearestInt(ANG), IWR, IPSWIN, e);
    if (e < 0) {
      IERR = -2;
      writeBlankLines(IWR, 1);
      writeUnitLine(IWR, " *** ERROR RETURN FROM LAMT30");
      writeUnitLine(IWR, "     ERROR FLAG =" + intField(IERR, 5));
      writeUnitLine(IWR, "     IEL     = " + intField(IEL, 8));
      writeUnitLine(IWR, "     IWR     = " + intField(IWR, 8));
      writeUnitLine(IWR, "     IPSWIN  = " + intField(IPSWIN, 8));
      zorvu::traceReals(IWR, "     XG:", std::span<const Real>(XG, 6));
      zorvu::traceReals(IWR, "     YG:", std::span<const Real>(YG, 6));
      zorvu::traceReals(IWR, "     ZG:", std::span<const Real>(ZG, 6));
      return;
    }
  }
  if (IPSWIN >= 6) PRMT30(XLAMBI, 6, 9, "XLAMBI", IWR);
  if (IPSWIN >= 5) writeUnitLine(IWR, " LEAVING LAMT30");
}

}  // namespace pelmox
