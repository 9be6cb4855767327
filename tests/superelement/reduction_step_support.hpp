// Test support of the reduction-step tests: a fixture that adds to the element-type fixture
// what a run has before its processing phase (the matrix-data file table, an empty global
// command directory, a global ODIS card), writers of global commands and KCTR segments, and
// the dense references of a static condensation computed with LAPACK.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/condition_limit.hpp"
#include "control/command_tables.hpp"
#include "control/interim_registry.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "deps/blas_lapack.hpp"
#include "superelement/output_selection.hpp"
#include "superelement_test_support.hpp"

namespace pelmox::testing {

class ReductionFixture : public ElementTypeFixture {
 protected:
  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.MAXSUB() = 2;
    safe.IPSW06() = 0;
    safe.IPSW09() = 0;
    safe.NWORK() = 20000;
    safe.reductionWord() = 0;
    resetConditionLimit();
    resetInterimRegistry();
    resetOutputTypeList();
    std::vector<Int> mdfi(48, 0);
    for (Int w : {3, 7, 8, 9, 10, 17}) mdfi[static_cast<std::size_t>(w - 1)] = 1;
    mdfi[46 - 1] = 2;
    Int ip = IACD03(58, 48);
    NCDW01(58, ip, 48, mdfi.data());
    ip = IACD03(56, 3 * 70);
    ASSERT_EQ(ip, 1);
    CDAC01(56, ip, 3 * 70, 0);
    storeCommand("ODIS", std::vector<Real>(10, 0.0));
  }
  void TearDown() override {
    resetInterimRegistry();
    resetOutputTypeList();
    ElementTypeFixture::TearDown();
  }
  // Stores VALUES as the one instance of global command NAME (count first).
  void storeCommand(const std::string& name, const std::vector<Real>& values) {
    std::vector<Real> area = {Real(values.size())};
    area.insert(area.end(), values.begin(), values.end());
    Int file = 3;
    Int ip = IAMD03(file, static_cast<Int>(area.size()));
    const Int first = ip;
    MAWT02(file, ip, static_cast<Int>(area.size()), area.data());
    const Int slot = globalCommandSlot(name);
    ASSERT_GT(slot, 0) << name;
    const Int triple[3] = {file, first, static_cast<Int>(area.size())};
    ip = 1 + 3 * (slot - 1);
    NCDW01(56, ip, 3, triple);
    ASSERT_EQ(safe.IERR(), 0) << name;
  }
  // A KCTR segment of WORDS in array 60; returns its triple.
  static std::vector<Int> segment(const std::vector<Int>& words) {
    Int ip = IACD03(60, static_cast<Int>(words.size()));
    const Int first = ip;
    NCDW01(60, ip, static_cast<Int>(words.size()), words.data());
    return {60, first, static_cast<Int>(words.size())};
  }
  static std::vector<Int> segmentWords(const std::vector<Int>& triple) {
    std::vector<Int> w(static_cast<std::size_t>(triple[2]));
    Int ip = triple[1];
    NCDR01(60, ip, triple[2], w.data());
    return w;
  }
};

// Starts of partitions of at most MAXSUB rows over N rows.
inline std::vector<Int> starts(Int n, Int maxsub) {
  std::vector<Int> s;
  for (Int r = 1; r <= n; r += maxsub) s.push_back(r);
  s.push_back(n + 1);
  return s;
}

// Dense reference of a static condensation with LAPACK: W = K_II⁻¹K_IR (NI x NR).
inline std::vector<Real> denseTransformation(Int ni, Int nr, std::vector<Real> kii,
                                             std::vector<Real> kir) {
  int n = static_cast<int>(ni), m = static_cast<int>(nr), info = 0;
  dpotrf_("U", &n, kii.data(), &n, &info, 1);
  EXPECT_EQ(info, 0);
  dpotrs_("U", &n, &m, kii.data(), &n, kir.data(), &n, &info, 1);
  EXPECT_EQ(info, 0);
  return kir;
}
// C := C + ALPHA op(A) op(B), dense column-major (dgemm).
inline void gemm(const char* ta, const char* tb, Int m, Int n, Int k, Real alpha,
                 const std::vector<Real>& a, Int lda, const std::vector<Real>& b, Int ldb,
                 std::vector<Real>& c) {
  int M = int(m), N = int(n), K = int(k), LDA = int(lda), LDB = int(ldb), LDC = int(m);
  const Real one = 1.0;
  dgemm_(ta, tb, &M, &N, &K, &alpha, a.data(), &LDA, b.data(), &LDB, &one, c.data(), &LDC, 1, 1);
}
// The reduced mass-type matrix A_RR − WᵀA_IR − A_RIW + WᵀA_IIW.
inline std::vector<Real> denseReduced(Int ni, Int nr, const std::vector<Real>& w,
                                      const std::vector<Real>& aii, const std::vector<Real>& air,
                                      std::vector<Real> arr) {
  gemm("T", "N", nr, nr, ni, -1.0, w, ni, air, ni, arr);
  gemm("T", "N", nr, nr, ni, -1.0, air, ni, w, ni, arr);
  std::vector<Real> p(static_cast<std::size_t>(ni * nr), 0.0);
  gemm("N", "N", ni, nr, ni, 1.0, aii, ni, w, ni, p);
  gemm("T", "N", nr, nr, ni, 1.0, w, ni, p, ni, arr);
  return arr;
}

}  // namespace pelmox::testing
