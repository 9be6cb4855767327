// Modal superposition in time, one mode at a time (the core of MSUA91), against closed forms of
// q'' + c·q' + λ·q = f(t) with λ = 100 (ω = 10): a step load of 1 from rest gives
// q = 0.01(1 − cos 10t); with the static correction the stored displacement is q − f/λ =
// −0.01 cos 10t; no load with c = 2 (ζ = 0.1) and q₀ = 0.01 is the damped free vibration
// q₀e^(−ζωt)(cos ω_d t + ζ/√(1 − ζ²) sin ω_d t). The acceleration stored is f − c·q' − λq,
// the initial state's too. The work area and the load table bound what can be run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datahandling/safe_parameters.hpp"
#include "matrix/matrix_test_support.hpp"
#include "solution/dynamic/modal_step_integration.hpp"
#include "solution/time_response_drivers.hpp"

namespace pelmox {
namespace {

class ModalTimeResponse : public testing::MatrixFixture {
 protected:
  void SetUp() override {
    MatrixFixture::SetUp();
    resetModalSearchPositions();
  }
  struct History {
    Int flag = 99;
    std::vector<Real> resp;
  };
  static History run(Real c, Real q0, const std::vector<Real>& times,
                     const std::vector<Real>& loads, const std::vector<Real>& outs,
                     Int interpolate, Int scorr) {
    History h;
    h.resp.assign(3 * outs.size(), -7.0);
    const Real coff[2] = {c, 100.0};
    Real y[2] = {q0, 0.0};
    h.flag = modalHistory(coff, y, static_cast<Int>(times.size()), times.data(), loads.data(),
                          static_cast<Int>(outs.size()), outs.data(), interpolate, scorr,
                          h.resp.data());
    return h;
  }
};

TEST_F(ModalTimeResponse, StepLoadWithAndWithoutStaticCorrection) {
  const struct {
    Int scorr;
    Real shift;  // stored q = 0.01(1 − cos 10t) − shift
  } cases[] = {{0, 0.0}, {1, 0.01}};
  for (const auto& c : cases) {
    SCOPED_TRACE("SCORR " + std::to_string(c.scorr));
    const History h = run(0.0, 0.0, {0.0, 10.0}, {1.0, 1.0}, {0.25, 0.5}, 1, c.scorr);
    ASSERT_EQ(h.flag, 0);
    for (std::size_t k = 0; k < 2; ++k) {
      const Real t = 0.25 * static_cast<Real>(k + 1);
      EXPECT_NEAR(h.resp[3 * k], 0.01 * (1.0 - std::cos(10.0 * t)) - c.shift, 1e-14) << t;
      EXPECT_NEAR(h.resp[3 * k + 1], 0.1 * std::sin(10.0 * t), 1e-13) << t;
      EXPECT_NEAR(h.resp[3 * k + 2], std::cos(10.0 * t), 1e-12) << t;
    }
  }
}

TEST_F(ModalTimeResponse, HistoryWithoutLoadsIsFreeVibration) {
  const Real zeta = 0.1, wd = 10.0 * std::sqrt(1.0 - zeta * zeta);
  // Output 1 at the first load time is the initial state, its acceleration −λq₀ = −1.
  const History h = run(2.0, 0.01, {0.0, 10.0}, {0.0, 0.0}, {0.0, 0.5, 1.0}, 1, 0);
  ASSERT_EQ(h.flag, 0);
  EXPECT_EQ(h.resp[0], 0.01);
  EXPECT_EQ(h.resp[1], 0.0);
  EXPECT_EQ(h.resp[2], -1.0);
  for (std::size_t k = 1; k < 3; ++k) {
    const Real t = 0.5 * static_cast<Real>(k);
    const Real q = 0.01 * std::exp(-zeta * 10.0 * t) *
                   (std::cos(wd * t) + zeta / std::sqrt(1.0 - zeta * zeta) * std::sin(wd * t));
    EXPECT_NEAR(h.resp[3 * k], q, 1e-14) << t;
    EXPECT_NEAR(h.resp[3 * k + 2], -2.0 * h.resp[3 * k + 1] - 100.0 * q, 1e-12) << t;
  }
}

TEST_F(ModalTimeResponse, OutputWithoutALoadIsAnError) {
  const struct {
    const char* name;
    std::vector<Real> outs;
    Int interpolate;
    std::string line;
  } cases[] = {
      {"interpolated before the table", {-1.0, -0.5}, 1,
       "     OUTPUT TIME -5.00000E-01 OUTSIDE THE LOAD TABLE"},
      {"more outputs than load points", {0.5, 1.0, 1.5}, 0,
       "     NO LOAD POINT FOR OUTPUT NO.     3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearIw();
    resetModalSearchPositions();
    const History h = run(0.0, 0.0, {0.0, 10.0}, {1.0, 1.0}, c.outs, c.interpolate, 0);
    EXPECT_EQ(h.flag, -2);
    EXPECT_TRUE(iwHasLine(c.line));
  }
}

class TimeResponseDrivers : public testing::MatrixFixture {};

TEST_F(TimeResponseDrivers, ModalWorkAreaCheck) {
  const Int MAXSUB = safe.MAXSUB();
  // Exactly MAXSUB² + 2·NTILO + 4·NTOUT + 3 words suffice; one less does not.
  const Int need = MAXSUB * MAXSUB + 2 * 5 + 4 * 7 + 3;
  safe.NWORK() = need;
  EXPECT_TRUE(modalHistoryFits(5, 7));
  EXPECT_TRUE(iwText().empty());
  safe.NWORK() = need - 1;
  EXPECT_FALSE(modalHistoryFits(5, 7));
  EXPECT_EQ(iwText(), (std::vector<std::string>{
                          "     COMMON WORK TOO SMALL FOR THIS ANALYSIS",
                          "     POSSIBLE WAYS AROUND:",
                          "       1 REDUCE NUMBER OF TIMESTEPS ON TILO- AND/OR",
                          "         TOUT CARDS", "       2 TRY DIRECT INTEGRATION"}));
}

}  // namespace
}  // namespace pelmox
