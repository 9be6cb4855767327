// Static condensation (KRED61) against closed forms and a dense LAPACK solve, and the
// singularity diagnosis (RMSG60) of a factorisation that meets a rigid-body motion.
#include <gtest/gtest.h>

#include <vector>

#include "deps/blas_lapack.hpp"
#include "matrix/block_substitution.hpp"
#include "superelement/static_condensation.hpp"
#include "superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

class StaticCondensation : public ElementTypeFixture {
 protected:
  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.MAXSUB() = 2;
    safe.IPSW06() = 0;
    safe.NWORK() = 20000;  // a work area of some hundred submatrices, as a run sizes it
  }
  // Superelement 1 with the internal, coupling and retained blocks given densely.
  Int superelement(Int nif, Int nrf, const std::vector<Real>& kii, const std::vector<Real>& kir,
                   const std::vector<Real>& krr, const std::vector<Int>& rsI,
                   const std::vector<Int>& rsR) {
    createElementType(1, 0, 0);
    createElementType(2, 7, 1, 1);
    setMparWord(2, mparWord::NIF, nif);
    setMparWord(2, mparWord::NRF, nrf);
    setSlot(2, 107, writeSupermatrix(4, rsI, {}, kii));
    if (nrf > 0) {
      setSlot(2, 109, writeSupermatrix(5, rsI, rsR, kir));
      setSlot(2, 110, writeSupermatrix(4, rsR, {}, krr));
    }
    return 2;
  }
};

// Five springs of stiffness k between six nodes of one freedom each; nodes 1 and 6 retained.
struct SpringChain {
  static constexpr Real k = 3.0;
  std::vector<Real> kii = std::vector<Real>(16, 0.0), kir = std::vector<Real>(8, 0.0),
                    krr = {k, 0.0, 0.0, k};
  SpringChain() {
    for (int i = 0; i < 4; ++i) {
      kii[i + 4 * i] = 2 * k;
      if (i > 0) kii[i + 4 * (i - 1)] = kii[(i - 1) + 4 * i] = -k;
    }
    kir[0] = -k;          // node 2 - node 1
    kir[3 + 4 * 1] = -k;  // node 5 - node 6
  }
};

TEST_F(StaticCondensation, SpringChainReducesToOneSpringAndRecoversInternalFreedoms) {
  SpringChain chain;
  const Int se = superelement(4, 2, chain.kii, chain.kir, chain.krr, {1, 3, 5}, {1, 3});
  Int ierr[kFactorisationErrorWords] = {};
  KRED61(se, 0, 1e-12, ierr);
  ASSERT_EQ(ierr[0], 0);
  // Closed form: springs in series, k/5.
  const Real c = SpringChain::k / 5;
  EXPECT_LT(relDiff(readSupermatrix(mpcdWordOf(se, mpcdWord::IPMDIK)), {c, -c, -c, c}), 1e-12);
  for (Int s : {107, 109, 110}) EXPECT_EQ(slotOf(se, s), 0) << "no copies without a file";

  // u_I = U⁻¹(U⁻ᵀ R_I − Y u_R) against dpotrf/dpotrs of K_II u_I = R_I − K_IR u_R.
  const std::vector<Real> rI = {1.0, -2.0, 0.5, 3.0}, uR = {0.25, -1.5};
  // The substitutions with the stored factor (SUBS22), Y u_R subtracted in between.
  const Int u = slotOf(se, 117);
  const auto y = readSupermatrix(slotOf(se, 118));
  Int e = 0;
  const Int rhs = writeSupermatrix(5, {1, 3, 5}, {1, 2}, rI);
  SUBS22(kMdi, u, kMdi, rhs, 1, e);
  ASSERT_EQ(e, 0);
  auto z = readSupermatrix(rhs);
  for (int i = 0; i < 4; ++i) z[i] -= y[i] * uR[0] + y[i + 4] * uR[1];
  const Int lhs = writeSupermatrix(5, {1, 3, 5}, {1, 2}, z);
  SUBS22(kMdi, u, kMdi, lhs, -1, e);
  ASSERT_EQ(e, 0);
  const auto x = readSupermatrix(lhs);
  std::vector<Real> a = chain.kii, b(4);
  for (int i = 0; i < 4; ++i) b[i] = rI[i] - chain.kir[i] * uR[0] - chain.kir[i + 4] * uR[1];
  int n = 4, one = 1, info = 0;
  dpotrf_("U", &n, a.data(), &n, &info, 1);
  dpotrs_("U", &n, &one, a.data(), &n, b.data(), &n, &info, 1);
  ASSERT_EQ(info, 0);
  EXPECT_LT(relDiff(x, b), 1e-12);
}

TEST_F(StaticCondensation, CopiesKeepTheUnreducedPartitions) {
  SpringChain chain;
  const Int se = superelement(4, 2, chain.kii, chain.kir, chain.krr, {1, 3, 5}, {1, 3});
  Int ierr[kFactorisationErrorWords] = {};
  KRED61(se, 2, 1e-12, ierr);
  ASSERT_EQ(ierr[0], 0);
  EXPECT_EQ(readSupermatrix(slotOf(se, 107)), chain.kii);
  EXPECT_EQ(readSupermatrix(slotOf(se, 109)), chain.kir);
  EXPECT_EQ(readSupermatrix(slotOf(se, 110)), chain.krr);
}

TEST_F(StaticCondensation, RigidBodyMotionIsTracedToItsNode) {
  // K_II = [[1, 2], [2, 1]]: the second pivot is negative. Two internal output groups of one
  // freedom each (the second the last internal group) in input group 1, which subelement 1
  // connects as its node 1.
  const Int se = superelement(2, 0, {1, 2, 2, 1}, {}, {}, {1, 3}, {});
  setMparWord(se, mparWord::NIG, 1);
  setMparWord(se, mparWord::NOG, 2);
  setMparWord(se, mparWord::NOGI, 2);
  setControlArray(se, mplcdSlot::MSFOG, {1, 2, 3});
  setControlArray(se, mplcdSlot::MPIOGC, {1, 3});
  setControlArray(se, mplcdSlot::MIOGC, {1, 2});
  setControlArray(se, mplcdSlot::MSETN, {1});
  setControlArray(se, mplcdSlot::MPIGC, {1, 2});
  setControlArray(se, mplcdSlot::MIGC, {1});
  const Int before = mpcdWordOf(se, mpcdWord::IPMDIK);
  Int ierr[kFactorisationErrorWords] = {};
  KRED61(se, 0, 1e-12, ierr);
  EXPECT_EQ(ierr[0], -6004);
  EXPECT_EQ(ierr[1], 107);
  EXPECT_EQ(std::vector<Int>(ierr + 4, ierr + 7), (std::vector<Int>{1, -2, 0}));
  const auto lines = iwLines();
  for (const char* line :
       {"     Error in Stiffness matrix.", "     Matrix is not positive definite in",
        "     Submatrix no:     1 Degree of Freedom:       2",
        "     Internal degree of Freedom:       2", "     Output Group number:       2 Freedom:   1",
        "     Internal Node number:       1 Group:   2 Degree of Freedom:   2",
        "     Sub Element number:       1 Keldat Type:       1 Node:       1 is connected to this node.",
        "     The error may be due to Rigid body motion.", " *** ERROR RETURN FROM KRED61 ***"})
    EXPECT_TRUE(anyEquals(lines, line)) << line;
  EXPECT_EQ(mpcdWordOf(se, mpcdWord::IPMDIK), before) << "control data unchanged";
}

TEST_F(StaticCondensation, IllConditionedBlockTracesDependentFreedoms) {
  // K_II nearly singular ([[1, 1], [1, 1 + 1e-13]]): the condition estimate fails, its zero
  // vector involves both freedoms, each in a node of its own connected to subelement 1.
  const Int se = superelement(2, 0, {1, 1, 1, 1 + 1e-13}, {}, {}, {1, 3}, {});
  setMparWord(se, mparWord::NIG, 2);
  setMparWord(se, mparWord::NOG, 2);
  setMparWord(se, mparWord::NOGI, 2);
  setControlArray(se, mplcdSlot::MSFOG, {1, 2, 3});
  setControlArray(se, mplcdSlot::MPIOGC, {1, 2, 3});
  setControlArray(se, mplcdSlot::MIOGC, {1, 2});
  setControlArray(se, mplcdSlot::MSETN, {1});
  setControlArray(se, mplcdSlot::MPIGC, {1, 3});
  setControlArray(se, mplcdSlot::MIGC, {1, 2});
  Int ierr[kFactorisationErrorWords] = {};
  KRED61(se, 0, 1e-8, ierr);
  EXPECT_EQ(ierr[0], -6006);
  EXPECT_EQ(std::vector<Int>(ierr + 4, ierr + 9), (std::vector<Int>{1, -1, 2, -1, 0}));
  const auto lines = iwLines();
  EXPECT_TRUE(anyEquals(lines, "     Numeric conditioning problem in Submatrix no:     1"));
  EXPECT_TRUE(anyEquals(lines, "     Submatrix no:     1 Degree of Freedom:       2"));
  EXPECT_TRUE(anyEquals(lines, "     The error may be due to Linear dependecy between Two or Several"
                               " degrees of freedom."));
}

TEST_F(StaticCondensation, ArgumentsAreChecked) {
  createElementType(1, 0, 0);
  Int ierr[kFactorisationErrorWords] = {};
  KRED61(0, 0, 1e-12, ierr);
  EXPECT_EQ(ierr[0], -1);
  KRED61(1, 0, 1e-12, ierr);
  EXPECT_EQ(ierr[0], -1) << "NSE 0";
  EXPECT_TRUE(anyEquals(iwLines(), "     NSE =     0"));
}

}  // namespace
}  // namespace pelmox::testing
