// Tests of the transition solids TRS1-TRS3. Truth: the same element formed another way (the
// brick's freedoms written in global components from the rigid shell normals, the free normal
// motions condensed by a dense dgesv solve), rigid-body null spaces (dsyev) and the refusals.
// The element is a rotated box [-a, a] x [-b, b] x [-c, c]: the axes of its shell points are
// the rotated box axes in closed form, whatever the shell thickness.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "element_test_support.hpp"
#include "elements/zorvu/hexahedron20.hpp"
#include "elements/zorvu/quadratic_solid_loads.hpp"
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

// The element formed independently: brick displacements in global components u = G [q; c]
// with U + theta x (h n) + c n at the ends of a corner line, U + theta x (h n) +- h s n at a
// face-centre line (n the rotated box z axis); Ka = G' K G with K the expanded IHEX31 matrix.
struct Augmented {
  int nq = 0, nc = 0;
  std::vector<double> G, K, Ka, xh, yh, zh;
  int nt() const { return nq + nc; }
};
Augmented augmented(const Transition& t) {
  const int k = t.type - 1, nq = kDofTr[k], nc = kDofIn[k], nt = nq + nc;
  Augmented a;
  a.nq = nq, a.nc = nc;
  const auto n = rotate({0, 0, 1});
  const double shellPoint[5][2] = {{1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};
  a.xh.assign(20, 0), a.yh.assign(20, 0), a.zh.assign(20, 0), a.G.assign(60 * nt, 0.0);
  auto& G = a.G;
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
    a.xh[b - 1] = t.x[node - 1] + h * n[0];
    a.yh[b - 1] = t.y[node - 1] + h * n[1];
    a.zh[b - 1] = t.z[node - 1] + h * n[2];
  }
  EXPECT_EQ(c, nt);
  std::vector<double> packed(1890);
  Int ierr = 0;
  IHEX31(packed.data(), a.xh.data(), a.yh.data(), a.zh.data(), kD.data(), 7, 3, 0, 0, ierr);
  EXPECT_EQ(ierr, 0);
  a.K = testing::expandPacked(packed.data(), 20);
  // Ka = G' K G.
  std::vector<double> KG(60 * nt, 0.0);
  a.Ka.assign(nt * nt, 0.0);
  for (int j = 0; j < nt; ++j)
    for (int l = 0; l < 60; ++l)
      for (int i = 0; i < 60; ++i) KG[i + 60 * j] += a.K[i + 60 * l] * G[l + 60 * j];
  for (int j = 0; j < nt; ++j)
    for (int i = 0; i < nt; ++i)
      for (int l = 0; l < 60; ++l) a.Ka[i + nt * j] += G[l + 60 * i] * KG[l + 60 * j];
  return a;
}

// Kcc^-1 B for the condensed block of Ka and B (nc x ncol), by a dense dgesv solve.
std::vector<double> solveCondensed(const Augmented& a, std::vector<double> B, int ncol) {
  const int nq = a.nq, nc = a.nc, nt = a.nt();
  std::vector<double> Kcc(nc * nc);
  for (int j = 0; j < nc; ++j)
    for (int i = 0; i < nc; ++i) Kcc[i + nc * j] = a.Ka[(nq + i) + nt * (nq + j)];
  std::vector<int> ipiv(nc);
  int info = 0, nci = nc;
  dgesv_(&nci, &ncol, Kcc.data(), &nci, ipiv.data(), B.data(), &nci, &info);
  EXPECT_EQ(info, 0);
  return B;
}

// The condensed stiffness K_qq - K_qc K_cc^-1 K_cq.
std::vector<double> denseCondensation(const Transition& t) {
  const auto a = augmented(t);
  const int nq = a.nq, nc = a.nc, nt = a.nt();
  std::vector<double> Kcq(nc * nq);
  for (int j = 0; j < nq; ++j)
    for (int i = 0; i < nc; ++i) Kcq[i + nc * j] = a.Ka[(nq + i) + nt * j];
  Kcq = solveCondensed(a, Kcq, nq);
  std::vector<double> S(nq * nq);
  for (int j = 0; j < nq; ++j)
    for (int i = 0; i < nq; ++i) {
      double s = a.Ka[i + nt * j];
      for (int l = 0; l < nc; ++l) s -= a.Ka[i + nt * (nq + l)] * Kcq[l + nc * j];
      S[i + nq * j] = s;
    }
  return S;
}

// The freedoms [q; c] of the linear field u = E x (E symmetric, E[i][j]) on the element: the
// shell nodes turn by n x (E n) and their lines stretch by n'E n.
std::vector<double> fieldFreedoms(const Transition& t, const Augmented& a, const double E[3][3]) {
  const int k = t.type - 1;
  const auto n = rotate({0, 0, 1});
  double En[3], nEn = 0;
  for (int i = 0; i < 3; ++i) En[i] = E[i][0] * n[0] + E[i][1] * n[1] + E[i][2] * n[2];
  for (int i = 0; i < 3; ++i) nEn += n[i] * En[i];
  const double theta[3] = {n[1] * En[2] - n[2] * En[1], n[2] * En[0] - n[0] * En[2],
                           n[0] * En[1] - n[1] * En[0]};
  std::vector<double> q(a.nt(), 0.0);
  for (int node = 1; node <= kNodes[k]; ++node) {
    const double p[3] = {t.x[node - 1], t.y[node - 1], t.z[node - 1]};
    const int o = t.offset(node);
    for (int i = 0; i < 3; ++i) q[o + i] = E[i][0] * p[0] + E[i][1] * p[1] + E[i][2] * p[2];
    if (t.shell(node))
      for (int i = 0; i < 3; ++i) q[o + 3 + i] = theta[i];
  }
  // Condensed values in the order of G's columns: corner ends c = h n'E n, face lines s = n'E n.
  const double shellPoint[5][2] = {{1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};
  int c = a.nq;
  for (int b = 1; b <= 20; ++b) {
    const auto nat = zorvu::hex20NodeCoordinates(b);
    const int m = kMap[k][b - 1];
    if (m > 0 || nat[2] == 0) continue;
    const int p = -m - kFirstShell[k];
    const bool face = shellPoint[p][0] == 0 || shellPoint[p][1] == 0;
    if (face && nat[2] > 0) continue;
    q[c++] = face ? nEn : nat[2] * t.th[p] / 2 * nEn;
  }
  // The construction must reproduce the field at every brick node.
  for (int r = 0; r < 60; ++r) {
    const int b = r / 3, i = r % 3;
    const double x[3] = {a.xh[b], a.yh[b], a.zh[b]};
    double u = 0;
    for (int j = 0; j < a.nt(); ++j) u += a.G[r + 60 * j] * q[j];
    EXPECT_NEAR(u, E[i][0] * x[0] + E[i][1] * x[1] + E[i][2] * x[2], 1e-13) << "row " << r;
  }
  return q;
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

// A brick without stiffness across its thickness leaves the condensed block K_II singular:
// INVM12's failure comes back as -1 with the error lines, and no matrix is stored (the caller's
// words stay as they were, no NaN).
TEST(TransitionSolid, SingularCondensationIsRefusedWithoutAMatrix) {
  const std::array<double, 36> none{};
  for (int type = 1; type <= 3; ++type) {
    const auto t = transition(type, kThick);
    const int k = type - 1;
    testing::UnitCapture unit;
    Result r;
    r.ek.assign(3600, 7.0), r.vector.assign(45, 0), r.ekiinv.assign(64, 0), r.ekir.assign(416, 0);
    r.T.assign(3600, 0);
    TRSI31(t.x.data(), t.y.data(), t.z.data(), t.th, type, kDofTr[k], kDofIn[k], kDofRe[k],
           none.data(), 7, 3, 1e-8, 0, unit.kUnit, 0, r.ek.data(), r.vector.data(),
           r.ekiinv.data(), r.ekir.data(), r.T.data(), r.ierr);
    EXPECT_EQ(r.ierr, -1) << "ITYPE " << type;
    EXPECT_TRUE(unit.contains(" *** ERROR RETURN FROM TRSI31")) << "ITYPE " << type;
    EXPECT_EQ(r.ek, std::vector<double>(3600, 7.0)) << "ITYPE " << type;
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

// With IPSW 2 the condensed matrix is printed under the element's number; the first row of
// the first block is the matrix's first row (13 digits).
TEST(TransitionSolid, PrintSwitchTwoPrintsTheCondensedMatrix) {
  const auto t = transition(2, kThick);
  testing::UnitCapture unit;
  Result r;
  r.ek.assign(3600, 0), r.vector.assign(45, 0), r.ekiinv.assign(64, 0), r.ekir.assign(416, 0);
  r.T.assign(3600, 0);
  TRSI31(t.x.data(), t.y.data(), t.z.data(), t.th, 2, 54, 5, 55, kD.data(), 7, 3, 1e-8, 0,
         unit.kUnit, 2, r.ek.data(), r.vector.data(), r.ekiinv.data(), r.ekir.data(), r.T.data(),
         r.ierr);
  ASSERT_EQ(r.ierr, 0);
  const auto lines = unit.lines();
  std::size_t at = 0;
  while (at < lines.size() &&
         lines[at].find("CONDENSED STIFFNESS MATRIX OF TRANSITION ELEMENT, IEL =       7") ==
             std::string::npos)
    ++at;
  ASSERT_LT(at, lines.size());
  while (at < lines.size() && lines[at].rfind("    1 ", 0) != 0) ++at;
  ASSERT_LT(at, lines.size());
  std::istringstream in(lines[at]);
  int row = 0;
  in >> row;
  EXPECT_EQ(row, 1);
  for (int c = 0; c < 6; ++c) {
    double v = 0;
    ASSERT_TRUE(in >> v) << lines[at];
    EXPECT_NEAR(v, r.ek[54 * c], 1e-12 * std::fabs(r.ek[0])) << "column " << c + 1;
  }
}

struct Stresses {
  Int ierr = 0;
  std::vector<double> sig, x, y, z, uhex;
};
Stresses stresses(const Transition& t, const Result& r, const std::vector<double>& u,
                  const std::vector<double>& fi, const int grid[3], Int ndoftr = 0, Int unit = 0) {
  const int k = t.type - 1;
  Stresses s;
  s.sig.assign(6 * 64, 0), s.x.assign(64, 0), s.y.assign(64, 0), s.z.assign(64, 0);
  s.uhex.assign(60, 0);
  std::vector<double> eps(120, 0), sig0(120, 0), xh(20), yh(20), zh(20);
  TRSI32(t.x.data(), t.y.data(), t.z.data(), t.th, t.type, ndoftr ? ndoftr : kDofTr[k], kDofIn[k],
         kDofRe[k], u.data(), 0, eps.data(), sig0.data(), kD.data(), 7, grid[0], grid[1], grid[2],
         unit, 0, r.vector.data(), r.ekiinv.data(), r.ekir.data(), r.T.data(), fi.data(),
         s.uhex.data(), xh.data(), yh.data(), zh.data(), s.sig.data(), s.x.data(), s.y.data(),
         s.z.data(), s.ierr);
  return s;
}

struct Loads {
  Int ierr = 0;
  std::vector<double> f, fi;
};
Loads loads(const Transition& t, const Result& r, const std::vector<double>& given,
            std::vector<Int> isurf, Int iopt, Int ndoftr = 0, Int integ2 = 2, Int unit = 0) {
  const int k = t.type - 1;
  const Int nr = static_cast<Int>(isurf.size());
  Loads l;
  l.f.assign(kDofTr[k] * nr, 0), l.fi.assign(kDofIn[k] * nr, 0);
  Int i1 = 3, i2 = integ2, i3 = 3;
  TRSI33(t.x.data(), t.y.data(), t.z.data(), t.th, t.type, ndoftr ? ndoftr : kDofTr[k], kDofIn[k],
         kDofRe[k], given.data(), isurf.data(), iopt, 0.0, nr, 7, i1, i2, i3, unit, 0,
         r.vector.data(), r.ekiinv.data(), r.ekir.data(), r.T.data(), l.f.data(), l.fi.data(),
         l.ierr);
  return l;
}

// Isotropic stress of strain E (E 2e5, nu 0.3) in the order xx, yy, zz, xy, xz, yz.
std::array<double, 6> isotropicStress(const double E[3][3]) {
  const double e = 2.0e5, nu = 0.3, lambda = e * nu / ((1 + nu) * (1 - 2 * nu)),
               mu = e / (2 * (1 + nu)), tr = E[0][0] + E[1][1] + E[2][2];
  return {lambda * tr + 2 * mu * E[0][0], lambda * tr + 2 * mu * E[1][1],
          lambda * tr + 2 * mu * E[2][2], 2 * mu * E[0][1], 2 * mu * E[0][2], 2 * mu * E[1][2]};
}

void expectUniformStress(const Stresses& s, int nsp, const std::array<double, 6>& expected,
                         const char* what, int type) {
  double big = 0;
  for (double v : expected) big = std::max(big, std::fabs(v));
  for (int p = 0; p < nsp; ++p)
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(s.sig[6 * p + i], expected[i], 1e-9 * big)
          << what << ", ITYPE " << type << " point " << p + 1 << " component " << i + 1;
}

// The brick's nodes take a homogeneous strain with the loads on the condensed freedoms that it
// needs (G' K u); the stresses are D eps at every point, the brick displacements u itself.
TEST(TransitionSolid, HomogeneousStrainGivesItsStressAtEveryPoint) {
  const double E[3][3] = {{1.0e-3, 2.0e-4, -3.0e-4}, {2.0e-4, -5.0e-4, 4.0e-4},
                          {-3.0e-4, 4.0e-4, 7.0e-4}};
  const int grids[3][3] = {{2, 2, 2}, {3, 3, 3}, {2, 3, 4}};
  for (int type = 1; type <= 3; ++type) {
    const auto t = transition(type, kThick);
    const auto r = run(t);
    ASSERT_EQ(r.ierr, 0);
    const auto a = augmented(t);
    const auto qc = fieldFreedoms(t, a, E);
    std::vector<double> u(60, 0.0), fi(a.nc, 0.0);
    for (int i = 0; i < 60; ++i)
      for (int j = 0; j < a.nt(); ++j) u[i] += a.G[i + 60 * j] * qc[j];
    for (int c = 0; c < a.nc; ++c)
      for (int i = 0; i < 60; ++i)
        for (int j = 0; j < 60; ++j) fi[c] += a.G[i + 60 * (a.nq + c)] * a.K[i + 60 * j] * u[j];
    const std::vector<double> q(qc.begin(), qc.begin() + a.nq);
    const auto s = stresses(t, r, q, fi, grids[type - 1]);
    ASSERT_EQ(s.ierr, 0) << "ITYPE " << type;
    for (int i = 0; i < 60; ++i) EXPECT_NEAR(s.uhex[i], u[i], 1e-12) << "ITYPE " << type;
    const int nsp = grids[type - 1][0] * grids[type - 1][1] * grids[type - 1][2];
    expectUniformStress(s, nsp, isotropicStress(E), "homogeneous strain", type);
  }
}

// Pressures on the top face and on the shell side: FI is the brick's forces on the condensed
// freedoms, FTRSI the retained forces with the condensed ones moved over (dense dgesv route).
TEST(TransitionSolid, LoadsEqualTheDenseCondensationOfTheBrickLoads) {
  for (int type = 1; type <= 3; ++type) {
    const auto t = transition(type, kThick);
    const auto r = run(t);
    ASSERT_EQ(r.ierr, 0);
    const auto a = augmented(t);
    std::vector<double> given(120, 0.0);
    for (int b = 0; b < 20; ++b) given[3 * b] = 1.0e3 + 10.0 * b, given[60 + 3 * b] = 2.0e3 - 7.0 * b;
    const std::vector<Int> faces = {1, 10000};  // top, shell side
    const auto l = loads(t, r, given, faces, 3);
    ASSERT_EQ(l.ierr, 0) << "ITYPE " << type;
    std::vector<double> fhex(120, 0.0);
    Int ierr = 0;
    IHEX33(fhex.data(), a.xh.data(), a.yh.data(), a.zh.data(), given.data(), faces.data(), 3, 0.0,
           2, 3, 2, 3, 7, 0, 0, ierr);
    ASSERT_EQ(ierr, 0);
    for (int set = 0; set < 2; ++set) {
      std::vector<double> fa(a.nt(), 0.0);
      for (int j = 0; j < a.nt(); ++j)
        for (int i = 0; i < 60; ++i) fa[j] += a.G[i + 60 * j] * fhex[i + 60 * set];
      double big = 0;
      for (double v : fa) big = std::max(big, std::fabs(v));
      const std::vector<double> fc(fa.begin() + a.nq, fa.end());
      const auto y = solveCondensed(a, fc, 1);
      for (int c = 0; c < a.nc; ++c)
        EXPECT_NEAR(l.fi[c + a.nc * set], fc[c], 1e-12 * big) << "ITYPE " << type << " FI " << c;
      for (int i = 0; i < a.nq; ++i) {
        double expected = fa[i];
        for (int c = 0; c < a.nc; ++c) expected -= a.Ka[i + a.nt() * (a.nq + c)] * y[c];
        EXPECT_NEAR(l.f[i + a.nq * set], expected, 1e-10 * big) << "ITYPE " << type << " row " << i;
      }
    }
    if (type == 2) {
      // Top pressure only: the face-centre line's stretch freedom takes ft TH/2 of its top node.
      const auto n = rotate({0, 0, 1});
      const double ft = n[0] * fhex[45] + n[1] * fhex[46] + n[2] * fhex[47];  // node 16
      EXPECT_NEAR(l.fi[1], ft * kThick[1] / 2, 1e-12 * std::fabs(ft));
    }
  }
}

// Uniaxial stress along the shell's edge direction (box x): tractions on the two faces xi = -1,
// +1 (the shell side) of the box (thickness 2c on every shell line, so that the other faces
// carry nothing). The field's freedoms carry exactly the element's load, and the stresses from
// them and the condensed loads are that stress at every point.
TEST(TransitionSolid, UniaxialMembraneStressPassesThroughTheShellSide) {
  const double sx = 1.0e2, e = 2.0e5, nu = 0.3;
  const auto e1 = rotate({1, 0, 0}), e2 = rotate({0, 1, 0}), e3 = rotate({0, 0, 1});
  double E[3][3], S[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      E[i][j] = sx / e * (e1[i] * e1[j] - nu * (e2[i] * e2[j] + e3[i] * e3[j]));
      S[i][j] = sx * e1[i] * e1[j];
    }
  const std::array<double, 6> expected = {S[0][0], S[1][1], S[2][2], S[0][1], S[0][2], S[1][2]};
  const int face1[8] = {7, 8, 1, 9, 13, 20, 19, 12}, face2[8] = {5, 11, 17, 16, 15, 10, 3, 4};
  std::vector<double> given(60, 0.0);
  for (int c = 0; c < 8; ++c)
    for (int i = 0; i < 3; ++i) {
      given[3 * (face1[c] - 1) + i] = -sx * e1[i];
      given[3 * (face2[c] - 1) + i] = sx * e1[i];
    }
  const double box[5] = {2 * kC, 2 * kC, 2 * kC, 2 * kC, 2 * kC};
  for (int type = 1; type <= 3; ++type) {
    const auto t = transition(type, box);
    const auto r = run(t);
    ASSERT_EQ(r.ierr, 0);
    const auto l = loads(t, r, given, {110000}, 2);
    ASSERT_EQ(l.ierr, 0) << "ITYPE " << type;
    const auto a = augmented(t);
    const auto qc = fieldFreedoms(t, a, E);
    const int nq = a.nq;
    double big = 0;
    for (double v : l.f) big = std::max(big, std::fabs(v));
    for (int i = 0; i < nq; ++i) {
      double ku = 0;
      for (int j = 0; j < nq; ++j) ku += r.ek[i + nq * j] * qc[j];
      EXPECT_NEAR(ku, l.f[i], 1e-9 * big) << "ITYPE " << type << " row " << i;
    }
    const std::vector<double> q(qc.begin(), qc.begin() + nq);
    const int grid[3] = {3, 3, 3};
    const auto s = stresses(t, r, q, l.fi, grid);
    ASSERT_EQ(s.ierr, 0);
    expectUniformStress(s, 27, expected, "uniaxial membrane stress", type);
  }
}

TEST(TransitionSolid, StressAndLoadKernelsRefuseBadCalls) {
  const auto t1 = transition(1, kThick);
  const auto r1 = run(t1);
  const std::vector<double> u(57, 0.0), fi(8, 0.0), given(60, 0.0);
  const int grid[3] = {2, 2, 2}, flat[3] = {2, 1, 2};
  const testing::RefusalCase cases[] = {
      {"TRSI32 ITYPE 1 with 54 freedoms", [&](Int u0) { return stresses(t1, r1, u, fi, grid, 54, u0).ierr; },
       -2, " *** ERROR RETURN FROM TRSI32"},
      {"TRSI32 INTEG2 1", [&](Int u0) { return stresses(t1, r1, u, fi, flat, 0, u0).ierr; }, -2,
       " LEAVING SUBROUTINE TRSI32"},
      {"TRSI33 ITYPE 1 with 54 freedoms",
       [&](Int u0) { return loads(t1, r1, given, {1}, 3, 54, 2, u0).ierr; }, -2,
       " *** ERROR RETURN FROM TRSI33"},
      {"TRSI33 INTEG2 1", [&](Int u0) { return loads(t1, r1, given, {1}, 3, 0, 1, u0).ierr; }, -2,
       nullptr},
      {"TRSI33 face code 2", [&](Int u0) { return loads(t1, r1, given, {2}, 3, 0, 2, u0).ierr; }, -1,
       " *** ERROR RETURN FROM TRSI33"},
  };
  testing::expectRefusals(cases);
}

}  // namespace
}  // namespace pelmox
