// LECC80: the layer table's positions are 1-based word numbers of RARR.
#include "elements/layer_eccentricities.hpp"

#include <algorithm>
#include <span>
#include <string>

#include "control/line_helpers.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

// Turns layer data into nodal thicknesses, eccentricity vectors and node coordinates shifted by
// those vectors, by two independent routes. LECC80 takes them from a ten-word descriptor that
// points into RARR and checks each position before reading there; on an error it returns at once,
// with THI possibly filled but the shifted nodes not set. ECCS30 derives them from per-cent shares
// of the total thickness and keeps the stacking height in the caller's THLSUM, so the layers must
// be passed in order from 1. Both store ECC by column, the x components of the nodes first.
void LECC80(Int ISEEX, Int ILAY, Int NNOD, const Real* XG, const Real* YG, const Real* ZG,
            const Int* IARR, Int NIARR, const Real* RARR, Int NRARR, const Real* VN, Real* XGI,
            Real* YGI, Real* ZGI, Real* THI, Real* ECC, Int& IERR) {
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM LECC80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     ISEEX  =" + intField(ISEEX, 8) + " ILAY =" + intField(ILAY, 4) +
                 " NNOD =" + intField(NNOD, 4));
  };
  IERR = 0;
  const Int base = 10 * (ILAY - 1);
  if (NNOD < 1 || ILAY < 1 || base + 10 > NIARR) return fail(-5);
  auto word = [&](Int k) { return IARR[base + k - 1]; };
  const bool constant = word(7) == 1;
  const Int p = word(8), nwecc = word(9), q = word(10);
  auto inside = [&](Int first, Int count) { return first >= 1 && first + count - 1 <= NRARR; };
  if (!inside(p, constant ? 1 : NNOD)) return fail(-5);
  for (Int i = 0; i < NNOD; ++i) THI[i] = RARR[p - 1 + (constant ? 0 : i)];
  auto ecc = [&](Int i, Int d) -> Real& { return ECC[d * NNOD + i]; };
  if (nwecc == 0) {
    std::fill_n(ECC, 3 * NNOD, 0.0);
  } else if (nwecc == -1) {
    if (!inside(q, 1)) return fail(-5);
    const Real e = RARR[q - 1];
    // The single value is a signed distance along each node's own normal: e = 0.5 and a normal (0,
    // 0, 1) give (0, 0, 0.5).
    for (Int i = 0; i < NNOD; ++i)
      for (Int d = 0; d < 3; ++d) ecc(i, d) = e * VN[i + NNOD * (2 + 3 * d)];
  } else if (nwecc == 3 || nwecc == 3 * NNOD) {
    // RARR holds the vectors node by node, x, y, z together, unlike the column order of ECC. With
    // one node both alternatives equal 3 and read the same three words.
    const bool perNode = nwecc == 3 * NNOD && NNOD > 1;
    if (!inside(q, perNode ? 3 * NNOD : 3)) return fail(-5);
    for (Int i = 0; i < NNOD; ++i)
      for (Int d = 0; d < 3; ++d) ecc(i, d) = RARR[q - 1 + (perNode ? 3 * i : 0) + d];
  } else if (nwecc < -1) {
    writeMessage(" *** WRONG ALTERNATIVE FOR ECCENTRICITIES, NWECC =" + intField(nwecc, 4));
    writeMessage("     FOR ELEMENT" + intField(ISEEX, 7) + " LAYER NO." + intField(ILAY, 3));
    return fail(-3);
  } else {
    CHGLIN(1);
    const std::string lines[3] = {
        " *** ERROR in Input Interface File for element" + intField(ISEEX, 7) + " layer no." +
            intField(ILAY, 3),
        "     Global eccentricities must either be given for  all nodes of an element",
        "     or one eccentricity which is applied for all nodes."};
    for (const auto& l : lines) {
      WRLINE(std::string_view(l));
      writeMessage(l);
    }
    return fail(-4);
  }
  for (Int i = 0; i < NNOD; ++i) {
    XGI[i] = XG[i] + ecc(i, 0);
    YGI[i] = YG[i] + ecc(i, 1);
    ZGI[i] = ZG[i] + ecc(i, 2);
  }
}

void ECCS30(const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Int NNOD, Int ILAY,
            const Real* XLAMBI, Real THL, Real& THLSUM, Real* ECC, Real* XGI, Real* YGI, Real* ZGI,
            Real* THI, Int IEL, Int IWR, Int IPSW, Int& IERR) {
  IERR = 0;
  // Layer 1 ignores the incoming THLSUM, so the caller need not clear it between elements.
  const Real below = ILAY == 1 ? 0.0 : THLSUM;
  THLSUM = below + THL;
  // Height of the layer's middle over the shell's mid-surface as a fraction of TH. With TH 10 and
  // a first share of 20, f is 0.1 - 0.5 = -0.4: the layer is 2 thick and its offset is -4, halfway
  // between -5 and -3.
  const Real f = (below + 0.5 * THL) * 0.01 - 0.5;
  Real* moved[3] = {XGI, YGI, ZGI};
  const Real* at[3] = {XG, YG, ZG};
  for (Int k = 0; k < NNOD; ++k) {
    THI[k] = TH[k] * THL * 0.01;
    for (Int c = 0; c < 3; ++c) {
      // XLAMBI(k, 3, c): component c of node k's normal.
      ECC[k + NNOD * c] = TH[k] * f * XLAMBI[k + NNOD * (2 + 3 * c)];
      moved[c][k] = at[c][k] + ECC[k + NNOD * c];
    }
  }
  if (IPSW > 4) {
    writeUnitLine(IWR, " ECCS30 FOR ELEMENT" + intField(IEL, 8) + ", LAYER NO." + intField(ILAY, 4));
    zorvu::traceReals(IWR, "     THI:", std::span<const Real>(THI, static_cast<std::size_t>(NNOD)));
  }
}

}  // namespace pelmox
