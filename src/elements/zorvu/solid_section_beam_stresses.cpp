// SECB stresses and geometric stiffness (see the header). Both rest on the geometry kernels and,
// for the stresses, on the strain columns and torsion-corrected moduli of the stiffness, so that
// the stresses are those the stiffness implies. All work arrays live on the stack.
#include "elements/zorvu/solid_section_beam_stresses.hpp"

#include <cmath>
#include <string>

#include "control/line_helpers.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "elements/zorvu/line_integration.hpp"
#include "elements/zorvu/solid_section_beam.hpp"
#include "elements/zorvu/solid_section_beam_geometry.hpp"

namespace pelmox {

namespace {

// Six freedoms at each of three nodes; also the distance between load cases in DISG.
constexpr int kOrder = 18;
// Load cases of one SECB32 call: the rows of SIG and MOM hold ten cases of two stress points.
constexpr Int kMaxCases = 10;

// The fields are joined without separators, so columns line up through the width in fmt alone.
std::string values(const Real* v, int n, const char* fmt = "(1P,E12.4)") {
  std::string s;
  for (int i = 0; i < n; ++i) s += realField(fmt, v[i]);
  return s;
}

void stressInput(Int IOUT, const Real* DISG, const Real* XG, Int IEL, Int NLC, Real E, const Real* TH,
                 const Real* REX, Real NY) {
  // The stride is the distance from node to node in the array: 3 for coordinates, 2 for heights
  // and eccentricities, 6 for the displacements of one load case.
  auto row = [&](const std::string& label, const Real* v, int stride) {
    const Real r[3] = {v[0], v[stride], v[2 * stride]};
    zorvu::traceLine(IOUT, padded(label, 22) + values(r, 3, "(1P,E10.3)"));
  };
  zorvu::traceLine(IOUT, " ENTERING SECB32 FOR ELEMENT " + intField(IEL, 5));
  zorvu::traceLine(IOUT, " TYPE OF ELEMENT : 3-NODE CURVED BEAM ELEMENT");
  zorvu::traceLine(IOUT, "                           NODE 1    NODE 2    NODE 3");
  row(" X-COORDINATES", XG, 3), row(" Y-COORDINATES", XG + 1, 3), row(" Z-COORDINATES", XG + 2, 3);
  const char* twoLine[4][2] = {{" THICKNESS IN", " LOCAL Y-DIRECTION"}, {" THICKNESS IN", " LOCAL Z-DIRECTION"},
                               {" EXENTRICITY IN", " LOCAL Y-DIRECTION"}, {" EXENTRICITY IN", " LOCAL Z-DIRECTION"}};
  for (int i = 0; i < 4; ++i) {
    zorvu::traceLine(IOUT, twoLine[i][0]);
    // i = 0 and 1 take the y and z heights, i = 2 and 3 the y and z eccentricities.
    row(twoLine[i][1], (i < 2 ? TH : REX) + (i % 2), 2);
  }
  const char* rows[6] = {" IN X-DIRECTION",    " IN Y-DIRECTION",    " IN Z-DIRECTION",
                         " ROT. ABOUT X-AXIS", " ROT. ABOUT Y-AXIS", " ROT. ABOUT Z-AXIS"};
  for (Int L = 0; L < NLC; ++L) {
    zorvu::traceLine(IOUT, " GLOBAL DISPLACEMENTS");
    zorvu::traceLine(IOUT, " LOADCASE NO." + intField(L + 1, 3));
    for (int d = 0; d < 6; ++d) row(rows[d], DISG + kOrder * L + d, 6);
  }
  zorvu::traceLine(IOUT, " POISSON NUMBER" + realField("(1P,E12.4)", NY));
  zorvu::traceLine(IOUT, "    YOUNG'S MODULUS " + realField("(1P,E12.4)", E));
}

void stressResults(Int IOUT, Int IEL, Int NLC, const Real* SIG, const Real* MOM) {
  // Columns lie 20 rows apart whatever NLC is. The buffer holds four values, the widest group
  // printed below.
  auto line = [&](const Real* A, int first, int n, Int r) {
    Real v[4];
    for (int c = 0; c < n; ++c) v[c] = A[r + 20 * (first + c)];
    return values(v, n, "(1P,E10.2)");
  };
  zorvu::traceLine(IOUT, " STRESS RESULTANTS :");
  zorvu::traceLine(IOUT, std::string(19, ' ') + "   SIGXM     SIGBY     SIGBZ  " + "  TAUBXY    TAUTXY    TAUBXZ    TAUTXZ  ");
  // r / 2 counts the load cases and r % 2 the stress points: row 3 is load case 2, stress point 2.
  for (Int r = 0; r < 2 * NLC; ++r)
    zorvu::traceLine(IOUT, " LOADCASE NO." + intField(r / 2 + 1, 3) + "   " + line(SIG, 0, 3, r) +
                               " STRESSPOINT NO." + intField(r % 2 + 1, 2) + line(SIG, 3, 4, r));
  zorvu::traceLine(IOUT, " MOMENTS :");
  for (Int r = 0; r < 2 * NLC; ++r)
    zorvu::traceLine(IOUT, " LOADCASE NO." + intField(r / 2 + 1, 3) + "   " + line(MOM, 0, 3, r) +
                               " STRESSPOINT NO." + intField(r % 2 + 1, 2) + line(MOM, 3, 3, r));
  zorvu::traceLine(IOUT, " LEAVING SECB32 FOR ELEMENT " + intField(IEL, 5));
}

}  // namespace

// Stresses at four section points of each of two stations are condensed into mean, bending, shear
// and torsion parts (SIG) and then into forces and moments (MOM). The nodal axes come first, since
// the strain columns expect rotations about them. The strain columns are formed once per station
// and reused for all load cases. A failure at the second station leaves the rows of the first
// already written.
void SECB32(const Real* DISG, const Real* XC, const Real* YC, const Real* ZC, const Real* XGAID, const Real* ALFA,
            Int IEL, Int NLC, Real E, const Real* TH, const Real* REX, Real NY, Real* SIG, Real* MOM, Real* PSIG,
            Int IOUT, Int IPRINT, Int& IERR) {
  IERR = 0;
  Real XG[9];
  for (int k = 0; k < 3; ++k) XG[3 * k] = XC[k], XG[3 * k + 1] = YC[k], XG[3 * k + 2] = ZC[k];
  // The trace also runs for a rejected NLC, so its loop gets a count cut to 0..10: -2 shows no
  // case, 14 shows ten.
  const Int shown = NLC < 0 ? 0 : (NLC > kMaxCases ? kMaxCases : NLC);
  // IERR is captured by reference and has to be set before the call. The input is printed here
  // only if the trace has not already shown it.
  auto errorExit = [&]() {
    zorvu::secbErrorLines(IOUT, "SECB32", " ***", IERR, IEL, false);
    if (IPRINT >= 2) zorvu::traceLine(IOUT, " LEAVING SECB32 FOR ELEMENT " + intField(IEL, 5));
    else stressInput(IOUT, DISG, XG, IEL, shown, E, TH, REX, NY);
  };
  if (IPRINT >= 2) stressInput(IOUT, DISG, XG, IEL, shown, E, TH, REX, NY);
  // SIG and MOM hold the rows of ten cases: more would write past them.
  if (NLC < 1 || NLC > kMaxCases) {
    IERR = -1;
    return errorExit();
  }
  Real LAMB[27];
  DCOS31(ALFA, XGAID, XG, LAMB, REX, IOUT, IPRINT, IEL, IERR);
  if (IERR < 0) return errorExit();
  // The displacements with each node's rotations in its nodal axes, on a copy: the caller's
  // array stays as it was.
  Real disp[kOrder * kMaxCases];
  for (Int L = 0; L < NLC; ++L)
    for (int k = 0; k < 3; ++k) {
      const Real* g = DISG + kOrder * L + 6 * k;
      Real* d = disp + kOrder * L + 6 * k;
      for (int i = 0; i < 3; ++i) d[i] = g[i];
      for (int c = 0; c < 3; ++c) {
        const Real* axis = LAMB + 9 * k + 3 * c;
        // The scalar product with nodal axis c gives the rotation about that axis, which turns
        // global rotations into nodal ones.
        d[3 + c] = axis[0] * g[3] + axis[1] * g[4] + axis[2] * g[5];
      }
    }
  const Real a = numcon.word(47);
  // Pairs (eta, zeta) with zeta running fastest: points 0 and 1 share eta = -a, points 0 and 2
  // share zeta = -a. The sums over c below depend on this order.
  const Real section[4][2] = {{-a, -a}, {-a, a}, {a, -a}, {a, a}};
  for (int s = 0; s < 2; ++s) {
    const Real xi = s == 0 ? -a : a;
    Real N[3], dN[3], CMAT[9];
    // The moduli depend on xi alone, so one set serves all four section points of the station.
    if (!zorvu::secbStation(xi, TH, E, NY, N, dN, CMAT)) {
      IERR = -3;
      return errorExit();
    }
    Real S[4][54];  // stress rows (sigma_x, tau_xy, tau_xz) of each section point, 3 x 18
    for (int p = 0; p < 4; ++p) {
      const Real XI[3] = {xi, section[p][0], section[p][1]};
      Real AJ[9], AJI[9], T[9], DETJ = 0.0;
      zorvu::secbPointGeometry(XI, XG, XGAID, ALFA, LAMB, TH, REX, IEL, IOUT, IPRINT, N, dN, AJ, AJI, DETJ, T, IERR);
      if (IERR < 0) return errorExit();
      Real BT[27], BTV[27], HEV[27], HZV[27];
      zorvu::secbPointArrays(T, AJI, N, dN, LAMB, BT, BTV, HEV, HZV);
      zorvu::secbStrainColumns(REX, TH, XI[1], XI[2], BT, BTV, HEV, HZV, S[p]);
      // m % 3 is the strain row, and CMAT[0], [4], [8] are its diagonal entries: m = 5 lies in row
      // 2 and is scaled by CMAT[8]. This turns strain columns into stress columns.
      for (int m = 0; m < 54; ++m) S[p][m] *= CMAT[4 * (m % 3)];
    }
    // Section of node s for the resultants of stress point s (kept as the element has it).
    const Real hy = TH[2 * s], hz = TH[2 * s + 1];
    // wy and wz are the section moduli for bending about y and z: heights hy = 2 and hz = 3 give
    // area 6, wy = 2*9/6 = 3 and wz = 4*3/6 = 2.
    const Real area = hy * hz, wy = hy * hz * hz / 6.0, wz = hy * hy * hz / 6.0;
    for (Int L = 0; L < NLC; ++L) {
      Real c[4][3] = {};
      for (int p = 0; p < 4; ++p)
        for (int j = 0; j < kOrder; ++j)
          for (int r = 0; r < 3; ++r) c[p][r] += S[p][r + 3 * j] * disp[kOrder * L + j];
      // PSIG has room for one load case here, three stresses at four points of two stations, and
      // takes the first.
      if (L == 0)
        for (int p = 0; p < 4; ++p)
          for (int r = 0; r < 3; ++r) PSIG[r + 3 * p + 12 * s] = c[p][r];
      const Real sigxm = (c[0][0] + c[1][0] + c[2][0] + c[3][0]) / 4.0;
      // The bending entries are the slopes of the axial stress, that is, its change from the
      // centre to the face at zeta or eta = +1. For 10 + 4 zeta the mean is 10 and the average at
      // zeta = -a is 10 - 4a, so the second entry is (10 - 10 + 4a) / a = 4. The factor 0.375 is
      // 1.5 times the mean of four, the peak of a parabolic shear distribution. The torsion
      // entries take the opposite slopes of the two shear stresses, so both are positive for the
      // same sense of twist.
      const Real v[7] = {sigxm,
                         (sigxm - (c[0][0] + c[2][0]) / 2.0) / a,
                         (sigxm - (c[0][0] + c[1][0]) / 2.0) / a,
                         0.375 * (c[0][1] + c[1][1] + c[2][1] + c[3][1]),
                         0.25 * (c[0][1] + c[2][1] - c[1][1] - c[3][1]) / a,
                         -0.375 * (c[0][2] + c[1][2] + c[2][2] + c[3][2]),
                         0.25 * (c[2][2] + c[3][2] - c[0][2] - c[1][2]) / a};
      const Int row = 2 * L + s;
      for (int k = 0; k < 7; ++k) SIG[row + 20 * k] = v[k];
      // Dividing by 1.5 takes the peak factor out again: four shear stresses of 4 give 0.375*16 =
      // 6, and 6*area/1.5 = 4*area, the shear force. The torsional moment adds the shares of both
      // shear stresses.
      const Real m[6] = {v[1] * wy, v[2] * wz, v[4] * wy + v[6] * wz, sigxm * area, v[3] * area / 1.5,
                         v[5] * area / 1.5};
      for (int k = 0; k < 6; ++k) MOM[row + 20 * k] = m[k];
    }
  }
  if (IPRINT >= 2) stressResults(IOUT, IEL, NLC, SIG, MOM);
}

// Adds one point's share of the geometric stiffness. Each freedom gets nine displacement
// gradients, plain in g and stress-weighted in sg, and an entry is the product of the two summed
// over the gradients. EKG is added to, so the caller clears it first.
void SECBKG(Real* EKG, Real WT, const Real* REX, const Real* TH, const Real* SGRT, const Real* GRT, const Real* GRV1,
            const Real* GRV2, const Real* GRV3, const Real* GRE1, const Real* GRE3, const Real* GRZ1, const Real* GRZ2,
            const Real* SGRV1, const Real* SGRE1, const Real* SGRZ1, const Real* SGRV2, const Real* SGRZ2,
            const Real* SGRV3, const Real* SGRE3, const Real* XI) {
  Real g[kOrder][9], sg[kOrder][9];
  for (int k = 0; k < 3; ++k) {
    const Real h = 0.5 * TH[2 * k], t = 0.5 * TH[2 * k + 1];
    const Real a = REX[2 * k] + XI[1] * h, b = REX[2 * k + 1] + XI[2] * t;
    for (int r = 0; r < 9; ++r) {
      const int n = 9 * k + r;
      for (int j = 0; j < 3; ++j) {
        // The two arrays are laid out differently: GRT runs over the gradients first, SGRT over
        // the translations first.
        g[6 * k + j][r] = GRT[r + 9 * j + 27 * k];
        sg[6 * k + j][r] = SGRT[j + 3 * r + 27 * k];
      }
      // A rotation about nodal x moves the offset a y + b z by a z - b y, about y by b x and about
      // z by -a x. The terms with h and t are the derivatives of a and b along eta and zeta.
      g[6 * k + 3][r] = a * GRV3[n] - b * GRV2[n] + h * GRE3[n] - t * GRZ2[n];
      sg[6 * k + 3][r] = a * SGRV3[n] - b * SGRV2[n] + h * SGRE3[n] - t * SGRZ2[n];
      g[6 * k + 4][r] = b * GRV1[n] + t * GRZ1[n];
      sg[6 * k + 4][r] = b * SGRV1[n] + t * SGRZ1[n];
      g[6 * k + 5][r] = -a * GRV1[n] - h * GRE1[n];
      sg[6 * k + 5][r] = -a * SGRV1[n] - h * SGRE1[n];
    }
  }
  // Columns of node L take rows up to the end of that node's own block: rows 0 to 5 for the first
  // node, all 18 for the third. Diagonal blocks are filled completely, blocks below them are left
  // alone.
  for (int L = 0; L < 3; ++L)
    for (int j = 6 * L; j < 6 * L + 6; ++j)
      for (int i = 0; i < 6 * L + 6; ++i) {
        Real sum = 0.0;
        for (int r = 0; r < 9; ++r) sum += sg[i][r] * g[j][r];
        EKG[i + kOrder * j] += WT * sum;
      }
}

void SECB36(Real* EKG, const Real* SIG, const Real* XG, const Real* XGAID, const Real* ALFA, const Real* TH,
            const Real* REX, Int IEL, Int IOUT, Int IPRINT, Int& IERR) {
  IERR = 0;
  // SECBKG only adds, and the blocks below the block diagonal keep these zeros.
  for (int i = 0; i < kOrder * kOrder; ++i) EKG[i] = 0.0;
  auto errorExit = [&]() { zorvu::secbErrorLines(IOUT, "SECB36", " *** ", IERR, IEL, true); };
  if (IPRINT >= 2) {
    zorvu::traceLine(IOUT, " ENTERING SECB36 FOR ELEMENT " + intField(IEL, 5) + " :");
    zorvu::secbInputTrace(IOUT, XG, XGAID, ALFA, TH);
    for (int k = 0; k < 3; ++k) {
      zorvu::traceLine(IOUT, "    REX" + std::to_string(k + 1) + "Y  = " + realField("(1P,E12.5)", REX[2 * k]));
      zorvu::traceLine(IOUT, "    REX" + std::to_string(k + 1) + "Z  = " + realField("(1P,E12.5)", REX[2 * k + 1]));
    }
    PRRM30(SIG, 9, 8, " SIG", IEL);
  }
  Real LAMB[27];
  DCOS31(ALFA, XGAID, XG, LAMB, REX, IOUT, IPRINT, IEL, IERR);
  if (IERR < 0) return errorExit();
  const Real ab = numcon.word(47);
  for (int p = 0; p < 8; ++p) {
    // The bits of p choose the signs of xi, eta and zeta, zeta fastest: p = 5 is (+, -, +). The
    // columns of SIG have to follow the same order, as sigma is picked by p.
    const Real XI[3] = {(p & 4) ? ab : -ab, (p & 2) ? ab : -ab, (p & 1) ? ab : -ab};
    Real N[3], dN[3], AJ[9], AJI[9], T[9], DETJ = 0.0;
    zorvu::secbPointGeometry(XI, XG, XGAID, ALFA, LAMB, TH, REX, IEL, IOUT, IPRINT, N, dN, AJ, AJI, DETJ, T, IERR);
    if (IERR < 0) return errorExit();
    Real D[9];  // D(m,q) = sum_c T(m,c) AJI(c,q)
    // AJI holds the derivatives of the parametric coordinates along the global axes; multiplying
    // by T gives D(m,q), the derivative of coordinate q along local axis m.
    for (int m = 0; m < 3; ++m)
      for (int q = 0; q < 3; ++q) D[m + 3 * q] = T[m] * AJI[3 * q] + T[m + 3] * AJI[1 + 3 * q] + T[m + 6] * AJI[2 + 3 * q];
    const Real* sigma = SIG + 9 * p;  // sigma(m,n) = SIG(3(m-1)+n, p)
    Real GRT[81], SGRT[81], GRV[3][27], GRE1[27], GRE3[27], GRZ1[27], GRZ2[27];
    Real SGRV[3][27], SGRE1[27], SGRE3[27], SGRZ1[27], SGRZ2[27];
    // The stride lets one routine serve both layouts: 3 for SGRT, where the translations run
    // first, and 1 for the others.
    auto weigh = [&](const Real* X, Real* SX, int stride) {  // SX(3i+m) = sum_n sigma(m,n) X(3i+n)
      for (int i = 0; i < 3; ++i)
        for (int m = 0; m < 3; ++m)
          SX[(3 * i + m) * stride] = sigma[3 * m] * X[3 * i] + sigma[3 * m + 1] * X[3 * i + 1] + sigma[3 * m + 2] * X[3 * i + 2];
    };
    for (int k = 0; k < 3; ++k) {
      const Real* L = LAMB + 9 * k;
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
          for (int m = 0; m < 3; ++m) GRT[(3 * i + m) + 9 * j + 27 * k] = T[i + 3 * j] * dN[k] * D[m];
      Real along[3][3];  // along[c][i] = T(i,:) . LAMB(:,c,k)
      for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 3; ++i) along[c][i] = T[i] * L[3 * c] + T[i + 3] * L[3 * c + 1] + T[i + 6] * L[3 * c + 2];
      for (int i = 0; i < 3; ++i)
        for (int m = 0; m < 3; ++m) {
          const int r = 3 * i + m, n = r + 9 * k;
          for (int c = 0; c < 3; ++c) GRV[c][n] = along[c][i] * dN[k] * D[m];
          // Local x is parallel to the first Jacobian row, and that row times the second or third
          // column of the inverse is zero. Eta and zeta therefore do not change along x, and the
          // entry is set to exactly 0 instead of a rounding remainder.
          GRE1[n] = m == 0 ? 0.0 : N[k] * D[m + 3] * along[0][i];
          GRE3[n] = m == 0 ? 0.0 : N[k] * D[m + 3] * along[2][i];
          GRZ1[n] = m == 0 ? 0.0 : N[k] * D[m + 6] * along[0][i];
          GRZ2[n] = m == 0 ? 0.0 : N[k] * D[m + 6] * along[1][i];
        }
      for (int j = 0; j < 3; ++j) weigh(GRT + 9 * j + 27 * k, SGRT + j + 27 * k, 3);
      for (int c = 0; c < 3; ++c) weigh(GRV[c] + 9 * k, SGRV[c] + 9 * k, 1);
      weigh(GRE1 + 9 * k, SGRE1 + 9 * k, 1), weigh(GRE3 + 9 * k, SGRE3 + 9 * k, 1);
      weigh(GRZ1 + 9 * k, SGRZ1 + 9 * k, 1), weigh(GRZ2 + 9 * k, SGRZ2 + 9 * k, 1);
    }
    // DETJ alone is the weight, so each of the eight points counts with a rule weight of one.
    SECBKG(EKG, DETJ, REX, TH, SGRT, GRT, GRV[0], GRV[1], GRV[2], GRE1, GRE3, GRZ1, GRZ2, SGRV[0], SGRE1, SGRZ1,
           SGRV[1], SGRZ2, SGRV[2], SGRE3, XI);
  }
  // The points are summed with rotations about the nodal axes, so a single turn after the loop is
  // enough; turning inside it would turn earlier sums again.
  zorvu::secbRotationsToGlobal(EKG, LAMB, IERR);
  if (IPRINT >= 2) PRRM30(EKG, kOrder, kOrder, " EKG", IEL);
  // The turn reports through IERR as well, so its failure is printed here, after the matrix trace.
  if (IERR != 0) errorExit();
}

}  // namespace pelmox
