// MOSR70: the transformation step of the retracking of a transformed subelement.
#include "superelement/solver_result_transfers.hpp"

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "superelement/interim_pttp53.hpp"
#include "superelement/superelement_messages.hpp"
#include "superelement/transformed_matrices.hpp"

namespace pelmox {

namespace {
constexpr Int kMdi = 41, kGroupTransformationSlot = 101;
}  // namespace

void MOSR70(Int ISUB, Int IPLCD, Int IP36, Int IPOSM, Int LIMIT, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW07() >= 4;
  if (trace)
    writeMessage(" ENTERING MOSR70" + seField(ISUB, 8) + seField(IPLCD, 8) + seField(IP36, 8) +
                 seField(IPOSM, 8) + seField(LIMIT, 8));
  Int ngt = 0, f = 0;
  TRAC50(ISUB, IPLCD, IP36, IPOSM, LIMIT, ngt, f);
  if (f < 0) {
    IERR = -1;
    seErrorBox("MOSR70", IERR);
    return;
  }
  if (f == 0 && ngt > 0) {
    const Int t = iworkWord(IPLCD + kGroupTransformationSlot - 1);
    PTTP53(kMdi, t, IPOSM, LIMIT, ngt, 1, f);
    if (f != 0) {
      IERR = -2;
      seErrorBox("MOSR70", IERR);
      return;
    }
  }
  if (trace) writeMessage(" LEAVING MOSR70");
}

}  // namespace pelmox
