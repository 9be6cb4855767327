// StaticCorrection: SCOR91 on the two-mass truss chain (k = 100 N/m per spring, 1 kg masses,
// the end mass loaded by 1 N) at 1.5 Hz with one mode of two and C = 0.5 M + 0.002 K. The
// response of the one mode, x1 = φ φᵀF / (λ − ω² + iωc), is the closed form of the modal
// superposition; the corrections are checked against the same closed forms:
// - static back substitution: the dynamic part x1 − φ φᵀF/λ plus K⁻¹F;
// - mode acceleration: K⁻¹(F + ω² x1), i.e. K⁻¹(F L* − M a) with a = −ω² x1.
// Complex columns are stored as (real, imaginary); the load transformation L* = [1 0] puts the
// load into the real column. Also the steps that do nothing, the kept factor, and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <string_view>
#include <vector>

#include "control/command_tables.hpp"
#include "datahandling/control_data.hpp"
#include "loads/loads_fixture.hpp"
#include "matrix/block_cholesky.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "solution/static_correction.hpp"
#include "superelement/static_condensation.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

using Complex = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

// The closed forms of the chain: K = [[200, −100], [−100, 100]], M = I, F = (0, 1).
struct Chain {
  double omega = 2.0 * kPi * 1.5;
  double lambda = 100.0 * (3.0 - std::sqrt(5.0)) / 2.0;  // the lower eigenvalue
  double phi[2];
  Complex x1[2];         // the one-mode response
  double kInvF[2] = {0.01, 0.02};  // K⁻¹F by hand: K⁻¹ = [[0.01, 0.01], [0.01, 0.02]]
  Chain() {
    // (K − λ)φ = 0: φ ∝ (100, 200 − λ), normalised to φᵀφ = 1.
    const double a = 100.0, b = 200.0 - lambda, n = std::sqrt(a * a + b * b);
    phi[0] = a / n;
    phi[1] = b / n;
    const Complex q = phi[1] / Complex(lambda - omega * omega, omega * (0.5 + 0.002 * lambda));
    for (int i = 0; i < 2; ++i) x1[i] = phi[i] * q;
  }
  Complex backSubstitution(int i) const { return x1[i] - phi[i] * phi[1] / lambda + kInvF[i]; }
  Complex modeAcceleration(int i) const {
    const Complex h0 = omega * omega * x1[0], h1 = 1.0 + omega * omega * x1[1];
    return i == 0 ? 0.01 * (h0 + h1) : 0.01 * h0 + 0.02 * h1;
  }
};

class StaticCorrection : public LoadsTest {
 protected:
  void SetUp() override {
    LoadsTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(readCommands("Z\n"), 0);
    makeSuperelement({1, 1}, 1);
    reserve(72, 40);
    reserve(58, 17);
    if (ICDR00(58, 17) < 1) set(58, 17, 1);
  }
  static void reserve(Int ia, Int n) {
    const Int used = IACD03(ia, 0) - 1;
    if (used < n) IACD03(ia, n - used);
  }
  // Stores VALUES as the global command NAME.
  static void command(std::string_view name, std::vector<Real> values) {
    values.insert(values.begin(), static_cast<Real>(values.size()));
    const Int n = static_cast<Int>(values.size());
    Int file = 1;
    const Int at = IAMD03(file, n);
    Int ip = at;
    MAWT02(1, ip, n, values.data());
    const Int words[3] = {1, at, n};
    ip = 1 + 3 * (globalCommandSlot(name) - 1);
    NCDW01(56, ip, 3, words);
  }
  // The chain's matrices in their MPLCD words: stiffness (146 and 107), loads, L* of ICALTY,
  // the response in 142 (DYNAMIC, 2 x 2 by columns), the mass and accelerations.
  void chain(Int ICALTY, const std::vector<Real>& dynamic, const std::vector<Real>& K = {200, -100, -100, 100}) {
    stiffness = writeSupermatrix(4, {1, 3}, {}, K);
    setSlot(146, stiffness);
    setSlot(107, stiffness);
    setSlot(145, writeSupermatrix(5, {1, 3}, {1, 2}, {0, 1}));
    lstar = writeSupermatrix(5, {1, 2}, {1, 3}, {1, 0});
    set(72, ICALTY + 2, 20);
    set(72, 21, lstar);
    setSlot(142, writeSupermatrix(5, {1, 3}, {1, 3}, dynamic));
    setSlot(150, writeSupermatrix(4, {1, 3}, {}, {1, 0, 0, 1}));
    const double w2 = c.omega * c.omega;
    setSlot(144, writeSupermatrix(5, {1, 3}, {1, 3},
                                  {-w2 * c.x1[0].real(), -w2 * c.x1[1].real(), -w2 * c.x1[0].imag(),
                                   -w2 * c.x1[1].imag()}));
  }
  std::vector<Real> oneMode() const {
    return {c.x1[0].real(), c.x1[1].real(), c.x1[0].imag(), c.x1[1].imag()};
  }
  std::vector<Real> dynamicPart() const {
    std::vector<Real> d = oneMode();
    for (int i = 0; i < 2; ++i) d[static_cast<std::size_t>(i)] -= c.phi[i] * c.phi[1] / c.lambda;
    return d;
  }
  static std::string text(Real v) {
    char s[32];
    std::snprintf(s, sizeof s, "%.5E", v);
    return s;
  }
  Chain c;
  Int stiffness = 0, lstar = 0;
};

TEST_F(StaticCorrection, BackSubstitutionAndModeAccelerationGiveTheClosedForms) {
  struct Case {
    const char* name;
    Int ICALTY, SCORR;
    const char* line;                 // the status line of the correction
    std::vector<std::string> printed;  // the five digits: node 2, node 3, real then imaginary
  };
  const Case cases[] = {
      {"back substitution, modal harmonic", 1, 1, "- STATIC BACK SUBSTITUTION PERFORMED -",
       {"-1.04407E-02", "-1.30737E-02", "-9.36959E-04", "-1.51603E-03"}},
      {"mode acceleration, modal harmonic", 1, 2, "- SOLUTION FOR MODE ACCELERATION PERFORMED -",
       {"-1.03074E-02", "-1.28581E-02", "-2.17890E-03", "-3.52554E-03"}},
      {"mode acceleration, modal time domain", 3, 2, "- SOLUTION FOR MODE ACCELERATION PERFORMED -",
       {"-1.03074E-02", "-1.28581E-02", "-2.17890E-03", "-3.52554E-03"}},
  };
  bool first = true;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (!first) {
      resetAll();
      SetUp();
    }
    first = false;
    command("FRSP", {static_cast<Real>(k.ICALTY), 1, static_cast<Real>(k.SCORR)});
    chain(k.ICALTY, k.SCORR == 1 ? dynamicPart() : oneMode());
    const Int accelerations = slot(144);
    Int ierr = 9;
    SCOR91(IELT, ierr);
    ASSERT_EQ(ierr, 0);
    const auto lis = printLines();
    EXPECT_TRUE(contains(lis, std::string(36, ' ') + "- STIFFNESS REDUCTION PERFORMED -"));
    EXPECT_TRUE(contains(lis, std::string(k.SCORR == 1 ? 34 : 31, ' ') + k.line));
    // The factor replaces the unfactorised stiffness in words 146/147 and 107/117.
    EXPECT_EQ(slot(146), 0);
    EXPECT_GT(slot(147), 0);
    EXPECT_EQ(slot(107), 0);
    EXPECT_EQ(slot(117), slot(147));
    Int rows = 0, cols = 0;
    const std::vector<Real> x = readSupermatrix(slot(142), rows, cols);
    ASSERT_EQ(rows, 2);
    ASSERT_EQ(cols, 2);
    for (int i = 0; i < 2; ++i) {
      const Complex want = k.SCORR == 1 ? c.backSubstitution(i) : c.modeAcceleration(i);
      EXPECT_NEAR(x[static_cast<std::size_t>(i)], want.real(), 1e-12) << "node " << i + 2;
      EXPECT_NEAR(x[static_cast<std::size_t>(i + 2)], want.imag(), 1e-12) << "node " << i + 2;
      EXPECT_EQ(text(want.real()), k.printed[static_cast<std::size_t>(i)]) << "node " << i + 2;
      EXPECT_EQ(text(want.imag()), k.printed[static_cast<std::size_t>(i + 2)]) << "node " << i + 2;
    }
    // A harmonic response gives its accelerations back; a time-domain one keeps them.
    EXPECT_EQ(slot(144), k.ICALTY == 1 && k.SCORR == 2 ? 0 : accelerations);
  }
}

TEST_F(StaticCorrection, StepsWithNothingToDoLeaveTheResponse) {
  struct Case {
    const char* name;
    std::vector<Real> frsp;
    bool factorised;  // the stiffness factor exists already (word 147)
    bool corrected;
  };
  const Case cases[] = {
      {"no SCORR", {1, 1}, false, false},
      {"SCORR 0", {1, 1, 0}, false, false},
      {"SCORR 1 with a direct harmonic response", {2, 0, 1}, false, false},
      {"factor present", {1, 1, 1}, true, true},
  };
  bool first = true;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (!first) {
      resetAll();
      SetUp();
    }
    first = false;
    command("FRSP", k.frsp);
    chain(static_cast<Int>(k.frsp[0]), dynamicPart());
    if (k.factorised) {
      Int factor = 0, f = 0;
      COPY21(41, stiffness, 41, factor, 42, 1, -2, 4, 1, f);
      ASSERT_EQ(f, 0);
      Int record[kFactorisationErrorWords] = {};
      CHOL22(41, factor, 1e-12, record);
      ASSERT_EQ(record[0], 0);
      setSlot(146, 0);
      setSlot(147, factor);
    }
    const Int response = slot(142), before146 = slot(146), before147 = slot(147);
    const std::vector<Real> was = readSupermatrix(response);
    Int ierr = 9;
    SCOR91(IELT, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_FALSE(contains(printLines(), "STIFFNESS REDUCTION PERFORMED"));
    EXPECT_EQ(slot(146), before146);
    EXPECT_EQ(slot(147), before147);
    EXPECT_EQ(contains(printLines(), "- STATIC BACK SUBSTITUTION PERFORMED -"), k.corrected);
    const std::vector<Real> now = readSupermatrix(slot(142));
    if (!k.corrected) {
      EXPECT_EQ(now, was);
    } else {
      EXPECT_NEAR(now[1], c.backSubstitution(1).real(), 1e-12);
    }
  }
}

TEST_F(StaticCorrection, FailuresGiveTheirFlagAndLines) {
  struct Case {
    const char* name;
    Int flag;
    std::vector<std::string> lines;  // on the maintenance file
  };
  const Case cases[] = {
      {"singular stiffness", -5, {" *** ERROR RETURN FROM SCOR91", "     ERROR FLAG =   -5"}},
      {"no L*-matrix", -7, {"     IPLSTAR IS WRONG =        0", "     ICALTY = 1 AND IIPRET =   20"}},
      {"no load matrix", -4,
       {"     POINTERS IN MPLCD FOR ICALTY =  1", "                       AND ISCORR =  1", "      POS 140 "}},
  };
  bool first = true;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (!first) {
      resetAll();
      SetUp();
    }
    first = false;
    command("FRSP", {1, 1, 1});
    if (k.flag == -5) {
      chain(1, dynamicPart(), {100, 100, 100, 100});
    } else {
      chain(1, dynamicPart());
    }
    if (k.flag == -7) set(72, 21, 0);
    if (k.flag == -4) setSlot(145, 0);
    const Int words[4] = {slot(146), slot(147), slot(107), slot(117)};
    const std::vector<Real> was = readSupermatrix(slot(142));
    Int ierr = 9;
    SCOR91(IELT, ierr);
    EXPECT_EQ(ierr, k.flag);
    const auto mnt = maintenanceLines();
    for (const auto& l : k.lines) EXPECT_TRUE(contains(mnt, l)) << l;
    if (k.flag == -5) {
      EXPECT_TRUE(contains(printLines(), " *** Error in Stiffness Reduction."));
      // The factorisation worked on a copy: the stiffness and its words are as they were.
      EXPECT_EQ(slot(146), words[0]);
      EXPECT_EQ(slot(147), words[1]);
      EXPECT_EQ(slot(107), words[2]);
      EXPECT_EQ(slot(117), words[3]);
      EXPECT_EQ(readSupermatrix(slot(146)), (std::vector<Real>{100, 100, 100, 100}));
    }
    EXPECT_EQ(readSupermatrix(slot(142)), was) << "the response is left as it was";
  }
}

}  // namespace
}  // namespace pelmox::testing
