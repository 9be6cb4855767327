// Tests of the transition solids TRS1-TRS3. Truth: the same element formed another way (the
// brick's freedoms written in global components from the rigid shell normals, the free normal
// motions condensed by a dense dgesv solve), rigid-body null spaces (dsyev) and the refusals.
// The element is a rotated box [-a, a] x [-b, b] x [-c, c]: the axes of its shell points are
// the rotated box axes in closed form, whatever the shell thickness.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "element_test_support.hpp"
#include "elements/zorvu/hexahedron20.hpp"
#include "elements/zorvu/transition_solids.hpp"
#include "solid_test_support.hpp"

namespace pelmox {
namespace {

const auto kD = testing::isotropicD(2.0e5, 0.3);
constexpr double kA = 1.0, kB = 0.7, kC = 0.25;

// Rotation of the box: about z by 0.5, then about x by 0.3.
std::array<double, 3> rotate(std::array<double, 3> v) {
  const double cz = std::cos(0.5), sz = std::sin(0.5), cx = std::cos(0.3), sx = std::sin(0.3);
  const double x = cz * v[0] - sz * v[1], y = sz * v[0] + cz * v[1], z = v[2];
  return {x, cx * y - sx * z, sx * y + cx * z};
}
std::array<double, 3> boxPoint(double xi, double eta, double zeta) {
  const auto r = rotate({kA * xi, kB * eta, kC * zeta});
  return {r[0] + 1.0, r[1] - 2.0, r[2] + 0.5};
}

// Brick node -> element node; -k: on the line of shell node k (independent copy of the layout).
const int kMap[3][20] = {
    {1, 2, -9, 3, 4, 5, 6, 7, 8, -9, 10, 11, 12, 13, -9, 14, 15, 16, 17, 18},
    {1, 2, -7, -8, -9, 3, 4, 5, 6, -7, -9, 10, 11, 12, -7, -8, -9, 13, 14, 15},
    {1, 2, -5, -6, -7, -8, -9, 3, 4, -5, -7, -9, 10, 11, -5, -6, -7, -8, -9, 12}};
const int kNodes[3] = {18, 15, 12}, kFirstShell[3] = {9, 7, 5};
const int kDofTr[3] = {57, 54, 51}, kDofIn[3] = {2, 5, 8}, kDofRe[3] = {58, 55, 52};

struct Transition {
  int type;
  std::vector<double> x, y, z;  // element nodes
  double th[5];
  bool shell(int node) const { return node >= kFirstShell[type - 1] && node <= 9; }
  // First freedom (0-based) of element node NODE: solid nodes 3, shell nodes 6 freedoms.
  int offset(int node) const {
    int f = 0;
    for (int j = 1; j < node; ++j) f += shell(j) ? 6 : 3;
    return f;
  }
};

Transition transition(int type, const double* th) {
  Transition t{type, {}, {}, {}, {th[0], th[1], th[2], th[3], th[4]}};
  const int nn = kNodes[type - 1];
  t.x.assign(nn, 0), t.y.assign(nn, 0), t.z.assign(nn, 0);
  for (int b = 1; b <= 20; ++b) {
    const auto n = zorvu::hex20NodeCoordinates(b);
    const int m = kMap[type - 1][b - 1];
    const auto p = boxPoint(n[0], n[1], m > 0 ? n[2] : 0.0);
    const int node = std::abs(m);
    t.x[node - 1] = p[0], t.y[node - 1] = p[1], t.z[node - 1] = p[2];
  }
  return t;
}

struct Result {
  Int ierr = 0;
  std::vector<double> ek, vector, ekiinv, ekir, T;
};
Result run(const Transition& t, Int iopvt = 0, Int integr = 3, Int ndoftr = 0, Int unit = 0) {
  const int k = t.type - 1;
  Result r;
  r.ek.assign(60 * 60, 0), r.vector.assign(45, 0), r.ekiinv.assign(64, 0), r.ekir.assign(416, 0);
  r.T.assign(60 * 60, 0);
  TRSI31(t.x.data(), t.y.data(), t.z.data(), t.th, t.type, ndoftr ? ndoftr : kDofTr[k], kDofIn[k],
         kDofRe[k], kD.data(), 7, integr, 1e-8, iopvt, unit, 0, r.ek.data(), r.vector.data(),
         r.ekiinv.data(), r.ekir.data(), r.T.data(), r.ierr);
  return r;
}

// The element stiffness formed independently: brick displacements in global components
// u = G [q; c] with U + theta x (h n) + c n at the ends of a corner line, U + theta x (h n)
// +- h s n at a face-centre line (n the rotated box z axis), then K_qq - K_qc K_cc^-1 K_cq by
// a dense dgesv solve.
std::vector<double> denseCondensation(const Transition& t) {
  const int k = t.type - 1, nq = kDofTr[k], nc = kDofIn[k], nt = nq + nc;
  const auto n = rotate({0, 0, 1});
  const double shellPoint[5][2] = {{1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};
  std::vector<double> xh(20), yh(20), zh(20), G(60 * nt, 0.0);
  int c = nq;
  std::vector<int> stretchColumn(20, -1);
  for (int b = 1; b <= 20; ++b) {
    const auto nat = zorvu::hex20NodeCoordinates(b);
    const int m = kMap[k][b - 1], node = std::abs(m), off = t.offset(node);
    auto g = [&](int r, int col) -> double& { return G[(3 * (b - 1) + r) + 60 * col]; };
    for (int i = 0; i < 3; ++i) g(i, off + i) = 1;
    double h = 0;
    if (m < 0) {
      const int p = node - kFirstShell[k];
      h = nat[2] * t.th[p] / 2;
      const bool face = shellPoint[p][0] == 0 || shellPoint[p][1] == 0;
      // theta x (h n): column of theta_j is h (e_j x n).
      for (int j = 0; j < 3; ++j) {
        std::array<double, 3> e{0, 0, 0};
        e[j] = 1;
        const double v[3] = {e[1] * n[2] - e[2] * n[1], e[2] * n[0] - e[0] * n[2],
                             e[0] * n[1] - e[1] * n[0]};
        for (int i = 0; i < 3; ++i) g(i, off + 3 + j) = h * v[i];
      }
      if (nat[2] != 0) {
        int col = c;
        if (face && nat[2] > 0) {
          col = stretchColumn[b - 12 - 1];
        } else {
          if (face) stretchColumn[b - 1] = c;
          ++c;
        }
        for (int i = 0; i < 3; ++i) g(i, col) = (face ? h : 1.0) * n[i];
      }
    }
    xh[b - 1] = t.x[node - 1] + h * n[0];
    yh[b - 1] = t.y[node - 1] + h * n[1];
    zh[b - 1] = t.z[node - 1] + h * n[2];
  }
  EXPECT_EQ(c, nt);
  std::vector<double> packed(1890);
  Int ierr = 0;
  IHEX31(packed.data(), xh.data(), yh.data(), zh.data(), kD.data(), 7, 3, 0, 0, ierr);
  EXPECT_EQ(ierr, 0);
  const auto K = testing::expandPacked(packed.data(), 20);
  // Ka = G' K G.
  std::vector<double> KG(60 * nt, 0.0), Ka(nt * nt, 0.0);
  for (int j = 0; j < nt; ++j)
    for (int l = 0; l < 60; ++l)
      for (int i = 0; i < 60; ++i) KG[i + 60 * j] += K[i + 60 * l] * G[l + 60 * j];
  for (int j = 0; j < nt; ++j)
    for (int i = 0; i < nt; ++i)
      for (int l = 0; l < 60; ++l) Ka[i + nt * j] += G[l + 60 * i] * KG[l + 60 * j];
  std::vector<double> Kcc(nc * nc), Kcq(nc * nq);
  for (int j = 0; j < nc; ++j)
    for (int i = 0; i < nc; ++i) Kcc[i + nc * j] = Ka[(nq + i) + nt * (nq + j)];
  for (int j = 0; j < nq; ++j)
    for (int i = 0; i < nc; ++i) Kcq[i + nc * j] = Ka[(nq + i) + nt * j];
  std::vector<int> ipiv(nc);
  int info = 0, nci = nc, nqi = nq;
  dgesv_(&nci, &nqi, Kcc.data(), &nci, ipiv.data(), Kcq.data(), &nci, &info);
  EXPECT_EQ(info, 0);
  std::vector<double> S(nq * nq);
  for (int j = 0; j < nq; ++j)
    for (int i = 0; i < nq; ++i) {
      double s = Ka[i + nt * j];
      for (int l = 0; l < nc; ++l) s -= Ka[i + nt * (nq + l)] * Kcq[l + nc * j];
      S[i + nq * j] = s;
    }
  return S;
}

const double kThick[5] = {0.5, 0.45, 0.55, 0.5, 0.4};

TEST(TransitionSolid, StiffnessEqualsDenseCondensationOfTheBrick) {
  for (int type = 1; type <= 3; ++type) {
    const auto t = transition(type, kThick);
    const auto r = run(t);
    ASSERT_EQ(r.ierr, 0) << "ITYPE " << type;
    const int nq = kDofTr[type - 1];
    const auto S = denseCondensation(t);
    double big = 0, diff = 0;
    for (int i = 0; i < nq * nq; ++i) {
      big = std::max(big, std::fabs(S[i]));
      diff = std::max(diff, std::fabs(S[i] - r.ek[i]));
    }
    EXPECT_LT(diff, 1e-10 * big) << "ITYPE " << type;
  }
}

TEST(TransitionSolid, AxesAreTheShellFrame) {
  const auto e1 = rotate({1, 0, 0}), e2 = rotate({0, 1, 0}), e3 = rotate({0, 0, 1});
  const auto r = run(transition(3, kThick));
  ASSERT_EQ(r.ierr, 0);
  for (int p = 0; p < 5; ++p)
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(r.vector[9 * p + 0 + 3 * c], e1[c], 1e-13) << "point " << p + 1;
      EXPECT_NEAR(r.vector[9 * p + 1 + 3 * c], e2[c], 1e-13) << "point " << p + 1;
      EXPECT_NEAR(r.vector[9 * p + 2 + 3 * c], e3[c], 1e-13) << "point " << p + 1;
    }
}

// Rigid motions (6) and a rotation of each shell node about its normal give no forces; nothing
// else does (dsyev: exactly 6 + shell-node count zero eigenvalues).
TEST(TransitionSolid, RigidMotionsAndDrillingRotationsGiveNoForces) {
  const auto n = rotate({0, 0, 1});
  for (int type = 1; type <= 3; ++type) {
    const auto t = transition(type, kThick);
    const auto r = run(t);
    ASSERT_EQ(r.ierr, 0);
    const int nq = kDofTr[type - 1], nn = kNodes[type - 1];
    double knorm = 0;
    for (int i = 0; i < nq * nq; ++i) knorm = std::max(knorm, std::fabs(r.ek[i]));
    std::vector<std::vector<double>> modes;
    for (int j = 0; j < 6; ++j) {
      std::vector<double> q(nq, 0.0);
      const double w[3] = {j == 3 ? 1.0 : 0, j == 4 ? 1.0 : 0, j == 5 ? 1.0 : 0};
      for (int node = 1; node <= nn; ++node) {
        const int o = t.offset(node);
        const double p[3] = {t.x[node - 1], t.y[node - 1], t.z[node - 1]};
        for (int i = 0; i < 3; ++i) q[o + i] = j < 3 ? (i == j) : 0.0;
        if (j >= 3) {
          q[o] = w[1] * p[2] - w[2] * p[1];
          q[o + 1] = w[2] * p[0] - w[0] * p[2];
          q[o + 2] = w[0] * p[1] - w[1] * p[0];
          if (t.shell(node))
            for (int i = 0; i < 3; ++i) q[o + 3 + i] = w[i];
        }
      }
      modes.push_back(q);
    }
    for (int node = kFirstShell[type - 1]; node <= 9; ++node) {
      std::vector<double> q(nq, 0.0);
      for (int i = 0; i < 3; ++i) q[t.offset(node) + 3 + i] = n[i];
      modes.push_back(q);
    }
    for (size_t m = 0; m < modes.size(); ++m) {
      double f = 0;
      for (int i = 0; i < nq; ++i) {
        double s = 0;
        for (int j = 0; j < nq; ++j) s += r.ek[i + nq * j] * modes[m][j];
        f += s * s;
      }
      EXPECT_LT(std::sqrt(f), 1e-10 * knorm) << "ITYPE " << type << " mode " << m;
    }
    std::vector<double> K(r.ek.begin(), r.ek.begin() + nq * nq);
    EXPECT_EQ(testing::nullity(K, nq), 6 + 10 - kFirstShell[type - 1]) << "ITYPE " << type;
  }
}

TEST(TransitionSolid, AxesOnlyCallGivesTheSameAxesAndTransformation) {
  for (int type = 1; type <= 3; ++type) {
    const auto t = transition(type, kThick);
    const auto full = run(t, 0), axes = run(t, 1);
    ASSERT_EQ(axes.ierr, 0);
    EXPECT_EQ(axes.vector, full.vector) << "ITYPE " << type;
    EXPECT_EQ(axes.T, full.T) << "ITYPE " << type;
    EXPECT_EQ(axes.ek, std::vector<double>(3600, 0.0)) << "stiffness untouched, ITYPE " << type;
  }
}

TEST(TransitionSolid, RefusesBadCallsBeforeAnyWork) {
  const auto t1 = transition(1, kThick), t2 = transition(2, kThick);
  const testing::RefusalCase cases[] = {
      {"ITYPE 2 with 57 freedoms", [&](Int u) { return run(t2, 0, 3, 57, u).ierr; }, -2,
       " *** ERROR RETURN FROM TRSI31"},
      {"INTEGR 1", [&](Int u) { return run(t1, 0, 1, 0, u).ierr; }, -2, nullptr},
      {"INTEGR 5", [&](Int u) { return run(t1, 0, 5, 0, u).ierr; }, -2, nullptr},
      {"IOPVT 2", [&](Int u) { return run(t1, 2, 3, 0, u).ierr; }, -2, nullptr},
  };
  testing::expectRefusals(cases);
}

// Zero thickness on every shell line: a collapsed corner line (TRS1) leaves the Gauss-point
// Jacobians regular and the kernel does not notice; a collapsed face (TRS2, TRS3) fails. So the
// element driver refuses a thickness <= 0 itself.
TEST(TransitionSolid, ZeroThicknessIsCaughtOnlyWhereAFaceCollapses) {
  const double th[5] = {0, 0, 0, 0, 0};
  const Int expected[3] = {0, -1, -1};
  for (int type = 1; type <= 3; ++type) {
    testing::UnitCapture unit;
    EXPECT_EQ(run(transition(type, th), 0, 3, 0, unit.kUnit).ierr, expected[type - 1])
        << "ITYPE " << type;
    if (expected[type - 1] < 0) {
      EXPECT_TRUE(unit.contains(" *** ERROR RETURN FROM TRSI31")) << "ITYPE " << type;
    }
  }
}

}  // namespace
}  // namespace pelmox
