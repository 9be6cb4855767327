// Tests of the LHEX and IHEX stiffnesses formed ahead on helper threads. Truth is LHEX31 and
// IHEX31 called on the test's own thread (checked in the kernel tests against an independent integration): a taken
// element must hold its words bit for bit, and an element is taken only for exactly the input
// words it was offered with and only when the kernel raised no flag, at one thread and at four.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/real_bits.hpp"
#include "deps/blas_lapack.hpp"
#include "elements/element_forming_ahead.hpp"
#include "elements/zorvu/hexahedron20.hpp"
#include "elements/zorvu/hexahedron8.hpp"
#include "solid_test_support.hpp"

namespace pelmox {
namespace {

using testing::Nodes;
using testing::hex8;
using testing::insideOut;

const auto kD = testing::isotropicD(2.1e5, 0.3);

std::array<double, 3> shifted(std::array<double, 3> n) {
  auto p = testing::distorted(n);
  return {p[0] + 3.0, p[1] - 1.0, 0.5 * p[2]};
}

Nodes hex20(std::array<double, 3> (*map)(std::array<double, 3>)) {
  return testing::mappedNodes(20, zorvu::hex20NodeCoordinates, map);
}

// The inputs of brick P (8 nodes: LHEX with the modes; 20: IHEX) with integration order NIP.
SolidKernelInputs inputs(const Nodes& p, Int nip) {
  SolidKernelInputs in;
  const Int n = static_cast<Int>(p.x.size());
  in.eltyp = n == 20 ? 20 : 21;
  std::copy(kD.begin(), kD.end(), in.D.begin());
  for (Int k = 0; k < n; ++k) in.XYZ[k] = p.x[k], in.XYZ[n + k] = p.y[k], in.XYZ[2 * n + k] = p.z[k];
  in.NIP = nip;
  in.IOP = n == 20 ? 0 : 1;
  return in;
}

struct Formed {
  std::vector<double> EK = std::vector<double>(1890, 0.0), A1 = std::vector<double>(216, 0.0),
                      A2 = std::vector<double>(81, 0.0);
  Int ierr = 9;
};
Formed plainKernel(const SolidKernelInputs& in) {
  Formed f;
  const Real* xyz = in.XYZ.data();
  if (in.eltyp == 20) {
    IHEX31(f.EK.data(), xyz, xyz + 20, xyz + 40, in.D.data(), 1, in.NIP, 0, 0, f.ierr);
    return f;
  }
  std::vector<double> ekk(1089), db(198);
  LHEX31(f.EK.data(), f.A1.data(), f.A2.data(), in.D.data(), xyz, xyz + 8, xyz + 16, in.NIP,
         in.IOP, ekk.data(), db.data(), 1, 0, 0, f.ierr);
  return f;
}

TEST(ElementFormingAhead, TakenOnlyForTheOfferedWordsAndWithoutAFlag) {
  const Nodes d = hex8(testing::distorted), s = hex8(shifted), q = hex20(testing::distorted);
  SolidKernelInputs nudged = inputs(d, 2);
  nudged.XYZ[3] = std::nextafter(nudged.XYZ[3], 10.0);
  struct Case {
    const char* name;
    Int ise;
    SolidKernelInputs offered, asked;
    bool offer, ask, ready;
  } cases[] = {
      {"distorted, NIP 2", 2, inputs(d, 2), inputs(d, 2), true, true, true},
      {"shifted, NIP 3", 3, inputs(s, 3), inputs(s, 3), true, true, true},
      {"inside out: flagged", 5, inputs(insideOut(d), 2), inputs(insideOut(d), 2), true, true, false},
      {"NIP 4: flagged", 6, inputs(d, 4), inputs(d, 4), true, true, false},
      {"one coordinate a unit in the last place off", 7, inputs(d, 2), nudged, true, true, false},
      {"asked with another rule", 8, inputs(s, 2), inputs(s, 3), true, true, false},
      {"offered, never asked (dropped)", 9, inputs(s, 2), inputs(s, 2), true, false, false},
      {"asked, never offered", 10, inputs(d, 2), inputs(d, 2), false, true, false},
      {"after a dropped one", 11, inputs(d, 3), inputs(d, 3), true, true, true},
      {"IHEX, 3 x 3 x 3", 12, inputs(q, 3), inputs(q, 3), true, true, true},
      {"IHEX, selective 32", 13, inputs(q, 32), inputs(q, 32), true, true, true},
      {"IHEX, INT1 5: flagged", 14, inputs(q, 5), inputs(q, 5), true, true, false},
      {"IHEX asked as another rule", 15, inputs(q, 2), inputs(q, 3), true, true, false},
      {"LHEX after IHEX", 16, inputs(s, 2), inputs(s, 2), true, true, true},
  };
  for (const Int threads : {1, 4}) {
    ElementFormingAhead ahead(threads, 24);
    for (const auto& c : cases)
      if (c.offer) ahead.offer(c.ise, c.offered);
    ahead.startOffered();
    ahead.finishOffered();
    Int ready = 0;
    for (const auto& c : cases) {
      if (!c.ask) continue;
      const std::string name = std::string(c.name) + ", threads " + std::to_string(threads);
      Formed got;
      const bool taken = ahead.take(c.ise, c.asked, got.EK.data(), got.A1.data(), got.A2.data());
      EXPECT_EQ(taken, c.ready) << name;
      if (!taken) continue;
      ++ready;
      const Formed want = plainKernel(c.asked);
      ASSERT_EQ(want.ierr, 0) << name;
      EXPECT_EQ(testing::bitsOf(got.EK), testing::bitsOf(want.EK)) << name;
      EXPECT_EQ(testing::bitsOf(got.A1), testing::bitsOf(want.A1)) << name;
      EXPECT_EQ(testing::bitsOf(got.A2), testing::bitsOf(want.A2)) << name;
    }
    EXPECT_EQ(ahead.taken(), ready) << threads;
    EXPECT_EQ(ahead.room(), 24) << "every slot given back, threads " << threads;
  }
}

TEST(ElementFormingAhead, TakingWhileHelpersFormGivesTheKernelsWords) {
  // Elements asked for at once after their offer, in windows that wrap the slots many times:
  // whichever thread formed an element (or none, when the loop got there first), a taken one
  // holds LHEX31's words; every inside-out one is refused.
  const Nodes d = hex8(testing::distorted), bad = insideOut(d);
  ElementFormingAhead ahead(4, 8);
  Int taken = 0, refusedBad = 0;
  for (Int ise = 1; ise <= 400;) {
    const Int first = ise;
    for (; ise < first + 8 && ise <= 400; ++ise) {
      SolidKernelInputs in = inputs(ise % 37 == 0 ? bad : d, 2 + ise % 2);
      in.XYZ[ise % 24] += 1e-3 * static_cast<double>(ise % 11);
      ahead.offer(ise, in);
    }
    ahead.startOffered();
    for (Int k = first; k < ise; ++k) {
      SolidKernelInputs in = inputs(k % 37 == 0 ? bad : d, 2 + k % 2);
      in.XYZ[k % 24] += 1e-3 * static_cast<double>(k % 11);
      Formed got;
      if (ahead.take(k, in, got.EK.data(), got.A1.data(), got.A2.data())) {
        ++taken;
        const Formed want = plainKernel(in);
        EXPECT_EQ(want.ierr, 0) << k;
        EXPECT_EQ(testing::bitsOf(got.EK), testing::bitsOf(want.EK)) << k;
        EXPECT_EQ(testing::bitsOf(got.A1), testing::bitsOf(want.A1)) << k;
      } else if (k % 37 == 0) {
        ++refusedBad;
      }
    }
  }
  EXPECT_EQ(refusedBad, 400 / 37);
  EXPECT_EQ(ahead.taken(), taken);
}

TEST(ElementFormingAhead, OnlyWithTheSwitchOnAndMoreThanOneThread) {
  const int before = openblas_get_num_threads();
  struct Case {
    bool on;
    int threads;
    bool made;
  } cases[] = {{true, 4, true}, {false, 4, false}, {true, 1, false}};
  for (const auto& c : cases) {
    elementFormingAhead = c.on;
    openblas_set_num_threads(c.threads);
    {
      const ElementFormingAheadScope scope;
      EXPECT_EQ(scope.get() != nullptr, c.made) << c.on << " " << c.threads;
      EXPECT_EQ(elementsFormedAhead, scope.get());
    }
    EXPECT_EQ(elementsFormedAhead, nullptr);
  }
  elementFormingAhead = true;
  openblas_set_num_threads(before);
}

}  // namespace
}  // namespace pelmox
