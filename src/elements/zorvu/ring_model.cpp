// The ring elements' shared model (see the header). One B filler serves the four types: they
// differ only in their hoop terms c_i (hoop strain) and d_i (the two shears).
#include "elements/zorvu/ring_model.hpp"

#include <cmath>

#include "elements/numeric_constants.hpp"

namespace pelmox {

namespace {

// Turns a point of the reference element into its radius, global derivatives and matrix B, and
// supplies integration tables and circumferential factors. A caller takes a table, calls
// ringShapeAt for each point, counted from 1, and passes the RingShape with the factors to ringB.
// A failed Jacobian gives IERR -1 with the derivatives not set, and ringB divides by the radius
// without a test, so the caller checks both in between.
constexpr Real kDetLimit = 1e-10;

// Fills the non-zero entries of B (6 x 3 NNOD) from DHRZ (NNOD, 2), the hoop terms C and D.
void fillB(Int nnod, const Real* DHRZ, const Real* C, const Real* Dh, const Real* F, Real* B) {
  // Rows are rr, zz, hoop, rz, r-theta, z-theta. Entries that are zero by form are not written, so
  // B must be cleared beforehand.
  for (Int i = 0; i < nnod; ++i) {
    const Real hr = DHRZ[i], hz = DHRZ[i + nnod];
    Real* ur = B + 6 * (3 * i);
    Real* uz = B + 6 * (3 * i + 1);
    Real* ut = B + 6 * (3 * i + 2);
    ur[0] = F[0] * hr;
    ur[2] = F[0] * C[i];
    ur[3] = F[0] * hz;
    ur[4] = F[3] * Dh[i];
    uz[1] = F[0] * hz;
    uz[3] = F[0] * hr;
    uz[5] = F[3] * Dh[i];
    ut[2] = F[2] * C[i];
    ut[4] = F[1] * (hr - Dh[i]);
    ut[5] = F[1] * hz;
  }
}

// Derivatives with respect to r and z from those in the reference coordinates (HX, HE) and
// the Jacobian terms; NNOD nodes.
void toGlobal(Int nnod, const Real* HX, const Real* HE, Real rx, Real zx, Real re, Real ze,
              Real det, Real* DHRZ) {
  for (Int i = 0; i < nnod; ++i) {
    // Inverse of the 2 by 2 Jacobian. As a check, the field r itself has reference derivatives rx
    // and re, which gives (rx ze - re zx) / det = 1 here and 0 below.
    DHRZ[i] = (HX[i] * ze - HE[i] * zx) / det;
    DHRZ[i + nnod] = (HE[i] * rx - HX[i] * re) / det;
  }
}

// The quadrilaterals at (xi, eta): Jacobian, test, derivatives.
void quadrilateral(Int nnod, const Real* R, const Real* Z, const Real* HX, const Real* HE,
                   Real& DETJ, Real* DHRZ, Int& IERR) {
  Real rx = 0, zx = 0, re = 0, ze = 0;
  for (Int i = 0; i < nnod; ++i) {
    rx += HX[i] * R[i], zx += HX[i] * Z[i];
    re += HE[i] * R[i], ze += HE[i] * Z[i];
  }
  DETJ = rx * ze - zx * re;
  // Clockwise node numbering gives a negative DETJ and fails. The limit is absolute: a square of
  // side a has DETJ = a * a / 4, so a side of 1e-5 gives 2.5e-11 and is rejected.
  if (DETJ <= kDetLimit) {
    IERR = -1;
    return;
  }
  IERR = 0;
  toGlobal(nnod, HX, HE, rx, zx, re, ze, DETJ, DHRZ);
}

// Corners run counter-clockwise from (1, 1). The four-point rule uses the same signs, so its point
// k lies towards corner k.
constexpr Real kXiCorner[4] = {1, -1, -1, 1};
constexpr Real kEtaCorner[4] = {1, 1, -1, -1};

}  // namespace

void GAUQ30(Int NIPA, Real* XI, Real* ETA, Real* W) {
  if (NIPA == 4) {
    const Real a = numcon.word(47);
    for (int k = 0; k < 4; ++k) XI[k] = a * kXiCorner[k], ETA[k] = a * kEtaCorner[k], W[k] = 1.0;
    return;
  }
  const Real b = numcon.word(49);
  const Real x[3] = {-b, 0.0, b};
  const Real w[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
  // xi runs fastest. The centre is entry 4 with weight 64/81, and the nine weights sum to 4, the
  // area of the reference square.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) XI[3 * j + i] = x[i], ETA[3 * j + i] = x[j], W[3 * j + i] = w[i] * w[j];
}

void TRAX30(Int NIPA, Real* L1, Real* L2, Real* W) {
  if (NIPA == 3) {
    // Midpoints of sides 1-2, 2-3 and 3-1.
    const Real l1[3] = {0.5, 0.0, 0.5}, l2[3] = {0.5, 0.5, 0.0};
    for (int k = 0; k < 3; ++k) L1[k] = l1[k], L2[k] = l2[k], W[k] = 1.0 / 6.0;
    return;
  }
  const Real l1[4] = {0.6, 0.2, 0.2, 1.0 / 3.0}, l2[4] = {0.2, 0.6, 0.2, 1.0 / 3.0};
  // The centroid has a negative weight; the sum is (75 - 27) / 96 = 1/2, the area of the reference
  // triangle.
  const Real w[4] = {25.0 / 96.0, 25.0 / 96.0, 25.0 / 96.0, -27.0 / 96.0};
  for (int k = 0; k < 4; ++k) L1[k] = l1[k], L2[k] = l2[k], W[k] = w[k];
}

void SHLQ30(const Real* R, const Real* Z, Int IP, const Real* XI, const Real* ETA, Real& DETJ,
            Real* DHRZ, Real* H, Int& IERR) {
  const Real xi = XI[IP - 1], eta = ETA[IP - 1];
  Real HX[4], HE[4];
  for (int i = 0; i < 4; ++i) {
    // At its own corner a = b = 2, so H is 1; at each other corner one factor is 0.
    const Real a = 1 + xi * kXiCorner[i], b = 1 + eta * kEtaCorner[i];
    H[i] = 0.25 * a * b;
    HX[i] = 0.25 * kXiCorner[i] * b;
    HE[i] = 0.25 * a * kEtaCorner[i];
  }
  quadrilateral(4, R, Z, HX, HE, DETJ, DHRZ, IERR);
}

void SHQQ30(const Real* R, const Real* Z, Int IP, const Real* XI, const Real* ETA, Real& DETJ,
            Real* DHRZ, Real* H, Int& IERR) {
  const Real x = XI[IP - 1], e = ETA[IP - 1];
  Real HX[8], HE[8];
  for (int i = 0; i < 4; ++i) {
    const Real xi = kXiCorner[i], ei = kEtaCorner[i];
    const Real a = 1 + x * xi, b = 1 + e * ei, c = x * xi + e * ei - 1;
    H[i] = 0.25 * a * b * c;
    // Product rule on a * c, as both grow with x at the rate xi; b stays constant.
    HX[i] = 0.25 * xi * b * (c + a);
    HE[i] = 0.25 * ei * a * (c + b);
  }
  // Mid-side nodes 5 to 8 sit at (0, 1), (-1, 0), (0, -1) and (1, 0), so node 5 lies between
  // corners 1 and 2.
  H[4] = 0.5 * (1 - x * x) * (1 + e), HX[4] = -x * (1 + e), HE[4] = 0.5 * (1 - x * x);
  H[5] = 0.5 * (1 - x) * (1 - e * e), HX[5] = -0.5 * (1 - e * e), HE[5] = -(1 - x) * e;
  H[6] = 0.5 * (1 - x * x) * (1 - e), HX[6] = -x * (1 - e), HE[6] = -0.5 * (1 - x * x);
  H[7] = 0.5 * (1 + x) * (1 - e * e), HX[7] = 0.5 * (1 - e * e), HE[7] = -(1 + x) * e;
  quadrilateral(8, R, Z, HX, HE, DETJ, DHRZ, IERR);
}

void SHLS30(const Real* R, const Real* Z, Int NP, Int IP, const Real* L1, const Real* L2,
            Real& DETJ, Real* DHRZ, Real* H, Int& IERR) {
  const Real a = L1[IP - 1], b = L2[IP - 1], c = 1 - a - b;
  H[0] = a * (2 * a - 1), H[1] = b * (2 * b - 1), H[2] = c * (2 * c - 1);
  H[3] = 4 * a * b, H[4] = 4 * b * c, H[5] = 4 * c * a;
  // Derivatives with respect to L1 and L2, L3 = 1 - L1 - L2.
  const Real HX[6] = {4 * a - 1, 0, -(4 * c - 1), 4 * b, -4 * b, 4 * (c - a)};
  const Real HE[6] = {0, 4 * b - 1, -(4 * c - 1), 4 * a, 4 * (c - b), -4 * a};
  Real rx, zx, re, ze;
  if (NP == 3) {
    // Straight sides: the corners alone fix a constant Jacobian, and the mid-side coordinates are
    // not read.
    rx = R[0] - R[2], re = R[1] - R[2], zx = Z[0] - Z[2], ze = Z[1] - Z[2];
  } else {
    rx = zx = re = ze = 0;
    for (int i = 0; i < 6; ++i) {
      rx += HX[i] * R[i], zx += HX[i] * Z[i];
      re += HE[i] * R[i], ze += HE[i] * Z[i];
    }
  }
  DETJ = rx * ze - zx * re;
  // With NP 3 the determinant must be positive; otherwise either sign passes if it is large
  // enough. toGlobal divides by the signed value, so the derivatives stay right.
  if ((NP == 3 && DETJ <= kDetLimit) || std::fabs(DETJ) <= kDetLimit) {
    IERR = -1;
    return;
  }
  IERR = 0;
  toGlobal(6, HX, HE, rx, zx, re, ze, DETJ, DHRZ);
}

void BMLQ30(Real RP, Real R0, const Real* H, const Real* DHRZ, const Real* F, Real* B) {
  for (int k = 0; k < 72; ++k) B[k] = 0.0;
  Real C[4], Dh[4];
  (void)R0;
  // Hoop and shear terms both use the radius of the point; R0 does not enter.
  for (int i = 0; i < 4; ++i) C[i] = Dh[i] = H[i] / RP;
  fillB(4, DHRZ, C, Dh, F, B);
}

void BMQQ30(Real RP, const Real* H, const Real* DHRZ, const Real* F, Real* B) {
  for (int k = 0; k < 144; ++k) B[k] = 0.0;
  Real C[8];
  for (int i = 0; i < 8; ++i) C[i] = H[i] / RP;
  fillB(8, DHRZ, C, C, F, B);
}

void BMLS30(Real RP, const Real* H, const Real* DHRZ, const Real* F, Real* B) {
  // B is not cleared here or in BMCS30; ringB does it before calling them.
  Real C[6];
  for (int i = 0; i < 6; ++i) C[i] = H[i] / RP;
  fillB(6, DHRZ, C, C, F, B);
}

void BMCS30(Real RP, const Real* H, const Real* DHRZ, const Real* F, Real* B) {
  const Real C[3] = {H[0] / RP, H[1] / RP, H[2] / RP};
  fillB(3, DHRZ, C, C, F, B);
}

bool ringTriangleRule(Int NIPA, Real* L1, Real* L2, Real* W, Int& NPTS) {
  if (NIPA == 1) {
    // A request for one point yields three interior points, so the caller must loop to NPTS, not
    // NIPA.
    const Real a = 2.0 / 3.0, b = 1.0 / 6.0;
    L1[0] = a, L2[0] = b, L1[1] = b, L2[1] = a, L1[2] = b, L2[2] = b;
    W[0] = W[1] = W[2] = 1.0 / 6.0;
    NPTS = 3;
    return true;
  }
  if (NIPA != 3 && NIPA != 4) return false;
  TRAX30(NIPA, L1, L2, W);
  NPTS = NIPA;
  return true;
}

void HFAC30(Int IP, const Real* THETA, Int NFH, Int LD, Real* F) {
  const Real n = static_cast<Real>(NFH), a = n * THETA[IP - 1];
  const Real s = std::sin(a), c = std::cos(a);
  if (LD == 1) {
    F[0] = c, F[1] = s, F[2] = n * c, F[3] = -n * s;
  } else {
    F[0] = s, F[1] = c, F[2] = -n * s, F[3] = n * c;
  }
}

void ringIntegratedFactors(Int NFH, Int LD, Real* F) {
  const Real pi = numcon.pi();
  if (NFH == 0) {
    // Square roots, because B^T D B multiplies two factors: F[0] * F[0] gives 2 pi. The freedoms
    // whose factors are 0 get zero rows and columns in the element matrix.
    const Real f = std::sqrt(2.0 * pi);
    const bool torsion = LD == 2;
    F[0] = torsion ? 0.0 : f, F[1] = torsion ? f : 0.0, F[2] = 0.0, F[3] = 0.0;
    return;
  }
  const Real f = std::sqrt(pi), n = static_cast<Real>(NFH);
  F[0] = f, F[1] = f;
  // Signs follow HFAC30: NFH 2 with LD 1 gives 2 f and -2 f. These constants suit only a D that
  // does not couple rows 0 to 3 with rows 4 and 5, since those sine-cosine products integrate to
  // zero.
  F[2] = (LD == 2 ? -n : n) * f;
  F[3] = -F[2];
}

bool ringTriangleDerivatives(const Real* R, const Real* Z, Real& DET, Real* DHRZ) {
  DET = (R[0] - R[2]) * (Z[1] - Z[2]) - (R[1] - R[2]) * (Z[0] - Z[2]);
  // Only an exact zero is refused; slender triangles are left to the caller's own test. Nodes (0,
  // 0), (1, 0), (0, 1) give DET 1 and r derivatives -1, 1, 0.
  if (DET == 0.0) return false;
  DHRZ[0] = (Z[1] - Z[2]) / DET, DHRZ[1] = (Z[2] - Z[0]) / DET, DHRZ[2] = (Z[0] - Z[1]) / DET;
  DHRZ[3] = (R[2] - R[1]) / DET, DHRZ[4] = (R[0] - R[2]) / DET, DHRZ[5] = (R[1] - R[0]) / DET;
  return true;
}

void ringShapeAt(Int nnod, Int NP, const Real* R, const Real* Z, Int IP, const Real* A,
                 const Real* B, RingShape& s, Int& IERR) {
  // The default is the six-node triangle, so a three-node element must not be passed in.
  switch (nnod) {
    case 4: SHLQ30(R, Z, IP, A, B, s.DETJ, s.DHRZ, s.H, IERR); break;
    case 8: SHQQ30(R, Z, IP, A, B, s.DETJ, s.DHRZ, s.H, IERR); break;
    default: SHLS30(R, Z, NP, IP, A, B, s.DETJ, s.DHRZ, s.H, IERR); break;
  }
  s.r = s.z = 0;
  // The radius must follow the same straight-sided geometry as the Jacobian, so it too comes from
  // the corners.
  if (nnod == 6 && NP == 3) {
    const Real l[3] = {A[IP - 1], B[IP - 1], 1 - A[IP - 1] - B[IP - 1]};
    for (int i = 0; i < 3; ++i) s.r += l[i] * R[i], s.z += l[i] * Z[i];
    return;
  }
  for (Int i = 0; i < nnod; ++i) s.r += s.H[i] * R[i], s.z += s.H[i] * Z[i];
}

void ringB(Int nnod, const RingShape& s, Real R0, const Real* F, Real* B) {
  switch (nnod) {
    case 4: BMLQ30(s.r, R0, s.H, s.DHRZ, F, B); return;
    case 8: BMQQ30(s.r, s.H, s.DHRZ, F, B); return;
    default: break;
  }
  // Six rows by 3 nnod columns, e.g. 108 entries for six nodes.
  for (Int k = 0; k < 18 * nnod; ++k) B[k] = 0.0;
  if (nnod == 6) {
    BMLS30(s.r, s.H, s.DHRZ, F, B);
  } else {
    BMCS30(s.r, s.H, s.DHRZ, F, B);
  }
}

}  // namespace pelmox
