// Element matrices and element loads over the active equations: checked against an explicit
// map T from host equations to element equations (1 for an active equation, the coefficients
// for the masters of a constrained one): loads Tᵀ(f - K·u), u holding the prescribed values
// (a constrained equation with a prescribed master: coefficient times the master's value),
// and matrices TᵀKT.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

#include "qfx_test_support.hpp"
#include "solver/constraints/element_equations.hpp"
#include "solver/constraints/element_loads.hpp"
#include "solver/constraints/element_matrices.hpp"
#include "symbolic_host_model.hpp"

namespace pelmox::testing {
namespace {

// Element 1 on host nodes 1 and 2 (host equations 1-4), element 2 on nodes 2 and 3 (5).
HostModel twoElements(std::vector<Int4> status,
                      std::vector<std::vector<std::pair<Int4, Real>>> constraints = {}) {
  HostModel m;
  m.elements = {{1, 2}, {2, 3}};
  m.freedoms = {2, 2, 1};
  m.status = std::move(status);
  m.constraints = std::move(constraints);
  return m;
}

class ElementConstraints : public QfxTest {
 protected:
  void run(const HostModel& m) {
    resetSolverRecords();
    Int ierr = 0;
    QFX_INIT(inst, ierr);
    loadHostModel(m);
    QFX_EndMap(inst, ierr);
    ASSERT_EQ(ierr, 0) << ::testing::PrintToString(print_.lines());
  }
  PslControl inst = control(1002);
};

constexpr Int kNheq = 4, kNrhs = 2;

// A symmetric positive definite host matrix (packed) and two load vectors, fixed.
std::vector<Real> hostMatrix() {
  std::vector<Real> k;
  for (Int c = 1; c <= kNheq; ++c)
    for (Int r = c; r <= kNheq; ++r) k.push_back(r == c ? 10.0 + Real(r) : 1.0 / Real(r + 2 * c));
  return k;
}
Real dense(const std::vector<Real>& k, Int r, Int c) { return k[std::size_t(packedIndex(kNheq, r, c) - 1)]; }

struct Case {
  const char* name;
  HostModel model;
  std::map<Int4, std::vector<std::pair<Int4, Real>>> T;  // host eq -> (host eq of target, weight)
  std::vector<Real> prescribed;                         // u per host eq (both load cases times 1, 0)
  Real outside = 0.0;                                   // value the host gives for equation 5
};

TEST_F(ElementConstraints, LoadsAndMatricesAgainstAnExplicitMap) {
  const std::vector<Real> K = hostMatrix();
  const std::vector<Real> f{1.0, -2.0, 3.0, 4.0, 0.5, 0.25, -1.0, 2.0};  // 4 x 2
  const Real v = 0.125, w = -0.75;
  const std::vector<Case> cases = {
      {"active only", twoElements({1, 1, 1, 1, 1}), {{1, {{1, 1}}}, {2, {{2, 1}}}, {3, {{3, 1}}}, {4, {{4, 1}}}}, {0, 0, 0, 0}},
      {"removed", twoElements({1, -1, 1, 1, 1}), {{1, {{1, 1}}}, {3, {{3, 1}}}, {4, {{4, 1}}}}, {0, 0, 0, 0}},
      {"prescribed", twoElements({1, -2, 1, 1, 1}), {{1, {{1, 1}}}, {3, {{3, 1}}}, {4, {{4, 1}}}}, {0, v, 0, 0}},
      {"masters 0.5 and 2", twoElements({1, 1, -3, 1, 1}, {{{3, 1.0}, {1, 0.5}, {4, 2.0}}}),
       {{1, {{1, 1}}}, {2, {{2, 1}}}, {3, {{1, 0.5}, {4, 2.0}}}, {4, {{4, 1}}}}, {0, 0, 0, 0}},
      {"prescribed master inside", twoElements({1, -2, -3, 1, 1}, {{{2, 1.0}}, {{3, 1.0}, {2, 1.5}, {4, 2.0}}}),
       {{1, {{1, 1}}}, {3, {{4, 2.0}}}, {4, {{4, 1}}}}, {0, v, 1.5 * v, 0}},
      {"prescribed master outside", twoElements({1, 1, -3, 1, -2}, {{{5, 1.0}}, {{3, 1.0}, {5, 1.5}, {1, 0.5}}}),
       {{1, {{1, 1}}}, {2, {{2, 1}}}, {3, {{1, 0.5}}}, {4, {{4, 1}}}}, {0, 0, 1.5 * w, 0}, w},
  };
  for (const Case& c : cases) {
    run(c.model);
    const Real outside = c.outside;
    qfxHost.QFXE58 = [outside](Int, Int kind, Int, Int* el, Int* pos, Int* index, Real* values,
                               Int& nvec, Int& status) {
      EXPECT_EQ(kind, -2);
      EXPECT_EQ(el[0], -1);
      EXPECT_EQ(index[pos[0] - 1], 5);
      values[0] = outside, values[1] = 0.0;
      nvec = kNrhs, status = 0;
    };
    const QfxDataContext& D = qfxState.context;
    // Element equations: the active targets in ascending new numbers.
    std::set<Int4> active;
    for (const auto& [l, to] : c.T)
      for (auto [q, wgt] : to) active.insert(qfxState.meqn[std::size_t(q - 1)]);
    const std::vector<Int4> expectedList(active.begin(), active.end());
    const Int nseq = Int(expectedList.size());
    auto position = [&](Int4 hostEq) {
      return Int(std::find(expectedList.begin(), expectedList.end(),
                           qfxState.meqn[std::size_t(hostEq - 1)]) - expectedList.begin());
    };
    // Tᵀ(f - K·u) and TᵀKT by hand from the map.
    std::vector<Real> u(8, 0.0), C(8, 0.0);
    for (Int l = 1; l <= kNheq; ++l) u[std::size_t(l - 1)] = c.prescribed[std::size_t(l - 1)];
    C[1] = v;  // prescribed value of host equation 2 in load case 1, 0 in load case 2
    std::vector<Real> expLoads(static_cast<std::size_t>(nseq * kNrhs), 0.0), expM(static_cast<std::size_t>(nseq * nseq), 0.0);
    for (Int j = 0; j < kNrhs; ++j)
      for (const auto& [l, to] : c.T)
        for (auto [q, wgt] : to) {
          Real r = f[std::size_t(j * kNheq + l - 1)];
          for (Int k = 1; k <= kNheq; ++k) r -= dense(K, l, k) * u[std::size_t(j * kNheq + k - 1)];
          expLoads[std::size_t(j * nseq + position(q))] += wgt * r;
        }
    for (const auto& [l, to] : c.T)
      for (auto [q, wl] : to)
        for (const auto& [k, tk] : c.T)
          for (auto [p, wk] : tk)
            expM[std::size_t(position(q) * nseq + position(p))] += wl * dense(K, l, k) * wk;
    // Through the step sizes and QFXSEB.
    Int4 list[1] = {1};
    Int esize = 0, lsize = 0, cmax = 0, lmax = 0, sep[2], hep[2];
    Int4 ierr = 0;
    QFXSEA(D, 1, esize, lsize, cmax, lmax, kNrhs, sep, hep, list, kSolverUnit, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    EXPECT_EQ(sep[1] - 1, nseq) << c.name;
    EXPECT_EQ(hep[1] - 1, kNheq) << c.name;
    std::vector<Int4> eqs(static_cast<std::size_t>(nseq)), hstatus(kNheq);
    std::vector<Real> hostLoads = f, loads(static_cast<std::size_t>(nseq * kNrhs), -99.0);
    QFXSEB(D, list[0], nseq, kNheq, kNrhs, eqs.data(), hstatus.data(), hostLoads.data(), K.data(),
           C.data(), loads.data(), kNheq, kSolverUnit, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    EXPECT_EQ(eqs, expectedList) << c.name;
    for (std::size_t i = 0; i < loads.size(); ++i) EXPECT_NEAR(loads[i], expLoads[i], 1e-14) << c.name << " " << i;
    // QFXFEB: TᵀKT.
    std::vector<Real> M(std::size_t(nseq * (nseq + 1) / 2), -99.0);
    QFXFEB(D, 1, nseq, kNheq, eqs.data(), hstatus.data(), K.data(), M.data(), kNheq, kSolverUnit, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    for (Int b = 1; b <= nseq; ++b)
      for (Int a = b; a <= nseq; ++a)
        EXPECT_NEAR(M[std::size_t(packedIndex(nseq, a, b) - 1)], expM[std::size_t((a - 1) * nseq + b - 1)], 1e-14)
            << c.name << " (" << a << ", " << b << ")";
  }
}

TEST_F(ElementConstraints, RefusalsOfTheLoadTransformation) {
  const std::vector<Real> K = hostMatrix();
  std::vector<Real> f(8, 1.0), C(8, 0.0), loads(8);
  std::vector<Int4> eqs(4), hstatus(4);
  Int4 ierr = 0;
  // A host that returns one vector too few for the prescribed master outside the element.
  run(twoElements({1, 1, -3, 1, -2}, {{{5, 1.0}}, {{3, 1.0}, {5, 1.5}, {1, 0.5}}}));
  qfxHost.QFXE58 = [](Int, Int, Int, Int*, Int*, Int*, Real* values, Int& nvec, Int& status) {
    values[0] = 1.0;
    nvec = kNrhs - 1, status = 0;
  };
  print_.fresh();
  QFXSEB(qfxState.context, -1, 3, kNheq, kNrhs, eqs.data(), hstatus.data(), f.data(), K.data(),
         C.data(), loads.data(), kNheq, kSolverUnit, ierr);
  EXPECT_EQ(ierr, -13);
  EXPECT_TRUE(contains(print_.fresh(), "Wrong number of constraint vectors.         1"));
  // A master that is itself constrained (the symbolic phase refuses it; here it is made so).
  run(twoElements({1, 1, -3, -3, 1}, {{{3, 1.0}, {2, 1.5}}, {{4, 1.0}, {1, 1.0}}}));
  qfxState.meqn[1] = -2;
  print_.fresh();
  QFXSEB(qfxState.context, -1, QFX_ELEMENT_EQUATION_COUNT(qfxState.context, 1), kNheq, kNrhs, eqs.data(), hstatus.data(), f.data(), K.data(),
         C.data(), loads.data(), kNheq, kSolverUnit, ierr);
  EXPECT_EQ(ierr, -11);
  const auto lines = print_.fresh();
  EXPECT_TRUE(contains(lines, "Error in Constraint equation         2"));
  EXPECT_TRUE(contains(lines, " nested linear dependencies not allowed."));
  // Prescribed equations in an element that the step sizes did not mark.
  run(twoElements({1, -2, 1, 1, 1}));
  QFXSEB(qfxState.context, 1, 3, kNheq, kNrhs, eqs.data(), hstatus.data(), f.data(), K.data(),
         C.data(), loads.data(), kNheq, kSolverUnit, ierr);
  EXPECT_EQ(ierr, -6);
  // A step list entry 0 at position 3.
  Int4 list[3] = {1, 2, 0};
  Int e = 0, l = 0, cm = 0, lm = 0, sep[4], hep[4];
  QFXSEA(qfxState.context, 3, e, l, cm, lm, kNrhs, sep, hep, list, kSolverUnit, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_EQ(list[0], -1);  // marked: a prescribed equation
}

TEST_F(ElementConstraints, AnElementNamingAHostNodeTwiceAddsItsEntries) {
  // Element 1 names host node 1 twice: its two equations appear twice in host order, the
  // matrix over them is the sum of both listings, and the loads add.
  HostModel m = twoElements({1, 1, 1, 1, 1});
  m.elements[0] = {1, 1};
  run(m);
  const Int nheq = 4;
  std::vector<Real> K;
  for (Int c = 1; c <= nheq; ++c)
    for (Int r = c; r <= nheq; ++r) K.push_back(Real(10 * r + c));
  std::vector<Int4> eqs(2), hstatus(4);
  std::vector<Real> M(3);
  Int4 ierr = 0;
  QFXFEB(qfxState.context, 1, 2, nheq, eqs.data(), hstatus.data(), K.data(), M.data(), nheq, 0, ierr);
  ASSERT_EQ(ierr, 0);
  // Host equations (1, 2, 1, 2) onto element equations of host 1 and 2: entry (a, b) sums
  // K(r, c) over the host pairs mapping onto it (both orders of a pair off the diagonal).
  const Int a1 = qfxState.meqn[0] < qfxState.meqn[1] ? 1 : 2;
  auto k = [&](Int r, Int c) { return K[std::size_t(packedIndex(nheq, r, c) - 1)]; };
  const Int h1[2] = {1, 3}, h2[2] = {2, 4};
  Real s11 = 0, s22 = 0, s21 = 0;
  for (Int i : h1)
    for (Int j : h1) s11 += k(i, j);
  for (Int i : h2)
    for (Int j : h2) s22 += k(i, j);
  for (Int i : h2)
    for (Int j : h1) s21 += k(i, j);
  EXPECT_EQ(M[0], a1 == 1 ? s11 : s22);
  EXPECT_EQ(M[1], s21);
  EXPECT_EQ(M[2], a1 == 1 ? s22 : s11);
}

}  // namespace
}  // namespace pelmox::testing
