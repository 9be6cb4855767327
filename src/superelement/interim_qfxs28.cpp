// Interim registration of the part matrices for the solver's substitution during retracking.
#include "superelement/interim_qfxs28.hpp"

#include "control/line_helpers.hpp"

namespace pelmox {

void resetQfxs28Registrations() { qfxs28Registrations = {}; }

void QFXS28(Int4 IELT, Int4 MATID, Int4 IDMAT, const Int* IDBLK, Real* A, Int4& NLC, Int& IERR) {
  (void)A;
  (void)NLC;
  IERR = 0;
  auto& r = qfxs28Registrations;
  const Int irow = IDBLK != nullptr ? IDBLK[0] : 0;
  // Four zeros clear the table and leave IERR 0; a null IDBLK counts as a zero first word.
  if (IELT == 0 && MATID == 0 && IDMAT == 0 && irow == 0) {
    r = {};
    return;
  }
  if (MATID < 0 || MATID > 10) {
    IERR = -1;
    writeMessage(" *** ERROR RETURN FROM QFXS28");
    writeMessage("     Matrix identifier outside rangs.");
    return;
  }
  // A new nonzero IELT drops the previous superelement's entries; IELT 0 keeps them.
  if (IELT != 0 && IELT != r.IELTS) r = {IELT, 0, {}};
  if (MATID != 0 && IDMAT > 0) {
    // MATID 10 fills the last slot, IDMAT[9]; the range check above keeps the index inside.
    r.IDMAT[static_cast<std::size_t>(MATID - 1)] = IDMAT;
    r.current = MATID;
  }
  // A registration made above stays even when the transfer is refused.
  if (irow != 0) {
    IERR = -1;
    writeMessage(" *** ERROR RETURN FROM QFXS28");
    writeMessage("     Window transfers of the host's matrices are not available in this build.");
  }
}

}  // namespace pelmox
