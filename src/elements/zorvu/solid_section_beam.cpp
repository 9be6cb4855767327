// SECB stiffness and mass (see the header). The Gauss rules come from NUMCON through the line
// rules of the element library; the point kernels form the strain columns of the point on the
// stack (three rows per freedom, the C-scaled twin beside them) and add their products to the
// node blocks on and above the block diagonal; the element routine turns the rotations to global
// axes once and mirrors the upper triangle. Nothing is allocated per point or per element.
#include "elements/zorvu/solid_section_beam.hpp"

#include <cmath>
#include <string>

#include "control/line_helpers.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "elements/zorvu/line_integration.hpp"
#include "elements/zorvu/solid_section_beam_geometry.hpp"
#include "matrix/incore_block_operations.hpp"

namespace pelmox {

namespace {

constexpr int kOrder = 18;

// Strain columns B(3,18) of a combination of the point arrays: translations TR BT; about x_k
// a BTV(:,3) - b BTV(:,2) + e HEV(:,3) - z HZV(:,2); about y_k b BTV(:,1) + z HZV(:,1); about
// z_k -a BTV(:,1) - e HEV(:,1), with a, b, e, z per node.
void combine(const Real* BT, const Real* BTV, const Real* HEV, const Real* HZV, const Real* a, const Real* b,
             const Real* e, const Real* z, Real tr, Real* B) {
  // Each node owns 18 entries of B: six columns of three strain rows, translations at 0, 3, 6 and
  // rotations at 9, 12, 15. A tr of 0 blanks the translation columns, which the slopes rely on.
  for (int k = 0; k < 3; ++k) {
    const Real* bt = BT + 9 * k;
    const Real* v = BTV + 9 * k;
    const Real* he = HEV + 9 * k;
    const Real* hz = HZV + 9 * k;
    Real* col = B + 18 * k;
    for (int s = 0; s < 3; ++s) {
      for (int g = 0; g < 3; ++g) col[3 * g + s] = tr * bt[s + 3 * g];
      col[9 + s] = a[k] * v[s + 6] - b[k] * v[s + 3] + e[k] * he[s + 6] - z[k] * hz[s + 3];
      col[12 + s] = b[k] * v[s] + z[k] * hz[s];
      col[15 + s] = -a[k] * v[s] - e[k] * he[s];
    }
  }
}

// EK(6J+i, 6I+j) += F sum_s CB(s, 6J+i) B(s, 6I+j) for the node blocks J <= I.
void addProducts(Real* EK, Real F, const Real* CB, const Real* B) {
  for (int I = 0; I < 3; ++I)
    for (int j = 6 * I; j < 6 * I + 6; ++j) {
      const Real* bj = B + 3 * j;
      Real* ekj = EK + kOrder * j;
      for (int i = 0; i < 6 * I + 6; ++i) {
        const Real* ci = CB + 3 * i;
        ekj[i] += F * (ci[0] * bj[0] + ci[1] * bj[1] + ci[2] * bj[2]);
      }
    }
}

// The plain and C-scaled strain columns at section coordinates (ETA, ZETA), and, for the
// closed-form kernels, the columns of their eta and zeta slopes.
struct KernelArrays {
  const Real *REX, *TH, *CBT, *BT, *BTV, *HEV, *HZV, *CBTV, *CHEV, *CHZV;

  // The arms a and b are the node's offset plus the scaled half height: with REX 0.5, height 2 and
  // eta -1, e is 1 and a is -0.5. As a is linear in eta, b in zeta, and e and z are constant, B
  // equals B0 + eta B1 + zeta B2 for fixed point arrays, which the closed-form kernels use.
  void atPoint(Real eta, Real zeta, Real* CB, Real* B) const {
    Real a[3], b[3], e[3], z[3];
    for (int k = 0; k < 3; ++k) {
      e[k] = 0.5 * TH[2 * k], z[k] = 0.5 * TH[2 * k + 1];
      a[k] = REX[2 * k] + eta * e[k], b[k] = REX[2 * k + 1] + zeta * z[k];
    }
    combine(BT, BTV, HEV, HZV, a, b, e, z, 1.0, B);
    combine(CBT, CBTV, CHEV, CHZV, a, b, e, z, 1.0, CB);
  }
  // DIRECTION 1: the eta slope (h_k/2 BTV about x_k and z_k); 2: the zeta slope.
  void slope(int direction, Real* CB, Real* B) const {
    Real a[3], b[3], zero[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < 3; ++k) {
      a[k] = direction == 1 ? 0.5 * TH[2 * k] : 0.0;
      b[k] = direction == 2 ? 0.5 * TH[2 * k + 1] : 0.0;
    }
    combine(BT, BTV, HEV, HZV, a, b, zero, zero, 0.0, B);
    combine(CBT, CBTV, CHEV, CHZV, a, b, zero, zero, 0.0, CB);
  }
};

}  // namespace

void SECBGG(Real* EK, Real WT, const Real* REX, const Real* TH, const Real* CBT, const Real* BT, const Real* BTV,
            const Real* HEV, const Real* HZV, const Real* CBTV, const Real* CHEV, const Real* CHZV, const Real* XI) {
  const KernelArrays k{REX, TH, CBT, BT, BTV, HEV, HZV, CBTV, CHEV, CHZV};
  Real CB[54], B[54];
  k.atPoint(XI[1], XI[2], CB, B);
  addProducts(EK, WT, CB, B);
}

// Gauss in eta, closed form in zeta. Integrating (B0 + zeta B2)^T C (B0 + zeta B2) from -1 to 1
// gives 2 B0^T C B0 + 2/3 B2^T C B2, the cross terms being odd. The point arrays and DETJ count as
// constant through zeta, and WT must come without a zeta weight.
void SECBGA(Real* EK, Real WT, const Real* REX, const Real* TH, const Real* CBT, const Real* BT, const Real* BTV,
            const Real* HEV, const Real* HZV, const Real* CBTV, const Real* CHEV, const Real* CHZV, const Real* XI) {
  const KernelArrays k{REX, TH, CBT, BT, BTV, HEV, HZV, CBTV, CHEV, CHZV};
  Real CB[54], B[54];
  k.atPoint(XI[1], 0.0, CB, B);
  addProducts(EK, 2.0 * WT, CB, B);
  k.slope(2, CB, B);
  addProducts(EK, WT * 2.0 / 3.0, CB, B);
}

// SECBGA with eta and zeta exchanged, so XI[1] is not read and WT must carry no eta weight.
void SECBAG(Real* EK, Real WT, const Real* REX, const Real* TH, const Real* CBT, const Real* BT, const Real* BTV,
            const Real* HEV, const Real* HZV, const Real* CBTV, const Real* CHEV, const Real* CHZV, const Real* XI) {
  const KernelArrays k{REX, TH, CBT, BT, BTV, HEV, HZV, CBTV, CHEV, CHZV};
  Real CB[54], B[54];
  k.atPoint(0.0, XI[2], CB, B);
  addProducts(EK, 2.0 * WT, CB, B);
  k.slope(1, CB, B);
  addProducts(EK, WT * 2.0 / 3.0, CB, B);
}

// Closed form over the whole section: the square from -1 to 1 has area 4, eta squared and zeta
// squared each integrate to 2/3 times 2 = 4/3, and the cross terms integrate to zero. WT must hold
// neither section weight.
void SECBAA(Real* EK, Real WT, const Real* REX, const Real* TH, const Real* CBT, const Real* BT, const Real* BTV,
            const Real* HEV, const Real* HZV, const Real* CBTV, const Real* CHEV, const Real* CHZV) {
  const KernelArrays k{REX, TH, CBT, BT, BTV, HEV, HZV, CBTV, CHEV, CHZV};
  Real CB[54], B[54];
  k.atPoint(0.0, 0.0, CB, B);
  addProducts(EK, 4.0 * WT, CB, B);
  k.slope(1, CB, B);
  addProducts(EK, WT * 4.0 / 3.0, CB, B);
  k.slope(2, CB, B);
  addProducts(EK, WT * 4.0 / 3.0, CB, B);
}

namespace zorvu {

// A and B are the longer and the shorter side, so kt does not depend on which way the section
// lies. Both heights must be above zero, as they are divided by one another; secbStation checks
// this before calling.
Real secbStationModuli(Real TY, Real TZ, Real E, Real NY, Real* CMAT) {
  const Real pi = numcon.word(1);
  // This is the shear modulus over 1.2, so 7.2 * gs further down is six times that modulus: E =
  // 2.4 and NY = 0.2 give a modulus of 1, gs = 0.8333 and 7.2 * gs = 6.
  const Real gs = E / ((2.0 + 2.0 * NY) * 1.2);
  const bool yLong = TY >= TZ;
  const Real A = yLong ? TY : TZ, B = yLong ? TZ : TY;
  // The factor of the shorter direction is the squared side ratio: TY = 2, TZ = 1 gives cy = 1 and
  // cz = 0.25, and swapped sides swap the two.
  const Real cy = yLong ? 1.0 : (TY / TZ) * (TY / TZ);
  const Real cz = yLong ? (TZ / TY) * (TZ / TY) : 1.0;
  const Real F = numcon.word(12) * (A / B) * pi;
  Real kt = numcon.word(13);
  // Two terms of the Saint-Venant torsion series for a rectangle, 243 being 3 to the fifth. From
  // the threshold upwards the correction is skipped and kt keeps its starting value.
  if (F < numcon.word(41))
    kt = numcon.word(13) * (1.0 - (192.0 / std::pow(pi, 5)) * (B / A) * (std::tanh(F) + std::tanh(3.0 * F) / 243.0));
  for (int i = 0; i < 9; ++i) CMAT[i] = 0.0;
  CMAT[0] = E;
  CMAT[4] = cy * kt * 7.2 * gs;
  CMAT[8] = cz * kt * 7.2 * gs;
  return kt;
}

// A quadratic through three positive heights can still dip below zero: end heights 10 and 0.1 with
// 0.1 in the middle give about -1.14 halfway between the middle and the thin end. Hence the test
// at the station itself. On false, N and dN are set but CMAT is not.
bool secbStation(Real XI, const Real* TH, Real E, Real NY, Real* N, Real* dN, Real* CMAT) {
  quadraticLineShapes(XI, N, dN);
  const Real ty = N[0] * TH[0] + N[1] * TH[2] + N[2] * TH[4];
  const Real tz = N[0] * TH[1] + N[1] * TH[3] + N[2] * TH[5];
  if (!(ty > 0.0 && tz > 0.0)) return false;
  secbStationModuli(ty, tz, E, NY, CMAT);
  return true;
}

// Builds for each node the pieces that combine scales by the arms: BT for global translations, BTV
// for translations along the node's own axes, HEV and HZV for the change of the arms with eta and
// zeta.
void secbPointArrays(const Real* T, const Real* AJI, const Real* N, const Real* dN, const Real* LAMB, Real* BT,
                     Real* BTV, Real* HEV, Real* HZV) {
  Real q[9];  // q(s,r) = sum_m T(s,m) AJI(m,r)
  for (int s = 0; s < 3; ++s)
    for (int r = 0; r < 3; ++r)
      q[s + 3 * r] = T[s] * AJI[3 * r] + T[s + 3] * AJI[1 + 3 * r] + T[s + 6] * AJI[2 + 3 * r];
  for (int k = 0; k < 3; ++k) {
    const Real* L = LAMB + 9 * k;
    Real* bt = BT + 9 * k;
    for (int g = 0; g < 3; ++g) {
      const Real t1 = T[3 * g] * dN[k];
      // Row 0 is the direct strain along the first direction of T; rows 1 and 2 are engineering
      // shears with the second and third, which is why they add two cross terms.
      bt[3 * g] = t1 * q[0];
      bt[1 + 3 * g] = t1 * q[1] + T[1 + 3 * g] * dN[k] * q[0];
      bt[2 + 3 * g] = t1 * q[2] + T[2 + 3 * g] * dN[k] * q[0];
    }
    for (int c = 0; c < 3; ++c) {
      const Real* axis = L + 3 * c;
      const Real along = T[0] * axis[0] + T[3] * axis[1] + T[6] * axis[2];
      for (int s = 0; s < 3; ++s) {
        BTV[9 * k + 3 * c + s] = bt[s] * axis[0] + bt[s + 3] * axis[1] + bt[s + 6] * axis[2];
        HEV[9 * k + 3 * c + s] = s == 0 ? 0.0 : N[k] * q[s + 3] * along;
        HZV[9 * k + 3 * c + s] = s == 0 ? 0.0 : N[k] * q[s + 6] * along;
      }
    }
  }
}

void secbStrainColumns(const Real* REX, const Real* TH, Real ETA, Real ZETA, const Real* BT, const Real* BTV,
                       const Real* HEV, const Real* HZV, Real* B) {
  // Same arms as KernelArrays::atPoint, so a change to one belongs in both, or strains formed here
  // would no longer match the stiffness. The rotation columns are about the node axes, not the
  // global ones.
  Real a[3], b[3], e[3], z[3];
  for (int k = 0; k < 3; ++k) {
    e[k] = 0.5 * TH[2 * k], z[k] = 0.5 * TH[2 * k + 1];
    a[k] = REX[2 * k] + ETA * e[k], b[k] = REX[2 * k + 1] + ZETA * z[k];
  }
  combine(BT, BTV, HEV, HZV, a, b, e, z, 1.0, B);
}

void secbRotationsToGlobal(Real* A, const Real* LAMB, Int& IERR) {
  // P = R M (LEFT), M R^T (RIGHT) or R M Q^T, with R and Q 3 x 3 column-major.
  auto block = [&](int row, int col, Real* M) {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) M[i + 3 * j] = A[(row + i) + kOrder * (col + j)];
  };
  auto leftTimes = [](const Real* R, const Real* M, Real* P) {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) P[i + 3 * j] = R[i] * M[3 * j] + R[i + 3] * M[1 + 3 * j] + R[i + 6] * M[2 + 3 * j];
  };
  auto timesTransposed = [](const Real* M, const Real* R, Real* P) {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) P[i + 3 * j] = M[i] * R[j] + M[i + 3] * R[j + 3] + M[i + 6] * R[j + 6];
  };
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J <= I; ++J) {
      const Real* RJ = LAMB + 9 * J;
      const Real* RI = LAMB + 9 * I;
      Real M[9], P[9], Q[9];
      block(6 * J, 6 * I + 3, M);
      timesTransposed(M, RI, P);
      INSM11(P, A, 3, 3, kOrder, kOrder, 6 * J + 1, 6 * I + 4, 0, IERR);
      block(6 * J + 3, 6 * I, M);
      leftTimes(RJ, M, P);
      INSM11(P, A, 3, 3, kOrder, kOrder, 6 * J + 4, 6 * I + 1, 0, IERR);
      block(6 * J + 3, 6 * I + 3, M);
      leftTimes(RJ, M, Q);
      timesTransposed(Q, RI, P);
      INSM11(P, A, 3, 3, kOrder, kOrder, 6 * J + 4, 6 * I + 4, 0, IERR);
    }
}

}  // namespace zorvu

namespace {

void mirrorUpper(Real* A) {
  for (int j = 0; j < kOrder; ++j)
    for (int i = j + 1; i < kOrder; ++i) A[i + kOrder * j] = A[j + kOrder * i];
}

}  // namespace

// The kernels gather the upper node blocks with rotations about node axes, which are turned and
// mirrored at the end. EK is cleared before the checks, so an error return leaves zeros or a
// partly summed upper part.
void SECB31(Real* EK, const Real* XG, const Real* XGAID, const Real* ALFA, const Real* TH, const Real* REX, Real E,
            Real NY, Int IEL, Int IOUT, Int IPRINT, Int& IERR, Int NXI, Int NETA, Int NZETA) {
  IERR = 0;
  for (int i = 0; i < kOrder * kOrder; ++i) EK[i] = 0.0;
  auto errorExit = [&]() { zorvu::secbErrorLines(IOUT, "SECB31", " *** ", IERR, IEL, true); };
  if (IPRINT >= 2) {
    zorvu::traceLine(IOUT, " ENTERING SECB31 FOR ELEMENT " + intField(IEL, 5) + " :");
    zorvu::traceLine(IOUT, "     E    = " + realField("(1P,E12.5)", E) + "      NY  = " + realField("(1P,E12.5)", NY));
    zorvu::secbInputTrace(IOUT, XG, XGAID, ALFA, TH);
    for (int k = 0; k < 3; ++k) {
      zorvu::traceLine(IOUT, "    REX" + std::to_string(k + 1) + "Y  =  " + realField("(1P,E12.5)", REX[2 * k]));
      zorvu::traceLine(IOUT, "    REX" + std::to_string(k + 1) + "Z = " + realField("(1P,E12.5)", REX[2 * k + 1]));
    }
  }
  // No point would be visited with an order 0 (a silent zero matrix), and the tables hold 4.
  if (NXI < 1 || NXI > 4 || NETA < 1 || NETA > 2 || NZETA < 1 || NZETA > 2) {
    IERR = -1;
    return errorExit();
  }
  if (!zorvu::secbHeightsPositive(TH)) {
    IERR = -3;
    return errorExit();
  }
  Real LAMB[27];
  DCOS31(ALFA, XGAID, XG, LAMB, REX, IOUT, IPRINT, IEL, IERR);
  if (IERR < 0) return errorExit();
  const zorvu::GaussRule rx = zorvu::gaussRule(NXI, 48), re = zorvu::gaussRule(NETA, 48),
                         rz = zorvu::gaussRule(NZETA, 48);
  Real CMAT[9];
  for (Int i = 0; i < NXI; ++i) {
    const Real xi = rx.xi[static_cast<std::size_t>(i)], wx = rx.w[static_cast<std::size_t>(i)];
    Real N[3], dN[3];
    // Shapes, heights and moduli depend on xi alone, so one CMAT serves the section points of the
    // station.
    if (!zorvu::secbStation(xi, TH, E, NY, N, dN, CMAT)) {
      IERR = -3;
      return errorExit();
    }
    for (Int j = 0; j < NETA; ++j)
      for (Int l = 0; l < NZETA; ++l) {
        const Real XI[3] = {xi, re.xi[static_cast<std::size_t>(j)], rz.xi[static_cast<std::size_t>(l)]};
        Real AJ[9], AJI[9], T[9], DETJ = 0.0;
        zorvu::secbPointGeometry(XI, XG, XGAID, ALFA, LAMB, TH, REX, IEL, IOUT, IPRINT, N, dN, AJ, AJI, DETJ, T, IERR);
        if (IERR < 0) return errorExit();
        Real BT[27], BTV[27], HEV[27], HZV[27], CBT[27], CBTV[27], CHEV[27], CHZV[27];
        zorvu::secbPointArrays(T, AJI, N, dN, LAMB, BT, BTV, HEV, HZV);
        for (int m = 0; m < 27; ++m) {
          // C is diagonal, so C B is a scaling by row: m % 3 is the strain row and 4 times it the
          // diagonal entry, m = 5 taking CMAT[8].
          const Real c = CMAT[4 * (m % 3)];
          CBT[m] = c * BT[m], CBTV[m] = c * BTV[m], CHEV[m] = c * HEV[m], CHZV[m] = c * HZV[m];
        }
        const Real we = re.w[static_cast<std::size_t>(j)], wz = rz.w[static_cast<std::size_t>(l)];
        // An order of 1 selects the closed form in that direction. Its weight is then left out,
        // because the kernel's factor already holds the length of the interval and a one-point
        // Gauss weight of 2 would double it.
        if (NETA == 2 && NZETA == 2)
          SECBGG(EK, wx * we * wz * DETJ, REX, TH, CBT, BT, BTV, HEV, HZV, CBTV, CHEV, CHZV, XI);
        else if (NETA == 2)
          SECBGA(EK, wx * we * DETJ, REX, TH, CBT, BT, BTV, HEV, HZV, CBTV, CHEV, CHZV, XI);
        else if (NZETA == 2)
          SECBAG(EK, wx * wz * DETJ, REX, TH, CBT, BT, BTV, HEV, HZV, CBTV, CHEV, CHZV, XI);
        else
          SECBAA(EK, wx * DETJ, REX, TH, CBT, BT, BTV, HEV, HZV, CBTV, CHEV, CHZV);
      }
  }
  zorvu::secbRotationsToGlobal(EK, LAMB, IERR);
  mirrorUpper(EK);
  if (IPRINT >= 2) {
    PRM630(EK, kOrder, kOrder, IOUT);
    if (IERR != 0) errorExit();
  }
}

// Sums RO N_k N_l H_k^T H_l over the points with H_k = [I R_k], where R_k turns the node's
// rotations into the displacement of the point. LAMB is filled here for the caller, and EMD stays
// zero unless IMAS is 1.
void SECB35(Real* EM, Real* EMD, const Real* XG, const Real* XGAID, const Real* ALFA, const Real* TH,
            const Real* REX, Real* LAMB, Int IEL, Int NXI, Int NETA, Int NZETA, Int IMAS, Real RO, Int IOUT,
            Int IPRINT, Int& IERR) {
  IERR = 0;
  for (int i = 0; i < kOrder * kOrder; ++i) EM[i] = 0.0;
  for (int i = 0; i < kOrder; ++i) EMD[i] = 0.0;
  auto errorExit = [&]() {
    zorvu::secbErrorLines(IOUT, "SECB35", " ***", IERR, IEL, false);
    zorvu::traceLine(IOUT, " LEAVING SECB35 FOR ELEMENT   " + intField(IEL, 5));
  };
  if (IPRINT >= 2) {
    zorvu::traceLine(IOUT, " ENTERING SECB35 FOR ELEMENT " + intField(IEL, 5) + " :");
    zorvu::traceLine(IOUT, "     RO   = " + realField("(1P,E12.5)", RO) + "    IMAS  = " + intField(IMAS, 5));
    zorvu::secbInputTrace(IOUT, XG, XGAID, ALFA, TH);
    PRRM30(REX, 2, 3, "EE", IEL);
  }
  if (NXI < 1 || NXI > 4 || NETA < 1 || NETA > 4 || NZETA < 1 || NZETA > 4) {
    IERR = -1;
    return errorExit();
  }
  if (!zorvu::secbHeightsPositive(TH)) {
    IERR = -3;
    return errorExit();
  }
  DCOS31(ALFA, XGAID, XG, LAMB, REX, IOUT, IPRINT, IEL, IERR);
  if (IERR < 0) return errorExit();
  const zorvu::GaussRule rx = zorvu::gaussRule(NXI, 48), re = zorvu::gaussRule(NETA, 48),
                         rz = zorvu::gaussRule(NZETA, 48);
  for (Int i = 0; i < NXI; ++i)
    for (Int j = 0; j < NETA; ++j)
      for (Int l = 0; l < NZETA; ++l) {
        const Real XI[3] = {rx.xi[static_cast<std::size_t>(i)], re.xi[static_cast<std::size_t>(j)],
                            rz.xi[static_cast<std::size_t>(l)]};
        Real AJ[9], AJI[9], DETJ = 0.0;
        JACB31(AJ, AJI, DETJ, XG, XI, LAMB, TH, REX, IEL, IOUT, IPRINT, IERR);
        if (IERR < 0) return errorExit();
        const Real f = RO * DETJ * rx.w[static_cast<std::size_t>(i)] * re.w[static_cast<std::size_t>(j)] *
                       rz.w[static_cast<std::size_t>(l)];
        Real N[3], dN[3], R[3][9];  // R_k: columns a z_k - b y_k, b x_k, -a x_k
        zorvu::quadraticLineShapes(XI[0], N, dN);
        for (int k = 0; k < 3; ++k) {
          const Real a = REX[2 * k] + XI[1] * 0.5 * TH[2 * k];
          const Real b = REX[2 * k + 1] + XI[2] * 0.5 * TH[2 * k + 1];
          const Real* L = LAMB + 9 * k;
          for (int c = 0; c < 3; ++c) {
            R[k][c] = a * L[6 + c] - b * L[3 + c];
            R[k][3 + c] = b * L[c];
            R[k][6 + c] = -a * L[c];
          }
        }
        for (int l2 = 0; l2 < 3; ++l2)
          for (int k = 0; k <= l2; ++k) {
            const Real fkl = f * N[k] * N[l2];
            auto at = [&](int r, int c) -> Real& { return EM[(6 * k + r) + kOrder * (6 * l2 + c)]; };
            for (int d = 0; d < 3; ++d) at(d, d) += fkl;
            for (int r = 0; r < 3; ++r)
              for (int c = 0; c < 3; ++c) {
                at(r, 3 + c) += fkl * R[l2][r + 3 * c];
                at(3 + r, c) += fkl * R[k][c + 3 * r];
                at(3 + r, 3 + c) += fkl * (R[k][3 * r] * R[l2][3 * c] + R[k][3 * r + 1] * R[l2][3 * c + 1] +
                                           R[k][3 * r + 2] * R[l2][3 * c + 2]);
              }
          }
      }
  zorvu::secbRotationsToGlobal(EM, LAMB, IERR);
  mirrorUpper(EM);
  if (IMAS == 1) {
    // D sums the x-translation diagonal; S, twice the upper x-x entries less D, is the sum over
    // the full set of node pairs and thus the total mass. Scaling by S / D keeps that mass: for a
    // straight uniform element of mass 1 integrated exactly, the diagonal 2/15, 8/15, 2/15 gives D
    // = 0.8, S = 1 and nodal masses 1/6, 2/3, 1/6.
    const Real D = EM[0] + EM[6 + kOrder * 6] + EM[12 + kOrder * 12];
    Real S = -D;
    for (int l2 = 0; l2 < 3; ++l2)
      for (int k = 0; k <= l2; ++k) S += 2.0 * EM[6 * k + kOrder * 6 * l2];
    for (int j = 0; j < kOrder; ++j) EMD[j] = EM[j + kOrder * j] * S / D;
    // The rotary entries take a further factor on top of S / D, which leaves the translational
    // mass balance as it is.
    for (int k = 0; k < 3; ++k)
      for (int d = 3; d < 6; ++d) EMD[6 * k + d] *= numcon.word(30);
  }
  if (IPRINT >= 2) {
    PRRM30(EM, kOrder, kOrder, "EM", IEL);
    PRRM30(EMD, 1, kOrder, "EML", IEL);
    if (IERR != 0) errorExit();
  }
}

}  // namespace pelmox
