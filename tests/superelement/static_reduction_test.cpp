// Static reduction of a superelement (REDM91 with KRED61/KRED62, RRED62, MRED62, MERS80, RRED80)
// against closed forms (a chain of springs and bars, whose condensed stiffness, mass and loads
// are those of one spring or bar) and a dense LAPACK Schur complement of random SPD matrices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "matrix/block_substitution.hpp"
#include "superelement/mass_reduction.hpp"
#include "superelement/prescribed_motion.hpp"
#include "reduction_step_support.hpp"
#include "superelement/static_condensation.hpp"
#include "superelement/static_reduction.hpp"

namespace pelmox::testing {
namespace {

class StaticReduction : public ReductionFixture {
 protected:
  // Superelement 2 (one subelement, level 1) with NIF internal and NRF retained freedoms.
  Int superelement(Int nif, Int nrf) {
    createElementType(1, 0, 0);
    createElementType(2, 7, 1, 1);
    setMparWord(2, mparWord::NIF, nif);
    setMparWord(2, mparWord::NRF, nrf);
    ni = nif;
    nr = nrf;
    return 2;
  }
  // Writes the I/R blocks of one kind at slots BASE+2, BASE+4, BASE+5 (BASE 105, 120, 130).
  void blocks(Int base, const std::vector<Real>& aii, const std::vector<Real>& air,
              const std::vector<Real>& arr) {
    const Int m = safe.MAXSUB();
    if (!aii.empty()) setSlot(2, base + 2, writeSupermatrix(4, starts(ni, m), {}, aii));
    if (!air.empty()) setSlot(2, base + 4, writeSupermatrix(5, starts(ni, m), starts(nr, m), air));
    if (!arr.empty()) setSlot(2, base + 5, writeSupermatrix(4, starts(nr, m), {}, arr));
  }
  void loads(Int ncase, const std::vector<Real>& ri, const std::vector<Real>& rr) {
    const Int m = safe.MAXSUB();
    setSlot(2, 112, writeSupermatrix(5, starts(ni, m), starts(ncase, m), ri));
    setSlot(2, 113, writeSupermatrix(5, starts(nr, m), starts(ncase, m), rr));
  }
  Int reduce(const std::vector<Int>& red, std::vector<Int>& redOut, std::vector<Int>& savOut) {
    redT = segment(red);
    savT = segment(std::vector<Int>(10, 0));
    Int iflag = 9;
    REDM91(2, redT.data(), savT.data(), iflag);
    redOut = segmentWords(redT);
    savOut = segmentWords(savT);
    return iflag;
  }
  Int ni = 0, nr = 0;
  std::vector<Int> redT, savT;
};

// Four springs k between five nodes of one freedom; nodes 1 and 5 retained.
struct FourSprings {
  static constexpr Real k = 1000.0;
  std::vector<Real> kii = {2 * k, -k, 0, -k, 2 * k, -k, 0, -k, 2 * k};
  std::vector<Real> kir = {-k, 0, 0, 0, 0, -k};
  std::vector<Real> krr = {k, 0, 0, k};
};

TEST_F(StaticReduction, SpringChainCondensesStiffnessAndLoads) {
  const FourSprings c;
  superelement(3, 2);
  blocks(105, c.kii, c.kir, c.krr);
  const std::vector<Real> ri = {1, 1, 1};
  loads(1, ri, {0, 0});
  std::vector<Int> red, sav;
  ASSERT_EQ(reduce({-1, 0, 0, -1, 0, 0, 0}, red, sav), 0);
  // Closed form: four springs in series are one spring k/4; the unit loads at the internal
  // nodes go half to each end: 3/2.
  EXPECT_LT(relDiff(readSupermatrix(mpcdWordOf(2, mpcdWord::IPMDIK)), {250, -250, -250, 250}), 1e-12);
  EXPECT_LT(relDiff(readSupermatrix(mpcdWordOf(2, mpcdWord::IPMDIP)), {1.5, 1.5}), 1e-12);
  EXPECT_EQ(red, (std::vector<Int>{1, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(sav[2], -1);
  EXPECT_EQ(sav[3], -1);
  const auto print = printLines();
  for (const std::string text : {"- STIFFNESS REDUCTION PERFORMED", "- LOAD REDUCTION PERFORMED"}) {
    bool found = false;
    for (const auto& l : print)
      if (l.find(text) != std::string::npos) {
        found = true;
        const auto at = l.find(text);
        EXPECT_EQ(l.substr(0, at), std::string(at, ' ')) << text;
        EXPECT_EQ(l.substr(at + 44, 2), " -") << "the mark 44 columns behind the text";
        EXPECT_EQ(at, l.find_first_not_of(' '));
      }
    EXPECT_TRUE(found) << text;
  }
  EXPECT_TRUE(anyContains(iwLines(), " REDUCTION PERFORMED     FOR IELT =       2   CPU TIME:"));
  // Recovery for retained displacements u_R: u_I = U⁻¹(U⁻ᵀR_I − H u_R) against dpotrf/dpotrs of
  // K_II u_I = R_I − K_IR u_R. U, H and U⁻ᵀR_I stay in slots 117 to 119.
  const std::vector<Real> uR = {0.5, -0.25};
  auto z = readSupermatrix(slotOf(2, 119));
  const auto h = readSupermatrix(slotOf(2, 118));
  for (int i = 0; i < 3; ++i) z[i] -= h[i] * uR[0] + h[i + 3] * uR[1];
  const Int x = writeSupermatrix(5, {1, 3, 4}, {1, 2}, z);
  Int e = 0;
  SUBS22(kMdi, slotOf(2, 117), kMdi, x, -1, e);
  ASSERT_EQ(e, 0);
  std::vector<Real> b = ri;
  for (int i = 0; i < 3; ++i) b[i] -= c.kir[i] * uR[0] + c.kir[i + 3] * uR[1];
  const auto w = denseTransformation(3, 1, c.kii, b);
  EXPECT_LT(relDiff(readSupermatrix(x), w), 1e-12);
}

TEST_F(StaticReduction, RandomSystemEqualsTheDenseSchurComplement) {
  safe.MAXSUB() = 20;
  const Int nif = 100, nrf = 50, nc = 3;
  superelement(nif, nrf);
  const auto kfull = spdMatrix(nif + nrf, 11), mfull = spdMatrix(nif + nrf, 12);
  auto part = [&](const std::vector<Real>& a, Int r0, Int c0, Int nrow, Int ncol) {
    std::vector<Real> p(static_cast<std::size_t>(nrow * ncol));
    for (Int j = 0; j < ncol; ++j)
      for (Int i = 0; i < nrow; ++i) p[i + nrow * j] = a[(r0 + i) + (nif + nrf) * (c0 + j)];
    return p;
  };
  const auto kii = part(kfull, 0, 0, nif, nif), kir = part(kfull, 0, nif, nif, nrf),
             krr = part(kfull, nif, nif, nrf, nrf);
  const auto mii = part(mfull, 0, 0, nif, nif), mir = part(mfull, 0, nif, nif, nrf),
             mrr = part(mfull, nif, nif, nrf, nrf);
  const auto ri = randomMatrix(nif, nc, 13), rr = randomMatrix(nrf, nc, 14);
  blocks(105, kii, kir, krr);
  blocks(120, mii, mir, mrr);
  blocks(130, mii, mir, mrr);  // a damping equal to the mass
  loads(nc, ri, rr);
  std::vector<Int> red, sav;
  ASSERT_EQ(reduce({-1, -1, -1, -1, 0, 0, 0}, red, sav), 0);
  const auto w = denseTransformation(nif, nrf, kii, kir);
  const auto kred = denseReduced(nif, nrf, w, std::vector<Real>(nif * nif, 0.0),
                                 std::vector<Real>(nif * nrf, 0.0), krr);
  std::vector<Real> kexp = krr;
  gemm("T", "N", nrf, nrf, nif, -1.0, kir, nif, w, nif, kexp);
  EXPECT_LT(relDiff(readSupermatrix(mpcdWordOf(2, mpcdWord::IPMDIK)), kexp), 1e-10);
  const auto mexp = denseReduced(nif, nrf, w, mii, mir, mrr);
  EXPECT_LT(relDiff(readSupermatrix(mpcdWordOf(2, mpcdWord::IPMDIM)), mexp), 1e-10);
  EXPECT_LT(relDiff(readSupermatrix(mpcdWordOf(2, mpcdWord::IPMDIC)), mexp), 1e-10)
      << "the damping reuses W of the mass reduction";
  std::vector<Real> rexp = rr;
  gemm("T", "N", nrf, nc, nif, -1.0, w, nif, ri, nif, rexp);
  EXPECT_LT(relDiff(readSupermatrix(mpcdWordOf(2, mpcdWord::IPMDIP)), rexp), 1e-10);
  EXPECT_GT(slotOf(2, 126), 0) << "W is kept for later reductions";
  (void)kred;
}

// A bar of four elements of length 1 (EA = 1000, ρA = 6): statically condensed onto its ends
// it is one bar of length 4, whose consistent mass is (ρAL/6)[[2,1],[1,2]] = [[8,4],[4,8]];
// lumped masses m at the three internal nodes give m·[[0.875,0.625],[0.625,0.875]] (the
// linear shape functions at x = 1/4, 1/2, 3/4).
TEST_F(StaticReduction, BarMassesReduceToTheMassesOfOneBar) {
  const FourSprings c;
  struct Case {
    const char* what;
    std::vector<Real> mii, mir, mrr;
    bool diagonalRR;
    std::vector<Real> expected;
  };
  const std::vector<Case> cases = {
      {"consistent", {4, 1, 0, 1, 4, 1, 0, 1, 4}, {1, 0, 0, 0, 0, 1}, {2, 0, 0, 2}, false,
       {8, 4, 4, 8}},
      {"lumped internal", {3, 0, 0, 0, 3, 0, 0, 0, 3}, {}, {0, 0}, true,
       {3 * 0.875, 3 * 0.625, 3 * 0.625, 3 * 0.875}},
      {"diagonal RR with coupling", {4, 1, 0, 1, 4, 1, 0, 1, 4}, {1, 0, 0, 0, 0, 1}, {2, 2}, true,
       {8, 4, 4, 8}},
  };
  for (const auto& k : cases) {
    TearDown();
    SetUp();
    superelement(3, 2);
    blocks(105, c.kii, c.kir, c.krr);
    blocks(120, k.mii, k.mir, k.diagonalRR ? std::vector<Real>{} : k.mrr);
    if (k.diagonalRR) setSlot(2, 125, writeSupermatrix(2, {1, 3}, {}, k.mrr));
    Int ierr[kFactorisationErrorWords] = {};
    KRED61(2, 0, 1e-12, ierr);
    ASSERT_EQ(ierr[0], 0) << k.what;
    Int e = 9;
    MRED62(2, 1, 1, e);
    ASSERT_EQ(e, 0) << k.what;
    EXPECT_LT(relDiff(readSupermatrix(mpcdWordOf(2, mpcdWord::IPMDIM)), k.expected), 1e-12)
        << k.what;
    if (k.diagonalRR) { EXPECT_GT(slotOf(2, 125), 0) << k.what << ": the diagonal input stays"; }
  }
}

TEST_F(StaticReduction, PrescribedDisplacementCorrectsTheLoads) {
  // Node 1 of the chain prescribed (set S), nodes 2-4 internal, node 5 retained: u_S = 1 puts
  // -K_SIᵀu_S = +k on node 2 and -K_SS u_S = -k on the specified freedom.
  const Real k = FourSprings::k;
  createElementType(1, 0, 0);
  createElementType(2, 7, 1, 1);
  setMparWord(2, mparWord::NIG, 5);
  setMparWord(2, mparWord::NSF, 1);
  setMparWord(2, mparWord::NIF, 3);
  setMparWord(2, mparWord::NRF, 1);
  setControlArray(2, 21, {1, 2, 3, 4, 5, 6});
  setControlArray(2, 22, {1, 2, 3, 4, 5, 6});
  setControlArray(2, 23, {1, 2, 3, 4, 5});
  setSlot(2, 105, writeSupermatrix(4, {1, 2}, {}, {k}));
  setSlot(2, 106, writeSupermatrix(5, {1, 2}, {1, 3, 4}, {-k, 0, 0}));
  setSlot(2, 108, writeSupermatrix(5, {1, 2}, {1, 2}, {0}));
  setSlot(2, 111, writeSupermatrix(5, {1, 2}, {1, 2}, {0}));
  setSlot(2, 112, writeSupermatrix(5, {1, 3, 4}, {1, 2}, {0, 0, 0}));
  setSlot(2, 113, writeSupermatrix(5, {1, 2}, {1, 2}, {0}));
  setSlot(2, 223, writeSupermatrix(5, {1, 3, 5, 6}, {1, 2}, {1, 0, 0, 0, 0}));
  Int ierr[kFactorisationErrorWords] = {};
  MERS80(2, ierr);
  ASSERT_EQ(ierr[0], 0);
  EXPECT_LT(relDiff(readSupermatrix(slotOf(2, 112)), {k, 0, 0}), 1e-14);
  EXPECT_LT(relDiff(readSupermatrix(slotOf(2, 111)), {-k}), 1e-14);
  EXPECT_LT(relDiff(readSupermatrix(slotOf(2, 104)), {1}), 1e-14) << "u_S in S order";
  EXPECT_EQ(slotOf(2, 228), 0);
  // No column width in WORK: refused, not an endless loop.
  safe.NWORK() = safe.MAXSUB() * safe.MAXSUB() + 5;
  MERS80(2, ierr);
  EXPECT_EQ(ierr[0], -1);
}

TEST_F(StaticReduction, FailingFactorisationIsReportedAndNothingIsMarked) {
  superelement(2, 1);
  blocks(105, {1, 1, 1, 1}, {0, 0}, {1});  // singular K_II
  std::vector<Int> red, sav;
  EXPECT_EQ(reduce({-1, 0, 0, 0, 0, 0, 0}, red, sav), -1);
  EXPECT_EQ(red[0], -1) << "segment not written back";
  EXPECT_EQ(sav[2], 0);
  EXPECT_TRUE(anyEquals(printLines(), "  *** Error in Stiffness Reduction.") ||
              anyContains(printLines(), " *** Error in Stiffness Reduction."));
  EXPECT_TRUE(anyContains(printLines(), "     Error in factorisation of Stiffness matrix."))
      << "the diagnosis names the failed matrix";
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM REDM91 ***"));
}

TEST_F(StaticReduction, NothingRequestedComesFromTheSaveFile) {
  for (bool solm : {false, true}) {
    TearDown();
    SetUp();
    if (solm) storeCommand("SOLM", {1});
    superelement(0, 1);
    std::vector<Int> red, sav;
    EXPECT_EQ(reduce({1, 1, 1, 1, 0, 1, 0}, red, sav), 1);
    const std::string line = "    ALL DATA TAKEN FROM SAVE-FILE, NO REDUCTION PERFORMED";
    EXPECT_EQ(anyEquals(iwLines(), line), !solm) << "SOLM " << solm;
    EXPECT_EQ(anyContains(printLines(), "ALL DATA TAKEN FROM SAVE-FILE"), !solm);
  }
}

TEST_F(StaticReduction, WithoutInternalFreedomsTheRetainedBlocksAreTheResult) {
  superelement(0, 2);
  blocks(105, {}, {}, {3, -1, -1, 3});
  setSlot(2, 113, writeSupermatrix(5, {1, 3}, {1, 2}, {2, 5}));
  std::vector<Int> red, sav;
  ASSERT_EQ(reduce({-1, 0, 0, -1, 0, 0, -2}, red, sav), 0);
  EXPECT_EQ(readSupermatrix(mpcdWordOf(2, mpcdWord::IPMDIK)), (std::vector<Real>{3, -1, -1, 3}));
  EXPECT_EQ(readSupermatrix(mpcdWordOf(2, mpcdWord::IPMDIP)), (std::vector<Real>{2, 5}));
  EXPECT_EQ(red[6], -2) << "only -1 requests the geometric stiffness";
}

TEST_F(StaticReduction, MultifrontPath) {
  const FourSprings c;
  storeCommand("ODIS", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  superelement(3, 2);
  blocks(105, c.kii, c.kir, c.krr);
  std::vector<Int> red, sav;
  // The column-block condensation completes the stiffness: four springs in series are one
  // spring k/4 (closed form). U in slot 117, slots 110 and 118 cleared.
  setMparWord(2, mparWord::NPKI, 2);
  ASSERT_EQ(reduce({-1, 0, 0, -1, 0, 0, 0}, red, sav), 0);
  EXPECT_LT(relDiff(readSupermatrix(mpcdWordOf(2, mpcdWord::IPMDIK)), {250, -250, -250, 250}), 1e-12);
  EXPECT_GT(slotOf(2, 117), 0);
  EXPECT_EQ(slotOf(2, 110), 0);
  EXPECT_EQ(slotOf(2, 118), 0);
  EXPECT_EQ(red[3], 1);
  // Loads requested after the stiffness was done: no step of this call reduces them.
  ASSERT_EQ(reduce({1, 0, 0, -1, 0, 0, 0}, red, sav), -1);
  EXPECT_EQ(red[3], -1);
}

TEST_F(StaticReduction, SolbSetsTheWorkAreaCapOnce) {
  storeCommand("SOLB", {0, 0, 0, 0, 0, 0, 0, 0, 0, 7.6});
  superelement(0, 1);
  std::vector<Int> red, sav;
  reduce({1, 1, 1, 1, 0, 1, 0}, red, sav);
  EXPECT_EQ(safe.reductionWord(), 8);
  safe.reductionWord() = 3;
  reduce({1, 1, 1, 1, 0, 1, 0}, red, sav);
  EXPECT_EQ(safe.reductionWord(), 3) << "a cap already set is kept";
}

}  // namespace
}  // namespace pelmox::testing
