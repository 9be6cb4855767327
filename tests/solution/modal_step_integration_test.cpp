// Exact modal integration: EXPR17 against its known values, DHML17 against the closed-form
// responses of the single-degree-of-freedom oscillator (undamped, underdamped, critical,
// overdamped, without stiffness) to a step, a ramp and initial states; one step against many;
// the flags of negative damping and of times outside the table. INTERT and FORC17 on small
// tables.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "matrix/matrix_test_support.hpp"
#include "solution/dynamic/interval_search.hpp"
#include "solution/dynamic/modal_step_integration.hpp"

namespace pelmox {
namespace {

using testing::kMatrixIwUnit;

// y'' + beta y' + alfas y = f from (y0, v0) at 0, for f = a + b t: the exact (y, y') at T.
// Particular solution y_p = (a + b t - beta b / alfas) / alfas; the free part from the roots.
struct Oscillator {
  Real alfas, beta, a, b, y0, v0;
  std::array<Real, 2> at(Real t) const {
    const Real yp0 = (a - beta * b / alfas) / alfas, vp = b / alfas;
    const Real yh0 = y0 - yp0, vh0 = v0 - vp;
    const Real disc = beta * beta - 4.0 * alfas;
    Real yh = 0.0, vh = 0.0;
    if (disc < 0.0) {
      const Real u = 0.5 * beta, w = 0.5 * std::sqrt(-disc);
      const Real A = yh0, B = (vh0 + u * A) / w, e = std::exp(-u * t);
      yh = e * (A * std::cos(w * t) + B * std::sin(w * t));
      vh = e * ((-u * A + w * B) * std::cos(w * t) + (-u * B - w * A) * std::sin(w * t));
    } else if (disc == 0.0) {
      const Real r = -0.5 * beta, A = yh0, B = vh0 - r * A, e = std::exp(r * t);
      yh = (A + B * t) * e;
      vh = (B + r * (A + B * t)) * e;
    } else {
      const Real r1 = 0.5 * (-beta + std::sqrt(disc)), r2 = 0.5 * (-beta - std::sqrt(disc));
      const Real ca = (vh0 - r2 * yh0) / (r1 - r2), cb = yh0 - ca;
      yh = ca * std::exp(r1 * t) + cb * std::exp(r2 * t);
      vh = r1 * ca * std::exp(r1 * t) + r2 * cb * std::exp(r2 * t);
    }
    return {yp0 + vp * t + yh, vp + vh};
  }
};

class ModalStepIntegration : public testing::MatrixFixture {
 protected:
  void SetUp() override {
    MatrixFixture::SetUp();
    resetModalSearchPositions();
  }
  // One DHML17 step; the flag.
  static Int step(Real& tin, Real tout, Real beta, Real alfas, const std::vector<Real>& point,
                  const std::vector<Real>& func, Real* y) {
    const Real coff[2] = {beta, alfas};
    Int ierr = 99;
    DHML17(tin, tout, coff, static_cast<Int>(point.size()), point.data(), func.data(), y,
           kMatrixIwUnit, 0, ierr);
    return ierr;
  }
};

constexpr Real kPi = std::numbers::pi;

TEST_F(ModalStepIntegration, RelativeErrorExponential) {
  struct Case {
    Real x, expected;
  };
  // Values of (e^x - 1)/x, the series (|x| <= 0.5) and the direct form on either side.
  const Case cases[] = {{-1.0, 0.6321205588285577},
                        {1e-8, 1.0000000050000002},
                        {0.5, 1.2974425414002564},
                        {0.0, 1.0}};
  for (const Case& c : cases) {
    const Real got = EXPR17(c.x);
    EXPECT_LE(std::fabs(got - c.expected), 2.0 * std::nextafter(c.expected, 2.0 * c.expected) -
                                               2.0 * c.expected)
        << c.x << " gave " << got;
  }
}

// Single steps from 0 against the closed forms, all kinds of roots and loads.
TEST_F(ModalStepIntegration, OneStepMatchesClosedForms) {
  const Real l4 = 4.0 * kPi * kPi;
  struct Case {
    const char* name;
    Oscillator o;
    Real t, knownY;  // knownY: the value stated for the case (0: none)
  };
  const Case cases[] = {
      {"undamped step", {l4, 0.0, 1.0, 0.0, 0.0, 0.0}, 0.25, 0.025330295910584444},
      {"5 % damping, step", {l4, 0.2 * kPi, 1.0, 0.0, 0.0, 0.0}, 0.5, 0.046974052948796995},
      {"undamped ramp", {1.0, 0.0, 0.0, 1.0, 0.0, 0.0}, 1.0, 0.1585290151921035},
      {"critical, free", {1.0, 2.0, 0.0, 0.0, 1.0, 0.0}, 1.0, 0.7357588823428847},
      {"overdamped, free", {1.0, 3.0, 0.0, 0.0, 1.0, 0.0}, 1.0, 0.0},
      {"overdamped ramp with a start state", {1.0, 3.0, 0.5, 2.0, 0.3, -1.0}, 1.7, 0.0},
      {"critical ramp", {4.0, 4.0, -1.0, 3.0, 0.0, 0.0}, 0.8, 0.0},
      {"5 % damping, ramp with a start state", {l4, 0.2 * kPi, 2.0, -3.0, 0.01, 0.2}, 0.37, 0.0},
      {"near critical, ramp", {1.0, 2.0 - 1e-7, 1.0, 1.0, 0.0, 0.0}, 2.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The load a + b t as a two-point table reaching past the step.
    const std::vector<Real> point{0.0, 10.0}, func{c.o.a, c.o.a + 10.0 * c.o.b};
    Real y[2] = {c.o.y0, c.o.v0}, tin = 0.0;
    resetModalSearchPositions();
    EXPECT_EQ(step(tin, c.t, c.o.beta, c.o.alfas, point, func, y), 0);
    EXPECT_EQ(tin, c.t);
    const auto e = c.o.at(c.t);
    EXPECT_NEAR(y[0], e[0], 1e-13 * std::fabs(e[0]));
    EXPECT_NEAR(y[1], e[1], 1e-13 * std::fabs(e[1]));
    if (c.knownY != 0.0) {
      EXPECT_NEAR(y[0], c.knownY, 1e-13 * c.knownY);
    }
  }
}

// Modes without stiffness: a free unit mass pushed by 2 for one second ends at y 1, y' 2; with
// BETA 1 the first-order forms v = 2 (1 - e^-t), y = 2 (t - 1 + e^-t); a start velocity decays.
TEST_F(ModalStepIntegration, ModesWithoutStiffness) {
  struct Case {
    const char* name;
    Real beta, f, v0, y, v;
  };
  const Real e1 = std::exp(-1.0);
  const Case cases[] = {
      {"free mass", 0.0, 2.0, 0.0, 1.0, 2.0},
      {"damped, pushed", 1.0, 2.0, 0.0, 2.0 * e1, 2.0 * (1.0 - e1)},
      {"damped, start velocity", 1.0, 0.0, 1.0, 1.0 - e1, e1},
      {"light damping, pushed", 1e-9, 2.0, 0.0, 1.0 - 1e-9 / 3.0, 2.0 - 1e-9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Real> point{0.0, 5.0}, func{c.f, c.f};
    Real y[2] = {0.0, c.v0}, tin = 0.0;
    resetModalSearchPositions();
    EXPECT_EQ(step(tin, 1.0, c.beta, 0.0, point, func, y), 0);
    EXPECT_NEAR(y[0], c.y, 1e-14);
    EXPECT_NEAR(y[1], c.v, 1e-14);
  }
  // A rigid-body eigenvalue is integrated without stiffness; the others keep theirs.
  EXPECT_EQ(modalStiffnessForStep(1e-9, 1e3), 0.0);
  EXPECT_EQ(modalStiffnessForStep(2e-7, 1e3), 2e-7);
}

// One step over [0, 1] equals 100 steps, across the points of a 5-point table, with steps
// that end exactly on table points (0.3, 0.55, 0.8), for every kind of roots.
TEST_F(ModalStepIntegration, OneStepEqualsManySteps) {
  const std::vector<Real> point{0.0, 0.3, 0.55, 0.8, 1.2}, func{0.0, 1.0, -0.5, 2.0, 1.0};
  struct Case {
    const char* name;
    Real beta, alfas;
  };
  const Case cases[] = {{"complex roots", 0.3, 30.0},
                        {"real roots", 5.0, 2.0},
                        {"double root", 4.0, 4.0},
                        {"no stiffness", 0.5, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Real one[2] = {0.1, -0.2}, many[2] = {0.1, -0.2}, tin = 0.0;
    resetModalSearchPositions();
    ASSERT_EQ(step(tin, 1.0, c.beta, c.alfas, point, func, one), 0);
    tin = 0.0;
    for (int i = 1; i <= 100; ++i) ASSERT_EQ(step(tin, i / 100.0, c.beta, c.alfas, point, func, many), 0) << i;
    EXPECT_NEAR(many[0], one[0], 1e-13 * std::fabs(one[0]));
    EXPECT_NEAR(many[1], one[1], 1e-13 * std::fabs(one[1]));
  }
  // A step ending on a table point and the next: [0, 0.3] and [0.3, 0.55] as one [0, 0.55].
  Real two[2] = {0.0, 0.0}, one[2] = {0.0, 0.0}, tin = 0.0;
  resetModalSearchPositions();
  ASSERT_EQ(step(tin, 0.3, 0.3, 30.0, point, func, two), 0);
  ASSERT_EQ(step(tin, 0.55, 0.3, 30.0, point, func, two), 0);
  tin = 0.0;
  ASSERT_EQ(step(tin, 0.55, 0.3, 30.0, point, func, one), 0);
  EXPECT_NEAR(two[0], one[0], 1e-14 * std::fabs(one[0]));
  EXPECT_NEAR(two[1], one[1], 1e-14 * std::fabs(one[1]));
}

// Short steps (ωh = 0.01 and 0.3) from rest, where the closed forms subtract nearly equal terms:
// the undamped ramp y = t − sin t, y' = 1 − cos t and the critically damped step
// y = 1 − e^(−t)(1 + t), y' = t e^(−t), summed as their own alternating series.
TEST_F(ModalStepIntegration, ShortStepsKeepTheirRelativeAccuracy) {
  auto series = [](Real t, int first, auto term) {
    Real sum = 0.0;
    for (int k = 40; k >= first; --k) sum += term(k, t);
    return sum;
  };
  auto factorial = [](int k) {
    Real f = 1.0;
    for (int i = 2; i <= k; ++i) f *= i;
    return f;
  };
  for (const Real t : {0.01, 0.3}) {
    SCOPED_TRACE(t);
    // Undamped ramp f = t: Σ (−1)^(k+1) t^(2k+1)/(2k+1)! and Σ (−1)^(k+1) t^(2k)/(2k)!.
    const Real ramp = series(t, 1, [&](int k, Real x) {
      return (k % 2 ? 1.0 : -1.0) * std::pow(x, 2 * k + 1) / factorial(2 * k + 1);
    });
    const Real rampV = series(t, 1, [&](int k, Real x) {
      return (k % 2 ? 1.0 : -1.0) * std::pow(x, 2 * k) / factorial(2 * k);
    });
    // Critical step f = 1: 1 − e^(−t)(1 + t) = Σ_{k>=2} (−1)^k (k − 1) t^k / k!.
    const Real critical = series(t, 2, [&](int k, Real x) {
      return (k % 2 ? -1.0 : 1.0) * (k - 1) * std::pow(x, k) / factorial(k);
    });
    Real y[2] = {0.0, 0.0}, tin = 0.0;
    resetModalSearchPositions();
    ASSERT_EQ(step(tin, t, 0.0, 1.0, {0.0, 10.0}, {0.0, 10.0}, y), 0);
    EXPECT_NEAR(y[0], ramp, 1e-14 * ramp);
    EXPECT_NEAR(y[1], rampV, 1e-14 * rampV);
    Real z[2] = {0.0, 0.0};
    tin = 0.0;
    ASSERT_EQ(step(tin, t, 2.0, 1.0, {0.0, 10.0}, {1.0, 1.0}, z), 0);
    EXPECT_NEAR(z[0], critical, 1e-14 * critical);
    EXPECT_NEAR(z[1], t * std::exp(-t), 1e-14 * t);
  }
}

// Runs of short steps (ρh from 0.02 to 1, ρ = |β| + √λ) for modes far apart in scale, against
// the closed forms: the steps' series are kept per mode and per step length, so the modes are
// also carried in turn, step by step, which must give the same bits as one mode after another.
TEST_F(ModalStepIntegration, RunsOfShortStepsForModesInTurn) {
  struct Case {
    const char* name;
    Oscillator o;
    Real h;  // step length; 40 steps
  };
  const Case cases[] = {
      {"stiff, light damping", {1e8, 400.0, 3e7, -2e8, 0.5, -100.0}, 1e-5},
      {"soft", {1e-3, 0.0, 1e-3, 1e-4, 1.0, 0.0}, 0.5},
      {"critical at the series bound", {4.0, 4.0, 1.0, 1.0, 0.0, 1.0}, 1.0 / 6.0},
      {"overdamped", {1.0, 10.0, 2.0, 0.0, -1.0, 3.0}, 0.05},
      {"negative damping", {9.0, -0.3, 0.0, 1.0, 0.2, 0.0}, 0.1},
      {"undamped, ρh about 1: series and closed forms", {25.0, 0.0, 1.0, 0.0, 0.0, 0.0}, 0.2},
      {"undamped, same step, other stiffness", {20.25, 0.0, 1.0, 0.0, 0.0, 0.0}, 0.2},
  };
  constexpr int kSteps = 40;
  auto table = [](const Oscillator& o, Real end) {
    return std::pair<std::vector<Real>, std::vector<Real>>{{0.0, end}, {o.a, o.a + end * o.b}};
  };
  // Mode after mode.
  std::vector<std::array<Real, 2>> alone;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [point, func] = table(c.o, 2.0 * kSteps * c.h);
    Real y[2] = {c.o.y0, c.o.v0}, tin = 0.0;
    for (int k = 1; k <= kSteps; ++k) ASSERT_GE(step(tin, k * c.h, c.o.beta, c.o.alfas, point, func, y), 0);
    const auto e = c.o.at(kSteps * c.h);
    EXPECT_NEAR(y[0], e[0], 5e-14 * std::fabs(e[0]));
    EXPECT_NEAR(y[1], e[1], 5e-14 * std::fabs(e[1]));
    alone.push_back({y[0], y[1]});
  }
  // The modes in turn.
  const std::size_t n = std::size(cases);
  std::vector<std::array<Real, 2>> y(n);
  std::vector<Real> tin(n, 0.0);
  for (std::size_t m = 0; m < n; ++m) y[m] = {cases[m].o.y0, cases[m].o.v0};
  for (int k = 1; k <= kSteps; ++k)
    for (std::size_t m = 0; m < n; ++m) {
      const Case& c = cases[m];
      const auto [point, func] = table(c.o, 2.0 * kSteps * c.h);
      ASSERT_GE(step(tin[m], k * c.h, c.o.beta, c.o.alfas, point, func, y[m].data()), 0);
    }
  for (std::size_t m = 0; m < n; ++m) {
    EXPECT_EQ(y[m][0], alone[m][0]) << cases[m].name;
    EXPECT_EQ(y[m][1], alone[m][1]) << cases[m].name;
  }
  // Single steps of ρh = 1, the longest that the series carry, where they need the most terms.
  const Oscillator longest[] = {{1.0, 0.0, 0.0, 1.0, 0.0, 0.0},
                                {0.25, 0.5, 1.0, 0.0, 0.0, 0.0},
                                {1e-2, 0.9, 0.0, 0.0, 1.0, 1.0}};
  for (const Oscillator& o : longest) {
    SCOPED_TRACE(o.alfas);
    const auto [point, func] = table(o, 2.0);
    Real z[2] = {o.y0, o.v0}, t = 0.0;
    ASSERT_EQ(step(t, 1.0, o.beta, o.alfas, point, func, z), 0);
    const auto e = o.at(1.0);
    EXPECT_NEAR(z[0], e[0], 4e-15 * std::fabs(e[0]));
    EXPECT_NEAR(z[1], e[1], 4e-15 * std::fabs(e[1]));
  }
}

TEST_F(ModalStepIntegration, NegativeDampingWarnsAndComputes) {
  const Oscillator o{1.0, -0.1, 0.0, 0.0, 1.0, 0.0};
  const std::vector<Real> point{0.0, 4.0}, func{0.0, 0.0};
  Real y[2] = {1.0, 0.0}, tin = 0.0;
  EXPECT_EQ(step(tin, 2.0, -0.1, 1.0, point, func, y), 1);
  const auto e = o.at(2.0);
  EXPECT_NEAR(y[0], e[0], 1e-13 * std::fabs(e[0]));
  EXPECT_NEAR(y[1], e[1], 1e-13 * std::fabs(e[1]));
  EXPECT_TRUE(iwHasLine("* WARNING FROM DHML17, NEGATIVE DAMPING,"));
}

// Times outside the table or out of order, and tables out of order: the flag, the lines, and
// Y and TIN as they were.
TEST_F(ModalStepIntegration, RefusedStepsLeaveTheState) {
  struct Case {
    const char* name;
    Real tin, tout;
    std::vector<Real> point;
    Int ierr;
    const char* line;
  };
  const Case cases[] = {
      {"TOUT beyond the table", 0.5, 2.5, {0.0, 1.0, 2.0}, -5, "T1 OR T2 OUT OF RANGE"},
      {"TIN before the table", -0.5, 0.5, {0.0, 1.0, 2.0}, -2, "T1 OR T2 OUT OF RANGE"},
      {"TOUT before TIN", 1.0, 0.5, {0.0, 1.0, 2.0}, -1, " *** ERROR RETURN FROM QUAD17"},
      {"table not ascending", 0.5, 1.8, {0.0, 1.0, 0.9, 2.0}, -1, "TABLE POINTS NOT ASCENDING"},
      {"one table point", 0.0, 1.0, {0.0}, -5, "T1 OR T2 OUT OF RANGE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearIw();
    resetModalSearchPositions();
    const std::vector<Real> func(c.point.size(), 1.0);
    Real y[2] = {0.25, -0.75}, tin = c.tin;
    EXPECT_EQ(step(tin, c.tout, 0.1, 4.0, c.point, func, y), c.ierr);
    EXPECT_EQ(tin, c.tin);
    EXPECT_EQ(y[0], 0.25);
    EXPECT_EQ(y[1], -0.75);
    EXPECT_TRUE(iwHasLine(c.line));
    EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM DHML17"));
  }
}

class IntervalSearch : public testing::MatrixFixture {};

TEST_F(IntervalSearch, LocatesFromAnyStart) {
  const std::vector<Real> xt{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0};
  const Int lxt = 8;
  struct Case {
    const char* name;
    Real x;
    Int start, left, mflag;
  };
  const Case cases[] = {
      {"below", 0.5, 4, 1, -1},
      {"above", 9.0, 2, 8, 1},
      {"inside from below", 3.5, 1, 3, 0},
      {"inside from above", 3.5, 8, 3, 0},
      {"on a point", 5.0, 1, 5, 0},
      {"first point", 1.0, 6, 1, 0},
      {"last point from LXT - 1", 8.0, 7, 8, 0},
      {"last point from 1", 8.0, 1, 7, 0},
      {"start index beyond the table", 2.5, 40, 2, 0},
      {"start index below 1", 6.5, -3, 6, 0},
  };
  for (const Case& c : cases) {
    Int left = c.start, mflag = 9;
    INTERT(xt.data(), lxt, c.x, left, mflag);
    EXPECT_EQ(left, c.left) << c.name;
    EXPECT_EQ(mflag, c.mflag) << c.name;
  }
  // A long table: every start index finds the same interval.
  std::vector<Real> t(1000);
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = 0.5 * static_cast<Real>(i) * static_cast<Real>(i);
  for (Real x : {0.1, 3.0, 1234.5, 250000.0, 499000.0}) {
    Int expected = 0, mflag = 0;
    for (Int start : {1, 2, 17, 500, 999, 1000}) {
      Int left = start;
      INTERT(t.data(), 1000, x, left, mflag);
      ASSERT_EQ(mflag, 0) << x;
      if (expected == 0) expected = left;
      EXPECT_EQ(left, expected) << x << " from " << start;
    }
    EXPECT_LE(t[static_cast<std::size_t>(expected - 1)], x);
    EXPECT_GT(t[static_cast<std::size_t>(expected)], x);
  }
}

TEST_F(IntervalSearch, LoadValuesOfATable) {
  const std::vector<Real> point{0.0, 1.0, 3.0}, func{2.0, 4.0, -2.0};
  struct Case {
    Real t, f;
  };
  const Case cases[] = {{0.5, 3.0}, {1.0, 4.0}, {2.0, 1.0}, {3.0, -2.0}, {0.0, 2.0}, {2.5, -0.5}};
  resetModalSearchPositions();
  for (const Case& c : cases) EXPECT_EQ(FORC17(c.t, 3, point.data(), func.data(), kMatrixIwUnit), c.f) << c.t;
  EXPECT_TRUE(iwText().empty());
  EXPECT_EQ(FORC17(3.5, 3, point.data(), func.data(), kMatrixIwUnit), 0.0);
  EXPECT_EQ(FORC17(-1.0, 3, point.data(), func.data(), kMatrixIwUnit), 0.0);
  const auto text = iwText();
  ASSERT_EQ(text.size(), 2u);
  EXPECT_EQ(text[0], "*** ERROR in FORC17 , MFLAG from INTERT=  1");
  EXPECT_EQ(text[1], "*** ERROR in FORC17 , MFLAG from INTERT= -1");
}

}  // namespace
}  // namespace pelmox
