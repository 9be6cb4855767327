// LCMX80 and THIL78 (see the header). Addresses in ARR are 1-based as LCIN80 gives them.
#include "elements/laminate_geometry.hpp"

#include <algorithm>
#include <string>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"

namespace pelmox {

// Recovers through-thickness geometry from the layer table IARR and data ARR that LCIN80 lays out.
// LCMX80 sums the layer thicknesses at each node, then averages the offsets of the outermost two
// faces to move the nodes onto the mid-surface. THIL78 only copies out percentages that are
// already stored. LCMX80 writes to ARR when an outer layer has no eccentricity, so its caller must
// pass a table it may change.
void LCMX80(Int ISEEX, Int NNOD, Int NLAY, const Real* XGNOD, const Real* YGNOD, const Real* ZGNOD,
            const Real* XLAMBI, const Int* IARR, Real* ARR, Real* THICKT, Real* XGM, Real* YGM,
            Real* ZGM, Real* ECCM, Int& IERR) {
  IERR = 0;
  const Int trace = safe.IPSW08();
  if (trace > 4) {
    writeMessage(" ENTERING LCMX80");
    writeMessage("     ISEEX =" + intField(ISEEX, 8) + "   NNOD =" + intField(NNOD, 4) +
                 "   NLAY =" + intField(NLAY, 4));
  }
  if (trace > 6) {
    PRRM30(XGNOD, 1, NNOD, "XG  ", ISEEX);
    PRRM30(YGNOD, 1, NNOD, "YG  ", ISEEX);
    PRRM30(ZGNOD, 1, NNOD, "ZG  ", ISEEX);
  }
  // Thickness of layer L at node k (0-based k).
  auto thickness = [&](Int L, Int k) {
    // Each layer owns ten words of IARR: d[7] is the 1-based address of its thickness, and d[6]
    // equal to 1 means one value serves all nodes.
    const Int* d = IARR + 10 * (L - 1);
    return ARR[d[7] - 1 + (d[6] == 1 ? 0 : k)];
  };
  for (Int k = 0; k < NNOD; ++k) {
    Real t = 0.0;
    for (Int L = 1; L <= NLAY; ++L) t += thickness(L, k);
    THICKT[k] = t;
  }
  // The face loop adds into ECCM, so it must start from zero.
  std::fill(ECCM, ECCM + 3 * NNOD, 0.0);
  // Component j of axis 3 at node k, with XLAMBI stored by columns.
  auto normal = [&](Int k, Int j) { return XLAMBI[k + NNOD * (2 + 3 * j)]; };
  const Int layers[2] = {1, NLAY};
  const Real side[2] = {-0.5, 0.5};
  // Each pass adds half of one face's offset. With NLAY 1 both passes take the same layer, the
  // half thicknesses cancel and only its eccentricity remains.
  for (int s = 0; s < 2; ++s) {
    const Int L = layers[s];
    const Int* d = IARR + 10 * (L - 1);
    const Int kind = d[8], a = d[9];
    if (kind < -1 || (kind > 0 && kind != 3 && kind != 3 * NNOD)) {
      IERR = -5;
      writeMessageBlanks(1);
      writeMessage(" *** ERROR RETURN FROM LCMX80");
      writeMessage("     ERROR FLAG =" + intField(IERR, 5));
      writeMessage("     WITH INPUT PARAMETERS: ");
      writeMessage("     ISEEX =" + intField(ISEEX, 8) + "   NNOD =" + intField(NNOD, 4) +
                   "   NLAY =" + intField(NLAY, 4));
      PRRM30(XGNOD, 1, NNOD, "XG  ", ISEEX);
      PRRM30(YGNOD, 1, NNOD, "YG  ", ISEEX);
      PRRM30(ZGNOD, 1, NNOD, "ZG  ", ISEEX);
      PRIM80(d, 1, 10, "IARR", L);
      PRRM30(XLAMBI, NNOD, 9, "XLAM", ISEEX);
      return;
    }
    // Kind 0 goes through the same scalar path as kind -1 below, so its value has to be zero
    // before it is read.
    if (kind == 0) ARR[a - 1] = 0.0;
    for (Int k = 0; k < NNOD; ++k) {
      const Real W = side[s] * thickness(L, k);
      for (Int j = 0; j < 3; ++j) {
        // Kinds -1 and 0 give a distance along the normal, kind 3 one vector shared by all nodes,
        // and kind 3*NNOD a vector per node, three words apart.
        const Real e = kind <= 0 ? ARR[a - 1] * normal(k, j) : ARR[a - 1 + 3 * k * (kind == 3 ? 0 : 1) + j];
        ECCM[k + NNOD * j] += 0.5 * (W * normal(k, j) + e);
      }
    }
  }
  for (Int k = 0; k < NNOD; ++k) {
    XGM[k] = XGNOD[k] + ECCM[k];
    YGM[k] = YGNOD[k] + ECCM[k + NNOD];
    ZGM[k] = ZGNOD[k] + ECCM[k + 2 * NNOD];
  }
  if (trace > 2) {
    writeMessage(" LEAVING LCMX80");
    writeMessage("     IERR =" + intField(IERR, 5));
    PRRM30(XGM, 1, NNOD, "XGM ", ISEEX);
    PRRM30(YGM, 1, NNOD, "YGM ", ISEEX);
    PRRM30(ZGM, 1, NNOD, "ZGM ", ISEEX);
    PRRM30(THICKT, 1, NNOD, "THKT", ISEEX);
    PRRM30(ECCM, NNOD, 3, "ECCM", ISEEX);
  }
}

void THIL78(Int IELTYP, Int NLAY, const Int* IARR, const Real* ARR, Real* THPLAY, Int& IERR) {
  IERR = 0;
  const Int trace = safe.IPSW08();
  if (trace > 2) {
    writeMessage(" THIL78: IELTYP =" + intField(IELTYP, 4) + "   NLAY =" + intField(NLAY, 4));
    if (IELTYP == 34 || IELTYP == 35) PRIM80(IARR, 10, NLAY, "IARR", 0);
  }
  for (Int i = 1; i <= NLAY; ++i) {
    // The sixth table word holds the 1-based address of the share. The sandwich index is 0-based:
    // layer 1 reads ARR[6], layer 2 ARR[27].
    if (IELTYP == 34 || IELTYP == 35) THPLAY[i - 1] = ARR[IARR[10 * (i - 1) + 5] - 1];
    else if (IELTYP == 27 || IELTYP == 29) THPLAY[i - 1] = ARR[21 * i - 15];
  }
  if (trace > 2) {
    writeMessage("     IERR =" + intField(IERR, 5));
    if (IELTYP != 26 && IELTYP != 28) PRRM30(THPLAY, 1, NLAY, "THPL", 0);
  }
}

}  // namespace pelmox
