// Component-mode synthesis of a superelement (REDG91 with IEIG62, MREG61, RREG61) on a fixed-
// interface chain: n = 6 springs k between 7 nodes, the 5 internal nodes of mass m, both end
// nodes retained. With the ends fixed the internal eigenvalues are (4k/m)·sin²(jπ/(2n))
// (closed form of the fixed-fixed chain). Couplings, modal loads and modal damping are checked
// against dense products of the same matrices: W = K_II⁻¹K_IR by LAPACK, then
// P = Φᵀ(A_IR − A_II·W), Φᵀ·R_I and Φᵀ·C_II·Φ with dgemm, Φ the modes the routine kept.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "reduction_step_support.hpp"
#include "solution/eigen/mode_selection.hpp"
#include "solution/supermatrix_eigen_solution.hpp"
#include "superelement/component_mode_synthesis.hpp"

namespace pelmox::testing {
namespace {

constexpr Int kSprings = 6, kInternal = kSprings - 1, kRetained = 2;
constexpr Real kK = 1000.0, kM = 2.0;

// The Householder case checks what IEIG62 hands to the eigen solution.
Int seenFactor = -1;
void recordingGSEI80(Int& IPK, Int& IPU, Int& IPM, Int IOPT, Int IACA, Int IPCA, Int NGF, Int& IPFI,
                     Int& IPOM, Int& NOM, Int* IERR) {
  seenFactor = IPU;
  GSEI80(IPK, IPU, IPM, IOPT, IACA, IPCA, NGF, IPFI, IPOM, NOM, IERR);
}

class ComponentModeSynthesis : public ReductionFixture {
 protected:
  Int arrayCount() const override { return 80; }
  void SetUp() override {
    ReductionFixture::SetUp();
    resetSynthesisMethod();
    synthesisEigenActions = {};
    synthesisEigenActions.GSEI80 = &GSEI80;
    synthesisEigenActions.EXEI80 = &EXEI80;
    for (Int w : {11, 12, 13, 14, 15, 16}) putWord(58, w, 1);
    seenFactor = -1;
  }
  void TearDown() override {
    synthesisEigenActions = {};
    resetSynthesisMethod();
    ReductionFixture::TearDown();
  }

  // The superelement (type 2 over one subelement) with NIF internal and NRF retained freedoms,
  // its eigen segment asking for METHOD (0 none) and its own EIGC (all eigenvalues) and RCMS
  // (NFR modes, 0 all) cards.
  void superelement(Int nif, Int nrf, Int method, Int nfr) {
    createElementType(1, 0, 0);
    createElementType(2, 7, 1, 1);
    setMparWord(2, mparWord::NIF, nif);
    setMparWord(2, mparWord::NRF, nrf);
    std::vector<Int> eig(5, 0);
    if (method > 0) eig[static_cast<std::size_t>(method - 1)] = -1;
    const auto e = segment(eig);
    std::vector<Int> kctr(33, 0);
    kctr[21] = e[0], kctr[22] = e[1], kctr[23] = e[2];
    setSlot(2, 60, segment(kctr)[1]);
    const Int dir = IACD03(73, 210);
    Int ip = dir;
    CDAC01(73, ip, 210, 0);
    setSlot(2, 73, dir);
    card(dir, 27, {0});
    card(dir, 9, {0, Real(nfr)});
  }
  static void card(Int dir, Int slot, const std::vector<Real>& values) {
    std::vector<Real> area = {Real(values.size())};
    area.insert(area.end(), values.begin(), values.end());
    Int file = 3;
    Int ip = IAMD03(file, static_cast<Int>(area.size()));
    const Int first = ip;
    MAWT02(file, ip, static_cast<Int>(area.size()), area.data());
    const Int triple[3] = {file, first, static_cast<Int>(area.size())};
    ip = dir + 3 * (slot - 1);
    NCDW01(73, ip, 3, triple);
  }

  // The chain's matrices in the slots a static reduction leaves: K_II (107), M_II (122), W
  // (126), R_I (115, two cases), C_II (132), C_IR (134) and, with MIR, M_IR (124).
  void chain(bool mir) {
    const Int n = kInternal, m = safe.MAXSUB();
    kii.assign(static_cast<std::size_t>(n * n), 0.0);
    mii.assign(static_cast<std::size_t>(n * n), 0.0);
    for (Int i = 0; i < n; ++i) {
      kii[static_cast<std::size_t>(i * n + i)] = 2 * kK;
      mii[static_cast<std::size_t>(i * n + i)] = kM;
      if (i + 1 < n) kii[static_cast<std::size_t>(i * n + i + 1)] = kii[static_cast<std::size_t>((i + 1) * n + i)] = -kK;
    }
    std::vector<Real> kir(static_cast<std::size_t>(n * kRetained), 0.0);
    kir[0] = -kK;
    kir[static_cast<std::size_t>(n + n - 1)] = -kK;
    w = denseTransformation(n, kRetained, kii, kir);
    // Small couplings, so that the whole chain's mass with M_RR = m·I stays positive definite.
    this->mir = std::vector<Real>(static_cast<std::size_t>(n * kRetained), 0.0);
    if (mir) {
      this->mir = randomMatrix(n, kRetained, 7);
      for (Real& v : this->mir) v *= 0.25;
    }
    ri = randomMatrix(n, 2, 11);
    cii = spdMatrix(n, 13);
    cir = randomMatrix(n, kRetained, 17);
    setSlot(2, 107, writeSupermatrix(4, starts(n, m), {}, kii));
    setSlot(2, 122, writeSupermatrix(4, starts(n, m), {}, mii));
    setSlot(2, 126, writeSupermatrix(5, starts(n, m), starts(kRetained, m), w));
    setSlot(2, 115, writeSupermatrix(5, starts(n, m), starts(2, m), ri));
    setSlot(2, 132, writeSupermatrix(4, starts(n, m), {}, cii));
    setSlot(2, 134, writeSupermatrix(5, starts(n, m), starts(kRetained, m), cir));
    if (mir) setSlot(2, 124, writeSupermatrix(5, starts(n, m), starts(kRetained, m), this->mir));
  }
  Int synthesise(std::vector<Int>& status, std::vector<Int>& saving) {
    const auto c = segment({-1, -1, -1, -1});
    const auto s = segment(std::vector<Int>(10, 0));
    Int iflag = 9;
    REDG91(2, c.data(), s.data(), iflag);
    status = segmentWords(c);
    saving = segmentWords(s);
    return iflag;
  }
  bool printed(const std::string& text) {
    for (const auto& l : printLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // Φᵀ·A·B (Φ NIF x KEPT, A NIF x NIF, B NIF x C) and Φᵀ·B.
  static std::vector<Real> projected(const std::vector<Real>& phi, Int kept, const std::vector<Real>& b, Int c) {
    std::vector<Real> out(static_cast<std::size_t>(kept * c), 0.0);
    gemm("T", "N", kept, c, kInternal, 1.0, phi, kInternal, b, kInternal, out);
    return out;
  }
  // A_IR − A_II·W.
  std::vector<Real> corrected(const std::vector<Real>& aii, std::vector<Real> air) const {
    gemm("N", "N", kInternal, kRetained, kInternal, -1.0, aii, kInternal, w, kInternal, air);
    return air;
  }
  std::vector<Real> kii, mii, w, mir, ri, cii, cir;
};

TEST_F(ComponentModeSynthesis, FixedInterfaceChainAgainstClosedFormAndDenseProducts) {
  struct Case {
    const char* name;
    Int nfr, kept;
  } cases[] = {{"three of five modes", 3, 3}, {"all modes", 0, kInternal}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    superelement(kInternal, kRetained, 4, c.nfr);
    chain(true);
    std::vector<Int> status, saving;
    ASSERT_EQ(synthesise(status, saving), 0);
    EXPECT_EQ(status, (std::vector<Int>{1, 1, 1, 1}));
    EXPECT_EQ(saving[6], -1);
    EXPECT_TRUE(printed("- COMPONENT MODE SYNTHESIS PERFORMED"));
    EXPECT_EQ(mparWordOf(2, 20), kInternal);
    EXPECT_EQ(mparWordOf(2, 21), c.kept);
    // The kept set lives apart from the full solution.
    EXPECT_NE(slotOf(2, 151), slotOf(2, 137));
    EXPECT_NE(slotOf(2, 152), slotOf(2, 136));
    EXPECT_EQ(slotOf(2, 153), 0);
    // Eigenvalues: the closed form of the fixed-fixed chain.
    std::vector<Real> lambda(static_cast<std::size_t>(c.kept)), wsub(64);
    Int e = 0;
    TRAM82(lambda.data(), kMdi, slotOf(2, 151), 1, 1, c.kept, 1, wsub, -1, e);
    ASSERT_GE(e, 0);
    for (Int j = 1; j <= c.kept; ++j) {
      const Real s = std::sin(j * std::numbers::pi / (2.0 * kSprings));
      EXPECT_NEAR(lambda[static_cast<std::size_t>(j - 1)] / (4 * kK / kM * s * s), 1.0, 1e-12) << j;
    }
    Int rows = 0, cols = 0;
    const auto phi = readSupermatrix(slotOf(2, 152), rows, cols);
    ASSERT_EQ(rows, kInternal);
    ASSERT_EQ(cols, c.kept);
    // Mass-normalised: ΦᵀMΦ = I.
    const auto mphi = product(mii, phi, int(kInternal), int(kInternal), int(c.kept));
    std::vector<Real> unit(static_cast<std::size_t>(c.kept * c.kept), 0.0);
    for (Int j = 0; j < c.kept; ++j) unit[static_cast<std::size_t>(j * c.kept + j)] = 1.0;
    EXPECT_LT(relDiff(projected(phi, c.kept, mphi, c.kept), unit), 1e-12);
    // Mass and damping couplings, modal loads and modal damping.
    EXPECT_LT(relDiff(readSupermatrix(mpcdWordOf(2, 10)),
                      projected(phi, c.kept, corrected(mii, mir), kRetained)),
              1e-12);
    EXPECT_LT(relDiff(readSupermatrix(mpcdWordOf(2, 11)),
                      projected(phi, c.kept, corrected(cii, cir), kRetained)),
              1e-12);
    EXPECT_LT(relDiff(readSupermatrix(slotOf(2, 154)), projected(phi, c.kept, ri, 2)), 1e-12);
    const auto cphi = product(cii, phi, int(kInternal), int(kInternal), int(c.kept));
    EXPECT_LT(relDiff(readSupermatrix(slotOf(2, 164)), projected(phi, c.kept, cphi, c.kept)), 1e-12);
  }
}

TEST_F(ComponentModeSynthesis, EdgeCasesOfTheStep) {
  struct Case {
    const char* name;
    Int nif, nrf, method;
    bool mir;
    Int iflag;
    std::vector<Int> status;
    bool line;
  } cases[] = {
      {"no retained freedoms: nothing at all", kInternal, 0, 4, true, 9, {-1, -1, -1, -1}, false},
      {"no internal freedoms: the lines, nothing solved", 0, kRetained, 4, true, 0, {-1, -1, -1, -1}, true},
      {"no I-R mass block: no mass coupling", kInternal, kRetained, 4, false, 0, {1, 1, 1, 1}, true},
      {"no eigen method requested", kInternal, kRetained, 0, true, -2, {-1, -1, -1, -1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    superelement(c.nif, c.nrf, c.method, 0);
    chain(c.mir);
    std::vector<Int> status, saving;
    EXPECT_EQ(synthesise(status, saving), c.iflag);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(printed("- COMPONENT MODE SYNTHESIS PERFORMED"), c.line);
    if (!c.mir) {
      EXPECT_EQ(mpcdWordOf(2, 10), 0);
      EXPECT_GT(mpcdWordOf(2, 11), 0);
    }
    if (c.nif == 0 || c.nrf == 0) {
      EXPECT_EQ(slotOf(2, 137), 0);
    }
  }
}

// Eigenvalues of the pencil (K, M) of order N by LAPACK dsygv, ascending.
std::vector<Real> pencilEigenvalues(std::vector<Real> k, std::vector<Real> m, Int n) {
  const int itype = 1, order = int(n);
  int lwork = 64 * order, info = 0;
  std::vector<Real> w(static_cast<std::size_t>(n)), work(static_cast<std::size_t>(lwork));
  dsygv_(&itype, "N", "U", &order, k.data(), &order, m.data(), &order, w.data(), work.data(), &lwork,
         &info, 1, 1);
  EXPECT_EQ(info, 0);
  return w;
}

// With every fixed-interface mode kept the synthesis is exact: the retained freedoms with the
// modes as coordinates, K = diag(K_RR − K_RI·W, Λ) and M = [M̂_RR, Pᵀ; P, I] (M̂_RR the
// statically reduced mass, P and Λ as the routine gave them), have the eigenvalues of the whole
// free chain of seven nodes (dense dsygv of both pencils).
TEST_F(ComponentModeSynthesis, CompleteModalBasisReproducesTheWholeChain) {
  superelement(kInternal, kRetained, 4, 0);
  chain(true);
  std::vector<Int> status, saving;
  ASSERT_EQ(synthesise(status, saving), 0);
  const Int ni = kInternal, nr = kRetained, nt = ni + nr;
  std::vector<Real> mrr = {kM, 0, 0, kM}, krr = {kK, 0, 0, kK};
  // The whole chain: internal freedoms first, then the two ends.
  std::vector<Real> kf(static_cast<std::size_t>(nt * nt), 0.0), mf = kf;
  auto at = [&](std::vector<Real>& a, Int i, Int j) -> Real& { return a[static_cast<std::size_t>(i + nt * j)]; };
  for (Int i = 0; i < ni; ++i)
    for (Int j = 0; j < ni; ++j) {
      at(kf, i, j) = kii[static_cast<std::size_t>(i + ni * j)];
      at(mf, i, j) = mii[static_cast<std::size_t>(i + ni * j)];
    }
  at(kf, 0, ni) = at(kf, ni, 0) = -kK;
  at(kf, ni - 1, ni + 1) = at(kf, ni + 1, ni - 1) = -kK;
  for (Int i = 0; i < ni; ++i)
    for (Int j = 0; j < nr; ++j) at(mf, i, ni + j) = at(mf, ni + j, i) = mir[static_cast<std::size_t>(i + ni * j)];
  for (Int j = 0; j < nr; ++j) {
    at(kf, ni + j, ni + j) = krr[static_cast<std::size_t>(j * nr + j)];
    at(mf, ni + j, ni + j) = mrr[static_cast<std::size_t>(j * nr + j)];
  }
  const auto whole = pencilEigenvalues(kf, mf, nt);
  // The synthesised system: the ends first, then the modes.
  std::vector<Real> kirv(static_cast<std::size_t>(ni * nr), 0.0);
  kirv[0] = -kK;
  kirv[static_cast<std::size_t>(ni + ni - 1)] = -kK;
  std::vector<Real> kred = krr;
  gemm("T", "N", nr, nr, ni, -1.0, kirv, ni, w, ni, kred);
  const auto mred = denseReduced(ni, nr, w, mii, mir, mrr);
  const auto p = readSupermatrix(mpcdWordOf(2, 10));
  std::vector<Real> lambda(static_cast<std::size_t>(ni)), wsub(64);
  Int e = 0;
  TRAM82(lambda.data(), kMdi, slotOf(2, 151), 1, 1, ni, 1, wsub, -1, e);
  std::vector<Real> kc(static_cast<std::size_t>(nt * nt), 0.0), mc = kc;
  for (Int i = 0; i < nr; ++i)
    for (Int j = 0; j < nr; ++j) {
      at(kc, i, j) = kred[static_cast<std::size_t>(i + nr * j)];
      at(mc, i, j) = mred[static_cast<std::size_t>(i + nr * j)];
    }
  for (Int q = 0; q < ni; ++q) {
    at(kc, nr + q, nr + q) = lambda[static_cast<std::size_t>(q)];
    at(mc, nr + q, nr + q) = 1.0;
    for (Int j = 0; j < nr; ++j) at(mc, nr + q, j) = at(mc, j, nr + q) = p[static_cast<std::size_t>(q + ni * j)];
  }
  const auto synthesised = pencilEigenvalues(kc, mc, nt);
  for (Int j = 0; j < nt; ++j)
    EXPECT_NEAR(synthesised[static_cast<std::size_t>(j)], whole[static_cast<std::size_t>(j)], 1e-9 * whole.back()) << j;
}

// The rows of the mode shapes that the fixed-interface table is asked to print.
Int printedShapeRows = -1;
void recordingWEIG80(Int, Int, Int IP41VE, Int& IERR) {
  IERR = 0;
  Int rows = 0, cols = 0;
  if (IP41VE > 0) readSupermatrix(IP41VE, rows, cols);
  printedShapeRows = rows;
}

// A superelement that inherits two generalised freedoms (modal stiffness g, unit mass, coupled
// with the internal freedoms by M_GI) solves the pencil ([diag g, 0; 0, K_II], [I, M_GI;
// M_IG, M_II]): its eigenvalues against dense dsygv of that pencil. With the print option of
// the eigen command set, the table prints the mode shapes of the internal freedoms only.
TEST_F(ComponentModeSynthesis, InheritedGeneralisedFreedomsJoinTheEigenproblem) {
  superelement(kInternal, kRetained, 4, 0);
  chain(true);
  card(slotOf(2, 73), 27, {0, 0, 0, 0, 0, 0, 0, 0, 1});
  constexpr Int ngf = 2, nt = ngf + kInternal;
  const Int m = safe.MAXSUB();
  setMparWord(2, 22, ngf);
  const std::vector<Real> g = {50.0, 900.0};
  std::vector<Real> mgi = randomMatrix(ngf, kInternal, 23);
  for (Real& v : mgi) v *= 0.2;
  setSlot(2, 155, writeSupermatrix(2, starts(ngf, m), {}, g));
  setSlot(2, 157, writeSupermatrix(5, starts(ngf, m), starts(kInternal, m), mgi));
  synthesisEigenActions.WEIG80 = &recordingWEIG80;
  printedShapeRows = -1;
  std::vector<Int> status, saving;
  ASSERT_EQ(synthesise(status, saving), 0);
  EXPECT_EQ(printedShapeRows, kInternal);
  std::vector<Real> kf(static_cast<std::size_t>(nt * nt), 0.0), mf = kf;
  auto at = [&](std::vector<Real>& a, Int i, Int j) -> Real& { return a[static_cast<std::size_t>(i + nt * j)]; };
  for (Int i = 0; i < ngf; ++i) {
    at(kf, i, i) = g[static_cast<std::size_t>(i)];
    at(mf, i, i) = 1.0;
    for (Int j = 0; j < kInternal; ++j) at(mf, i, ngf + j) = at(mf, ngf + j, i) = mgi[static_cast<std::size_t>(i + ngf * j)];
  }
  for (Int i = 0; i < kInternal; ++i)
    for (Int j = 0; j < kInternal; ++j) {
      at(kf, ngf + i, ngf + j) = kii[static_cast<std::size_t>(i + kInternal * j)];
      at(mf, ngf + i, ngf + j) = mii[static_cast<std::size_t>(i + kInternal * j)];
    }
  const auto want = pencilEigenvalues(kf, mf, nt);
  Int rows = 0, cols = 0;
  const auto got = readSupermatrix(slotOf(2, 151), rows, cols);
  ASSERT_EQ(rows, nt);
  for (Int j = 0; j < nt; ++j)
    EXPECT_NEAR(got[static_cast<std::size_t>(j)], want[static_cast<std::size_t>(j)], 1e-9 * want.back()) << j;
}

// With the Householder method no factor goes to the eigen solution, though U is in slot 117.
TEST_F(ComponentModeSynthesis, HouseholderGetsNoFactor) {
  superelement(kInternal, kRetained, 1, 0);
  chain(true);
  setSlot(2, 117, slotOf(2, 107));
  card(slotOf(2, 73), 7, {0});
  synthesisEigenActions.GSEI80 = &recordingGSEI80;
  std::vector<Int> status, saving;
  EXPECT_EQ(synthesise(status, saving), 0);
  EXPECT_EQ(seenFactor, 0);
  EXPECT_EQ(mparWordOf(2, 21), kInternal);
}

}  // namespace
}  // namespace pelmox::testing
