// Section force resultants of the 3-node curved beam: see the header.
#include "elements/zorvu/three_node_beam_resultants.hpp"

#include <span>
#include <string>

#include "control/line_helpers.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "elements/zorvu/three_node_beam.hpp"

namespace pelmox {
namespace {

// Recovers strains, section forces and the internal nodal force vector of one element from its
// global displacements V. BTSS32 drives the work in two calls. With IOP up to 1 it fills WINO, XL,
// TR, XINT and TRINT with geometry; a later call for the same element reads WINO, TR and TRINT
// back, so the caller must keep them unchanged in between. IOP 2 then gives resultants at the two
// Gauss points through BTSSRS, and a larger IOP gives resultants at the two end nodes through
// BTSSRI, which builds on the nodal forces of BTSSKD.
constexpr Int kNen = 3, kNint = 2, kNed = 6, kNee = 18, kRows = 6, kRowsSh = 2;
// WINO holds W (2), DET (2), SHL (12), SHG (12) and XS (18), which makes 46 words. WARR holds BMAT
// (6 x 18 = 108), DMAT (36) and two 6-word vectors, which makes 156. The offsets in BTSS32 follow
// these sizes and must change with them.
constexpr Int kGeometryWords = 46, kWorkWords = 156;

// The section matrix: the eight entries the kernels write, the others left as they are.
void sectionMatrix(const Real* EPM, const Real* EPC, Real* DMAT, Int NROWB) {
  // Column-major with leading dimension NROWB. The products with DMAT run over the full matrix, so
  // the entries not set here must already be zero on entry; BTSS32 clears them.
  auto d = [&](Int i, Int j) -> Real& { return DMAT[i + NROWB * j]; };
  const Real E = EPM[0], G = EPM[1];
  d(0, 0) = E * EPC[0];
  d(1, 1) = G * EPC[5];
  d(2, 2) = G * EPC[6];
  d(3, 3) = G * EPC[1];
  d(4, 4) = E * EPC[2];
  d(5, 5) = E * EPC[3];
  // The only off-diagonal term: it couples rows 4 and 5 symmetrically, and with EPC[4] zero each
  // resultant depends on its own strain alone.
  d(4, 5) = d(5, 4) = E * EPC[4];
}

// The strains of V less the interpolated initial strains at point K (BMAT of that point).
void pointStrains(const Real* BMAT, const Real* V, const Real* STRINI, const Real* shgK, Real* eps, Int NROWB,
                  Int NROWSH, Int NEN, Int NEE) {
  for (Int i = 0; i < NROWB; ++i) {
    Real s = 0.0;
    for (Int j = 0; j < NEE; ++j) s += BMAT[i + NROWB * j] * V[j];
    // The initial strains are nodal values, so they are brought to the point with the last row of
    // the shape columns, the same row BTSSC interpolates with.
    Real e0 = 0.0;
    for (Int n = 0; n < NEN; ++n) e0 += STRINI[i + NROWB * n] * shgK[NROWSH * n + NROWSH - 1];
    eps[i] = s - e0;
  }
}

}  // namespace

// Interpolates NX values per node to the NINT points, with the last row of SHG as weights. At xi =
// -0.57735 the weights are about 0.4553, 0.6667 and -0.1220, so nodal values 0, 1, 2 give 0.4226.
// BTSS32 uses it for coordinates (NX 3) and for whole 3 x 3 axis matrices (NX 9). The latter are
// blended entry by entry and not normalised again, so where the nodal axes differ the result is in
// general not exactly orthonormal.
void BTSSC(const Real* X, const Real* SHG, Real* XINT, Int NINT, Int NEN, Int NX, Int NROWSH, Int IWR, Int IPSW) {
  if (IPSW >= 2) {
    zorvu::traceLine(IWR, " ENTERING BTSSC");
    zorvu::traceReals(IWR, "XL", std::span<const Real>(X, std::size_t(NX * NEN)));
  }
  for (Int k = 0; k < NINT; ++k)
    for (Int j = 0; j < NX; ++j) {
      Real s = 0.0;
      for (Int n = 0; n < NEN; ++n) s += SHG[NROWSH * (n + NEN * k) + NROWSH - 1] * X[j + NX * n];
      XINT[j + NX * k] = s;
    }
  if (IPSW >= 3) zorvu::traceReals(IWR, "XINT =", std::span<const Real>(XINT, std::size_t(NX * NINT)));
  if (IPSW >= 2) zorvu::traceLine(IWR, " LEAVING  BTSSC");
}

void BTSSRS(const Real* V, const Real* STRINI, const Real* EPM, const Real* EPC, const Real* SHG, const Real* XS,
            const Real* EC, Real* BMAT, Real* DMAT, Real* EPS, Real* RES, Int NROWB, Int NROWSH, Int NEN, Int NINT,
            Int NED, Int NEE, Int NEL, Int IWR, Int IPSW, Int& IERR) {
  IERR = 0;
  if (IPSW >= 2) zorvu::traceLine(IWR, " ENTERING BTSSRS");
  sectionMatrix(EPM, EPC, DMAT, NROWB);
  // On this return DMAT has been written, but EPS and RES have not.
  if (NROWB != NED) {
    IERR = -12;
    zorvu::traceLine(IWR, " NROWB .EQ. NED VIOLATED; NROWB =" + intField(NROWB, 5) + " NED =" + intField(NED, 5));
    zorvu::traceLine(IWR, " *** ERROR RETURN FROM BTSSRS");
    zorvu::traceLine(IWR, "     IERR =" + intField(IERR, 5));
    return;
  }
  // BMAT is overwritten at each point, so the strains of a point are taken from it before the next
  // one is formed. The second loop needs only DMAT and the stored EPS.
  for (Int k = 0; k < NINT; ++k) {
    const Real* shg = SHG + NROWSH * NEN * k;
    BTSSBM(shg, BMAT, EPC + 7, XS + 9 * k, EC, NEN, NED, NROWSH, NROWB);
    pointStrains(BMAT, V, STRINI, shg, EPS + NROWB * k, NROWB, NROWSH, NEN, NEE);
  }
  for (Int k = 0; k < NINT; ++k)
    for (Int i = 0; i < NROWB; ++i) {
      Real s = 0.0;
      for (Int j = 0; j < NROWB; ++j) s += DMAT[i + NROWB * j] * EPS[j + NROWB * k];
      RES[i + NROWB * k] = s;
    }
  if (IPSW >= 3) {
    zorvu::traceLine(IWR, " RESULTANTS (INT.POINT) =");
    for (Int k = 0; k < NINT; ++k) {
      zorvu::traceReals(IWR, "", std::span<const Real>(RES + NROWB * k, std::size_t(NROWB)));
      zorvu::traceReals(IWR, "", std::span<const Real>(EPS + NROWB * k, std::size_t(NROWB)));
    }
  }
  (void)NEL;
  if (IPSW >= 2) zorvu::traceLine(IWR, " LEAVING  BTSSRS");
}

// Sets FINT to the sum over the points of CONSTF W DET BMAT^T D (BMAT V - eps0). FINT is cleared
// first, so earlier contents are lost. EPSK and SIGK hold one point at a time and end with the
// values of the last point.
void BTSSKD(const Real* V, const Real* STRINI, const Real* EPM, const Real* EPC, const Real* W, const Real* DET,
            const Real* SHG, const Real* XS, const Real* EC, Real CONSTF, Real* BMAT, Real* DMAT, Real* EPSK,
            Real* SIGK, Real* FINT, Int NROWB, Int NROWSH, Int NEN, Int NINT, Int NED, Int NEE, Int NEL, Int IWR,
            Int IPSW) {
  if (IPSW >= 2) zorvu::traceLine(IWR, " ENTERING BTSSKD");
  sectionMatrix(EPM, EPC, DMAT, NROWB);
  for (Int j = 0; j < NEE; ++j) FINT[j] = 0.0;
  for (Int k = 0; k < NINT; ++k) {
    // The weight goes into SIGK, so SIGK is a resultant already multiplied by its share of the
    // length. For a straight element of length 4 with CONSTF 1, both points have W = 1 and DET =
    // 2, so f is 2 at each.
    const Real f = CONSTF * W[k] * DET[k];
    const Real* shg = SHG + NROWSH * NEN * k;
    BTSSBM(shg, BMAT, EPC + 7, XS + 9 * k, EC, NEN, NED, NROWSH, NROWB);
    pointStrains(BMAT, V, STRINI, shg, EPSK, NROWB, NROWSH, NEN, NEE);
    for (Int i = 0; i < NROWB; ++i) {
      Real s = 0.0;
      for (Int j = 0; j < NROWB; ++j) s += DMAT[i + NROWB * j] * EPSK[j];
      SIGK[i] = f * s;
    }
    for (Int j = 0; j < NEE; ++j) {
      Real s = 0.0;
      for (Int i = 0; i < NROWB; ++i) s += BMAT[i + NROWB * j] * SIGK[i];
      FINT[j] += s;
    }
  }
  if (IPSW >= 3) zorvu::traceReals(IWR, "INTERNAL FORCE VECTOR =", std::span<const Real>(FINT, std::size_t(NEE)));
  (void)NEL;
  if (IPSW >= 2) zorvu::traceLine(IWR, " LEAVING  BTSSKD");
}

// Gets the end resultants from nodal equilibrium instead of evaluating strains at the ends: the
// internal forces of the first and last node are moved to the axis, turned into the local axes of
// that node and given section signs. The middle node's forces stay in FINT only. RES receives one
// column per end, the first node in column 0.
void BTSSRI(const Real* V, const Real* STRINI, const Real* EPM, const Real* EPC, const Real* W, const Real* DET,
            const Real* SHG, const Real* XS, const Real* TR, const Real* EC, Real* BMAT, Real* DMAT, Real* EPSK,
            Real* SIGK, Real* FINT, Real* RES, Int NROWB, Int NROWSH, Int NEN, Int NINT, Int NED, Int NEE, Int NEL,
            Int IWR, Int IPSW) {
  if (IPSW >= 2) zorvu::traceLine(IWR, " ENTERING BTSSRI");
  BTSSKD(V, STRINI, EPM, EPC, W, DET, SHG, XS, EC, 1.0, BMAT, DMAT, EPSK, SIGK, FINT, NROWB, NROWSH, NEN, NINT, NED,
         NEE, NEL, IWR, IPSW);
  const Int ends[2] = {0, NEN - 1};
  for (Int c = 0; c < 2; ++c) {
    const Int n = ends[c];
    Real F[3], M[3];
    for (Int i = 0; i < 3; ++i) F[i] = FINT[NED * n + i], M[i] = FINT[NED * n + 3 + i];
    // The moment about the beam axis point of the node rather than the node.
    const Real* e = EC + 3 * n;
    // Subtracts e x F in global components, so it must come before the rotation below. With e =
    // (0, 0, 2) and F = (3, 0, 0) the product is (0, 6, 0), and M[1] drops by 6.
    M[0] -= e[1] * F[2] - e[2] * F[1];
    M[1] -= e[2] * F[0] - e[0] * F[2];
    M[2] -= e[0] * F[1] - e[1] * F[0];
    Real* r = RES + NROWB * c;
    const Real* tr = TR + 9 * n;  // row i of the 3 x 3 column-major matrix: tr[i + 3 j]
    for (Int i = 0; i < 3; ++i) {
      r[i] = tr[i] * F[0] + tr[i + 3] * F[1] + tr[i + 6] * F[2];
      r[3 + i] = tr[i] * M[0] + tr[i + 3] * M[1] + tr[i + 6] * M[2];
    }
    // Nodal forces to section resultants of the strain rows.
    const int flip[2][6] = {{1, 0, 1, 1, 0, 1}, {0, 1, 0, 0, 1, 0}};
    // Nodal forces at the two ends of a beam in equilibrium oppose each other, while a section
    // force has one sign, so the two rows of the table are complementary. A tension of 5 appears
    // as -5 along the axis at the first node and +5 at the last; row 0 is flipped only at the
    // first, and both ends report 5.
    for (Int i = 0; i < 6; ++i)
      if (flip[c][i]) r[i] = -r[i];
    // Refers the torsional moment to the shear centre. It uses r[1] and r[2] with their section
    // signs, so it has to follow the flips. With EPC[7] = 0.5, EPC[8] = 0, r[2] = 4 and r[3] = 10
    // it leaves 8.
    if (EPC[7] != 0.0 || EPC[8] != 0.0) r[3] = r[3] - EPC[8] * r[1] - EPC[7] * r[2];
  }
  if (IPSW >= 3) {
    zorvu::traceLine(IWR, " FORCE RESULTANTS (END) =");
    for (Int c = 0; c < 2; ++c) zorvu::traceReals(IWR, "", std::span<const Real>(RES + NROWB * c, 6));
  }
  if (IPSW >= 2) zorvu::traceLine(IWR, " LEAVING  BTSSRI");
}

void BTSS32(Real* RES, Real* EPS, Real* FINT, const Real* V, const Real* STRINI, Real* XL, Real* TR, Real* XINT,
            Real* TRINT, Real* WINO, Int NWINO, const Real* EPM, const Real* EPC, const Real* XG, const Real* ECC,
            const Real* DP, Real* WARR, Int NWARR, Int IOP, Int ILC, Int IEL, Int IWR, Int IPSWIN, Int& IERR) {
  auto inputs = [&](bool full) {
    zorvu::traceLine(IWR, "     WITH INPUT PARAMETERS:");
    zorvu::traceLine(IWR, "     NWINO =" + intField(NWINO, 8) + " NWARR =" + intField(NWARR, 8) + " ILC =" +
                              intField(ILC, 6) + " IEL =" + intField(IEL, 8) + " IWR =" + intField(IWR, 4) +
                              " IPSWIN =" + intField(IPSWIN, 4));
    if (full) {
      zorvu::traceLine(IWR, "     EPM : E =" + realField("(1PE13.5)", EPM[0]) + " G =" + realField("(1PE13.5)", EPM[1]) +
                                " RHO =" + realField("(1PE13.5)", EPM[2]));
      zorvu::traceReals(IWR, "     EPC =", std::span<const Real>(EPC, 9));
    }
  };
  // Error lines are written whatever the value of IPSWIN, always with the full input list.
  auto fail = [&](Int flag) {
    IERR = flag;
    zorvu::traceLine(IWR, "");
    zorvu::traceLine(IWR, " *** ERROR RETURN FROM BTSS32");
    zorvu::traceLine(IWR, "     ERROR FLAG =" + intField(IERR, 5));
    inputs(true);
  };
  if (IPSWIN >= 2) {
    zorvu::traceLine(IWR, " ENTERING BTSS32");
    inputs(IPSWIN >= 5);
  }
  // Both lengths are checked for every IOP, so the geometry call also needs a WARR of full length
  // although it does not use it.
  if (NWINO < kGeometryWords || NWARR < kWorkWords) return fail(-4);
  IERR = 0;
  Real* W = WINO;
  Real* DET = WINO + 2;
  Real* SHL = WINO + 4;
  Real* SHG = WINO + 16;
  Real* XS = WINO + 28;
  if (IOP <= 1) {
    BTSSHL(SHL, W, kNint, kNen);
    Int e = 0;
    BTSSHG(XG, ECC, DP, SHL, XL, SHG, XS, DET, kNen, kNint, IEL, IWR, IPSWIN, e);
    // Any failure of the geometry or of the nodal axes comes back as -2; the kernel's own flag is
    // not passed on. XL from BTSSHG feeds the calls below, so the order matters.
    if (e != 0) return fail(-2);
    BTSSTR(XL, DP, TR, kNen, IEL, IWR, IPSWIN, e);
    if (e != 0) return fail(-2);
    BTSSC(XL, SHG, XINT, kNint, kNen, 3, kRowsSh, IWR, IPSWIN);
    BTSSC(TR, SHG, TRINT, kNint, kNen, 9, kRowsSh, IWR, IPSWIN);
  } else {
    // Clears DMAT and the two vectors behind it, which supplies the zeros sectionMatrix relies on.
    // BMAT, in words 0 to 107, is not cleared.
    for (Int i = 108; i < kWorkWords; ++i) WARR[i] = 0.0;
    if (IOP == 2) {
      Int e = 0;
      // This branch fills EPS and RES and leaves FINT alone; the branch below fills FINT and RES
      // and leaves EPS alone.
      BTSSRS(V, STRINI, EPM, EPC, SHG, XS, ECC, WARR, WARR + 108, EPS, RES, kRows, kRowsSh, kNen, kNint, kNed, kNee,
             IEL, IWR, IPSWIN, e);
      if (e != 0) return fail(-2);
    } else {
      // The axes at the points are TRINT, interpolated from the nodal axes, and not the XS kept in
      // WINO that the branch above uses.
      BTSSRI(V, STRINI, EPM, EPC, W, DET, SHG, TRINT, TR, ECC, WARR, WARR + 108, WARR + 144, WARR + 150, FINT, RES,
             kRows, kRowsSh, kNen, kNint, kNed, kNee, IEL, IWR, IPSWIN);
    }
  }
  if (IPSWIN >= 2) zorvu::traceLine(IWR, " LEAVING BTSS32");
}

}  // namespace pelmox
