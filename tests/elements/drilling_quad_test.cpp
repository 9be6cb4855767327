// Tests of the membrane quadrilateral with drilling freedoms (DFQA31-DFQA35, DFQI30, INVA30).
// Truth: the four sub-triangles' DFTA31 matrices assembled on 15 freedoms and condensed by a
// dense LAPACK solve (dgesv), with the centroid of the area from two triangles; the element
// mass rho t A; exact constant-strain states; edge loads p L / 2 by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "element_test_support.hpp"
#include "elements/zorvu/drilling_quad.hpp"
#include "elements/zorvu/drilling_triangle.hpp"
#include "solid_test_support.hpp"

namespace pelmox {
namespace {

using testing::Matrix;

class DrillingQuad : public testing::DhsFixture {};

const double kX[4] = {0, 2, 2.5, 0.2}, kY[4] = {0, 0, 1.7, 1.2};
const double kTH[4] = {0.1, 0.1, 0.1, 0.1};

using testing::planeStress;

double maxAbs(const std::vector<double>& a) {
  double m = 0.0;
  for (double v : a) m = std::max(m, std::fabs(v));
  return m;
}

TEST_F(DrillingQuad, StiffnessIsTheDenseCondensationOfItsFourTriangles) {
  const auto E = planeStress(1000.0, 0.3);
  // Centroid of the area from the triangles (1, 2, 3) and (1, 3, 4).
  auto tri = [&](int a, int b, int c, double& A, double& x, double& y) {
    A = 0.5 * ((kX[b] - kX[a]) * (kY[c] - kY[a]) - (kX[c] - kX[a]) * (kY[b] - kY[a]));
    x = (kX[a] + kX[b] + kX[c]) / 3;
    y = (kY[a] + kY[b] + kY[c]) / 3;
  };
  double A1, x1, y1, A2, x2, y2;
  tri(0, 1, 2, A1, x1, y1);
  tri(0, 2, 3, A2, x2, y2);
  const double cx = (A1 * x1 + A2 * x2) / (A1 + A2), cy = (A1 * y1 + A2 * y2) / (A1 + A2);
  // Not the mean of the corners (1.175, 0.725).
  EXPECT_NEAR(cx, 1.2366336634, 1e-10);
  EXPECT_NEAR(cy, 0.7422442244, 1e-10);
  for (Int ielvrs : {1220, 2120, 1320, 3020}) {
    SCOPED_TRACE("IELVRS " + std::to_string(ielvrs));
    Matrix K15(225, 0.0);
    for (int t = 0; t < 4; ++t) {
      const int u = (t + 1) % 4;
      const double X[3] = {kX[t], kX[u], cx}, Y[3] = {kY[t], kY[u], cy};
      std::vector<double> EKt(81);
      Int ierr = 0;
      DFTA31(EKt.data(), E.data(), X, Y, kTH[0], ielvrs, 1, 0, -1, ierr);
      ASSERT_GE(ierr, 0);
      const int f[9] = {3 * t, 3 * t + 1, 3 * t + 2, 3 * u, 3 * u + 1, 3 * u + 2, 12, 13, 14};
      for (int j = 0; j < 9; ++j)
        for (int i = 0; i < 9; ++i) K15[f[i] + 15 * f[j]] += EKt[i + 9 * j];
    }
    // Kcc X = Kce by dgesv, over uxC, uyC (and rzC unless it is held).
    const int nc = ielvrs % 1000 / 100 >= 3 ? 2 : 3;
    Matrix Kcc(nc * nc);
    for (int j = 0; j < nc; ++j)
      for (int i = 0; i < nc; ++i) Kcc[i + nc * j] = K15[12 + i + 15 * (12 + j)];
    std::vector<double> rhs(nc * 12);
    for (int j = 0; j < 12; ++j)
      for (int i = 0; i < nc; ++i) rhs[i + nc * j] = K15[12 + i + 15 * j];
    {
      std::vector<int> ipiv(nc);
      int n = nc, m = 12, info = 0;
      dgesv_(&n, &m, Kcc.data(), &n, ipiv.data(), rhs.data(), &n, &info);
      ASSERT_EQ(info, 0);
    }
    std::vector<double> EK(144), ADQ(36, 7.0), ref(144);
    Int ierr = 0;
    DFQA31(EK.data(), ADQ.data(), E.data(), kX, kY, kTH, ielvrs, 1, 0, -1, ierr);
    ASSERT_EQ(ierr, 0);
    for (int j = 0; j < 12; ++j)
      for (int i = 0; i < 12; ++i) {
        double v = K15[i + 15 * j];
        for (int k = 0; k < nc; ++k) v -= K15[i + 15 * (12 + k)] * rhs[k + nc * j];
        ref[i + 12 * j] = v;
      }
    const double scale = maxAbs(ref);
    for (int k = 0; k < 144; ++k) EXPECT_NEAR(EK[k], ref[k], 1e-10 * scale) << k;
    for (int j = 0; j < 12; ++j)
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(ADQ[i + 3 * j], i < nc ? rhs[i + nc * j] : 0.0, 1e-10) << i << "," << j;
    // Rigid translations carry no force.
    for (int d = 0; d < 2; ++d)
      for (int i = 0; i < 12; ++i) {
        double f = 0.0;
        for (int n = 0; n < 4; ++n) f += EK[i + 12 * (3 * n + d)];
        EXPECT_NEAR(f, 0.0, 1e-10 * scale);
      }
  }
}

TEST_F(DrillingQuad, MassSumsToTheElementMass) {
  const double A = 0.5 * ((kX[2] - kX[0]) * (kY[3] - kY[1]) - (kX[3] - kX[1]) * (kY[2] - kY[0]));
  const double rho = 7.5, mass = rho * kTH[0] * A;
  const auto E = planeStress(1000.0, 0.3);
  for (Int ielvrs : {1220, 2221, 1223}) {
    SCOPED_TRACE("IELVRS " + std::to_string(ielvrs));
    std::vector<double> EK(144), ADQ(36), EM(144);
    Int ierr = 0;
    DFQA31(EK.data(), ADQ.data(), E.data(), kX, kY, kTH, ielvrs, 1, 0, -1, ierr);
    for (Int lump : {0, 1}) {
      DFQA35(EM.data(), ADQ.data(), kX, kY, kTH, rho, lump, ielvrs, 1, 0, 0, ierr);
      ASSERT_EQ(ierr, 0);
      for (int d = 0; d < 2; ++d) {
        double sum = 0.0;
        for (int i = d; i < 12; i += 3)
          for (int j = d; j < 12; j += 3) sum += EM[i + 12 * j];
        EXPECT_NEAR(sum, mass, 1e-12 * mass) << "LUMP " << lump << " direction " << d;
      }
      for (int j = 0; j < 12; ++j)
        for (int i = 0; i < 12; ++i) {
          EXPECT_EQ(EM[i + 12 * j], EM[j + 12 * i]);
          if (lump == 1 && i != j) { EXPECT_EQ(EM[i + 12 * j], 0.0); }
        }
    }
  }
}

TEST_F(DrillingQuad, ConstantStrainStatesStressesAndLoads) {
  const auto E = planeStress(1000.0, 0.25);
  const double eps = 1e-3;
  for (Int ielvrs : {1220, 1330}) {
    SCOPED_TRACE("IELVRS " + std::to_string(ielvrs));
    // ux = eps x: every column of SIGMA is E (eps, 0, 0).
    std::vector<double> V(12, 0.0), SIGMA(15), zero(12, 0.0);
    for (int n = 0; n < 4; ++n) V[3 * n] = eps * kX[n];
    Int ierr = 5;
    DFQA32(SIGMA.data(), V.data(), 3, zero.data(), zero.data(), E.data(), 0.1, kX, kY, ielvrs, 1, 0, 0, ierr);
    ASSERT_EQ(ierr, 0);
    for (int n = 0; n < 5; ++n)
      for (int r = 0; r < 3; ++r) EXPECT_NEAR(SIGMA[r + 3 * n], E[r] * eps, 1e-9) << n << "," << r;
    // The same strain as an initial strain at the corners: the free element takes it without
    // stress, and its load is the stiffness times that displacement.
    std::vector<double> EPS0(12, 0.0);
    for (int n = 0; n < 4; ++n) EPS0[3 * n] = eps;
    DFQA32(SIGMA.data(), V.data(), 1, EPS0.data(), zero.data(), E.data(), 0.1, kX, kY, ielvrs, 1, 0, 0, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_LT(maxAbs(SIGMA), 1e-9);
    std::vector<double> EK(144), ADQ(36), F(12);
    DFQA31(EK.data(), ADQ.data(), E.data(), kX, kY, kTH, ielvrs, 1, 0, -1, ierr);
    DFQA34(F.data(), E.data(), kX, kY, EPS0.data(), kTH, ADQ.data(), ielvrs, 0, 0, ierr);
    ASSERT_EQ(ierr, 0);
    for (int i = 0; i < 12; ++i) {
      double ku = 0.0;
      for (int j = 0; j < 12; ++j) ku += EK[i + 12 * j] * V[j];
      EXPECT_NEAR(F[i], ku, 1e-10) << i;
    }
    DFQA34(F.data(), E.data(), kX, kY, zero.data(), kTH, ADQ.data(), ielvrs, 0, 0, ierr);
    EXPECT_EQ(maxAbs(F), 0.0);
  }
}

TEST_F(DrillingQuad, AreaAndEdgeLoads) {
  const auto E = planeStress(1000.0, 0.3);
  std::vector<double> EK(144), ADQ(36), F(12);
  Int ierr = 0;
  DFQA31(EK.data(), ADQ.data(), E.data(), kX, kY, kTH, 1330, 1, 0, -1, ierr);
  // Edge load p on side 1 (L 2) with linear edges: p L / 2 on ux1 and ux2, nothing else.
  const double p = 3.0, px[4] = {p, p, 0, 0}, py[4] = {0, 0, 0, 0};
  DFQA33(F.data(), kX, kY, px, py, 0.1, ADQ.data(), 2, 1, 1, 1330, 1, 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(F[i], i == 0 || i == 3 ? p : 0.0, 1e-12) << i;
  // A uniform area load per area (IOP -2) sums to q A in its direction for any field.
  const double A = 0.5 * ((kX[2] - kX[0]) * (kY[3] - kY[1]) - (kX[3] - kX[1]) * (kY[2] - kY[0]));
  const double q[4] = {2, 2, 2, 2};
  for (Int ielvrs : {1220, 1330}) {
    DFQA31(EK.data(), ADQ.data(), E.data(), kX, kY, kTH, ielvrs, 1, 0, -1, ierr);
    DFQA33(F.data(), kX, kY, py, q, 0.1, ADQ.data(), 0, 0, -2, ielvrs, 1, 0, 0, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_NEAR(F[1] + F[4] + F[7] + F[10], 2 * A, 1e-12) << ielvrs;
    EXPECT_NEAR(F[0] + F[3] + F[6] + F[9], 0.0, 1e-12) << ielvrs;
  }
  // Other load kinds give the zero vector without complaint.
  for (Int iop : {2, -1}) {
    DFQA33(F.data(), kX, kY, px, q, 0.1, ADQ.data(), 2, 1, iop, 1220, 1, 0, 0, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(maxAbs(F), 0.0);
  }
}

TEST_F(DrillingQuad, BilinearInterpolationAndFourByFourInverse) {
  // f = 1 + 2x - y + 0.5 x y at the corners and at an inner point.
  auto f = [](double x, double y) { return 1 + 2 * x - y + 0.5 * x * y; };
  const double val[4] = {f(kX[0], kY[0]), f(kX[1], kY[1]), f(kX[2], kY[2]), f(kX[3], kY[3])};
  double v = 0.0;
  Int ierr = 0;
  DFQI30(v, 1.1, 0.6, val, kX, kY, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(v, f(1.1, 0.6), 1e-12);
  // Corners 3 and 4 on one vertical line with 1 and 2 on the x axis: x y = x3 y there, no
  // bilinear function; equal values still give their value.
  const double X[4] = {0, 2, 1, 1}, Y[4] = {0, 0, 1, 2};
  const double same[4] = {0.3, 0.3, 0.3, 0.3};
  DFQI30(v, 1.0, 0.5, same, X, Y, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(v, 0.3);
  testing::UnitCapture unit;
  DFQI30(v, 1.0, 0.5, val, X, Y, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(v, 0.0);

  // INVA30 against A A^-1 = I; a negative determinant gives the adjugate and -1; a singular
  // matrix gives -1 and zeros, never a division by zero.
  const double A[16] = {4, 1, 0, 2, 1, 5, 1, 0, 0, 1, 6, 1, 2, 0, 1, 7};
  double AI[16];
  ierr = 0;
  INVA30(AI, A, unit.kUnit, ierr);
  EXPECT_EQ(ierr, 0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += A[i + 4 * k] * AI[k + 4 * j];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-14);
    }
  double N[16];
  for (int k = 0; k < 16; ++k) N[k] = k < 4 ? -A[k] : A[k];  // column 1 negated: det < 0
  INVA30(AI, N, unit.kUnit, ierr);
  EXPECT_EQ(ierr, -1);
  double S[16];
  for (int k = 0; k < 16; ++k) S[k] = k < 12 ? A[k] : A[k - 12] + A[k - 8];  // dependent column
  ierr = 0;
  INVA30(AI, S, unit.kUnit, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(maxAbs(std::vector<double>(AI, AI + 16)), 0.0);
  EXPECT_TRUE(unit.contains(" ERROR RETURN FROM INVA30, IERR =       -1"));
}

TEST_F(DrillingQuad, RefusedElementsAndSides) {
  const auto E = planeStress(1000.0, 0.3);
  const std::array<double, 9> none{};
  std::vector<double> EK(144, 9.0), ADQ(36, 9.0), F(12), SIGMA(15), V(12, 1.0), zero(12, 0.0);
  auto stiffness = [&](std::array<double, 4> X, std::array<double, 4> Y, const double* e) {
    return [&, X, Y, e](Int u) {
      Int ierr = 0;
      DFQA31(EK.data(), ADQ.data(), e, X.data(), Y.data(), kTH, 1220, 4, u, -1, ierr);
      return ierr;
    };
  };
  const double px[4] = {1, 1, 0, 0}, py[4] = {0, 0, 0, 0};
  const testing::RefusalCase cases[] = {
      {"re-entrant corner", stiffness({0, 4, 1, 0}, {0, 0, 1, 4}, E.data()), -1, " *** ERROR RETURN FROM DFTA31 ***"},
      {"re-entrant corner, own report", stiffness({0, 4, 1, 0}, {0, 0, 1, 4}, E.data()), -1, " *** ERROR RETURN FROM DFQA31 ***"},
      {"clockwise", stiffness({0, 2, 2, 0}, {0, 0, -1, -1}, E.data()), -1, "     ELEMENT        4   IN ERROR"},
      {"no stiffness at C", stiffness({0, 2, 2, 0}, {0, 0, 1, 1}, none.data()), -1,
       "     THE INTERNAL NODE CANNOT BE CONDENSED"},
      {"stresses of a re-entrant element",
       [&](Int u) {
         Int ierr = 0;
         const double X[4] = {0, 4, 1, 0}, Y[4] = {0, 0, 1, 4};
         DFQA32(SIGMA.data(), V.data(), 0, zero.data(), zero.data(), E.data(), 0.1, X, Y, 1220, 4, u, 0, ierr);
         return maxAbs(SIGMA) == 0.0 ? ierr : 99;
       },
       -1, " *** ERROR RETURN FROM DFQA32"},
      {"edge pair naming no side",
       [&](Int u) {
         Int ierr = 0;
         DFQA33(F.data(), kX, kY, px, py, 0.1, ADQ.data(), 1, 3, 1, 1220, 4, u, 0, ierr);
         return maxAbs(F) == 0.0 ? ierr : 99;
       },
       -1, "     THE NODES DO NOT NAME A SIDE OF THE ELEMENT"},
  };
  testing::expectRefusals(cases);
  // The failed stiffness left the caller's arrays as they were.
  EXPECT_EQ(EK[0], 9.0);
  EXPECT_EQ(ADQ[0], 9.0);
}

}  // namespace
}  // namespace pelmox
