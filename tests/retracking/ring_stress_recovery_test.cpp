// Ring element stresses in the retracking (suite RingStressRecovery): one pass prints and
// stores its harmonic's stresses; several passes sum theirs in the harmonic sum area and print
// the sums in the last. Truth: Hooke's law for a homogeneous strain (u_r = e r, u_z = 0 gives
// srr = stt = E e / ((1 + nu)(1 - 2 nu)) and szz = 2 nu E e / ((1 + nu)(1 - 2 nu))), and the
// kernel's stresses of each harmonic, summed here, for the sums.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "stress_frame_fixture.hpp"
#include "common/ring_element_meshes.hpp"
#include "elements/axisymmetric_control.hpp"
#include "elements/solid_material.hpp"
#include "elements/zorvu/ring_stresses.hpp"
#include "retracking/results_driver.hpp"
#include "retracking/ring_element_stresses.hpp"

namespace pelmox::testing {
namespace {

constexpr Int kSumFile = 3;

class RingStressRecovery : public SolidFixture {
 protected:
  void SetUp() override {
    SolidFixture::SetUp();
    resetAxma();
    resultsDriverState = {};
    putWord(58, 33, kSumFile);
  }
  void TearDown() override {
    resetAxma();
    resultsDriverState = {};
    SolidFixture::TearDown();
  }
  // The ring element of type T on E: nodes (r, z, 0), GELM with material 5 at its word.
  void ring(const RingType& t, const RingElement& e) {
    std::vector<std::array<Real, 3>> xyz;
    for (std::size_t i = 0; i < e.R.size(); ++i) xyz.push_back({e.R[i], e.Z[i], 0.0});
    nodes(xyz);
    gelm.assign(24, 0.0);
    gelm[0] = 101, gelm[1] = 1, gelm[2] = Real(t.eltyp);
    for (int i = 0; i < t.nnod; ++i) gelm[static_cast<std::size_t>(4 + i)] = Real(i + 1);
    gelm[t.nnod <= 4 ? 9 : 13] = 5;
  }
  // A fresh element address list naming a new MACD with V (ROWS x columns) and result cases.
  Int addressList(Int rows, const std::vector<Real>& v, const std::vector<Int>& res) {
    ipmpac = IACD03(66, 1);
    macd(writeSupermatrix(5, {1, rows + 1}, {1, static_cast<Int>(res.size()) + 1}, v), 0, 0, res);
    return ipmpac;
  }
  Int runRing(const RingType& t, Int iprint, Int istor) {
    Int ierr = 99;
    const Int n = static_cast<Int>(gelm.size());
    switch (t.nnod) {
      case 3: SXCS78(1, 1, iprint, istor, ipmpac, gelm.data(), n, ipmres, 5, ierr); break;
      case 4: SXLQ78(1, 1, iprint, istor, ipmpac, gelm.data(), n, ipmres, 5, ierr); break;
      case 6: SXLS78(1, 1, iprint, istor, ipmpac, gelm.data(), n, ipmres, 5, ierr); break;
      default: SXQQ78(1, 1, iprint, istor, ipmpac, gelm.data(), n, ipmres, 5, ierr); break;
    }
    return ierr;
  }
  static void pass(Int nfh, Int iharm, Int iprt, Int nstpc) {
    axma.NFH = nfh, axma.LD = 1, axma.IHARM = iharm, axma.IPRT = iprt, axma.NSTPC = nstpc;
  }
  // The ring stress lines of the print file (tag at the end), their nine numbers each.
  std::vector<std::vector<Real>> tableLines(const char* tag) {
    std::vector<std::vector<Real>> out;
    for (const auto& l : printLines()) {
      if (l.size() < 10 || l.find(tag) == std::string::npos || l.find("ELEMENT") != std::string::npos) continue;
      std::istringstream in(l.substr(22));
      std::vector<Real> v(9);
      for (Real& x : v) in >> x;
      out.push_back(v);
    }
    return out;
  }
};

// Displacements of the 8 AXQQ nodes for pass K: a mix of all three components.
std::vector<Real> passField(int k) {
  std::vector<Real> v;
  for (int i = 0; i < 24; ++i) v.push_back(1e-4 * std::sin(1.0 + 0.7 * i + 1.3 * k));
  return v;
}

TEST_F(RingStressRecovery, SeveralPassesPrintTheSumOfTheirHarmonics) {
  // Harmonics 1 and 2, then the closing 0 (IZERO): NSTPC 4. The first two passes print and
  // store nothing; the last prints 16 lines whose values are the kernel's stresses of the three
  // harmonics summed at each station.
  const RingType& axqq = ringTypes()[3];
  const auto e = ringMesh(axqq, 1)[0];
  ring(axqq, e);
  const Int nfh[3] = {1, 2, 0};
  std::array<Real, 6 * 4 * 8> want{};
  Real D[36], T[9];
  Int f = 0;
  DMAT86(D, T, 1, 1, 5, 0, 0, f);
  ASSERT_EQ(f, 0);
  const Int first = addressList(24, passField(0), {1}), firstMacd = macdAt;
  resultsDriverState.IPFP = first;
  for (int k = 0; k < 3; ++k) {
    pass(nfh[k], k + 1, k == 2 ? 1 : 0, 4);
    // The second pass keeps the first pass's list and blocks with its own displacements; the
    // closing harmonic-0 pass has a list of its own.
    if (k == 1) putWord(retrackArray::MACD, firstMacd + 4, writeSupermatrix(5, {1, 25}, {1, 2}, passField(1)));
    if (k == 2) addressList(24, passField(2), {1});
    ASSERT_EQ(runRing(axqq, 2, 1), 0) << "pass " << k + 1;
    if (k < 2) {
      EXPECT_TRUE(tableLines(" AXQQ").empty()) << "pass " << k + 1 << " printed";
    }
    std::array<Real, 6 * 4 * 8> sig{};
    std::array<Real, 32> r{}, z{}, th{};
    auto eps0 = std::vector<Real>(48, 0.0);
    const auto v = passField(k);
    AXQQ32(sig.data(), r.data(), z.data(), th.data(), v.data(), eps0.data(), e.R.data(), e.Z.data(), D, 4, 1, 0, 0, f);
    for (std::size_t q = 0; q < sig.size(); ++q) want[q] += sig[q];
  }
  EXPECT_TRUE(prec74Capture.records.empty());
  const auto lines = tableLines(" AXQQ");
  ASSERT_EQ(lines.size(), 16u);
  Real scale = 0;
  for (Real x : want) scale = std::max(scale, std::abs(x));
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      const auto& l = lines[static_cast<std::size_t>(4 * j + i)];
      EXPECT_NEAR(l[2], j * 3.141592653589793 / 2, 1e-3) << "station " << j + 1;
      for (int q = 0; q < 6; ++q)
        EXPECT_NEAR(l[3 + q], want[q + 6 * (i + 4 * j)], 1e-3 * scale) << "station " << j + 1 << " point " << i + 1 << " component " << q + 1;
    }
  // The sum area holds the exact sums behind its header and points.
  Int ip = 0;
  {
    Int at = ICDR00(66, first);
    std::array<Int, 15> m{};
    NCDR01(retrackArray::MACD, at, 15, m.data());
    std::array<Int, 7> d{};
    Int dp = m[7];
    NCDR01(41, dp, 7, d.data());
    EXPECT_EQ(d[2], 105);
    EXPECT_EQ(d[3], kSumFile);
    EXPECT_EQ(d[5], 3 * 4 + 6 + 6 * 16);
    ip = d[4];
  }
  std::vector<Real> area(3 * 4 + 6 + 6 * 16);
  MARD02(kSumFile, ip, static_cast<Int>(area.size()), area.data());
  EXPECT_EQ(area[0], 18.0);
  EXPECT_EQ(area[4], 4.0);
  EXPECT_EQ(area[17], 6.0);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      for (int q = 0; q < 6; ++q)
        EXPECT_NEAR(area[18 + 6 * (4 * j + i) + q], want[q + 6 * (i + 4 * j)], 1e-12 * scale);
}

TEST_F(RingStressRecovery, OnePassPrintsAndStoresItsHarmonic) {
  // n = 0, NSTPC 1, three result cases of u_r = e r (e = 1e-3, 2e-3, 3e-3): one RDPOINTS of 4
  // points (IPOINT 1, 2, 4, 3 at list words 1, 5, 13, 9) and three RVSTRESS of 5 + 16 words with
  // srr = stt = E e / 0.52 and szz = 0.6 E e / 0.52 (E 2.1e11, nu 0.3); AXCS: one point.
  for (const auto* t : {&ringTypes()[3], &ringTypes()[0]}) {
    SCOPED_TRACE(t->name);
    resetPrec74Capture();
    const auto e = ringMesh(*t, 1)[0];
    ring(*t, e);
    std::vector<Real> v;
    for (int c = 1; c <= 3; ++c)
      for (int i = 0; i < t->nnod; ++i) v.insert(v.end(), {c * 1e-3 * e.R[static_cast<std::size_t>(i)], 0.0, 0.0});
    addressList(3 * t->nnod, v, {1, 2, 3});
    pass(0, 1, 1, 1);
    ASSERT_EQ(runRing(*t, 2, 1), 0);
    const std::size_t points = t->nnod == 3 ? 1 : 4;
    ASSERT_EQ(prec74Capture.records.size(), 4u);
    const auto& p = prec74Capture.records[0];
    EXPECT_EQ(p.name, "RDPOINTS");
    ASSERT_EQ(p.words.size(), 9 + 4 * points);
    EXPECT_EQ(p.words[3], Real(t->eltyp));
    if (points == 4) {
      // Kernel points 3 (-a, -a) and 4 (a, -a) become points 4 and 3: list words 13 and 9.
      const Real a = 0.5 / std::sqrt(3.0);
      EXPECT_EQ(p.words[6], 10202.0);
      EXPECT_EQ((std::vector<Real>{p.words[9], p.words[13], p.words[17], p.words[21]}), (std::vector<Real>{1, 2, 3, 4}));
      EXPECT_NEAR(p.words[9 + 12 + 1], 10 - a, 1e-12);
      EXPECT_NEAR(p.words[9 + 8 + 1], 10 + a, 1e-12);
    } else {
      EXPECT_EQ(p.words[6], 10101.0);
    }
    for (int c = 1; c <= 3; ++c) {
      const auto got = stresses(static_cast<std::size_t>(c));
      ASSERT_EQ(got.size(), 4 * points);
      const Real s = 2.1e11 * c * 1e-3 / 0.52;
      for (std::size_t q = 0; q < got.size(); ++q) {
        const Real want[4] = {s, 0.6 * s, s, 0.0};
        EXPECT_NEAR(got[q], want[q % 4], 1e-12 * s) << "case " << c << " word " << q;
      }
    }
    const auto lis = printLines();
    EXPECT_TRUE(anyContains(lis, " ELEMENT LOADCASE POINT    R          Z         TH         SIGRR      SIGZZ      SIGTT       TAURZ      TAURT      TAUZT"));
    EXPECT_EQ(tableLines(t->nnod == 3 ? " AXCS" : " AXQQ").size(), 3 * points);
  }
}

TEST_F(RingStressRecovery, RefusedPassesAndMatrices) {
  const RingType& axqq = ringTypes()[3];
  const auto e = ringMesh(axqq, 1)[0];
  ring(axqq, e);
  struct Case {
    const char* what;
    Int rows, nstpc, iharm, iprt;
    Int cases;
    Int flag;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"NSTPC 9", 24, 9, 1, 1, 1, -5, " NUMBER OF STRESS STATIONS OUTSIDE 1 TO 8"},
      {"23 rows", 23, 1, 1, 1, 1, -7, "      ERROR FLAG=   -7"},
      {"25 rows", 25, 1, 1, 1, 1, -7, "      ERROR FLAG=   -7"},
      {"later pass without a sum area", 24, 4, 2, 0, 1, -8, " NO HARMONIC SUM AREA FROM THE FIRST PASS FOR THIS ELEMENT"},
  };
  for (const auto& c : cases) {
    addressList(c.rows, std::vector<Real>(static_cast<std::size_t>(c.rows * c.cases), 1e-4), std::vector<Int>(c.cases, 1));
    pass(1, c.iharm, c.iprt, c.nstpc);
    EXPECT_EQ(runRing(axqq, 2, 0), c.flag) << c.what;
    EXPECT_TRUE(anyContains(iwLines(), c.line)) << c.what;
  }
  EXPECT_TRUE(anyContains(iwLines(), "  *** ERROR RETURN FROM SXQQ78"));
  // A later pass with more result cases than the first summed.
  addressList(24, std::vector<Real>(24, 1e-4), {1});
  pass(1, 1, 0, 2);
  ASSERT_EQ(runRing(axqq, 2, 0), 0);
  const Int firstMacd = macdAt;
  macd(writeSupermatrix(5, {1, 25}, {1, 3}, std::vector<Real>(48, 1e-4)), 0, 0, {1, 2});
  std::array<Int, 15> m{};
  Int at = firstMacd;
  NCDR01(retrackArray::MACD, at, 15, m.data());
  putWord(retrackArray::MACD, macdAt + 7, m[7]);
  pass(2, 2, 1, 2);
  EXPECT_EQ(runRing(axqq, 2, 0), -8);
  EXPECT_TRUE(anyContains(iwLines(), " MORE RESULT CASES THAN THE FIRST PASS SUMMED"));
}

}  // namespace
}  // namespace pelmox::testing
