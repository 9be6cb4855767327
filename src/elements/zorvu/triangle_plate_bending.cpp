// Plate-bending kernels of the flat triangle (see the header). Every table is written out in
// closed form from the three coordinates x2, x3, y3; the stiffness and stresses combine them.
#include "elements/zorvu/triangle_plate_bending.hpp"

#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/element_trace.hpp"

namespace pelmox {

namespace {

using zorvu::traceInt;
using zorvu::traceLine;
using zorvu::traceReals;

// The tolerance on area coordinates (NUMCON word 30, 1e-3).
Real coordinateSlack() { return numcon.word(30); }

void coordinatesBlock(Int IWR, Real CU2X, Real CU3X, Real CU3Y) {
  traceLine(IWR, "     WITH INPUT PARAMETERS:");
  traceReals(IWR, "     CU2X   = ", {&CU2X, 1});
  traceReals(IWR, "     CU3X   = ", {&CU3X, 1});
  traceReals(IWR, "     CU3Y   = ", {&CU3Y, 1});
}

void hmatricesBlock(Int IWR, const Real* HC, const Real* HH, Int IERR) {
  traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
  traceLine(IWR, "     HC     = ");
  PRMT30(HC, 3, 9, "HC", IWR);
  traceLine(IWR, "     HH     = ");
  PRMT30(HH, 3, 9, "HH", IWR);
  traceInt(IWR, "     IERR   = ", IERR);
}

void bmatricesInputBlock(Int IWR, Real CU2X, Real CU3X, Real CU3Y, Real EL1, Real EL2, Int IOP) {
  coordinatesBlock(IWR, CU2X, CU3X, CU3Y);
  traceReals(IWR, "     EL1    = ", {&EL1, 1});
  traceReals(IWR, "     EL2    = ", {&EL2, 1});
  traceInt(IWR, "     IOP    = ", IOP);
}

void bmatricesOutputBlock(Int IWR, const Real* BC, const Real* BH, Int IERR) {
  traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
  traceLine(IWR, "     BC     = ");
  PRMT30(BC, 3, 3, "BC", IWR);
  traceLine(IWR, "     BH     = ");
  PRMT30(BH, 3, 3, "BH", IWR);
  traceInt(IWR, "     IERR   = ", IERR);
}

void stiffnessInputBlock(Int IWR, Real CU2X, Real CU3X, Real CU3Y, const Real* DT) {
  coordinatesBlock(IWR, CU2X, CU3X, CU3Y);
  traceLine(IWR, "     DT     = ");
  for (int i = 0; i < 3; ++i) {
    // DT is stored by columns, so stepping the index by 3 picks out one row and the trace shows
    // the matrix in its usual layout.
    const Real row[3] = {DT[i], DT[i + 3], DT[i + 6]};
    traceReals(IWR, "              ", row);
  }
}

void stiffnessOutputBlock(Int IWR, const Real* EKB, Int IERR) {
  traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
  PRMT30(EKB, 9, 9, "EKB", IWR);
  traceInt(IWR, "     IERR   = ", IERR);
}

// C (3 x 3) := F * B^T D B for 3 x 3 matrices.
void congruence3(const Real* B, const Real* D, Real F, Real* C) {
  // D B is completed in a local array before C is written. C may therefore share storage with D,
  // but not with B, which the second pass still reads.
  Real DB[9];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      Real s = 0.0;
      for (int k = 0; k < 3; ++k) s += D[i + 3 * k] * B[k + 3 * j];
      DB[i + 3 * j] = s;
    }
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      Real s = 0.0;
      // B is indexed with its column i here, which is the transpose; D is used as given and need
      // not be symmetric for this product.
      for (int k = 0; k < 3; ++k) s += B[k + 3 * i] * DB[k + 3 * j];
      C[i + 3 * j] = F * s;
    }
}

}  // namespace

// Along an edge with parameter s from 0 to 1, let s1 and s2 be the end slopes dw/ds. The quadratic
// amplitude is (s1 - s2)/2 and the cubic one is the drop in w from start to end plus (s1 + s2)/2.
// On edge 1-2 the slope is -x2 ry, so with x2 = 2 and only ry1 = 1 both amplitudes are -1. The
// slope they give is then -2 at node 1 and 0 at node 2.
void TRPH30(Real CU2X, Real CU3X, Real CU3Y, Real* HC, Real* HH, Int IPSW, Int IWR, Int& IERR) {
  if (IPSW > 2) traceLine(IWR, " ENTERING SUBROUTINE TRPH30");
  if (IPSW > 3) coordinatesBlock(IWR, CU2X, CU3X, CU3Y);
  // The comparisons are negated so that a NaN coordinate is refused as well. CU3X may have either
  // sign, since node 3 can lie beyond either end of edge 1-2.
  if (!(CU3Y > 0.0) || !(CU2X > 0.0)) {
    IERR = -1;
    traceLine(IWR, " *** ERROR RETURN FROM TRPH30");
    traceInt(IWR, "     ERROR FLAG = ", IERR);
    coordinatesBlock(IWR, CU2X, CU3X, CU3Y);
    traceLine(IWR, " LEAVING SUBROUTINE TRPH30");
    hmatricesBlock(IWR, HC, HH, IERR);
    return;
  }
  IERR = 0;
  for (int i = 0; i < 27; ++i) HC[i] = HH[i] = 0.0;
  const Real h = numcon.half(), one = numcon.one();
  // Half components of the edges 1-2, 1-3 and 2-3; hx32 is negative when node 3 lies to the left
  // of node 2.
  const Real hx2 = h * CU2X, hx3 = h * CU3X, hy3 = h * CU3Y, hx32 = h * (CU3X - CU2X);
  auto hc = [&](int row, int col) -> Real& { return HC[(row - 1) + 3 * (col - 1)]; };
  auto hh = [&](int row, int col) -> Real& { return HH[(row - 1) + 3 * (col - 1)]; };
  // Columns: w1 rx1 ry1 w2 rx2 ry2 w3 rx3 ry3 = 1..9.
  hc(1, 3) = -hx2;
  hc(1, 6) = hx2;
  hc(2, 5) = hy3;
  hc(2, 6) = -hx32;
  hc(2, 8) = -hy3;
  hc(2, 9) = hx32;
  hc(3, 2) = hy3;
  hc(3, 3) = -hx3;
  hc(3, 8) = -hy3;
  hc(3, 9) = hx3;
  // Each HH row vanishes for a rigid motion. Equal deflections cancel as 1 - 1, and for the tilt w
  // = x (ry = -1, w2 = x2) row 1 gives -x2 + x2/2 + x2/2 = 0. A changed sign here would make rigid
  // motion produce stiffness and stress.
  hh(1, 1) = one;
  hh(1, 3) = -hx2;
  hh(1, 4) = -one;
  hh(1, 6) = -hx2;
  hh(2, 4) = one;
  hh(2, 5) = hy3;
  hh(2, 6) = -hx32;
  hh(2, 7) = -one;
  hh(2, 8) = hy3;
  hh(2, 9) = -hx32;
  hh(3, 1) = one;
  hh(3, 2) = hy3;
  hh(3, 3) = -hx3;
  hh(3, 7) = -one;
  hh(3, 8) = hy3;
  hh(3, 9) = -hx3;
  if (IPSW >= 3) traceLine(IWR, " LEAVING SUBROUTINE TRPH30");
  if (IPSW >= 5) hmatricesBlock(IWR, HC, HH, IERR);
}

void TRPS30(Real CL1, Real CL2, Real* ANP, Int ID, Int IWR, Int IPSW, Int& IERR) {
  if (IPSW >= 7) traceLine(IWR, "ENTERING SUBROUTINE TRPS30");
  if (IPSW >= 8) {
    traceLine(IWR, "WITH INPUT PARAMETERS:");
    traceInt(IWR, "ID  = ", ID);
    traceReals(IWR, "CL1 = ", {&CL1, 1});
    traceReals(IWR, "CL2 = ", {&CL2, 1});
    traceInt(IWR, "IERR= ", IERR);
  }
  const Real L1 = CL1, L2 = CL2, L3 = numcon.one() - CL1 - CL2;
  // As L3 is formed from both inputs, a NaN in either one fails these negated tests.
  if (!(L3 <= numcon.one() + coordinateSlack()) || !(L3 >= -coordinateSlack())) {
    IERR = -1;
    for (int k = 0; k < 9; ++k) ANP[k] = 0.0;
    traceLine(IWR, "*** ERROR RETURN FROM TRPS30 ***");
    traceInt(IWR, "    ERROR FLAG =", IERR);
    traceInt(IWR, "    ELEMENT ID =", ID);
    return;
  }
  IERR = 0;
  ANP[0] = L1;
  ANP[1] = L2;
  ANP[2] = L3;
  // Terms 4 to 6 follow the row order of HC and terms 7 to 9 that of HH, so the amplitudes pair
  // with them directly. At the middle of edge 1-2 (L1 = L2 = 0.5) term 4 is 0.25 and term 7 is 0.
  ANP[3] = L1 * L2;
  ANP[4] = L2 * L3;
  ANP[5] = L1 * L3;
  ANP[6] = L1 * L2 * (L1 - L2);
  ANP[7] = L2 * L3 * (L2 - L3);
  ANP[8] = L1 * L3 * (L1 - L3);
  if (IPSW >= 7) traceLine(IWR, "LEAVING SUBROUTINE TRPS30");
  if (IPSW >= 9) {
    traceLine(IWR, "WITH OUTPUT PARAMETERS:");
    PRMT30(ANP, 9, 1, " ANP ", IWR);
  }
}

// The tables are second derivatives of the edge terms, using the constant gradients of L1, L2 and
// L3. The shape of the triangle is not tested here: v divides by (x2 y3)^2, so a caller needs
// TRPH30 to accept the coordinates before it uses the results.
void TRPB30(Real CU2X, Real CU3X, Real CU3Y, Real EL1, Real EL2, Int IOP, Real* BC, Real* BH,
            Int IPSW, Int IWR, Int& IERR) {
  if (IPSW > 2) traceLine(IWR, " ENTERING SUBROUTINE TRPB30");
  if (IPSW > 3) bmatricesInputBlock(IWR, CU2X, CU3X, CU3Y, EL1, EL2, IOP);
  const Real L1 = EL1, L2 = EL2, L3 = numcon.one() - EL1 - EL2;
  if (!(L3 <= numcon.one() + coordinateSlack()) || !(L1 >= -coordinateSlack())) {
    IERR = -1;
    traceLine(IWR, " *** ERROR RETURN FROM TRPB30");
    traceInt(IWR, "     ERROR FLAG = ", IERR);
    bmatricesInputBlock(IWR, CU2X, CU3X, CU3Y, EL1, EL2, IOP);
    traceLine(IWR, " LEAVING SUBROUTINE TRPB30");
    bmatricesOutputBlock(IWR, BC, BH, IERR);
    return;
  }
  IERR = 0;
  const Real x2 = CU2X, x3 = CU3X, y3 = CU3Y;
  // x2 y3 is twice the area, and the 2 comes from differentiating a product of two linear
  // functions twice. With x2 = 2 and y3 = 1, v is 0.5 and BC(1,1) is -0.5, which equals 2
  // (-1/x2)(1/x2).
  const Real v = numcon.two() / (x2 * x2 * y3 * y3);
  const Real y3v = y3 * y3 * v;
  auto at = [](Real* M, int row, int col) -> Real& { return M[(row - 1) + 3 * (col - 1)]; };
  if (IOP == 0 || IOP == 1) {
    // These entries do not contain L1, L2 or L3: the curvature of a quadratic term is the same all
    // over the triangle. Row 3 already holds the factor 2 of 2 w,xy.
    at(BC, 1, 1) = -y3v;
    at(BC, 1, 2) = 0.0;
    at(BC, 1, 3) = 0.0;
    at(BC, 2, 1) = -x3 * (x3 - x2) * v;
    at(BC, 2, 2) = -x2 * x3 * v;
    at(BC, 2, 3) = x2 * (x3 - x2) * v;
    at(BC, 3, 1) = (2.0 * x3 - x2) * y3 * v;
    at(BC, 3, 2) = x2 * y3 * v;
    at(BC, 3, 3) = -x2 * y3 * v;
  }
  if (IOP == 0 || IOP == 2) {
    // The cubic terms have curvatures linear in the area coordinates, which fixes the integration
    // rule TRPL31 needs. The factor t carries the doubling of the twist row.
    const Real t = 2.0 * y3 * v;
    at(BH, 1, 1) = 3.0 * y3v * (L2 - L1);
    at(BH, 1, 2) = y3v * L3;
    at(BH, 1, 3) = y3v * L3;
    at(BH, 2, 1) = v * (L1 * x3 * (2.0 * x2 - 3.0 * x3) + L2 * (3.0 * x3 * x3 - 4.0 * x2 * x3 + x2 * x2));
    at(BH, 2, 2) = v * (L3 * x3 * (x3 + 2.0 * x2) - L2 * x2 * (2.0 * x3 + x2));
    at(BH, 2, 3) = v * (L1 * x2 * (2.0 * x3 - 3.0 * x2) + L3 * (x3 * x3 - 4.0 * x2 * x3 + 3.0 * x2 * x2));
    at(BH, 3, 1) = t * (L1 * (3.0 * x3 - x2) + L2 * (2.0 * x2 - 3.0 * x3));
    at(BH, 3, 2) = t * (L2 * x2 - L3 * (x2 + x3));
    at(BH, 3, 3) = t * (L3 * (2.0 * x2 - x3) - L1 * x2);
  }
  if (IPSW >= 3) traceLine(IWR, " LEAVING SUBROUTINE TRPB30");
  if (IPSW >= 5) bmatricesOutputBlock(IWR, BC, BH, IERR);
}

void TRPL31(Real CU2X, Real CU3X, Real CU3Y, const Real* DT, Real* EKB, Int IPSW, Int IWR,
            Int& IERR) {
  if (IPSW > 2) traceLine(IWR, " ENTERING SUBROUTINE TRPL31");
  if (IPSW > 3) stiffnessInputBlock(IWR, CU2X, CU3X, CU3Y, DT);
  IERR = 0;
  // BC and BH start at zero because a call with IOP 1 leaves BH unset, yet TRPB30 prints both
  // tables at IPSW >= 5. HC and HH are printed likewise when TRPH30 refuses the triangle.
  Real KC[9], KH[9] = {}, BC[9] = {}, BH[9] = {}, HC[27] = {}, HH[27] = {};
  const Real A = numcon.half() * CU2X * CU3Y;
  Int flag = 0;
  auto fail = [&] {
    IERR = -1;
    traceLine(IWR, " *** ERROR RETURN FROM TRPL31");
    traceInt(IWR, "     ERROR FLAG = ", IERR);
    stiffnessInputBlock(IWR, CU2X, CU3X, CU3Y, DT);
    traceLine(IWR, " LEAVING SUBROUTINE TRPL31");
    stiffnessOutputBlock(IWR, EKB, IERR);
  };
  // BC is constant, so a single point weighted with the whole area A integrates its part exactly.
  TRPB30(CU2X, CU3X, CU3Y, numcon.third(), numcon.third(), 1, BC, BH, IPSW, IWR, flag);
  if (flag < 0) return fail();
  congruence3(BC, DT, A, KC);
  const Real h = numcon.half(), z = numcon.zero();
  // The mid-points of edges 1-2, 2-3 and 1-3, each with weight A/3. The rule is exact for
  // quadratics, and B^T D B of the linear BH is quadratic, so fewer points would lose accuracy.
  const Real points[3][2] = {{h, h}, {z, h}, {h, z}};
  for (const auto& p : points) {
    TRPB30(CU2X, CU3X, CU3Y, p[0], p[1], 2, BC, BH, IPSW, IWR, flag);
    if (flag < 0) return fail();
    Real K[9];
    congruence3(BH, DT, A * numcon.third(), K);
    for (int k = 0; k < 9; ++k) KH[k] += K[k];
  }
  // This call tests the triangle's shape. It must stay ahead of the loop below, so that EKB keeps
  // its old contents when the coordinates are refused.
  TRPH30(CU2X, CU3X, CU3Y, HC, HH, IPSW, IWR, flag);
  if (flag < 0) return fail();
  // Only the upper triangle is computed, then mirrored, which makes EKB exactly symmetric. This
  // relies on a symmetric DT; the lower half is never evaluated separately.
  for (int j = 0; j < 9; ++j)
    for (int i = 0; i <= j; ++i) {
      Real s = 0.0;
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
          s += HC[a + 3 * i] * KC[a + 3 * b] * HC[b + 3 * j] +
               HH[a + 3 * i] * KH[a + 3 * b] * HH[b + 3 * j];
      EKB[i + 9 * j] = s;
      EKB[j + 9 * i] = s;
    }
  if (IPSW >= 3) traceLine(IWR, " LEAVING SUBROUTINE TRPL31");
  if (IPSW >= 5) stiffnessOutputBlock(IWR, EKB, IERR);
}

void TRSS30(Real* SIGMA, const Real* DELTA, Int IPO, const Real* EPSOI, const Real* SIGOI, Real TH,
            const Real* E, Real XL2, Real XL3, Real YL3, Int ID, Int IWR, Int IPSW, Int& IERR) {
  if (IPSW >= 1) traceLine(IWR, "ENTERING SUBROUTINE TRSS30");
  if (IPSW >= 2) {
    traceLine(IWR, "WITH INPUT PARAMETERS:");
    traceInt(IWR, " ID  = ", ID);
    traceReals(IWR, " TH  = ", {&TH, 1});
    traceReals(IWR, " XL2 = ", {&XL2, 1});
    traceReals(IWR, " XL3 = ", {&XL3, 1});
    traceReals(IWR, " YL3 = ", {&YL3, 1});
    traceInt(IWR, " IPO = ", IPO);
    traceReals(IWR, "DELTA = ", {DELTA, 9});
    // The trace is handed all 12 words of EPSOI and SIGOI whatever IPO says, so both must be valid
    // arrays when IPSW >= 2.
    traceReals(IWR, "EPSOI = ", {EPSOI, 12});
    traceReals(IWR, "SIGOI = ", {SIGOI, 12});
    traceReals(IWR, "  E  = ", {E, 9});
  }
  auto fatal = [&] {
    IERR = -1;
    traceLine(IWR, " **** FATAL ERROR FROM TRSS30 ****");
    traceInt(IWR, " ERROR FLAG = ", IERR);
    traceInt(IWR, " EL.ID. = ", ID);
  };
  auto leave = [&] {
    if (IPSW >= 1) traceLine(IWR, "LEAVING SUBROUTINE TRSS30");
    if (IPSW >= 3) {
      traceLine(IWR, "WITH OUTPUT PARAMETERS:");
      traceReals(IWR, "SIGMA = ", {SIGMA, 12});
      traceInt(IWR, "IERR =", IERR);
    }
  };
  IERR = 0;
  Real HC[27], HH[27], BC[9], BH[9];
  Int flag = 0;
  // The edge amplitudes depend on the geometry alone, so one call serves all four points; it also
  // rejects a bad shape before TRPB30 divides by it.
  TRPH30(XL2, XL3, YL3, HC, HH, IPSW, IWR, flag);
  if (flag < 0) {
    fatal();
    return leave();
  }
  // Amplitudes of the quadratic and cubic terms of the given freedoms.
  Real gc[3] = {}, gh[3] = {};
  for (int a = 0; a < 3; ++a)
    for (int m = 0; m < 9; ++m) {
      gc[a] += HC[a + 3 * m] * DELTA[m];
      gh[a] += HH[a + 3 * m] * DELTA[m];
    }
  // A moment M per unit width gives the surface stress 6 M / TH^2; with TH = 0.5 the factor is 24.
  const Real surface = numcon.word(8) / (TH * TH);  // 6 / TH^2
  // E holds rigidities, so dividing by TH^3/12 turns them back into elastic moduli before they
  // multiply the initial surface strains.
  const Real rigidityPerStrain = TH * TH * TH * numcon.sixth() * numcon.half();  // TH^3/12
  const Real one = numcon.one(), z = numcon.zero(), t = numcon.third();
  // In area coordinates (1,0), (0,1) and (0,0) are nodes 1, 2 and 3, the last because L3 = 1
  // there. The order fixes the columns of SIGMA, EPSOI and SIGOI.
  const Real points[4][2] = {{one, z}, {z, one}, {z, z}, {t, t}};
  for (int p = 0; p < 4; ++p) {
    TRPB30(XL2, XL3, YL3, points[p][0], points[p][1], 0, BC, BH, IPSW, IWR, flag);
    if (flag < 0) {
      fatal();
      // The remaining points are still computed. IERR stays -1, as nothing after this resets it.
      continue;
    }
    Real kappa[3];
    for (int r = 0; r < 3; ++r) {
      kappa[r] = 0.0;
      for (int a = 0; a < 3; ++a) kappa[r] += BC[r + 3 * a] * gc[a] + BH[r + 3 * a] * gh[a];
    }
    for (int k = 0; k < 3; ++k) {
      Real s = 0.0;
      for (int r = 0; r < 3; ++r) s += E[k + 3 * r] * kappa[r];
      Real sig = surface * s;
      if (IPO == 1 || IPO == 2)
        sig -= (E[k] * EPSOI[3 * p] + E[k + 3] * EPSOI[3 * p + 1] + E[k + 6] * EPSOI[3 * p + 2]) /
               rigidityPerStrain;
      // IPO 2 takes both corrections, IPO 3 only this one, and IPO 0 neither.
      if (IPO >= 2) sig += SIGOI[k + 3 * p];
      SIGMA[k + 3 * p] = sig;
    }
  }
  leave();
}

}  // namespace pelmox
