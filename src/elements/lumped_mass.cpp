// Lumped masses and shell layers: LUMA80 walks the nodes in order so that it may overwrite the
// consistent matrix it reads (a node's values land in words no later node reads); KSUM80 forms
// T'·EK1·T row by row and column by column for the offset transformation T (layer displacement
// = reference displacement + rotation × offset).
#include "elements/lumped_mass.hpp"

#include <algorithm>
#include <span>
#include <vector>

#include "control/line_helpers.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/zorvu/element_trace.hpp"

namespace pelmox {

void LUMA80(Real* EM, Real* EMLUMP, Int NNOD, Int NDOF, Int IWR, Int IPSW) {
  if (NNOD < 1 || NDOF < 3) return;
  const Int n = NNOD * NDOF;
  if (IPSW > 4) {
    writeUnitLine(IWR, " ENTERING SUBROUTINE LUMA80 ");
    zorvu::traceInt(IWR, "     NNOD  = ", NNOD);
    zorvu::traceInt(IWR, "     NDOF  = ", NDOF);
    zorvu::traceInt(IWR, "     IWR   = ", IWR);
    zorvu::traceInt(IWR, "     IPSW  = ", IPSW);
    PRM630(EM, n, n, IWR);
  }
  auto em = [&](Int r, Int c) { return EM[(c - 1) * n + (r - 1)]; };  // 1-based
  for (Int m = 0; m < NNOD; ++m) {
    Real s = 0.0, rot[3] = {0.0, 0.0, 0.0};
    for (Int j = 0; j < NNOD; ++j) s += em(j * NDOF + 1, m * NDOF + 1);
    if (NDOF == 5) {
      for (Int c = 0; c < 2; ++c)
        for (Int j = 0; j < NNOD; ++j)
          rot[c] += em(j * NDOF + 4, m * NDOF + 4 + c) + em(j * NDOF + 5, m * NDOF + 4 + c);
    } else if (NDOF >= 6) {
      for (Int c = 0; c < 3; ++c)
        for (Int j = 0; j < NNOD; ++j) rot[c] += em(j * NDOF + 4 + c, m * NDOF + 4 + c);
    }
    Real* out = EMLUMP + m * NDOF;
    out[0] = out[1] = out[2] = s;
    if (NDOF == 5) out[3] = rot[0], out[4] = rot[1];
    if (NDOF >= 6) out[3] = rot[0], out[4] = rot[1], out[5] = rot[2];
  }
  if (IPSW > 4) {
    writeUnitLine(IWR, " LEAVING SUBROUTINE LUMA80");
    zorvu::traceReals(IWR, "     EM    = ", std::span<const Real>(EMLUMP, static_cast<std::size_t>(n)));
  }
}

void KSUM80(Real* EK1, Real* EKSUM, const Real* ECC, Int ISE, Int NNOD, Int NB, Int ILAY,
            Int NLAY, Int IWR, Int IPSW) {
  if (NB < 1) return;
  const std::size_t words = static_cast<std::size_t>(NB) * static_cast<std::size_t>(NB);
  if (IPSW >= 7) {
    writeUnitLine(IWR, " ENTERING SUBROUTINE KSUM80");
    zorvu::traceInt(IWR, "     ISE     = ", ISE);
    zorvu::traceInt(IWR, "     NNOD    = ", NNOD);
    zorvu::traceInt(IWR, "     NB      = ", NB);
    zorvu::traceInt(IWR, "     ILAY    = ", ILAY);
    zorvu::traceInt(IWR, "     NLAY    = ", NLAY);
    zorvu::traceInt(IWR, "     IWR     = ", IWR);
    zorvu::traceInt(IWR, "     IPSW    = ", IPSW);
    PRM630(EK1, NB, NB, IWR);
  }
  if (ILAY == 1) std::fill_n(EKSUM, words, 0.0);
  const Int nodes = std::min(NNOD, NB / 6);
  // Rows (T'·EK1) when ROWS, else columns (·T): the rotation lines of every node gain the
  // offset moments of its translation lines.
  auto applyOffsets = [&](bool rows) {
    auto at = [&](Int line, Int k) -> Real& { return rows ? EK1[k * NB + line] : EK1[line * NB + k]; };
    for (Int node = 0; node < nodes; ++node) {
      const Real ex = ECC[node], ey = ECC[NNOD + node], ez = ECC[2 * NNOD + node];
      const Int u = 6 * node, v = u + 1, w = u + 2, rx = u + 3, ry = u + 4, rz = u + 5;
      for (Int k = 0; k < NB; ++k) {
        at(rx, k) += ey * at(w, k) - ez * at(v, k);
        at(ry, k) += ez * at(u, k) - ex * at(w, k);
        at(rz, k) += ex * at(v, k) - ey * at(u, k);
      }
    }
  };
  applyOffsets(true);
  applyOffsets(false);
  if (ILAY >= NLAY) {
    for (std::size_t k = 0; k < words; ++k) EK1[k] += EKSUM[k];
  } else {
    for (std::size_t k = 0; k < words; ++k) EKSUM[k] += EK1[k];
  }
  if (IPSW >= 8 && ILAY == NLAY) {
    writeUnitLine(IWR, "     EK1 :");
    PRM630(EK1, NB, NB, IWR);
    PRM630(EKSUM, NB, NB, IWR);
  }
  if (IPSW >= 7) writeUnitLine(IWR, " LEAVING SUBROUTINE KSUM80");
}

}  // namespace pelmox
