// SLAY80 and SORT80 (see the header). Addresses in ARR are 1-based as LCIN80 gives them.
#include "elements/layer_order.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "shell/print_module.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {

// Orders layers by their height along one normal. SLAY80 reduces each layer's eccentricity to a
// signed distance in VARR, has SORT80 rank the distances, and copies each ten-word descriptor to
// the slot its rank names. SORT80 ranks a value as one plus the number of strictly smaller ones,
// so equal values first share a rank and are then renumbered into a permutation; without that, two
// descriptors would land in one slot and leave another unset.
void SORT80(Int NVARR, const Real* VARR, Int* ISORT, Int& IERR) {
  IERR = 0;
  for (Int i = 0; i < NVARR; ++i) {
    Int below = 0;
    for (Int j = 0; j < NVARR; ++j) below += VARR[j] < VARR[i] ? 1 : 0;
    ISORT[i] = 1 + below;
  }
  bool tie = false;
  for (Int i = 0; i < NVARR && !tie; ++i)
    for (Int j = i + 1; j < NVARR && !tie; ++j) tie = ISORT[i] == ISORT[j];
  if (tie) {
    // Ranks from the top down: within one rank value the later index takes the higher rank.
    std::vector<Int> old(ISORT, ISORT + NVARR);
    // For 2, 1, 2 the shared ranks are 2, 1, 2; counting down from 3 gives the last value 3, the
    // first 2 and the middle one 1. The copy in old keeps the shared ranks while ISORT is
    // overwritten.
    Int next = NVARR;
    for (Int r = NVARR; r >= 1; --r)
      for (Int i = NVARR - 1; i >= 0; --i)
        if (old[static_cast<std::size_t>(i)] == r) ISORT[i] = next--;
    IERR = 1;
  }
  if (safe.IPSW08() > 4) {
    PRRM30(VARR, 1, NVARR, "VARR", 0);
    PRIM80(ISORT, 1, NVARR, "ISRT", 0);
  }
}

void SLAY80(Int NNOD, Int NLAY, const Int* IARR, const Real* ARR, const Real* XLAMBI, Real* VARR,
            Int* ISORTED, Int* ISORT, Int& IERR) {
  IERR = 0;
  const Int trace = safe.IPSW08();
  auto fail = [&](Int flag, Int layer) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM SLAY80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     NNOD =" + intField(NNOD, 4) + "   NLAY =" + intField(NLAY, 4));
    if (layer > 0) PRIM80(IARR + 10 * (layer - 1), 1, 10, "IARR", layer);
  };
  if (trace > 2) writeMessage(" ENTERING SLAY80");
  if (NLAY < 1) return fail(-5, 0);
  // The normal at node 1: XLAMBI(1, 3, j).
  const Real n[3] = {XLAMBI[2 * NNOD], XLAMBI[5 * NNOD], XLAMBI[8 * NNOD]};
  for (Int L = 1; L <= NLAY; ++L) {
    const Int* d = IARR + 10 * (L - 1);
    const Int kind = d[8], a = d[9];
    if (kind < -1) return fail(-3, L);
    // This value is already a distance along the normal. The vectors below are projected on the
    // normal of node 1, and of per-node vectors the first triple, that of node 1, is used.
    if (kind == -1) {
      VARR[L - 1] = ARR[a - 1];
    } else if (kind == 0) {
      VARR[L - 1] = 0.0;
    } else if (kind == 3 || kind == 3 * NNOD) {
      VARR[L - 1] = n[0] * ARR[a - 1] + n[1] * ARR[a] + n[2] * ARR[a + 1];
    } else {
      return fail(-4, L);
    }
  }
  Int f = 0;
  SORT80(NLAY, VARR, ISORT, f);
  // Coinciding layers do not stop the work: the descriptors are still sorted, and IERR 1 goes back
  // to the caller.
  if (f > 0) {
    IERR = 1;
    CHGLIN(1);
    for (const char* line : {" *** WARNING *** Coinciding layers found.",
                             "     Stresses, forces and temperature load will be wrong."}) {
      WRLINE(std::string_view(line));
      PRTTXT(static_cast<int>(safe.IW()), line);
    }
  }
  for (Int L = 1; L <= NLAY; ++L)
    std::copy_n(IARR + 10 * (L - 1), 10, ISORTED + 10 * (ISORT[L - 1] - 1));
  if (trace > 2) {
    PRRM30(VARR, 1, NLAY, "VARR", 0);
    PRIM80(ISORTED, 10, NLAY, "ISRT", 0);
    writeMessage(" LEAVING SLAY80");
  }
}

}  // namespace pelmox
