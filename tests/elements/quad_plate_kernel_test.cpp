// Tests of the plate-bending kernels of the flat quadrilateral (QUPH30, QUEL30, QUPB30, QUPL31,
// QSFS30, QJAC30, QUSS30).
// Truth: the null space by dsyev, the rigid and constant-curvature fields written out by hand
// (the integrated curvature of a uniform field is the area times the curvature), and the
// centre deflections of uniformly loaded square plates from series solutions, by a dense dposv
// of the assembled plate; the surface stresses of a uniform curvature over a distorted patch.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "element_test_support.hpp"
#include "elements/zorvu/quad_plate_bending.hpp"
#include "elements/zorvu/quad_plate_stresses.hpp"
#include "solid_test_support.hpp"

namespace pelmox {
namespace {

class QuadPlateKernel : public testing::DhsFixture {};

using Quad = std::array<std::array<double, 2>, 4>;

// Bending rigidity of an isotropic plate of rigidity D.
std::array<double, 9> plateRigidity(double D, double nu) {
  return {D, nu * D, 0.0, nu * D, D, 0.0, 0.0, 0.0, D * (1 - nu) / 2};
}

// The twelve-term kernels run in their calling order on the quadrilateral Q.
struct PlateElement {
  double area = 0, si = 0, p = 0, a1 = 0, a2 = 0, b1 = 0, b2 = 0, c1 = 0, c2 = 0;
  std::array<double, 8> axy{};
  std::array<double, 144> H{}, EKB{};
  std::array<double, 36> ELT{};
  std::array<double, 8> DXY{};
  Int ierr = 0;

  PlateElement(const Quad& q, Int ishear, const std::array<double, 9>& DT, double th = 0.1,
               double nu = 0.3, Int unit = 0) {
    area = 0.5 * ((q[2][0] - q[0][0]) * (q[3][1] - q[1][1]) - (q[3][0] - q[1][0]) * (q[2][1] - q[0][1]));
    const double xm = (q[0][0] + q[1][0] + q[2][0] + q[3][0]) / 4;
    const double ym = (q[0][1] + q[1][1] + q[2][1] + q[3][1]) / 4;
    const double s = 2 / std::sqrt(area);
    for (int i = 0; i < 4; ++i) {
      axy[2 * i] = s * (q[i][0] - xm);
      axy[2 * i + 1] = s * (q[i][1] - ym);
    }
    QUPH30(ishear, area, axy.data(), th, nu, a1, a2, b1, b2, c1, c2, si, p, H.data(), unit, 0, ierr);
    if (ierr < 0) return;
    QUEL30(axy.data(), si, DXY.data(), ELT.data(), unit, 0, ierr);
    QUPL31(ishear, axy.data(), area, a1, a2, b1, b2, c1, c2, si, p, DT.data(), ELT.data(), H.data(),
           EKB.data(), 0, unit, ierr);
  }
};

// Nodal freedoms (w, dw/dy, -dw/dx) of w = c0 + c1 x + c2 y + (k1 x^2 + k3 xy + k2 y^2)/2.
std::vector<double> nodalField(const Quad& q, std::array<double, 6> c) {
  std::vector<double> v(12);
  for (int i = 0; i < 4; ++i) {
    const double x = q[i][0], y = q[i][1];
    v[3 * i] = c[0] + c[1] * x + c[2] * y + (c[3] * x * x + c[5] * x * y + c[4] * y * y) / 2;
    v[3 * i + 1] = c[2] + c[4] * y + c[5] * x / 2;
    v[3 * i + 2] = -(c[1] + c[3] * x + c[5] * y / 2);
  }
  return v;
}

std::vector<double> times(const std::array<double, 144>& K, const std::vector<double>& v) {
  std::vector<double> r(12, 0.0);
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i) r[i] += K[i + 12 * j] * v[j];
  return r;
}

const Quad kSquare = {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}};
const Quad kParallelogram = {{{0, 0}, {2, 0}, {2.8, 1.3}, {0.8, 1.3}}};
const Quad kGeneral = {{{0.1, -0.2}, {2.3, 0.1}, {1.9, 1.7}, {-0.3, 1.2}}};
const Quad kSkewRectangle = {{{1, 1}, {4, 1}, {4, 2}, {1, 2}}};

TEST_F(QuadPlateKernel, RigidFieldsAreTheWholeNullSpace) {
  const auto DT = plateRigidity(3.0, 0.3);
  for (const Quad* q : {&kSquare, &kParallelogram, &kGeneral, &kSkewRectangle})
    for (Int ishear : {0, 1}) {
      SCOPED_TRACE("shape " + std::to_string(q - &kSquare) + " ISHEAR " + std::to_string(ishear));
      const PlateElement e(*q, ishear, DT, 0.4);
      ASSERT_EQ(e.ierr, 0);
      std::vector<double> K(e.EKB.begin(), e.EKB.end());
      for (int j = 0; j < 12; ++j)
        for (int i = 0; i < j; ++i) EXPECT_EQ(K[i + 12 * j], K[j + 12 * i]);
      EXPECT_EQ(testing::nullity(K, 12), 3);
      const auto w = testing::symmetricEigenvalues(K, 12);
      EXPECT_GT(w[3], 1e-9 * w.back());
      for (const auto& c : {std::array<double, 6>{1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0},
                            {0, 0, 1, 0, 0, 0}})
        EXPECT_LT(testing::maxAbs(times(e.EKB, nodalField(*q, c))), 1e-10 * w.back());
    }
}

TEST_F(QuadPlateKernel, UniformCurvatureIsIntegratedExactly) {
  const auto DT = plateRigidity(2.0, 0.25);
  const std::array<double, 3> kappas[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3, -0.7, 0.4}};
  for (const Quad* q : {&kSquare, &kGeneral})
    for (Int ishear : {0, 1})
      for (const auto& k : kappas) {
        const PlateElement e(*q, ishear, DT, 0.3);
        ASSERT_EQ(e.ierr, 0);
        // Shear adds P lap(w), a constant for a quadratic w: the rotations do not change.
        const auto v = nodalField(*q, {0.2, -0.1, 0.3, k[0], k[1], k[2]});
        double m[3];
        for (int r = 0; r < 3; ++r) {
          double integrated = 0;
          for (int j = 0; j < 12; ++j) integrated += e.ELT[r + 3 * j] * v[j];
          EXPECT_NEAR(integrated, e.area * k[r], 1e-12);
          m[r] = DT[r] * k[0] + DT[r + 3] * k[1] + DT[r + 6] * k[2];
        }
        // K q = ELT' DT kappa: the higher-order terms take no part.
        const auto f = times(e.EKB, v);
        for (int j = 0; j < 12; ++j) {
          const double expect = e.ELT[3 * j] * m[0] + e.ELT[3 * j + 1] * m[1] + e.ELT[3 * j + 2] * m[2];
          EXPECT_NEAR(f[j], expect, 1e-10);
        }
      }
}

TEST_F(QuadPlateKernel, SquareGivesNaturalCoordinatesAndShearParameter) {
  const PlateElement e(Quad{{{0, 0}, {3, 0}, {3, 3}, {0, 3}}}, 1, plateRigidity(1, 0.2), 0.5, 0.2);
  ASSERT_EQ(e.ierr, 0);
  EXPECT_DOUBLE_EQ(e.si, 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(e.p, 0.2 * 0.25 / 0.8);
  EXPECT_DOUBLE_EQ(e.a1, 1.0);
  EXPECT_DOUBLE_EQ(e.b2, 1.0);
  for (double v : {e.a2, e.b1, e.c1, e.c2}) EXPECT_DOUBLE_EQ(v, 0.0);
}

TEST_F(QuadPlateKernel, RefusedShapesAndRatios) {
  const Quad dart = {{{0, 0}, {4, 0}, {1, 1}, {0, 4}}};
  const auto DT = plateRigidity(1, 0.3);
  const testing::RefusalCase cases[] = {
      {"dart", [&](Int u) { return PlateElement(dart, 0, DT, 0.1, 0.3, u).ierr; }, -2,
       "     UNPERMISSABLE ELEMENT SHAPE"},
      {"dart with shear", [&](Int u) { return PlateElement(dart, 1, DT, 0.1, 0.3, u).ierr; }, -2,
       " *** ERROR RETURN FROM QUPL31"},
      {"ratio 1 with shear", [&](Int u) { return PlateElement(kSquare, 1, DT, 0.1, 1.0, u).ierr; }, -1,
       " *** ERROR RETURN FROM QUPH30"},
      {"ratio -1.5 with shear",
       [&](Int u) { return PlateElement(kSquare, 1, DT, 0.1, -1.5, u).ierr; }, -1,
       " *** ERROR RETURN FROM QUPH30"},
  };
  testing::expectRefusals(cases);
  // Without shear the ratio takes no part.
  EXPECT_EQ(PlateElement(kSquare, 0, DT, 0.1, 1.0).ierr, 0);
}

// Centre deflection of the unit square plate (rigidity 1) under a unit uniform load, N x N
// elements, lumped nodal shares q A/4; CLAMPED fixes the edge rotations too.
double squarePlateCentre(int N, bool clamped, Int ishear) {
  const int nn = N + 1, n = 3 * nn * nn;
  std::vector<double> K(static_cast<std::size_t>(n) * n, 0.0), f(n, 0.0);
  const double h = 1.0 / N;
  const auto DT = plateRigidity(1.0, 0.3);
  const Quad q = {{{0, 0}, {h, 0}, {h, h}, {0, h}}};
  const PlateElement e(q, ishear, DT, 0.01);
  EXPECT_EQ(e.ierr, 0);
  for (int ey = 0; ey < N; ++ey)
    for (int ex = 0; ex < N; ++ex) {
      const int nodes[4] = {ey * nn + ex, ey * nn + ex + 1, (ey + 1) * nn + ex + 1, (ey + 1) * nn + ex};
      for (int a = 0; a < 4; ++a) {
        f[3 * nodes[a]] += h * h / 4;
        for (int b = 0; b < 4; ++b)
          for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
              K[(3 * nodes[a] + r) + static_cast<std::size_t>(n) * (3 * nodes[b] + c)] +=
                  e.EKB[(3 * a + r) + 12 * (3 * b + c)];
      }
    }
  std::vector<int> keep;
  for (int iy = 0; iy < nn; ++iy)
    for (int ix = 0; ix < nn; ++ix) {
      // Simple support holds w and the rotation about the edge's normal (the slope along it).
      const bool xEdge = ix == 0 || ix == N, yEdge = iy == 0 || iy == N;
      const bool held[3] = {xEdge || yEdge, clamped ? xEdge || yEdge : xEdge,
                            clamped ? xEdge || yEdge : yEdge};
      for (int r = 0; r < 3; ++r)
        if (!held[r]) keep.push_back(3 * (iy * nn + ix) + r);
    }
  auto Kr = testing::restrict(K, n, keep);
  std::vector<double> fr;
  for (int k : keep) fr.push_back(f[k]);
  int m = static_cast<int>(keep.size()), one = 1, info = 0;
  dposv_("U", &m, &one, Kr.data(), &m, fr.data(), &m, &info, 1);
  EXPECT_EQ(info, 0);
  const int centre = 3 * ((N / 2) * nn + N / 2);
  for (std::size_t i = 0; i < keep.size(); ++i)
    if (keep[i] == centre) return fr[i];
  return 0.0;
}

// 16 x 16 over the whole plate: the mesh of 8 x 8 on a symmetric quarter.
TEST_F(QuadPlateKernel, UniformlyLoadedSquarePlates) {
  EXPECT_NEAR(squarePlateCentre(16, false, 0) / 0.00406, 1.0, 0.02);
  EXPECT_NEAR(squarePlateCentre(16, true, 0) / 0.00126, 1.0, 0.02);
  // A thin plate with shear deformation stays close to the thin-plate value.
  EXPECT_NEAR(squarePlateCentre(16, false, 1) / 0.00406, 1.0, 0.02);
}

TEST_F(QuadPlateKernel, PointTermsAndJacobians) {
  const PlateElement g(kGeneral, 0, plateRigidity(1, 0.3));
  std::array<double, 12> anp{};
  Int ierr = 0;
  QSFS30(anp.data(), g.a1, g.a2, g.b1, g.b2, g.c1, g.c2, g.axy.data(), 0.0, 0.0, 7, 0, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(anp[10], std::pow(g.c1, 3) * g.c2, 1e-15);
  EXPECT_NEAR(anp[11], g.c1 * std::pow(g.c2, 3), 1e-15);
  const PlateElement sq(kSquare, 0, plateRigidity(1, 0.3));
  QSFS30(anp.data(), sq.a1, sq.a2, sq.b1, sq.b2, sq.c1, sq.c2, sq.axy.data(), 1.0, -1.0, 7, 0, 0, ierr);
  const std::array<double, 12> corner = {1, 1, -1, 1, -1, 1, 1, -1, 1, -1, -1, -1};
  for (int k = 0; k < 12; ++k) EXPECT_DOUBLE_EQ(anp[k], corner[k]) << k;

  // Area mode on a scaled parallelogram is 1 everywhere; side mode gives the half side length.
  const PlateElement par(kParallelogram, 0, plateRigidity(1, 0.3));
  struct Case {
    double mode, xsi, eta, detj, dds;
    Int ierr;
  };
  const double side23 = std::hypot(0.8, 1.3) * par.si / 2, side12 = 2.0 * par.si / 2;
  const Case cases[] = {{0.0, 0.3, -0.6, 1.0, -5.0, 0},        {1.0, -1.0, 1.0, 1.0, -5.0, 0},
                        {-1.0, 1 - 5e-7, 0.2, -1.0, side23, 0}, {-1.0, 0.4, -1.0, -1.0, side12, 0},
                        {-1.0, 0.3, 0.5, -1.0, -5.0, 0}};
  for (const auto& c : cases) {
    double detj = c.mode, dds = -5.0;
    Int e = 0;
    QJAC30(detj, dds, c.xsi, c.eta, par.axy.data(), 0, 0, e);
    EXPECT_NEAR(detj, c.detj, 1e-12) << c.xsi << " " << c.eta;
    EXPECT_NEAR(dds, c.dds, 1e-12) << c.xsi << " " << c.eta;
    EXPECT_EQ(e, c.ierr);
  }
  const std::array<double, 8> clockwise = {0, 0, 0, 1, 1, 1, 1, 0};
  const testing::RefusalCase refusals[] = {
      {"clockwise area", [&](Int u) { double d = 0, s = 0; Int e = 0;
         QJAC30(d, s, 0.0, 0.0, clockwise.data(), u, 0, e); return e; }, -1,
       "ERROR FROM SUBROUTINE QJAC30, THE DETERMINANT IS:"},
      {"collapsed side", [&](Int u) { const std::array<double, 8> c = {0, 0, 0, 0, 1, 1, 0, 1};
         double d = -1, s = 0; Int e = 0; QJAC30(d, s, 0.0, -1.0, c.data(), u, 0, e); return e; }, -2,
       "ERROR FORM SUBROUTINE QJAQ30, THE PARTIAL DDS IS:"},
  };
  testing::expectRefusals(refusals);
}

TEST_F(QuadPlateKernel, InitialStatesAndRefusedStressElements) {
  const double X[4] = {0, 2, 2.5, 0.3}, Y[4] = {0, 0, 1.5, 1.2}, th = 0.2;
  const auto E = plateRigidity(th * th * th / 12 / (1 - 0.09), 0.3);
  std::array<double, 12> delta{};
  std::array<double, 15> eps0{}, sig0{};
  for (int i = 0; i < 15; ++i) {
    eps0[i] = 1e-3 * (i + 1);
    sig0[i] = 10.0 - i;
  }
  for (Int ipo : {0, 1, 2, 3}) {
    std::array<double, 15> sigma{};
    Int ierr = 5;
    QUSS30(1, sigma.data(), delta.data(), ipo, eps0.data(), sig0.data(), th, E.data(), X, Y, 1, 0, 0, ierr);
    EXPECT_EQ(ierr, 0);
    for (int p = 0; p < 5; ++p)
      for (int r = 0; r < 3; ++r) {
        double expect = 0.0;
        if (ipo == 1 || ipo == 2)
          for (int c = 0; c < 3; ++c) expect -= E[r + 3 * c] * eps0[3 * p + c] / (th * th * th / 12);
        if (ipo >= 2) expect += sig0[3 * p + r];
        EXPECT_NEAR(sigma[3 * p + r], expect, 1e-10) << "IPO " << ipo;
      }
  }
  const double Xc[4] = {0, -1, -1, 0}, Yc[4] = {0, 0, 1, 1};
  const double Xd[4] = {0, 4, 1, 0}, Yd[4] = {0, 0, 1, 4};
  auto run = [&](const double* x, const double* y) {
    return [&, x, y](Int u) {
      std::array<double, 15> sigma{};
      Int ierr = 0;
      QUSS30(0, sigma.data(), delta.data(), 0, eps0.data(), sig0.data(), th, E.data(), x, y, 9, u, 0, ierr);
      return ierr;
    };
  };
  const testing::RefusalCase refusals[] = {
      {"clockwise", run(Xc, Yc), -2, " **** ERROR FROM SUB. QUSS30 ****"},
      {"dart", run(Xd, Yd), -2, "      ERROR FLAG =       -2   EL.ID =        9"},
  };
  testing::expectRefusals(refusals);
}

// The distorted five-element patch of a 0.24 x 0.12 rectangle under w = 1e-3 (x^2 + xy + y^2)/2,
// E 1e6, nu 0.25, t 0.001: the edge nodes take the exact field, the inner ones are solved for;
// every stress point shows the surface stresses sx = sy = 0.667, txy = 0.200.
TEST_F(QuadPlateKernel, DistortedPatchCarriesUniformCurvature) {
  const double nodes[8][2] = {{0, 0},       {0.24, 0},     {0.24, 0.12},  {0, 0.12},
                              {0.04, 0.02}, {0.18, 0.03}, {0.16, 0.08}, {0.08, 0.08}};
  const int elements[5][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}};
  const double th = 0.001, nu = 0.25, Ep = 1e6 / (1 - nu * nu);
  const auto DT = plateRigidity(Ep * th * th * th / 12, nu);
  const std::array<double, 6> field = {0, 0, 0, 1e-3, 1e-3, 1e-3};
  for (Int ishear : {0, 1}) {
    SCOPED_TRACE("ISHEAR " + std::to_string(ishear));
    std::vector<double> K(24 * 24, 0.0), u(24, 0.0);
    for (const auto& el : elements) {
      Quad q;
      for (int a = 0; a < 4; ++a) q[a] = {nodes[el[a]][0], nodes[el[a]][1]};
      const PlateElement e(q, ishear, DT, th, nu);
      ASSERT_EQ(e.ierr, 0);
      for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
          for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
              K[(3 * el[a] + r) + 24 * (3 * el[b] + c)] += e.EKB[(3 * a + r) + 12 * (3 * b + c)];
    }
    const Quad outer = {{{0, 0}, {0.24, 0}, {0.24, 0.12}, {0, 0.12}}};
    const auto known = nodalField(outer, field);
    std::copy(known.begin(), known.end(), u.begin());
    std::vector<int> inner;
    for (int k = 12; k < 24; ++k) inner.push_back(k);
    std::vector<double> rhs(12, 0.0);
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 12; ++j) rhs[i] -= K[(12 + i) + 24 * j] * u[j];
    testing::denseSolve(testing::restrict(K, 24, inner), rhs, 12);
    std::copy(rhs.begin(), rhs.end(), u.begin() + 12);
    for (const auto& el : elements) {
      // The element's own axes: node 1 at the origin, node 2 on x.
      const double* o = nodes[el[0]];
      const double dx = nodes[el[1]][0] - o[0], dy = nodes[el[1]][1] - o[1], len = std::hypot(dx, dy);
      const double c = dx / len, s = dy / len;
      double X[4], Y[4], delta[12];
      for (int a = 0; a < 4; ++a) {
        const double px = nodes[el[a]][0] - o[0], py = nodes[el[a]][1] - o[1];
        X[a] = c * px + s * py;
        Y[a] = -s * px + c * py;
        const double* g = &u[3 * el[a]];
        delta[3 * a] = g[0];
        delta[3 * a + 1] = c * g[1] + s * g[2];
        delta[3 * a + 2] = -s * g[1] + c * g[2];
      }
      Y[1] = 0.0;
      std::array<double, 15> sigma{}, none{};
      Int ierr = 0;
      QUSS30(ishear, sigma.data(), delta, 0, none.data(), none.data(), th, DT.data(), X, Y, 1, 0, 0, ierr);
      ASSERT_EQ(ierr, 0);
      for (int p = 0; p < 5; ++p) {
        const double sx = sigma[3 * p], sy = sigma[3 * p + 1], t = sigma[3 * p + 2];
        // Back to the patch axes.
        const double gx = c * c * sx + s * s * sy - 2 * c * s * t;
        const double gy = s * s * sx + c * c * sy + 2 * c * s * t;
        const double gt = c * s * (sx - sy) + (c * c - s * s) * t;
        EXPECT_NEAR(gx, 2.0 / 3.0, 1e-6);
        EXPECT_NEAR(gy, 2.0 / 3.0, 1e-6);
        EXPECT_NEAR(gt, 0.2, 1e-6);
      }
    }
  }
}

}  // namespace
}  // namespace pelmox
