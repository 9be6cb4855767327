// Interim nodal record writer: refuses, so that no run reports records it did not write.
#include "results/interim_vdva74.hpp"

#include "control/line_helpers.hpp"

namespace pelmox {

void VDVA74(Int IRES, Int INOD, Int ICPLX, Int ND, Int IARB, Int ITRANS, const Real* VALUES,
            Int IOP, Int& IERR) {
  (void)ICPLX, (void)ND, (void)IARB, (void)ITRANS, (void)VALUES, (void)IOP;
  IERR = -2;
  writeMessage(" *** ERROR RETURN FROM VDVA74: NODAL RESULT RECORDS ARE NOT AVAILABLE IN THIS BUILD");
  writeMessage("     IRES =" + intField(IRES, 8) + " INOD =" + intField(INOD, 8));
}

}  // namespace pelmox
