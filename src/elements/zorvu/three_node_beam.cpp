// The 3-node curved beam BTSS (see the header): Gauss rule and shape functions, axis geometry
// and local axes, strain-displacement matrix, stiffness, mass, nodal axes and the line-load and
// initial-strain load vectors. The geometry kernels must succeed before their outputs are used;
// each element routine checks its work lengths first and reports its failures on IWR whatever
// the print switch.
#include "elements/zorvu/three_node_beam.hpp"

#include <array>
#include <cmath>
#include <span>
#include <string>

#include "control/line_helpers.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/element_trace.hpp"

namespace pelmox {

namespace {

// Forms the stiffness, mass and load vectors of a three-node beam by numerical integration along
// an axis that may be offset from the nodes. BTSSHL supplies the natural functions, BTSSHG turns
// them into arc-length derivatives, Jacobians and local axes, and BTSSK, BTSSM, BTSSLL and BTSSE
// sum over the points from these. BTSS31, BTSS35, BTSS33 and BTSS34 divide up the caller's work
// arrays, run the steps in that order and stop at the first nonzero flag. The load routines keep
// the geometry in WINO, so a call that computes it must precede those that reuse it. Matrices are
// column-major.
constexpr Int kNen = 3, kNed = 6, kNee = 18, kRows = 6;
// WINO of the load routines: W 1-2, DET 3-4, SHL 5-16, SHG 17-28, XS 29-46, XL 47-55, and the
// element number in word 56 where the record is long enough.
constexpr Int kWinoWords = 55, kWinoElement = 56;

Real dot3(const Real* a, const Real* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The output must not overlap an input, since c[0] is stored before a[0] and b[0] are last read.
void cross(const Real* a, const Real* b, Real* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

std::string elementField(Int nel) { return intField(nel, 5); }

// " *** ERROR RETURN FROM NAME", the flag and "     WITH INPUT PARAMETERS: ".
void errorHead(Int iwr, std::string_view name, Int ierr) {
  zorvu::traceLine(iwr, " *** ERROR RETURN FROM " + std::string(name));
  zorvu::traceLine(iwr, "     ERROR FLAG =" + intField(ierr, 5));
  zorvu::traceLine(iwr, "     WITH INPUT PARAMETERS: ");
}

// Reads three values of EPM and nine of EPC, so both need that length even for the stiffness,
// which computes with E and G alone.
void materialLines(Int iwr, const Real* EPM, const Real* EPC) {
  zorvu::traceLine(iwr, "     EPM : E =" + realField("(1PE13.5)", EPM[0]) + " G =" +
                            realField("(1PE13.5)", EPM[1]) + " RHO =" + realField("(1PE13.5)", EPM[2]));
  zorvu::traceReals(iwr, "     EPC =", std::span<const Real>(EPC, 9));
}

// Axis tangent t = sum_n dN_n x_n of derivative row SHLD (stride NROWSH) over XL.
void tangent(const Real* shl, Int nrowsh, const Real* XL, Int nen, Real* t) {
  // shl points at the first derivative, and the stride steps over the function value stored beside
  // each one. On a straight axis with nodes at 0, 2 and 4 the sum is 2(-2 xi) + 4(xi + 1/2) = 2 at
  // every point, half the length.
  for (int j = 0; j < 3; ++j) {
    t[j] = 0.0;
    for (Int n = 0; n < nen; ++n) t[j] += shl[nrowsh * n] * XL[3 * n + j];
  }
}

// Geometry of the load routines into WINO with 2 points; false when BTSSHG failed.
bool loadGeometry(Real* WINO, const Real* XG, const Real* ECC, const Real* DP, Int IEL, Int IWR,
                  Int IPSW, Int NWINO) {
  BTSSHL(WINO + 4, WINO, 2, kNen);
  Int e = 0;
  BTSSHG(XG, ECC, DP, WINO + 4, WINO + 46, WINO + 16, WINO + 28, WINO + 2, kNen, 2, IEL, IWR, IPSW, e);
  // A failed geometry stores 0 as its owner, so a later reuse for a nonzero element number is
  // refused instead of integrating over partly filled data.
  if (NWINO >= kWinoElement) WINO[kWinoElement - 1] = e == 0 ? Real(IEL) : 0.0;
  return e == 0;
}

// A WINO that holds the geometry of another element (or of none) where it can tell.
bool staleGeometry(const Real* WINO, Int NWINO, Int IEL) {
  // A record shorter than 56 words carries no owner and passes as current; there the caller
  // answers for matching record and element.
  return NWINO >= kWinoElement && WINO[kWinoElement - 1] != Real(IEL);
}

}  // namespace

// Each point takes 2*NEN words of SHL, a derivative and a value per node, with three nodes written
// whatever NEN is. Any NPT other than 1, 2 or 3 returns with SHL and W untouched, which is why
// BTSS35 checks INT beforehand.
void BTSSHL(Real* SHL, Real* W, Int NPT, Int NEN) {
  Real s = 0.0;
  if (NPT == 3) {
    s = std::sqrt(numcon.word(5) / numcon.word(7));
    W[0] = W[1] = numcon.word(22);
    W[2] = numcon.word(23);
  } else if (NPT == 2) {
    s = numcon.one() / std::sqrt(numcon.word(5));
    W[0] = W[1] = numcon.one();
  } else if (NPT == 1) {
    W[0] = numcon.two();
  } else {
    return;
  }
  // The points run -s, +s, centre, not in ascending order, and W[2] is the weight of the centre.
  // With one point s stays 0, which puts that point at the centre.
  const Real base[3] = {-1.0, 1.0, 0.0};
  const Real half = numcon.word(12);
  for (Int k = 0; k < NPT; ++k) {
    const Real xi = base[k] * s;
    Real* p = SHL + 2 * NEN * k;
    // Quadratic Lagrange functions with the nodes at xi = -1, 0 and 1. At xi = 0 the values are 0,
    // 1, 0 and the derivatives -1/2, 0, 1/2.
    p[1] = xi * (xi - 1.0) * half;
    p[3] = 1.0 - xi * xi;
    p[5] = xi * (xi + 1.0) * half;
    p[0] = xi - half;
    p[2] = -2.0 * xi;
    p[4] = xi + half;
  }
}

void BTSSHG(const Real* XG, const Real* ECC, const Real* DP, const Real* SHL, Real* XL, Real* SHG,
            Real* XS, Real* DET, Int NEN, Int NINT, Int NEL, Int IWR, Int IPSW, Int& IERR) {
  IERR = 0;
  if (IPSW >= 2) {
    zorvu::traceLine(IWR, " ENTERING BTSSHG");
    zorvu::traceReals(IWR, "     XG  =", std::span<const Real>(XG, static_cast<std::size_t>(3 * NEN)));
    zorvu::traceReals(IWR, "     ECC =", std::span<const Real>(ECC, static_cast<std::size_t>(3 * NEN)));
    zorvu::traceReals(IWR, "     DP  =", std::span<const Real>(DP, static_cast<std::size_t>(3 * NEN)));
    zorvu::traceLine(IWR, "     NEN =" + intField(NEN, 5) + " NINT =" + intField(NINT, 5) + " NEL =" +
                              intField(NEL, 8) + " IWR =" + intField(IWR, 5) + " IPSW =" + intField(IPSW, 5));
  }
  // The beam axis runs through the nodes shifted by ECC, so lengths and local axes belong to the
  // shifted line. BTSSBM, BTSSM and BTSSLL carry the shift back to the nodal freedoms.
  for (Int i = 0; i < 3 * NEN; ++i) XL[i] = XG[i] + ECC[i];
  for (Int k = 0; k < NINT; ++k) {
    const Real* shl = SHL + 2 * NEN * k;
    Real* xs = XS + 9 * k;
    Real t[3];
    tangent(shl, 2, XL, NEN, t);
    for (int j = 0; j < 3; ++j) xs[3 * j] = t[j];
    const Real tt = dot3(t, t);
    // The tangent vanishes when, for instance, all nodes coincide. The loop stops here and leaves
    // the later points unfilled, so after a failure none of the outputs may be used.
    if (tt <= 0.0) {
      DET[k] = tt;
      IERR = -2;
      zorvu::traceLine(IWR, " *** ERROR RETURN FROM BTSSHG");
      zorvu::traceLine(IWR, "     NON-POSITIVE DETERMINANT IN ELEMENT NUMBER  " + elementField(NEL));
      return;
    }
    const Real det = std::sqrt(tt);
    DET[k] = det;
    for (Int n = 0; n < NEN; ++n) {
      // det is ds/dxi, so the division turns the derivative into one along the arc; the function
      // value is copied. With det = 2 a slope of 1/2 becomes 1/4 per unit length.
      SHG[2 * NEN * k + 2 * n] = shl[2 * n] / det;
      SHG[2 * NEN * k + 2 * n + 1] = shl[2 * n + 1];
    }
    Real e1[3], p[3], w[3];
    for (int j = 0; j < 3; ++j) e1[j] = t[j] / det;
    for (int j = 0; j < 3; ++j) {
      xs[3 * j] = e1[j];
      p[j] = 0.0;
      for (Int n = 0; n < NEN; ++n) p[j] += shl[2 * n + 1] * DP[3 * n + j];
    }
    // DP gives a direction at each node which, interpolated to the point, spans the local x-z
    // plane together with the tangent: y = p x e1, then z = e1 x y. For e1 = (1, 0, 0) and p = (0,
    // 0, 1) this yields y = (0, 1, 0) and z = (0, 0, 1). A part of p along the axis drops out of
    // the product.
    cross(p, e1, w);
    const Real wl = std::sqrt(dot3(w, w));
    // w is zero when the interpolated direction is zero or parallel to the axis; the rotation of
    // the section about the axis is then undefined.
    if (wl <= 0.0) {
      for (int j = 0; j < 3; ++j) xs[1 + 3 * j] = w[j];
      IERR = -3;
      zorvu::traceLine(IWR, " *** ERROR RETURN FROM BTSSHG");
      zorvu::traceLine(IWR, "     CHECK GUIDING POINT FOR LOCAL COORDINATE SYSTEM OF ELEMENT NUMBER  " +
                                elementField(NEL));
      return;
    }
    Real e2[3], q[3];
    for (int j = 0; j < 3; ++j) e2[j] = w[j] / wl;
    cross(e1, e2, q);
    const Real ql = std::sqrt(dot3(q, q));
    for (int j = 0; j < 3; ++j) {
      // Local axis i fills row i of the 3 by 3 block, so the block times a global vector gives
      // local components, and its transpose turns them back.
      xs[1 + 3 * j] = e2[j];
      xs[2 + 3 * j] = q[j] / ql;
    }
  }
  if (IPSW >= 2) zorvu::traceLine(IWR, " LEAVING  BTSSHG");
  if (IPSW >= 3) {
    zorvu::traceReals(IWR, "     XS  =", std::span<const Real>(XS, static_cast<std::size_t>(9 * NINT)));
    zorvu::traceReals(IWR, "     SHG =", std::span<const Real>(SHG, static_cast<std::size_t>(2 * NEN * NINT)));
    zorvu::traceReals(IWR, "     DET =", std::span<const Real>(DET, static_cast<std::size_t>(NINT)));
    zorvu::traceInt(IWR, "     IERR =", IERR);
  }
}

// Builds the rows axial strain, two shears, twist rate and two curvatures for one point. The
// entries combine the function value b and its arc derivative a with the global components of the
// local axes, so BMAT acts directly on global nodal freedoms.
void BTSSBM(const Real* SHGK, Real* BMAT, const Real* SC, const Real* XSK, const Real* EC, Int NEN,
            Int NED, Int NROWSH, Int NROWB) {
  for (Int n = 0; n < NEN; ++n) {
    const Real a = SHGK[NROWSH * n], b = SHGK[NROWSH * n + 1];
    Real* blk = BMAT + NROWB * NED * n;
    auto at = [&](Int row, Int col) -> Real& { return blk[row + NROWB * col]; };
    for (Int i = 0; i < 3; ++i) {
      const Real e1 = XSK[3 * i], e2 = XSK[1 + 3 * i], e3 = XSK[2 + 3 * i];
      // The signs belong together. Row 1 (counted from 0) is minus the y slope plus the z
      // rotation, and row 4 is minus the rate of the y rotation. Reversing row 4 alone would flip
      // its coupling with row 5, which BTSSK and BTSSE enter as +EPC[4].
      const Real tr[6] = {a * e1, -a * e2, a * e3, 0.0, 0.0, 0.0};
      // The SC terms feed the twist rate into both shear rows, so shear and torsion are coupled
      // unless SC is zero.
      const Real rot[6] = {0.0, b * e3 + SC[1] * a * e1, b * e2 + SC[0] * a * e1, a * e1, -a * e2, a * e3};
      for (Int r = 0; r < 6; ++r) {
        at(r, i) = tr[r];
        at(r, 3 + i) = rot[r];
      }
    }
    // The axis point moves with the node rigidly: u_axis = u + r x c.
    const Real* c = EC + 3 * n;
    // The twist and curvature rows have no translation entries, so three rows suffice. With c =
    // (0, 0, 0.5) the X rotation column receives -0.5 T2 and the Y rotation column +0.5 T1.
    for (Int r = 0; r < 3; ++r) {
      const Real T1 = at(r, 0), T2 = at(r, 1), T3 = at(r, 2);
      if (c[0] != 0.0) {
        at(r, 4) -= c[0] * T3;
        at(r, 5) += c[0] * T2;
      }
      if (c[1] != 0.0) {
        at(r, 3) += c[1] * T3;
        at(r, 5) -= c[1] * T1;
      }
      if (c[2] != 0.0) {
        at(r, 3) -= c[2] * T2;
        at(r, 4) += c[2] * T1;
      }
    }
  }
}

// Adds to ELSTIF and sets only the diagonal and the coupling pair of DMAT, though the products run
// over all its 36 entries. Both arrays must therefore arrive zeroed, as BTSS31 passes them.
void BTSSK(const Real* EPM, const Real* EPC, const Real* W, const Real* DET, const Real* SHG,
           const Real* XS, const Real* EC, Real CONSTK, Real* BMAT, Real* DMAT, Real* DBMAT,
           Real* ELSTIF, Int NROWB, Int NROWSH, Int NEN, Int NINT, Int NED, Int NEE, Int NEL,
           Int IWR, Int IPSW) {
  if (IPSW >= 2) {
    zorvu::traceLine(IWR, " ENTERING BTSSK");
    zorvu::traceReals(IWR, "     EPM =", std::span<const Real>(EPM, 2));
    zorvu::traceReals(IWR, "     EPC =", std::span<const Real>(EPC, 9));
    zorvu::traceLine(IWR, "     CONSTK =" + realField("(1PE13.5)", CONSTK) + " NEN =" + intField(NEN, 5) +
                              " NINT =" + intField(NINT, 5) + " NEE =" + intField(NEE, 5) + " NEL =" +
                              intField(NEL, 8));
  }
  const Real E = EPM[0], G = EPM[1];
  for (Int k = 0; k < NINT; ++k) {
    const Real f = CONSTK * W[k] * DET[k];
    BTSSBM(SHG + NROWSH * NEN * k, BMAT, EPC + 7, XS + 9 * k, EC, NEN, NED, NROWSH, NROWB);
    auto d = [&](Int i, Int j) -> Real& { return DMAT[i + NROWB * j]; };
    // EPC[0] goes with the axial strain, [1] with twist, [2] and [3] with the two curvatures, [4]
    // couples these, [5] and [6] go with the shears, and [7] and [8] are the SC pair of BTSSBM.
    // The weight, Jacobian and CONSTK sit in f, so the products below need no further factor.
    d(0, 0) = f * E * EPC[0];
    d(1, 1) = f * G * EPC[5];
    d(2, 2) = f * G * EPC[6];
    d(3, 3) = f * G * EPC[1];
    d(4, 4) = f * E * EPC[2];
    d(5, 5) = f * E * EPC[3];
    d(4, 5) = d(5, 4) = f * E * EPC[4];
    for (Int i = 0; i < NEE; ++i)
      for (Int j = 0; j < 6; ++j) {
        Real s = 0.0;
        for (Int r = 0; r < 6; ++r) s += d(j, r) * BMAT[r + NROWB * i];
        DBMAT[j + NROWB * i] = s;
      }
    // D is symmetric and so is B^T D B; summing i <= j is enough, and the mirroring follows once
    // after the last point.
    for (Int j = 0; j < NEE; ++j)
      for (Int i = 0; i <= j; ++i) {
        Real s = 0.0;
        for (Int r = 0; r < 6; ++r) s += BMAT[r + NROWB * i] * DBMAT[r + NROWB * j];
        ELSTIF[i + NEE * j] += s;
      }
  }
  for (Int j = 0; j < NEE; ++j)
    for (Int i = 0; i < j; ++i) ELSTIF[j + NEE * i] = ELSTIF[i + NEE * j];
  if (IPSW >= 2) zorvu::traceLine(IWR, " LEAVING  BTSSK");
  if (IPSW >= 3) {
    zorvu::traceLine(IWR, "ELSTIF =");
    PRM630(ELSTIF, NEE, NEE, IWR);
  }
}

void BTSS31(Real* ELSTIF, const Real* EPM, const Real* EPC, const Real* XG, const Real* ECC,
            const Real* DP, Real* WARR, Int NWARR, Int IEL, Int IWR, Int IPSWIN, Int& IERR) {
  auto inputs = [&] {
    zorvu::traceLine(IWR, "     NWARR =" + intField(NWARR, 8) + " IEL =" + intField(IEL, 8) + " IWR =" +
                              intField(IWR, 5) + " IPSWIN =" + intField(IPSWIN, 5));
    materialLines(IWR, EPM, EPC);
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    errorHead(IWR, "BTSS31", IERR);
    inputs();
  };
  if (IPSWIN >= 3) {
    zorvu::traceLine(IWR, " ENTERING BTSS31");
    zorvu::traceLine(IWR, "     WITH INPUT PARAMETERS: ");
    inputs();
  }
  // Checked before any output but IERR is written. The 294 words hold SHL 12, SHG 12, XS 18, BMAT
  // 108, DMAT 36 and DBMAT 108, starting at offsets 0, 12, 24, 42, 150 and 186.
  if (NWARR < 294) return fail(-4);
  IERR = 0;
  for (Int i = 0; i < 294; ++i) WARR[i] = 0.0;
  for (Int i = 0; i < kNee * kNee; ++i) ELSTIF[i] = 0.0;
  Real W[3] = {}, DET[3] = {}, XL[9] = {};
  BTSSHL(WARR, W, 2, kNen);
  Int e = 0;
  // Two points with six strain rows limit the rank of the stiffness to 12, which is the 18
  // freedoms less six rigid-body motions. Both failures of BTSSHG, -2 and -3, leave here as -2;
  // the line it printed tells them apart.
  BTSSHG(XG, ECC, DP, WARR, XL, WARR + 12, WARR + 24, DET, kNen, 2, IEL, IWR, IPSWIN, e);
  if (e != 0) return fail(-2);
  BTSSK(EPM, EPC, W, DET, WARR + 12, WARR + 24, ECC, numcon.one(), WARR + 42, WARR + 150, WARR + 186,
        ELSTIF, kRows, 2, kNen, 2, kNed, kNee, IEL, IWR, IPSWIN);
  if (IPSWIN >= 3) {
    zorvu::traceLine(IWR, " LEAVING BTSS31");
    zorvu::traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
    PRRM30(ELSTIF, kNee, kNee, "ELSTIF", IEL);
  }
}

// Adds the integral of N^T R N to ELMASS, which must arrive zeroed. NMAT takes the nodal freedoms
// to the three local translations and three local rotations at a point. With IOP 0 the full matrix
// results; otherwise the first NEE words become a lumped diagonal and the words behind them keep
// remains of the sum.
void BTSSM(Int IOP, const Real* EPC, const Real* W, const Real* DET, const Real* SHG,
           const Real* XS, const Real* EC, Real CONSTM, Real* NMAT, Real* RNMAT, Real* ELMASS,
           Int NROWB, Int NROWSH, Int NEN, Int NINT, Int NED, Int NEE, Int NEL, Int IWR, Int IPSW,
           Int& IERR) {
  IERR = 0;
  if (IPSW >= 2) {
    zorvu::traceLine(IWR, " ENTERING BTSSM");
    zorvu::traceReals(IWR, "     EPC =", std::span<const Real>(EPC, 9));
    zorvu::traceLine(IWR, "     CONSTM =" + realField("(1PE13.5)", CONSTM) + " IOP =" + intField(IOP, 5) +
                              " NEN =" + intField(NEN, 5) + " NINT =" + intField(NINT, 5) + " NEE =" +
                              intField(NEE, 5) + " NEL =" + intField(NEL, 8));
  }
  auto nm = [&](Int r, Int c) -> Real& { return NMAT[r + NROWB * c]; };
  for (Int k = 0; k < NINT; ++k) {
    const Real f = CONSTM * W[k] * DET[k];
    const Real* xs = XS + 9 * k;
    // The block loop does not assign the rotation columns of the translation rows, and the
    // eccentricity terms are added to them in place. Without this clearing the terms of the
    // previous point would stay in.
    for (Int c = 0; c < NEE; ++c)
      for (Int r = 0; r < 6; ++r) nm(r, c) = 0.0;
    for (Int n = 0; n < NEN; ++n) {
      const Real b = SHG[NROWSH * NEN * k + NROWSH * n + 1];
      const Int c0 = NED * n;
      for (Int i = 0; i < 3; ++i)
        for (Int j = 0; j < 3; ++j) {
          nm(j, c0 + i) = b * xs[j + 3 * i];
          nm(3 + j, c0 + 3 + i) = b * xs[j + 3 * i];
        }
      const Real* c = EC + 3 * n;
      for (Int r = 0; r < 3; ++r) {
        const Real T1 = nm(r, c0), T2 = nm(r, c0 + 1), T3 = nm(r, c0 + 2);
        if (c[0] != 0.0) {
          nm(r, c0 + 4) -= c[0] * T3;
          nm(r, c0 + 5) += c[0] * T2;
        }
        if (c[1] != 0.0) {
          nm(r, c0 + 3) += c[1] * T3;
          nm(r, c0 + 5) -= c[1] * T1;
        }
        if (c[2] != 0.0) {
          nm(r, c0 + 3) -= c[2] * T2;
          nm(r, c0 + 4) += c[2] * T1;
        }
      }
    }
    // The inertia about the beam axis is EPC[2] + EPC[3], not the EPC[1] that serves the twist
    // stiffness.
    const Real R[6] = {f * EPC[0], f * EPC[0], f * EPC[0], f * (EPC[2] + EPC[3]), f * EPC[2], f * EPC[3]};
    // The sign is opposite to that in BTSSK because these rows are the plain local rotations,
    // whereas BTSSBM reverses the y one. A section point (y, z) moves along the axis by z ry - y
    // rz, and the square of that has the cross term -2yz.
    const Real r56 = -f * EPC[4];
    for (Int c = 0; c < NEE; ++c) {
      for (Int r = 0; r < 6; ++r) RNMAT[r + NROWB * c] = R[r] * nm(r, c);
      RNMAT[4 + NROWB * c] += r56 * nm(5, c);
      RNMAT[5 + NROWB * c] += r56 * nm(4, c);
    }
    for (Int j = 0; j < NEE; ++j)
      for (Int i = 0; i <= j; ++i) {
        Real s = 0.0;
        for (Int r = 0; r < 6; ++r) s += NMAT[r + NROWB * i] * RNMAT[r + NROWB * j];
        ELMASS[i + NEE * j] += s;
      }
  }
  if (IOP == 0) {
    for (Int j = 0; j < NEE; ++j)
      for (Int i = 0; i < j; ++i) ELMASS[j + NEE * i] = ELMASS[i + NEE * j];
    if (IPSW >= 3) {
      Real total = 0.0;
      for (Int a = 0; a < NEN; ++a)
        for (Int b = 0; b < NEN; ++b) total += ELMASS[NED * a + NEE * NED * b];
      zorvu::traceLine(IWR, "CONSISTENT MASS =" + realField("(1PE14.6)", total));
      PRM630(ELMASS, NEE, NEE, IWR);
    }
  } else {
    auto m = [&](Int i, Int j) { return ELMASS[i + NEE * j]; };
    // Freedoms 0, 6 and 12 are the X translations of the nodes. D sums their diagonal, while total
    // sums the whole X block and is the element mass; it reads the upper triangle because the
    // lower one is not filled on this path. For a straight uniform beam of unit mass with three
    // points the diagonal is 4/30, 16/30, 4/30, so D = 0.8, the factor is 1.25 and the lumped
    // masses are 1/6, 2/3, 1/6.
    const Real D = m(0, 0) + m(6, 6) + m(12, 12);
    const Real total = D + 2.0 * (m(0, 6) + m(0, 12) + m(6, 12));
    if (D == 0.0) {
      // No translational diagonal (a zero area): nothing to scale the lumped masses by.
      IERR = -1;
      zorvu::traceLine(IWR, " *** BTSSM: ZERO TRANSLATIONAL MASS, THE MASS CANNOT BE LUMPED IN ELEMENT" +
                                intField(NEL, 8));
      return;
    }
    const Real factor = total / D;
    // Works in place: diagonal entry j lies at word 19j for 18 freedoms, beyond the words already
    // overwritten. The rotary entries are scaled by the same factor.
    for (Int j = 0; j < NEE; ++j) ELMASS[j] = ELMASS[j + NEE * j] * factor;
    if (IOP == 2)
      for (Int n = 0; n < NEN; ++n)
        for (Int i = 3; i < 6; ++i) ELMASS[NED * n + i] *= numcon.word(30);
    if (IPSW >= 3) zorvu::traceReals(IWR, "LUMPED MASS =", std::span<const Real>(ELMASS, static_cast<std::size_t>(NEE)));
  }
  if (IPSW >= 2) zorvu::traceLine(IWR, " LEAVING  BTSSM");
}

void BTSS35(Int IOP, Real* ELMASS, const Real* EPM, const Real* EPC, const Real* XG,
            const Real* ECC, Int INT, const Real* DP, Real* WARR, Int NWARR, Int IEL, Int IWR,
            Int IPSWIN, Int& IERR) {
  auto inputs = [&] {
    zorvu::traceLine(IWR, "     INT =" + intField(INT, 5) + " NWARR =" + intField(NWARR, 8) + " IEL =" +
                              intField(IEL, 8) + " IWR =" + intField(IWR, 5) + " IOP =" + intField(IOP, 5) +
                              " IPSWIN =" + intField(IPSWIN, 5));
    materialLines(IWR, EPM, EPC);
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    errorHead(IWR, "BTSS35", IERR);
    inputs();
  };
  if (IPSWIN >= 3) {
    zorvu::traceLine(IWR, " ENTERING BTSS35");
    zorvu::traceLine(IWR, "     WITH INPUT PARAMETERS: ");
    inputs();
  }
  // The weights and Jacobians are held for at most 3 points.
  if (INT < 1 || INT > 3) {
    zorvu::traceLine(IWR, "     NUMBER OF INTEGRATION POINTS MUST BE 1, 2 OR 3");
    return fail(-1);
  }
  // SHL and SHG take 6 words per point and XS 9, and the two 6 by 18 matrices take 216 together:
  // 258 words for INT 2, 279 for INT 3.
  const Int words = 21 * INT + 216;
  if (NWARR < words) return fail(-4);
  IERR = 0;
  for (Int i = 0; i < words; ++i) WARR[i] = 0.0;
  // All 324 words are cleared and summed into, so ELMASS needs its full size even when a lumped
  // mass of 18 values is wanted.
  for (Int i = 0; i < kNee * kNee; ++i) ELMASS[i] = 0.0;
  Real W[3] = {}, DET[3] = {}, XL[9] = {};
  Real* shl = WARR;
  Real* shg = WARR + 6 * INT;
  Real* xs = WARR + 12 * INT;
  Real* nmat = WARR + 21 * INT;
  BTSSHL(shl, W, INT, kNen);
  Int e = 0;
  BTSSHG(XG, ECC, DP, shl, XL, shg, xs, DET, kNen, INT, IEL, IWR, IPSWIN, e);
  if (e != 0) return fail(-2);
  BTSSM(IOP, EPC, W, DET, shg, xs, ECC, EPM[2], nmat, nmat + 108, ELMASS, kRows, 2, kNen, INT, kNed, kNee,
        IEL, IWR, IPSWIN, e);
  // -1 also reports a wrong INT; the printed line shows which of the two occurred.
  if (e != 0) return fail(-1);
  if (IPSWIN >= 3) {
    zorvu::traceLine(IWR, " LEAVING BTSS35");
    zorvu::traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
    PRRM30(ELMASS, kNee, IOP == 0 ? kNee : 1, "ELMASS", IEL);
  }
}

// Gives the local axes at the nodes themselves, laid out like the blocks of XS. XL must already
// include the eccentricities, as the copy that BTSS33 takes from WINO does. After a failure TR may
// be partly filled.
void BTSSTR(const Real* XL, const Real* DP, Real* TR, Int NEN, Int NEL, Int IWR, Int IPSW,
            Int& IERR) {
  IERR = 0;
  if (IPSW >= 2) {
    zorvu::traceLine(IWR, "ENTERING BTSSTR");
    zorvu::traceReals(IWR, "XL  =", std::span<const Real>(XL, static_cast<std::size_t>(3 * NEN)));
    zorvu::traceReals(IWR, "DP  =", std::span<const Real>(DP, static_cast<std::size_t>(3 * NEN)));
  }
  auto failed = [&](Int flag, const std::string& line) {
    IERR = flag;
    zorvu::traceLine(IWR, "*** ERROR RETURN FROM BTSSTR");
    zorvu::traceLine(IWR, line);
    zorvu::traceReals(IWR, "XL  =", std::span<const Real>(XL, static_cast<std::size_t>(3 * NEN)));
    zorvu::traceReals(IWR, "DP  =", std::span<const Real>(DP, static_cast<std::size_t>(3 * NEN)));
    zorvu::traceLine(IWR, "NEN =" + intField(NEN, 5) + " NEL =" + intField(NEL, 8) + " IWR =" +
                              intField(IWR, 5) + " IPSW =" + intField(IPSW, 5));
  };
  const Real h = numcon.word(12), oh = numcon.word(21), two = numcon.two();
  const Real* x1 = XL;
  const Real* x2 = XL + 3;
  const Real* x3 = XL + 6;
  Real t[3][3];
  for (int j = 0; j < 3; ++j) {
    // These are the derivative formulas of BTSSHL at xi = -1, 0 and 1; the first node has the
    // factors -3/2, 2, -1/2. Nodes at 0, 1 and 2 give 2 - 1 = 1 there and 1 at the other two nodes
    // as well.
    t[0][j] = -oh * x1[j] + two * x2[j] - h * x3[j];
    t[1][j] = h * x3[j] - h * x1[j];
    t[2][j] = h * x1[j] - two * x2[j] + oh * x3[j];
  }
  // All tangents are tested before the first y axis is formed, so -2 takes precedence over -3.
  for (Int n = 0; n < NEN && n < 3; ++n) {
    const Real l = std::sqrt(dot3(t[n], t[n]));
    if (l == 0.0) return failed(-2, "NON-POSITIVE DETERMINANT IN ELEMENT NUMBER" + elementField(NEL));
    for (int j = 0; j < 3; ++j) TR[9 * n + 3 * j] = t[n][j] / l;
  }
  for (Int n = 0; n < NEN && n < 3; ++n) {
    Real e1[3], w[3], q[3];
    for (int j = 0; j < 3; ++j) e1[j] = TR[9 * n + 3 * j];
    // The construction is that of BTSSHG, but with the node's own DP instead of an interpolated
    // one. On a curved or twisted beam the nodal axes therefore differ from those at the
    // integration points.
    cross(DP + 3 * n, e1, w);
    const Real wl = std::sqrt(dot3(w, w));
    if (wl == 0.0)
      return failed(-3, "CANNOT DETERMINE DIRECTION OF LOCAL Y-AXIS IN ELEMENT NUMBER" + elementField(NEL));
    Real e2[3];
    for (int j = 0; j < 3; ++j) e2[j] = w[j] / wl;
    cross(e1, e2, q);
    const Real ql = std::sqrt(dot3(q, q));
    for (int j = 0; j < 3; ++j) {
      TR[9 * n + 1 + 3 * j] = e2[j];
      TR[9 * n + 2 + 3 * j] = q[j] / ql;
    }
  }
  if (IPSW >= 2) zorvu::traceLine(IWR, "LEAVING  BTSSTR");
  if (IPSW >= 3) {
    zorvu::traceReals(IWR, "TR  =", std::span<const Real>(TR, static_cast<std::size_t>(9 * NEN)));
    zorvu::traceInt(IWR, "IERR =", IERR);
  }
}

void BTSSLL(Int IOPC, const Real* W, const Real* DET, const Real* SHG, const Real* XS,
            const Real* EC, const Real* QLOAD, Real* RLOAD, Int NROWSH, Int NEN, Int NINT, Int NED,
            Int NEL, Int IWR, Int IPSW, Int& IERR) {
  if (IOPC < 0) {
    IERR = -11;
    zorvu::traceLine(IWR, " *** ERROR RETURN FROM BTSSLL");
    zorvu::traceLine(IWR, "     IERR = " + intField(IERR, 5));
    return;
  }
  IERR = 0;
  if (IPSW >= 2) {
    zorvu::traceLine(IWR, " ENTERING BTSSLL");
    zorvu::traceLine(IWR, "     IOPC =" + intField(IOPC, 5) + " NEN =" + intField(NEN, 5) + " NINT =" +
                              intField(NINT, 5) + " NED =" + intField(NED, 5) + " NEL =" + intField(NEL, 8));
    for (Int n = 0; n < NEN; ++n)
      zorvu::traceReals(IWR, "LOAD INTENSITIES (NODE NO.) =" + intField(n + 1, 3),
                        std::span<const Real>(QLOAD + NED * n, static_cast<std::size_t>(NED)));
  }
  // The vector is reset on each call, so one call serves one load case and nothing accumulates
  // across calls.
  for (Int i = 0; i < NED * NEN; ++i) RLOAD[i] = 0.0;
  std::array<Real, 6> q{}, F{};
  for (Int k = 0; k < NINT; ++k) {
    const Real* shg = SHG + NROWSH * NEN * k;
    const Real* xs = XS + 9 * k;
    for (Int i = 0; i < NED && i < 6; ++i) {
      Real s = 0.0;
      for (Int n = 0; n < NEN; ++n) s += shg[NROWSH * n + 1] * QLOAD[i + NED * n];
      q[static_cast<std::size_t>(i)] = W[k] * DET[k] * s;
    }
    // With IOPC 0 the intensities are components along the local axes of the point and are turned
    // to global by the transpose of its XS block. Any positive IOPC takes them as global already.
    if (IOPC != 0) {
      F = q;
    } else {
      for (int i = 0; i < 3; ++i) {
        F[static_cast<std::size_t>(i)] = F[static_cast<std::size_t>(3 + i)] = 0.0;
        for (int j = 0; j < 3; ++j) {
          F[static_cast<std::size_t>(i)] += xs[j + 3 * i] * q[static_cast<std::size_t>(j)];
          F[static_cast<std::size_t>(3 + i)] += xs[j + 3 * i] * q[static_cast<std::size_t>(3 + j)];
        }
      }
    }
    // The functions serve twice, first to interpolate the intensity and here to share it among the
    // nodes. A straight beam of length 6 under unit intensity has the Jacobian 3, and the two
    // points give nodal forces 1, 4 and 1.
    for (Int n = 0; n < NEN; ++n)
      for (Int i = 0; i < NED && i < 6; ++i) RLOAD[i + NED * n] += shg[NROWSH * n + 1] * F[static_cast<std::size_t>(i)];
  }
  // The loads act on the axis: each eccentric node also takes the moment c x F of its forces.
  for (Int n = 0; n < NEN; ++n) {
    const Real* c = EC + 3 * n;
    Real* r = RLOAD + NED * n;
    if (c[0] == 0.0 && c[1] == 0.0 && c[2] == 0.0) continue;
    Real m[3];
    // The product goes to a separate m because r is an input. For c = (0, 0, 0.5) and a force (0,
    // 10, 0) the moment is (-5, 0, 0), the same transfer that BTSSBM applies to the displacements.
    cross(c, r, m);
    for (int i = 0; i < 3; ++i) r[3 + i] += m[i];
  }
  if (IPSW >= 2) zorvu::traceLine(IWR, " LEAVING  BTSSLL");
  if (IPSW >= 3)
    zorvu::traceReals(IWR, "LOAD VECTOR =", std::span<const Real>(RLOAD, static_cast<std::size_t>(NED * NEN)));
}

void BTSS33(Real* RLOAD, Int IOPC, const Real* QLOAD, Real* TR, Real* WINO, Int NWINO,
            const Real* XG, const Real* ECC, const Real* DP, Int IOP, Int ILC, Int IEL, Int IWR,
            Int IPSWIN, Int& IERR) {
  auto inputs = [&] {
    zorvu::traceLine(IWR, "     IOPC =" + intField(IOPC, 5) + " NWINO =" + intField(NWINO, 8) + " IOP =" +
                              intField(IOP, 5));
    zorvu::traceLine(IWR, "     ILC =" + intField(ILC, 8) + " IEL =" + intField(IEL, 8) + " IWR =" +
                              intField(IWR, 5) + " IPSWIN =" + intField(IPSWIN, 5));
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    errorHead(IWR, "BTSS33", IERR);
    inputs();
  };
  if (IPSWIN >= 2) {
    zorvu::traceLine(IWR, " ENTERING BTSS33");
    zorvu::traceLine(IWR, "     WITH INPUT PARAMETERS: ");
    inputs();
  }
  if (NWINO < kWinoWords) return fail(-3);
  IERR = 0;
  Int e = 0;
  // IOP below 2 only prepares: it fills WINO and the nodal axes TR and leaves RLOAD alone. Higher
  // values build the load from the stored record without reading XG or DP, so one preparing call
  // serves many load cases.
  if (IOP < 2) {
    if (!loadGeometry(WINO, XG, ECC, DP, IEL, IWR, IPSWIN, NWINO)) return fail(-2);
    BTSSTR(WINO + 46, DP, TR, kNen, IEL, IWR, IPSWIN, e);
    if (e != 0) return fail(-2);
  } else {
    if (staleGeometry(WINO, NWINO, IEL)) {
      zorvu::traceLine(IWR, "     THE GEOMETRY RECORD DOES NOT BELONG TO ELEMENT" + intField(IEL, 8));
      return fail(-4);
    }
    BTSSLL(IOPC, WINO, WINO + 2, WINO + 16, WINO + 28, ECC, QLOAD, RLOAD, 2, kNen, 2, kNed, IEL, IWR,
           IPSWIN, e);
    if (e != 0) return fail(-2);
  }
  if (IPSWIN >= 2) zorvu::traceLine(IWR, " LEAVING BTSS33");
}

// Gives the nodal loads equivalent to prescribed strains, the integral of B^T D eps0, for NLC
// cases in one call. STRINI holds six values per node and case, in the order and with the signs of
// the BTSSBM rows. DMAT must arrive zeroed, for the same reason as in BTSSK.
void BTSSE(const Real* EPM, const Real* EPC, const Real* W, const Real* DET, const Real* SHG,
           const Real* XS, const Real* EC, const Real* STRINI, Real* BMAT, Real* DMAT, Real* EPS0,
           Real* RLOAD, Int NLC, Int NROWB, Int NROWSH, Int NEN, Int NINT, Int NED, Int NEE,
           Int NEL, Int IWR, Int IPSW, Int& IERR) {
  if (NINT != 2) {
    IERR = -11;
    zorvu::traceLine(IWR, " INITIAL STRAINS IN BTSS-ELEMENT;");
    zorvu::traceLine(IWR, " NUMBER OF INTEGRATION POINTS SHOULD BE 2.");
    zorvu::traceLine(IWR, " *** ERROR RETURN FROM BTSSE");
    zorvu::traceLine(IWR, "     IERR = " + intField(IERR, 5));
    return;
  }
  IERR = 0;
  if (IPSW >= 2) {
    zorvu::traceLine(IWR, " ENTERING BTSSE");
    zorvu::traceReals(IWR, "     EPM =", std::span<const Real>(EPM, 2));
    zorvu::traceReals(IWR, "     EPC =", std::span<const Real>(EPC, 9));
    for (Int l = 0; l < NLC; ++l)
      for (Int n = 0; n < NEN; ++n)
        zorvu::traceReals(IWR, "INITIAL STRAINS (LOAD CASE, END NO.) =" + intField(l + 1, 4) + intField(n + 1, 3),
                          std::span<const Real>(STRINI + NROWB * (n + NEN * l), 6));
  }
  for (Int i = 0; i < NEE * NLC; ++i) RLOAD[i] = 0.0;
  const Real E = EPM[0], G = EPM[1];
  auto d = [&](Int i, Int j) -> Real& { return DMAT[i + NROWB * j]; };
  for (Int k = 0; k < NINT; ++k) {
    const Real f = W[k] * DET[k];
    const Real* shg = SHG + NROWSH * NEN * k;
    BTSSBM(shg, BMAT, EPC + 7, XS + 9 * k, EC, NEN, NED, NROWSH, NROWB);
    d(0, 0) = f * E * EPC[0];
    d(1, 1) = f * G * EPC[5];
    d(2, 2) = f * G * EPC[6];
    d(3, 3) = f * G * EPC[1];
    d(4, 4) = f * E * EPC[2];
    d(5, 5) = f * E * EPC[3];
    d(4, 5) = d(5, 4) = f * E * EPC[4];
    // BMAT and DMAT depend on the point alone, so they are built once and shared by all load
    // cases.
    for (Int l = 0; l < NLC; ++l) {
      for (Int j = 0; j < 6; ++j) {
        Real s = 0.0;
        for (Int n = 0; n < NEN; ++n) s += shg[NROWSH * n + 1] * STRINI[j + NROWB * (n + NEN * l)];
        // EPS0 has two halves: words 0 to 5 take the strains interpolated to the point, and words
        // 6 to 11 the section forces D eps0, which already contain the weight and Jacobian.
        EPS0[j] = s;
      }
      for (Int j = 0; j < 6; ++j) {
        Real s = 0.0;
        for (Int r = 0; r < 6; ++r) s += d(j, r) * EPS0[r];
        EPS0[6 + j] = s;
      }
      for (Int i = 0; i < NEE; ++i) {
        Real s = 0.0;
        for (Int r = 0; r < 6; ++r) s += BMAT[r + NROWB * i] * EPS0[6 + r];
        RLOAD[i + NEE * l] += s;
      }
    }
  }
  if (IPSW >= 2) zorvu::traceLine(IWR, " LEAVING  BTSSE");
  if (IPSW >= 3)
    for (Int l = 0; l < NLC; ++l)
      zorvu::traceReals(IWR, "LOAD VECTOR (LOAD CASE) =" + intField(l + 1, 4),
                        std::span<const Real>(RLOAD + NEE * l, static_cast<std::size_t>(NEE)));
}

void BTSS34(Real* RLOAD, const Real* STRINI, Real* WINO, Int NWINO, const Real* EPM,
            const Real* EPC, const Real* XG, const Real* ECC, const Real* DP, Real* WARR,
            Int NWARR, Int NLC, Int IOP, Int IEL, Int IWR, Int IPSWIN, Int& IERR) {
  auto inputs = [&] {
    zorvu::traceLine(IWR, "     NWINO =" + intField(NWINO, 8) + " NWARR =" + intField(NWARR, 8) + " NLC =" +
                              intField(NLC, 5) + " IOP =" + intField(IOP, 5));
    zorvu::traceLine(IWR, "     IEL =" + intField(IEL, 8) + " IWR =" + intField(IWR, 5) + " IPSWIN =" +
                              intField(IPSWIN, 5));
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    errorHead(IWR, "BTSS34", IERR);
    inputs();
  };
  if (IPSWIN >= 2) {
    zorvu::traceLine(IWR, " ENTERING BTSS34");
    zorvu::traceLine(IWR, "     WITH INPUT PARAMETERS: ");
    inputs();
  }
  if (NWINO < kWinoWords) return fail(-3);
  // The 156 words are BMAT 108, DMAT 36 and EPS0 12. The same flag -4 also reports a geometry
  // record of another element, for which an extra line is printed.
  if (NWARR < 156) return fail(-4);
  IERR = 0;
  // Unlike BTSS33, a call with IOP below 2 goes on to compute the loads once WINO is filled;
  // higher values skip just the geometry.
  if (IOP < 2) {
    if (!loadGeometry(WINO, XG, ECC, DP, IEL, IWR, IPSWIN, NWINO)) return fail(-2);
  } else if (staleGeometry(WINO, NWINO, IEL)) {
    zorvu::traceLine(IWR, "     THE GEOMETRY RECORD DOES NOT BELONG TO ELEMENT" + intField(IEL, 8));
    return fail(-4);
  }
  // Only DMAT needs clearing, because BTSSE sets a few of its entries but multiplies with all 36.
  // BMAT and EPS0 are written in full before they are read.
  for (Int i = 108; i < 144; ++i) WARR[i] = 0.0;
  for (Int i = 0; i < kNee * NLC; ++i) RLOAD[i] = 0.0;
  Int e = 0;
  BTSSE(EPM, EPC, WINO, WINO + 2, WINO + 16, WINO + 28, ECC, STRINI, WARR, WARR + 108, WARR + 144, RLOAD,
        NLC, kRows, 2, kNen, 2, kNed, kNee, IEL, IWR, IPSWIN, e);
  if (e != 0) return fail(-2);
  if (IPSWIN >= 2) zorvu::traceLine(IWR, " LEAVING BTSS34");
}

}  // namespace pelmox
