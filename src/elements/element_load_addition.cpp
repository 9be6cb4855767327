// ADDP81. The block is read whole into memory and written by MRIT82 with MAXSUB partitions in
// both directions, so that it matches a load matrix made the same way block for block; ADDM21
// then adds it in place and the new matrix is released.
#include "elements/element_load_addition.hpp"

#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/allocate_stiffness.hpp"
#include "matrix/incore_to_supermatrix.hpp"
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
  const Int maxsub = safe.MAXSUB();
  if (maxsub < 1) return fail(-2);
  std::vector<Real> block(static_cast<std::size_t>(NBGLOB * NLC));
  Int at = IPMDSR;
  MARD02(IFMDSR, at, NBGLOB * NLC, block.data());
  if (safe.IERR() < 0) return fail(-1);
  std::vector<Int> part = elementPartitionStarts(NBGLOB, maxsub);
  const Int nrp = static_cast<Int>(part.size()) - 1;
  const std::vector<Int> cols = elementPartitionStarts(NLC, maxsub);
  Int ncp = static_cast<Int>(cols.size()) - 1;
  part.insert(part.end(), cols.begin(), cols.end());
  std::vector<Int> iwk(static_cast<std::size_t>(nrp * ncp + nrp + ncp + 16));
  std::vector<Real> wsub(static_cast<std::size_t>(nrp * ncp + 2 + maxsub * maxsub));
  Int ip41 = 0, ip42 = 0, e = 0;
  MRIT82(5, nrp, ncp, part.data(), IFILE, 41, 42, ip41, ip42, block.data(), iwk.data(),
         wsub.data(), safe.IPSW08() > 4 ? 2 : 0, e);
  if (e < 0) return fail(safe.IERR() < 0 ? -1 : -2);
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
