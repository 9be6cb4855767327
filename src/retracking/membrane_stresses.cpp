// SMQU78, SMQQ78, SMPL78 and SMPC78 on the stress routine frame (see the header). One routine
// runs the four families; a table row gives the family's nodes, its GELM words, its stress
// points and its kernel. The frame supplies the node coordinates, the freedom index, the
// element's displacement and initial-value matrices (three initial values a node) and the
// column reads; a block at address 0 reads as zeros, and the initial-value option of a vector
// follows from whether any block of its column was read.
#include "retracking/membrane_stresses.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/flat_element_axes.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/membrane_material.hpp"
#include "elements/property_lookup.hpp"
#include "elements/zorvu/membrane_quadrilateral.hpp"
#include "elements/zorvu/membrane_quadrilateral8.hpp"
#include "elements/zorvu/membrane_triangle.hpp"
#include "elements/zorvu/membrane_triangle6.hpp"
#include "retracking/stress_axes.hpp"
#include "retracking/stress_frame.hpp"
#include "retracking/stress_point_records.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Computes membrane stresses for four element families, then prints, traces and stores them as the
// call asks. Each entry point picks a table row and packs its arguments; the shared routine forms
// geometry, material, stress points and stress axes once for the element and then loops over the
// result columns. In that loop global displacements become local in-plane ones, the family's
// kernel turns them into stresses together with the initial values, and these are rotated to the
// stress axes before any output. An element whose axes had to be replaced leaves a mark in array
// 83.
constexpr Int kMarkArray = 83, kGelth = 9, kGelint = 53;

// A value added here needs a case in both switches of membraneStresses: without one, its stress
// points and stresses would stay at zero and no error would be raised.
enum class Family { LQUA, IQQE, ILST, CSTA };

// A membrane family as the stress routine runs it.
struct MembraneKind {
  Family family;
  const char* name;
  const char* tag;
  Int eltyp, nnod, materialWord;
  // NSP says how many entries of the table below are used; entries beyond it are padding. For LQUA
  // all five count, so its (0, 0) is a real point, the centre.
  Int NOI, NOJ, NSP;
  // The points' element coordinates (XI, ET or RL1, RL2) in computation order.
  std::array<std::array<Real, 2>, 5> at;
};

// This is 1/√3, the coordinate of the two-point Gauss rule, so the IQQE points are those of the 2
// by 2 rule.
constexpr Real g = 0.5773502691896257;
const MembraneKind kLqua{Family::LQUA, "SMQU78", "LQUA", 9, 4, 10, 3, 3, 5,
                         {{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}, {0, 0}}}};
const MembraneKind kIqqe{Family::IQQE, "SMQQ78", "IQQE", 8, 8, 14, 2, 2, 4,
                         {{{-g, -g}, {g, -g}, {g, g}, {-g, g}, {0, 0}}}};
// The third area coordinate is 1 - RL1 - RL2: the first point (0.6, 0.2) has 0.2 left, and the
// fourth is the centroid.
const MembraneKind kIlst{Family::ILST, "SMPL78", "ILST", 6, 6, 14, 3, 3, 4,
                         {{{0.6, 0.2}, {0.2, 0.6}, {0.2, 0.2}, {1.0 / 3, 1.0 / 3}, {0, 0}}}};
const MembraneKind kCsta{Family::CSTA, "SMPC78", "CSTA", 3, 3, 10, 1, 1, 1,
                         {{{1.0 / 3, 1.0 / 3}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}}};

std::string fld(Int v, int w) { return intField(v, w); }
std::string e11(Real v) { return realField("(1PE11.3)", v); }

// Returns 0 or a negative flag, which fail has by then reported with the call's arguments. A
// failure in a later column does not take back the lines already printed for earlier ones.
Int membraneStresses(const StressCall& c, Int IPLOCE, const MembraneKind& kind) {
  const Int ipsw = safe.IPSW07(), iw = safe.IW(), ipsw03 = safe.IPSW03();
  auto fail = [&](Int flag) {
    stressErrorBlock(kind.name, flag, c);
    return flag;
  };
  if (ipsw > 2) writeMessage(" ENTERING " + std::string(kind.name));
  // Kept from call to call, one for each thread, so it has to be cleared before the frame fills
  // it; otherwise data of the element before could remain.
  static thread_local StressFrameElement e;
  e.clear();
  const Int nnod = kind.nnod, n3 = 3 * nnod;
  if (const Int f = frameNodes(c, nnod, e); f < 0) return fail(f);
  if (frameFreedoms(e) < 0) return fail(-3);
  // Three to six freedoms a node are accepted, 12 to 24 for LQUA. The upper limit also fits the
  // column buffer below, whose 48 words are six for each of eight nodes.
  if (e.ndoft < n3 || e.ndoft > 2 * n3) return fail(-65);

  // LQUA: thicknesses and the stiffness's integration orders.
  Real TH[4] = {0, 0, 0, 0};
  Int orders[2] = {2, 2};
  if (kind.family == Family::LQUA) {
    const Int g17 = gelmInteger(c, 17);
    // A thickness reference of 0 or below -1 names no thickness: refused as a wrong record.
    if (g17 == 0 || g17 < -1) return fail(-4);
    // A positive word 17 names one record whose thickness serves all four nodes; -1 makes the loop
    // read words 21 to 24, one reference a node. A word 17 of 7 thus means a single read of record
    // 7.
    for (Int n = 1; n <= (g17 > 0 ? 1 : 4); ++n) {
      std::array<Real, 4> rec{};
      Int idtype = 0, f = 0;
      FREF80(c.IELT, 6, g17 > 0 ? g17 : gelmInteger(c, 20 + n), 4, rec, idtype, f);
      if (f < 0) return fail(-3);
      if (idtype != kGelth) return fail(-4);
      if (g17 > 0) std::fill(TH, TH + 4, rec[1]);
      else TH[n - 1] = rec[1];
    }
    // Without a reference the orders stay 2 by 2. A record that is named must have the right type
    // and a 1 in its second word, or the element is refused.
    if (const Int ref = gelmInteger(c, 12); ref != 0) {
      std::array<Real, 4> rec{};
      Int idtype = 0, f = 0;
      FREF80(c.IELT, 3, ref, 4, rec, idtype, f);
      if (f < 0) return fail(-3);
      if (idtype != kGelint || nearestInt(rec[1]) != 1) return fail(-4);
      orders[0] = nearestInt(rec[2]), orders[1] = nearestInt(rec[3]);
    }
  }

  // Material and element axes; X, Y, Z become the local coordinates.
  const Int matno = gelmInteger(c, kind.materialWord);
  if (matno == 0) return fail(-4);
  // The material number goes through the shared matdat and is not among the arguments of ELAS86,
  // so it has to be set before that call.
  matdat.word(1) = static_cast<Real>(matno);
  // Copies, because e must keep the global coordinates: the stress points further down are formed
  // from them.
  std::array<Real, 8> X{}, Y{}, Z{};
  std::copy_n(e.X.begin(), nnod, X.begin());
  std::copy_n(e.Y.begin(), nnod, Y.begin());
  std::copy_n(e.Z.begin(), nnod, Z.begin());
  Real D[9] = {}, DELTA = 0.0;
  Int f = 0;
  ELAS86(D, DELTA, c.IELT, c.ISE, gelmInteger(c, 4), X.data(), Y.data(), Z.data(), static_cast<Int4>(iw), ipsw03, f);
  if (f < 0) return fail(-3);
  if (ipsw > 2) PRRM30(D, 3, 3, "ELAS", c.ISE);
  static thread_local std::array<Real, 24 * 24> TE;
  COPL80(nnod, X.data(), Y.data(), Z.data(), n3, TE.data(), f);
  if (f < 0) return fail(-3);
  std::array<Real, 64> EK{};
  std::array<Real, 32> A1{};
  if (kind.family == Family::LQUA) {
    // Starting from -1 makes a condensation that was not tried look like one that failed, and in
    // both cases LQUA31 does the full work. Either way only A1 is used afterwards, by LQUA32; EK
    // is not.
    f = -1;
    if (lquaStressesCondenseOnly && ipsw03 < 2)
      lquaCondensation(A1.data(), D, X.data(), Y.data(), TH, orders[0], orders[1], f);
    if (f < 0)
      LQUA31(EK.data(), A1.data(), D, X.data(), Y.data(), TH, c.ISE, orders[0], orders[1], iw, ipsw03, f);
    if (f < 0) return fail(-3);
    if (ipsw > 2) PRRM30(A1.data(), 8, 4, " A1 ", c.ISE);
  }

  // Stress points in global coordinates.
  const Int nsp = kind.NSP;
  std::array<Real, 5> xs{}, ys{}, zs{};
  for (Int p = 0; p < nsp; ++p) {
    const Real u = kind.at[static_cast<std::size_t>(p)][0], v = kind.at[static_cast<std::size_t>(p)][1];
    const Real *xg = e.X.data(), *yg = e.Y.data(), *zg = e.Z.data();
    switch (kind.family) {
      case Family::LQUA: XYZ480(xs[p], ys[p], zs[p], xg, yg, zg, u, v, c.ISE, iw, ipsw03); break;
      case Family::IQQE: XYZM88(xs[p], ys[p], zs[p], xg, yg, zg, u, v, c.ISE, iw, ipsw03); break;
      case Family::ILST: XYZM86(xs[p], ys[p], zs[p], xg, yg, zg, u, v, c.ISE, iw, ipsw03); break;
      case Family::CSTA: XYZ380(xs[p], ys[p], zs[p], xg, yg, zg, u, v, c.ISE, iw, ipsw03); break;
    }
  }

  // Two of the frame's codes are renumbered for the caller, -25 to -5 and -6 to -8; other negative
  // ones pass unchanged.
  if (const Int m = frameMatrices(c, e, 3); m < 0) return fail(m == -25 ? -5 : m == -6 ? -8 : m);

  // Stress axes.
  Real T[9], PSTR[9], QSTR[4], QS[3] = {1, 0, 0};
  // Takes the transpose of the first 3 by 3 block of TE. The rows of TE are the element axes, so
  // each column of T holds one axis in global components: T[3], T[4], T[5] are the y-axis.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) T[i + 3 * j] = TE[static_cast<std::size_t>(j + n3 * i)];
  Int IOPQ = 0;
  LOCS78(c.IELT, 1, IOPQ, QS, f);
  if (f < 0) return fail(-3);
  STRA79(T, PSTR, QSTR, IOPQ, QS, iw, ipsw, f);
  if (f < 0) return fail(-3);
  // A negative flag from STRA79 is a failure, but a positive one reports replaced axes. Its value
  // is kept as the mark for array 83, while the output only shows a TRANSF of 1.
  const Int substitution = f > 0 ? f : 0, transf = f > 0 ? 1 : 0;
  if (ipsw > 2) PRRM30(T, 3, 3, " T  ", c.ISE);

  // Point tables and the RDPOINTS record.
  std::array<Int, 10> ipoint{}, ixpos{};
  Int icoref = 3, ncut = 0;
  // The sum is 143 words. DPOI74 fills the record here and VSTR74 gets it again for each stored
  // column, both with this length.
  std::vector<Real> record(static_cast<std::size_t>(9 + 4 * 10 + 9 + 5 + 6 * 10 + 20), 0.0);
  const Int nrec = static_cast<Int>(record.size());
  if (c.ISTOR >= 1) {
    // CSTA has a single point, so its tables need just a 1 in the first place and POMB74 is not
    // asked.
    if (kind.family == Family::CSTA) {
      ipoint[0] = 1, ixpos[0] = 1;
    } else {
      POMB74(c.ISE, kind.eltyp, 1, 10, icoref, ncut, ipoint.data(), ixpos.data(), f);
      if (f < 0) return fail(-3);
    }
    std::array<Real, 15> xyz{};
    for (Int p = 0; p < nsp; ++p) xyz[3 * p] = xs[p], xyz[3 * p + 1] = ys[p], xyz[3 * p + 2] = zs[p];
    DPOI74(c.ISE, kind.eltyp, kind.NOI, kind.NOJ, 1, nsp, 1, ncut, icoref, ipoint.data(), ixpos.data(),
           xyz.data(), T, nrec, record.data(), f);
    if (f < 0) return fail(-3);
  }

  // The result vectors.
  const Int nres = e.V.columns(), user = gelmInteger(c, 1);
  // Sized for the largest family: with eight nodes, six words a node in column, three in the
  // initial values and two in uv; sig holds three stresses at up to five points.
  std::array<Real, 48> column{}, disg{}, disl{};
  std::array<Real, 24> epsoi{}, sigoi{};
  std::array<Real, 16> uv{};
  std::array<Real, 15> sig{};
  // Declared outside the loop so that what frameResultCase leaves in them is there at its next
  // call; the columns therefore have to be taken in order.
  bool realPart = false;
  Int ires = 0, handled = 0;
  // CSTA prints one line a column and so needs its heading only once; the other families repeat it
  // above the point lines of each column.
  if (c.IPRINT > 1 && kind.family == Family::CSTA && nres > 0)
    WRLINE(std::string_view(membraneStressHeading(c.ILOOP)));
  for (Int k = 1; k <= nres; ++k) {
    ++handled;
    // The complex pairs are known for the print too: their lines say REAL and IMAG.
    Int icplx = 0;
    if (c.ISTOR > 0 || (c.IPRINT > 1 && c.IPMRES > 0)) {
      frameResultCase(c, k, nres, realPart, ires, icplx);
      if (safe.IERR() < 0) return fail(-1);
    }
    const std::string_view part = icplx < 0 ? "REAL" : icplx > 0 ? "IMAG" : "";
    bool any = false;
    const Int got = frameColumn(e.V, k, column.data(), 2 * n3, any);
    if (got == -1) return fail(-1);
    // The count must be exactly ndoft, since the positions in iblo refer to a column of that
    // length.
    if (got < 0 || got != e.ndoft) return fail(-7);
    // Picks three displacements a node out of a column that may hold up to six freedoms a node.
    // The positions in iblo count from 1, so a 7 takes column[6].
    for (Int i = 0; i < n3; ++i) disg[i] = column[static_cast<std::size_t>(e.iblo[static_cast<std::size_t>(i)] - 1)];
    if (ipsw > 2) PRRM30(disg.data(), n3, 1, "DISG", c.ISE);
    for (Int i = 0; i < n3; ++i) {
      Real s = 0.0;
      for (Int j = 0; j < n3; ++j) s += TE[static_cast<std::size_t>(i + n3 * j)] * disg[j];
      disl[i] = s;
    }
    if (ipsw > 4) PRRM30(disl.data(), n3, 1, "DISL", c.ISE);
    // Drops the component normal to the element plane: for the third node, disl[6] and disl[7] go
    // to uv[4] and uv[5], and disl[8] is left out.
    for (Int n = 0; n < nnod; ++n) uv[2 * n] = disl[3 * n], uv[2 * n + 1] = disl[3 * n + 1];
    bool strains = false, stresses = false;
    // Cleared for each column, because an absent matrix is not read at all and the values of the
    // column before would otherwise be used again.
    epsoi.fill(0.0), sigoi.fill(0.0);
    if (e.eps.present) {
      const Int n = frameColumn(e.eps, k, epsoi.data(), n3, strains);
      if (n == -1) return fail(-1);
      if (n < 0) return fail(-8);
    }
    if (e.sig.present) {
      const Int n = frameColumn(e.sig, k, sigoi.data(), n3, stresses);
      if (n == -1) return fail(-1);
      if (n < 0) return fail(-8);
    }
    const Int ipo = initialStateFlag(strains, stresses);
    sig.fill(0.0);
    switch (kind.family) {
      case Family::LQUA:
        LQUA32(sig.data(), uv.data(), ipo, epsoi.data(), sigoi.data(), A1.data(), D, X.data(), Y.data(), iw, ipsw03, f);
        break;
      case Family::IQQE:
        IQQE32(sig.data(), uv.data(), ipo, epsoi.data(), sigoi.data(), D, X.data(), Y.data(), 8, iw, ipsw03, f);
        break;
      case Family::ILST:
        ILST32(sig.data(), uv.data(), ipo, epsoi.data(), sigoi.data(), D, X.data(), Y.data(), 6, iw, ipsw03, f);
        break;
      case Family::CSTA:
        CSTA32(sig.data(), uv.data(), ipo, epsoi.data(), sigoi.data(), D, X.data(), Y.data(), c.ISE, iw, ipsw03, f);
        break;
    }
    if (f < 0) return fail(-3);
    // To the stress axes.
    for (Int p = 0; p < nsp; ++p) {
      Real* s = sig.data() + 3 * p;
      // PSTR is stored by columns. Each new component needs all three old ones, so the results are
      // collected in r before s is overwritten.
      const Real r[3] = {PSTR[0] * s[0] + PSTR[3] * s[1] + PSTR[6] * s[2], PSTR[1] * s[0] + PSTR[4] * s[1] + PSTR[7] * s[2],
                         PSTR[2] * s[0] + PSTR[5] * s[1] + PSTR[8] * s[2]};
      std::copy(r, r + 3, s);
    }
    if (ipsw > 2) PRRM30(sig.data(), 3, nsp, " SIG", c.ISE);
    if (c.IPRINT > 1) {
      if (kind.family != Family::CSTA) {
        // The count covers the heading and the point lines with one to spare, 7 for the five
        // points of LQUA.
        CHGPAG(static_cast<Int4>(nsp + 2));
        WRLINE(std::string_view(membraneStressHeading(c.ILOOP)));
      }
      for (Int p = 0; p < nsp; ++p)
        WRLINE(std::string_view(membraneStressLine(user, k, p + 1, xs[p], ys[p], zs[p], sig.data() + 3 * p, transf, kind.tag, part)));
    }
    if (ipsw > 2) {
      writeMessage(membraneStressHeading(c.ILOOP));
      for (Int p = 0; p < nsp; ++p)
        writeMessage(membraneStressLine(user, k, p + 1, xs[p], ys[p], zs[p], sig.data() + 3 * p, transf, kind.tag, part));
    }
    if (c.ISTOR > 0) {
      // The stresses handed over refer to the axes T that DPOI74 was given, so the rotation above
      // has to come first.
      VSTR74("RVSTRESS", ires, c.ISE, kind.eltyp, icplx, -1, nsp, 3, ipoint.data(), sig.data(), nrec, record.data(), f);
      if (f < 0) return fail(-3);
    }
  }
  if (handled != nres) return fail(-8);
  if (c.IPRINT > 2 && transf == 1) stressAxesDefinition(user, transf, T);
  // PLOC78 tests word IPLOCE first and lists nothing while it is 0, so both words are needed. With
  // IPLOCE 500 and element 4, word 500 becomes 1 and word 504 takes the kind of replacement.
  if (substitution > 0) {
    Int at = IPLOCE;
    SCDW00(kMarkArray, at, 1);
    at = IPLOCE + c.ISE;
    SCDW00(kMarkArray, at, substitution);
  }
  if (safe.IERR() < 0) return fail(-1);
  if (ipsw > 2) writeMessage(" LEAVING " + std::string(kind.name) + " ");
  return 0;
}

void run(const MembraneKind& kind, Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC,
         const Real* GELM, Int NGELM, Int IPMRES, Int IPLOCE, Int ILOOP, Int& IERR) {
  const StressCall c{IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, ILOOP};
  IERR = membraneStresses(c, IPLOCE, kind);
}

}  // namespace

// Loops below 5 label the column number DDVECTOR, the others LOADCASE; both words have eight
// letters, so the columns match the stress lines either way.
std::string membraneStressHeading(Int ILOOP) {
  return std::string(ILOOP < 5 ? " ELEMENT DDVECTOR POINT     X          Y          "
                               : " ELEMENT LOADCASE POINT     X          Y          ") +
         "Z         SIGX       SIGY        TAUXY" + std::string(25, ' ') + "TRANSF";
}

std::string membraneStressLine(Int user, Int k, Int m, Real x, Real y, Real z, const Real* sig,
                               Int transf, std::string_view tag, std::string_view part) {
  // The part replaces as many blanks as it has letters, so the gap stays 24 wide for REAL, IMAG
  // and an empty part, and TRANSF keeps its column.
  std::string gap(24, ' ');
  gap.replace(2, part.size(), part);
  return fld(user, 7) + fld(k, 7) + fld(m, 7) + " " + e11(x) + e11(y) + e11(z) + " " + e11(sig[0]) +
         e11(sig[1]) + " " + e11(sig[2]) + gap + fld(transf, 3) + std::string(9, ' ') + std::string(tag);
}

void stressAxesDefinition(Int user, Int transf, const Real* T) {
  WRLINE(std::string_view(" "));
  WRLINE(std::string_view(" DEFINITION OF LOCAL STRESS COORDINATE SYSTEM  (COMPONENTS REFERRED TO GLOBAL SYSTEM)."));
  const std::string heading = " ELEMENT TRANSFORMATION" + std::string(13, ' ') + "X-AXIS" + std::string(28, ' ') +
                              "Y-AXIS" + std::string(28, ' ') + "Z-AXIS";
  WRLINE(std::string_view(heading));
  std::string line = fld(user, 7) + std::string(8, ' ') + fld(transf, 2) + std::string(5, ' ');
  for (int j = 0; j < 3; ++j) {
    // Runs through T axis by axis, three global components each, in the order of the heading:
    // X-axis, Y-axis, Z-axis.
    for (int i = 0; i < 3; ++i) line += e11(T[3 * j + i]);
    line += " ";
  }
  WRLINE(std::string_view(line));
}

void SMQU78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int IPLOCE, Int ILOOP, Int& IERR) {
  run(kLqua, IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, IPLOCE, ILOOP, IERR);
}
void SMQQ78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int IPLOCE, Int ILOOP, Int& IERR) {
  run(kIqqe, IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, IPLOCE, ILOOP, IERR);
}
void SMPL78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int IPLOCE, Int ILOOP, Int& IERR) {
  run(kIlst, IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, IPLOCE, ILOOP, IERR);
}
void SMPC78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int IPLOCE, Int ILOOP, Int& IERR) {
  run(kCsta, IELT, ISE, IPRINT, ISTOR, IPMPAC, GELM, NGELM, IPMRES, IPLOCE, ILOOP, IERR);
}

}  // namespace pelmox
