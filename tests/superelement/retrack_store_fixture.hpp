// The fixtures of the retracking store: a dense LAPACK solve to check against, the store's
// switches set for a test, block factors and forward-reduced loads as a reduction leaves them,
// and a first-level structure of three line elements with one static solution.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "control/element_control_data.hpp"
#include "datahandling/control_data.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/block_cholesky.hpp"
#include "matrix/block_substitution.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox::testing {

namespace ra = retrackArray;

// X = A^-1 B by dpotrf and dpotrs (what dposv does), A N x N, B N x M.
inline std::vector<Real> denseSolve(std::vector<Real> a, std::vector<Real> b, int n, int m) {
  int info = 0;
  dpotrf_("U", &n, a.data(), &n, &info, 1);
  EXPECT_EQ(info, 0);
  dpotrs_("U", &n, &m, a.data(), &n, b.data(), &n, &info, 1);
  EXPECT_EQ(info, 0);
  return b;
}
class RetrackStore : public ElementTypeFixture {
 protected:
  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.MAXSUB() = 4;
    safe.IPSW05() = 0;
    safe.IPSW07() = 0;
    safe.NMACD() = 16;
    safe.NMPMAR() = 8;
    safe.NMARS() = 0;
    retrackRepeatSwitch() = 0;
  }
  void TearDown() override {
    retrackRepeatSwitch() = 0;
    safe.NMARS() = 0;
    ElementTypeFixture::TearDown();
  }

  // The block Cholesky factor of the dense SPD matrix K (rows RS) as slot 117 would hold it.
  Int factor(const std::vector<Real>& k, const std::vector<Int>& rs) {
    const Int u = writeSupermatrix(4, rs, {}, k);
    Int e[21] = {};
    CHOL22(kMdi, u, 1e-12, e);
    EXPECT_EQ(e[0], 0) << "CHOL22";
    return u;
  }
  // U^-T B for the factor U, B dense with rows RS and columns CS.
  Int forwardReduced(Int u, const std::vector<Int>& rs, const std::vector<Int>& cs,
                     const std::vector<Real>& b) {
    const Int p = writeSupermatrix(5, rs, cs, b);
    Int f = 0;
    SUBS22(kMdi, u, kMdi, p, 1, f);
    EXPECT_EQ(f, 0) << "SUBS22";
    return p;
  }
};

// Partitions of ten internal freedoms at MAXSUB 4, of four retained ones, of three load cases
// and of two result columns.
inline const std::vector<Int> kInternal = {1, 5, 9, 11}, kRetained = {1, 5}, kLoads = {1, 3, 4},
                       kResults = {1, 3};
// L*: three load cases combined into two result cases, one factor -0.5.
inline const std::vector<Real> kLstar = {1.0, -0.5, 0.0, 0.25, 0.0, 2.0};

// A first-level structure (element 2) of three line elements of type 1, each with two freedoms
// of a chain of four internal freedoms: element k joins freedoms k and k+1.
class RetrackStoreChain : public RetrackStore {
 protected:
  void SetUp() override {
    RetrackStore::SetUp();
    createElementType(1, 0, 0);
    setSlot(1, 1, 15);
    setMpcdWord(1, mpcdWord::IPMDIK, writeSupermatrix(4, {1, 3}, {}, spdMatrix(2, 11)));
    createElementType(2, 80, 1, 3);
    setControlArray(2, mplcdSlot::MSETN, {1, 1, 1});
    setControlArray(2, mplcdSlot::MPOGC, {1, 3, 5, 7});
    setControlArray(2, mplcdSlot::MOGC, {1, 2, 2, 3, 3, 4});
    setControlArray(2, mplcdSlot::MSFOG, {1, 2, 3, 4, 5});
    prepareClasses(2, 0, 4, 0, 0, 1, 0, {1}, {1, 5});
    setMparWord(2, mparWord::ILTG, 2);
    kii = spdMatrix(4, 12);
    pi = randomMatrix(4, 3, 13);
    const Int u = factor(kii, {1, 5});
    setSlot(2, 117, u);
    setSlot(2, 119, forwardReduced(u, {1, 5}, kLoads, pi));
    ipl = writeSupermatrix(5, kLoads, kResults, kLstar);
  }
  std::vector<Int> marsColumn() {
    const Int e = findMarsEntry(2, ipl);
    EXPECT_GT(e, 0);
    const Int ipmar = getWord(ra::MPMARS, safe.NMPMAR() * (e - 1) + 3);
    return {getWord(ra::MARS, ipmar), getWord(ra::MARS, ipmar + 1)};
  }
  std::vector<Int> words(Int ia, Int from, Int n) {
    std::vector<Int> w(static_cast<std::size_t>(n));
    for (Int k = 0; k < n; ++k) w[k] = getWord(ia, from + k);
    return w;
  }
  Int marsColumnPosition() {
    return getWord(ra::MPMARS, safe.NMPMAR() * (findMarsEntry(2, ipl) - 1) + 3);
  }
  // The three records of the run of elements from word FIRST of array 40: element k joins
  // freedoms k and k+1 of the chain, so its displacements are those of the structure's RI.
  void expectRunRecords(Int first, const std::vector<Real>& ri) {
    for (Int k = 0; k < 3; ++k) {
      const auto rec = words(retrackArray::MACD, first + 16 * k, 16);
      EXPECT_EQ(rec[0], 1) << "element " << k + 1;
      ASSERT_GT(rec[4], 0) << "element " << k + 1;
      const auto v = readSupermatrix(rec[4]);
      const std::vector<Real> want = {ri[k], ri[k + 1], ri[4 + k], ri[4 + k + 1]};
      EXPECT_LT(relDiff(v, want), 1e-15) << "element " << k + 1;
    }
  }
  std::vector<Real> kii, pi;
  Int ipl = 0;
};

}  // namespace pelmox::testing
