// ADDP81. The block is written as ALLP81 writes it (writeLoadBlock), so that it matches the
// recorded load matrix block for block; ADDM21 then adds it in place and the new matrix is
// released.
#include "elements/element_load_addition.hpp"

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/element_load_matrices.hpp"
#include "matrix/supermatrix_additions.hpp"
#include "matrix/supermatrix_file_space.hpp"

namespace pelmox {

void ADDP81(Int IELTBA, Int IOP, Int NBGLOB, Int NLC, Int IFMDSR, Int IPMDSR, Int IFILE,
            Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 3) writeMessage(" ENTERING ADDP81");
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM ADDP81");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELTBA =" + intField(IELTBA, 8) + " IOP =" + intField(IOP, 3) +
                 " NBGLOB =" + intField(NBGLOB, 6) + " NLC =" + intField(NLC, 6));
    writeMessage("     IFMDSR =" + intField(IFMDSR, 4) + " IPMDSR =" + intField(IPMDSR, 10) +
                 " IFILE =" + intField(IFILE, 4));
  };
  if (IOP != 1 || NBGLOB < 1 || NLC < 1 || IELTBA < 1) return fail(-3);
  Int ip41 = 0, e = 0;
  writeLoadBlock(NBGLOB, NLC, IFMDSR, IPMDSR, IFILE, ip41, e);
  if (e < 0) return fail(e);
  Int word = 14 * (IELTBA - 1) + 7;
  const Int old = ICDR00(11, word);
  if (safe.IERR() < 0) return fail(-1);
  if (old < 1) {
    SCDW00(11, word, ip41);
  } else {
    ADDM21(41, ip41, 41, old, 41, old, 1, e);
    if (e < 0) return fail(-2);
    RESM03(41, ip41);
  }
  if (safe.IERR() < 0) return fail(-1);
  if (safe.IPSW08() > 3) writeMessage(" LEAVING ADDP81");
}

}  // namespace pelmox
