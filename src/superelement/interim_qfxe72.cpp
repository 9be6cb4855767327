// Interim QFXE72: see the header.
#include "superelement/interim_qfxe72.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void QFXE72(Int IELT, Int MODE, Int NSUB, const Int* LSUB, const Int* IPTR, Int* INDX,
            Real* A, Int NCOL, Int& IERR) {
  Qfxe72Call c;
  c.IELT = IELT;
  c.MODE = MODE;
  c.ISUB = NSUB > 0 && LSUB != nullptr ? LSUB[0] : 0;
  c.NCOL = NCOL;
  if (IPTR != nullptr && INDX != nullptr && IPTR[1] > IPTR[0]) {
    const Int n = IPTR[1] - IPTR[0];
    // IPTR counts from 1: IPTR 3 and 5 give n = 2 and copy INDX[2] and INDX[3], while A is read
    // from its own start.
    c.INDX.assign(INDX + IPTR[0] - 1, INDX + IPTR[0] - 1 + n);
    if (A != nullptr && NCOL > 0) c.A.assign(A, A + n * NCOL);
  }
  // Stored before the refusal, so a refused call is kept too.
  qfxe72Calls.push_back(c);
  IERR = interimRefusal("QFXE72");
}

}  // namespace pelmox
