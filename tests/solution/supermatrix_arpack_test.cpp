// EIGA25 on supermatrix pencils (B the mass, C the stiffness) against dsygvd of the same pencil:
// the 2 x 2 pencil, the chain tridiag(-1, 2, -1) of order 200 in partitions of 30 with a
// diagonal mass given as a symmetric matrix and as a diagonal one, a diagonal C, and the order
// 7 (fewer equations than the default 8 Lanczos vectors); the vectors are checked B-normalised.
// Refusals: NEV not below the order, the shift word, B and C partitioned differently.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "eigen_test_support.hpp"
#include "solution/eigen/eigen_parameters.hpp"
#include "solution/eigen/supermatrix_arpack.hpp"

namespace pelmox {
namespace {

using testing::kMaArray;
using testing::kMdiArray;

class SupermatrixArpack : public testing::EigenSupermatrixFixture {
 protected:
  EigenParameters p;
  void prepare(Int ipb, Int ipc, Int nev) {
    p = EigenParameters{};
    p.jpar(2) = p.jpar(4) = p.jpar(7) = p.jpar(11) = p.jpar(21) = kMdiArray;
    p.jpar(9) = p.jpar(13) = p.jpar(22) = kMaArray;
    p.jpar(3) = ipb;
    p.jpar(5) = ipc;
    p.jpar(6) = 1;
    p.jpar(10) = 3;
    p.jpar(14) = 4;
    p.jpar(23) = 2;
    p.jpar(24) = nev;
    p.jpar(30) = 12;
    p.cnst(1) = 2.220446049250313e-16;
    p.cnst(2) = 2.2250738585072014e-308;
    p.cnst(5) = 50.0 * p.cnst(1);
  }
  Int run() {
    Int rec[21] = {};
    EIGA25(p.JPAR.data(), p.CONST.data(), rec);
    return rec[0];
  }
};

// Eigenvalues of K x = lambda M x by dsygvd (dense, column-major).
std::vector<Real> dsygvdValues(Int n, std::vector<Real> k, std::vector<Real> m) {
  int nn = int(n), itype = 1, info = 0, lwork = int(1 + 6 * n + 2 * n * n), liwork = int(3 + 5 * n);
  std::vector<Real> w(static_cast<std::size_t>(n)), work(static_cast<std::size_t>(lwork));
  std::vector<int> iwork(static_cast<std::size_t>(liwork));
  dsygvd_(&itype, "N", "U", &nn, k.data(), &nn, m.data(), &nn, w.data(), work.data(), &lwork,
          iwork.data(), &liwork, &info, 1, 1);
  EXPECT_EQ(info, 0);
  return w;
}

TEST_F(SupermatrixArpack, PencilsAgainstDsygvd) {
  struct Case {
    const char* name;
    Int n, sub, nev;
    int kForm;  // 0 the chain, 1 the 2 x 2 [[2,-1],[-1,1]], 2 a diagonal K = diag(1..n)
    bool diagonalMass;
  };
  const Case cases[] = {{"2 x 2", 2, 2, 1, 1, false},
                        {"chain 200, symmetric mass", 200, 30, 10, 0, false},
                        {"chain 200, diagonal mass", 200, 30, 10, 0, true},
                        {"order 7", 7, 3, 3, 0, false},
                        {"diagonal C", 40, 16, 5, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Int n = c.n;
    std::vector<Real> K(static_cast<std::size_t>(n * n), 0.0), M = K, mdiag;
    for (Int i = 0; i < n; ++i) {
      const Real m = 1.0 + Real(i % 5) / 4.0;
      M[std::size_t(i + i * n)] = m;
      mdiag.push_back(m);
      if (c.kForm == 2) {
        K[std::size_t(i + i * n)] = Real(i + 1);
      } else {
        K[std::size_t(i + i * n)] = (c.kForm == 1 && i == 1) ? 1.0 : 2.0;
        if (i + 1 < n) K[std::size_t(i + 1 + i * n)] = K[std::size_t(i + (i + 1) * n)] = -1.0;
      }
    }
    const std::vector<Real> truth = dsygvdValues(n, K, M);
    const Int ipb = c.diagonalMass ? store(2, n, n, c.sub, mdiag) : store(4, n, n, c.sub, M);
    std::vector<Real> kdiag;
    for (Int i = 0; i < n; ++i) kdiag.push_back(K[std::size_t(i + i * n)]);
    const Int ipc = c.kForm == 2 ? store(2, n, n, c.sub, kdiag) : store(4, n, n, c.sub, K);
    prepare(ipb, ipc, c.nev);
    ASSERT_EQ(run(), 0);
    ASSERT_EQ(p.jpar(26), c.nev);
    EXPECT_EQ(p.jpar(31), n);
    const std::vector<Real> lambda = dense(p.jpar(12), c.nev, 1);
    const std::vector<Real> phi = dense(p.jpar(8), n, c.nev);
    for (Int j = 0; j < c.nev; ++j) {
      EXPECT_NEAR(lambda[std::size_t(j)] / truth[std::size_t(j)], 1.0, 1e-10) << j;
      // B-normalised: phi_j' M phi_l = delta_jl.
      for (Int l = 0; l < c.nev; ++l) {
        Real dot = 0.0;
        for (Int i = 0; i < n; ++i)
          dot += phi[std::size_t(i + j * n)] * mdiag[std::size_t(i)] * phi[std::size_t(i + l * n)];
        EXPECT_NEAR(dot, j == l ? 1.0 : 0.0, 1e-10) << j << " " << l;
      }
    }
  }
}

TEST_F(SupermatrixArpack, RefusalsBeforeAnythingIsSolved) {
  const Int n = 6;
  std::vector<Real> K(36, 0.0), M(36, 0.0);
  for (Int i = 0; i < n; ++i) K[std::size_t(i * 7)] = 2.0 + Real(i), M[std::size_t(i * 7)] = 1.0;
  struct Case {
    const char* name;
    Int nev, shift, sub;
    Int flag;
    const char* line;
  };
  const Case cases[] = {
      {"NEV equal to the order", 6, 0, 3, -5, "FEWER THAN THE ORDER CAN BE COMPUTED"},
      {"a shift", 2, 1, 3, -5, "A SHIFT OR SCALE IS NOT AVAILABLE"},
      {"partitions differ", 2, 0, 2, -2, " INCONSISTENCY AMONG INPUT ARGUMENTS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Int ipb = store(4, n, n, c.sub, M), ipc = store(4, n, n, 3, K);
    prepare(ipb, ipc, c.nev);
    p.jpar(32) = c.shift;
    EXPECT_EQ(run(), c.flag);
    EXPECT_EQ(p.jpar(8), 0);
    EXPECT_EQ(p.jpar(26), 0);
    bool said = false;
    for (const auto& l : iwLines()) said = said || l.find(c.line) != std::string::npos;
    EXPECT_TRUE(said);
  }
}

}  // namespace
}  // namespace pelmox
