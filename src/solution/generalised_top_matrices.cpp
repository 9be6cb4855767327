// Generalised matrices of the top level: see the header. Without generalised freedoms the
// generalised matrices are the internal-freedom matrices themselves. Results already present
// are kept, so that a second call (a restart) rebuilds nothing.
#include "solution/generalised_top_matrices.hpp"

#include <array>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_control.hpp"
#include "superelement/reduction_lines.hpp"

namespace pelmox {

void PREG91(Int IELT, Int IOPREG, Int& IERR) {
  const bool trace = safe.IPSW09() > 1;
  if (trace) {
    writeMessage(" ENTERING PREG91");
    if (safe.IPSW09() > 2)
      writeMessage(" IELT =" + intField(IELT, 9) + " IOPREG =" + intField(IOPREG, 4));
  }
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM PREG91");
    writeMessage("     ERROR FLAG= " + intField(flag, 5));
    writeMessage(" IELT =" + intField(IELT, 9));
  };
  auto dhsFailed = [] { return safe.IERR() < 0; };

  // Step 2: the structure's matrices.
  SuperelementRecords r;
  if (!r.read(IELT) || dhsFailed()) return fail(-1);
  const Int Kii = r.slot(107), Uii = r.slot(117), Mii = r.slot(122), Cii = r.slot(132);
  Int L = r.slot(115);
  if (L == 0) L = r.slot(112);
  if (L == 0 && IOPREG == 2) L = r.slot(119);
  const Int NG = r.par(22);

  // Step 4: whether the triangularised matrix is needed, from the eigenvalue status words.
  if (!(IOPREG == 2 && NG > 0)) {
    std::array<Int, 3> triple{};
    Int at = 7;
    NCDR01(59, at, 3, triple.data());
    if (dhsFailed()) return fail(-1);
    if (triple[2] >= 2) {
      std::array<Int, 5> words{};
      at = triple[1];
      NCDR01(triple[0], at, std::min<Int>(triple[2], 5), words.data());
      if (dhsFailed()) return fail(-1);
      if (words[1] == -1) {
        std::vector<Real> eigs;
        if (!readCommandArea(globalCommand(1, 8), eigs)) return fail(-1);
        if (eigs.empty()) return fail(-6);
      }
    }
  }
  if (NG > 0) {
    // Bordering with generalised freedoms is not part of this version: refused before
    // anything is changed, so that no solution runs on the internal matrices alone.
    writeMessage(" *** PREG91: GENERALISED DEGREES OF FREEDOM ON THE TOP LEVEL ARE NOT HANDLED");
    return fail(-2);
  }

  // Step 7: the generalised matrices are the internal ones (slots already set are kept).
  auto keep = [&](Int slot, Int value) {
    if (r.slot(slot) == 0) r.setSlot(slot, value);
  };
  keep(146, Kii);
  keep(150, Mii);
  keep(145, L);
  keep(148, Cii);
  keep(147, Uii);
  // Step 8: the diagonal pattern descriptor, with the row partitions of the first matrix.
  if (r.slot(170) == 0) {
    Int first = Kii;
    for (Int m : {Uii, Mii, L})
      if (first == 0) first = m;
    if (first > 0) {
      const Int ip = MPAR03(41, first, 41, first, 41, 42, 2, -1);
      if (ip < 1 || dhsFailed()) return fail(-1);
      r.setSlot(170, ip);
    }
  }
  if (!r.writeSlots()) return fail(-1);
  if (safe.IPSW09() > 2) {
    writeMessage(" UPDATED POINTERS:");
    writeMessage("     MPLCD(145)  IPRIG  =" + intField(r.slot(145), 9));
    writeMessage("     MPLCD(146)  IPKIIG =" + intField(r.slot(146), 9));
    writeMessage("     MPLCD(147)  IPUIIG =" + intField(r.slot(147), 9));
    writeMessage("     MPLCD(148)  IPCIIG =" + intField(r.slot(148), 9));
    writeMessage("     MPLCD(150)  IPMIIG =" + intField(r.slot(150), 9));
    writeMessage("     MPLCD(170)  IPAII  =" + intField(r.slot(170), 9));
  }
  // Step 9: the five 8-word records of the top level's dynamic response in array 72.
  const Int next = IACD03(72, 0);
  if (next < 51) {
    // Words reserved now start as zeros (the records are read before they are filled).
    Int from = IACD03(72, 51 - next);
    CDAC01(72, from, 51 - next, 0);
  }
  const Int starts[5] = {7, 15, 23, 31, 39};
  Int at = 1;
  NCDW01(72, at, 5, starts);
  if (dhsFailed()) return fail(-1);
  if (trace) {
    writeMessage(" LEAVING PREG91");
    if (safe.IPSW09() > 2) writeMessage(" IERR =" + intField(IERR, 5));
  }
}

}  // namespace pelmox
