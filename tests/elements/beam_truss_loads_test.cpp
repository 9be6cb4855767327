// BeamTrussLoads: the truss, SECB and BTSS load routines through their drivers on the
// superelement of ElementLoadFixture. The truss: E A alpha T along the bar (hand values); SECB:
// consistent forces of SECB33's closed forms; BTSS: a recording fake of its kernels that hands
// back the intensities it is given (BTSS33) or E times the strains (BTSS34), so that what the
// routines build and where they add it can be read off.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <iterator>
#include <cstdint>
#include <string>
#include <vector>

#include "elements/beam_truss_loads.hpp"
#include "elements/element_load_fixture.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/zorvu/three_node_beam.hpp"
#include "element_test_support.hpp"

namespace pelmox::testing {
namespace {

class BeamTrussLoads : public ElementLoadFixture {
 protected:
  void TearDown() override {
    btss33Step = nullptr;
    btss34Step = nullptr;
    trussRecordsFromKeptRun = true;
    ElementLoadFixture::TearDown();
  }
  static std::vector<Real> beiste(Int lc, Int lotyp, Int kind, Int ise, std::vector<Real> temps,
                                  Int complex = 0, Int word6 = 0) {
    std::vector<Real> r{Real(lc), Real(lotyp), Real(complex), Real(kind), Real(ise), Real(word6), 0};
    r.insert(r.end(), temps.begin(), temps.end());
    return r;
  }
  static std::vector<Real> bello2(Int lc, Int lotyp, Int ise, Int nval, Int gelint,
                                  std::vector<Real> values, Int complex = 0) {
    std::vector<Real> r{Real(lc), Real(lotyp), Real(complex), 0, Real(ise), Real(nval), Real(gelint), 0, 0};
    r.insert(r.end(), values.begin(), values.end());
    return r;
  }
  // E 2e11 and alpha 1.2e-5 in /MATDAT/, the transfers untraced (the driver holds the blocks).
  static void untracedSteelTruss() {
    matdat.word(3) = 2e11;
    matdat.word(9) = 1.2e-5;
    safe.IPSWMD() = 0;
    safe.IPSWCD() = 0;
  }
  Int nodes[3] = {1, 2, 3};
};

// A truss (0,0,0)-(3,4,0), E 2e11, A 0.01, alpha 1.2e-5: T 100 gives the strain 1.2e-3 and
// E A eps = 2.4e6 along (0.6, 0.8, 0); node temperatures 20 and 20.00005 their mean silently;
// between 6-freedom nodes the rotations get zeros.
TEST_F(BeamTrussLoads, TrussTemperatureLoads) {
  matdat.word(3) = 2e11;
  matdat.word(9) = 1.2e-5;
  const Real X[2] = {0, 3}, Y[2] = {0, 4}, Z[2] = {0, 0};
  struct Case {
    const char* name;
    std::vector<Real> record;
    Int nfree;
    Real strain;
  };
  const Case cases[] = {
      {"T 100", beiste(2, 1, 1, 1, {100}), 3, 1.2e-3},
      {"node temperatures 20, 20.00005", beiste(2, -1, 2, 1, {20, 20.00005}), 3, 1.2e-5 * 20.000025},
      {"6-freedom nodes", beiste(2, 1, 1, 1, {100}), 6, 1.2e-3},
  };
  for (const Case& c : cases) {
    freedoms({c.nfree, c.nfree, 3, 3, 3, 3, 3, 3});
    loads({{63, {c.record}}});
    Int e = 9;
    ELTU80(1, 1, 1, 2, nodes, X, Y, Z, 0.01, e);
    ASSERT_EQ(e, 0) << c.name;
    const Int nb = 2 * c.nfree;
    const std::vector<Real> m = loadMatrix(1, nb);
    ASSERT_EQ(m.size(), static_cast<std::size_t>(3 * nb)) << c.name;
    const Real f = 2e11 * 0.01 * c.strain;
    std::vector<Real> want(static_cast<std::size_t>(nb), 0.0);
    want[0] = -0.6 * f, want[1] = -0.8 * f;
    want[static_cast<std::size_t>(c.nfree)] = 0.6 * f, want[static_cast<std::size_t>(c.nfree + 1)] = 0.8 * f;
    for (Int r = 0; r < nb; ++r) {
      EXPECT_NEAR(m[static_cast<std::size_t>(nb + r)], want[static_cast<std::size_t>(r)], 1e-13 * f) << c.name << " row " << r;
      EXPECT_EQ(m[static_cast<std::size_t>(r)], 0.0) << c.name;
    }
    const std::vector<Real> eps = elementSlotMatrix(1, 6, 1);
    ASSERT_EQ(eps.size(), 3u) << c.name;
    EXPECT_NEAR(eps[1], c.strain, 1e-13 * c.strain) << c.name;
    EXPECT_EQ(eps[0] + eps[2], 0.0) << c.name;
  }
  EXPECT_FALSE(anyContains(printLines(), "W A R N I N G")) << "20 and 20.00005 differ by less than 1e-4";
}

// Several records of one truss, node 1 with six freedoms and node 2 with three, both with
// three, then node 2 with six: each record's vector lands in its own column in the node layout
// (rotations of the 6-freedom node zero), and the stored matrix is the same word for word whether EMBL80 places every record (its
// trace on, level 3) or is asked once for the element. LITU80 takes the driver's record count
// while counting would print nothing; at level 4, where FILI80 prints its entry, it counts again
// itself: six entries (the counts of LPRE80, the driver and LITU80, three records) against five
// below. Those runs' transfers are untraced, so that the driver holds the element's blocks in
// memory, and LITU80 adds into them there (in place at level 0, through addToColumn at 3 and 4);
// with the traces of the transfers on (-1) nothing is held and every column is read, added and
// written back on the file: the matrices are again the same word for word, the initial strains
// too (columns 1 and 3 of the strain block, column 1 added twice).
TEST_F(BeamTrussLoads, TrussRecordsShareOnePlacement) {
  matdat.word(3) = 2e11;
  matdat.word(9) = 1.2e-5;
  const Real X[2] = {0, 3}, Y[2] = {0, 4}, Z[2] = {0, 12};
  for (const auto& [first, second] : {std::pair<Int, Int>{6, 3}, {3, 3}, {3, 6}}) {
    freedoms({first, second, 3, 3, 3, 3, 3, 3});
    const Int nb = first + second;
    std::vector<Real> placedOnce, strainsHeld;
    for (const Int trace : {0, 3, 4, -1}) {
      const std::string name = "nodes with " + std::to_string(first) + " and " + std::to_string(second) +
                               ", trace " + std::to_string(trace);
      loads({{63, {beiste(1, 1, 1, 1, {100}), beiste(3, 1, 1, 1, {50}), beiste(1, 1, 1, 1, {-25})}}});
      safe.IPSW08() = std::max<Int>(trace, 0);
      safe.IPSWMD() = safe.IPSWCD() = trace < 0 ? -1 : 0;
      const std::size_t before = iwLines().size();
      Int e = 9;
      ELTU80(1, 1, 1, 2, nodes, X, Y, Z, 0.01, e);
      safe.IPSW08() = 0;
      safe.IPSWMD() = safe.IPSWCD() = -1;
      ASSERT_EQ(e, 0) << name;
      const std::vector<Real> eps = elementSlotMatrix(1, 6, 1);
      ASSERT_EQ(eps.size(), 3u) << name;
      EXPECT_EQ(eps, (std::vector<Real>{1.2e-5 * 100 + 1.2e-5 * -25, 0, 1.2e-5 * 50})) << name;
      if (trace == 0) strainsHeld = eps;
      EXPECT_EQ(eps, strainsHeld) << name;
      if (trace == 4) {
        const std::vector<std::string> lines = iwLines();
        EXPECT_EQ(std::count(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end(), " ENTERING FILI80"), 6);
      }
      const std::vector<Real> m = loadMatrix(1, nb);
      ASSERT_EQ(m.size(), static_cast<std::size_t>(3 * nb)) << name;
      // E A alpha T along (3, 4, 12) / 13: 2.4e4 T; case 1 takes T 100 and -25, case 3 T 50.
      const Real f[3] = {2.4e4 * 75, 0, 2.4e4 * 50};
      for (Int c = 0; c < 3; ++c) {
        std::vector<Real> want(static_cast<std::size_t>(nb), 0.0);
        for (Int k = 0; k < 3; ++k) {
          const Real along = f[c] * Real(k == 0 ? 3 : k == 1 ? 4 : 12) / 13;
          want[static_cast<std::size_t>(k)] = -along;
          want[static_cast<std::size_t>(first + k)] = along;
        }
        for (Int r = 0; r < nb; ++r)
          EXPECT_NEAR(m[static_cast<std::size_t>(nb * c + r)], want[static_cast<std::size_t>(r)], 1e-12 * 2.4e6)
              << name << " case " << c + 1 << " row " << r + 1;
      }
      if (trace == 0) {
        placedOnce = m;
      } else {
        EXPECT_EQ(m, placedOnce) << name << ": placed once and placed per record differ";
      }
    }
  }
}

// Inside the element loop the truss routine reads each record where FILI80 keeps it instead of a
// copy: the load matrix, strains and lines are bitwise those of the copies read with nothing
// kept, for a record of one temperature, one of the two nodes' temperatures (their mean, with
// the warning of their difference) and a short one that names two nodes but holds one value
// (the missing word reads 0: the mean of 40 and 0), and a refused record (LOTYP 2) is reported
// with the same lines.
TEST_F(BeamTrussLoads, TrussRecordsReadInPlaceAnswerAsCopies) {
  untracedSteelTruss();
  const Real X[2] = {0, 3}, Y[2] = {0, 4}, Z[2] = {0, 12};
  freedoms({3, 3, 3, 3, 3, 3, 3, 3});
  for (const bool refused : {false, true}) {
    std::vector<Real> built[2], strains[2];
    std::vector<std::string> lines[2];
    for (const bool loop : {false, true}) {
      std::vector<std::vector<Real>> records{beiste(1, 1, 1, 1, {100}), beiste(2, 1, 2, 1, {20, 30}),
                                             beiste(3, -1, 2, 1, {40})};
      if (refused) records.push_back(beiste(1, 2, 1, 1, {10}));
      loads({{63, records}});
      const auto before = iwLines().size();
      Int e = 9;
      if (loop) {
        const LoopLookupCacheScope caches;
        ELTU80(1, 1, 1, 2, nodes, X, Y, Z, 0.01, e);
      } else {
        ELTU80(1, 1, 1, 2, nodes, X, Y, Z, 0.01, e);
      }
      const std::string name = std::string(refused ? "refused" : "accepted") + (loop ? ", in place" : ", copied");
      ASSERT_EQ(e, refused ? -2 : 0) << name;
      const std::vector<std::string> all = iwLines();
      lines[loop].assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
      if (refused) continue;
      built[loop] = loadMatrix(1, 6);
      strains[loop] = elementSlotMatrix(1, 6, 1);
      // E A alpha T along (3, 4, 12) / 13, by hand: T 100, 25 and 20 in cases 1, 2 and 3.
      EXPECT_EQ(strains[loop], (std::vector<Real>{1.2e-5 * 100, 1.2e-5 * 25, 1.2e-5 * 20})) << name;
      ASSERT_EQ(built[loop].size(), 18u) << name;
      const Real T[3] = {100, 25, 20};
      for (Int c = 0; c < 3; ++c)
        for (Int k = 0; k < 3; ++k) {
          const Real along = 2.4e4 * T[c] * Real(k == 0 ? 3 : k == 1 ? 4 : 12) / 13;
          EXPECT_NEAR(built[loop][static_cast<std::size_t>(6 * c + k)], -along, 1e-12 * 2.4e6) << name << " case " << c + 1;
          EXPECT_NEAR(built[loop][static_cast<std::size_t>(6 * c + 3 + k)], along, 1e-12 * 2.4e6) << name << " case " << c + 1;
        }
    }
    EXPECT_EQ(built[0], built[1]) << (refused ? "refused" : "accepted");
    EXPECT_EQ(strains[0], strains[1]) << (refused ? "refused" : "accepted");
    EXPECT_EQ(lines[0], lines[1]) << (refused ? "refused" : "accepted");
  }
}

// Inside the element loop the records FILI80 keeps in place go LITU80's short way once the
// truss's rows and blocks are known (uniform temperatures, LOTYP 1 or -1, in their columns);
// the others (two nodes' temperatures, a record of seven words, LOTYP 1.25 rounded to 1) the
// general steps take between them. Against the general steps alone the load matrix and the
// strains are the same word for word, and so are the lines, for eleven records (more than the
// eight a kept run hands back at once), between nodes of three freedoms each and with a node of
// six (no short way). The sums by hand: E A alpha = 2.4e4 a degree along (3, 4, 12) / 13.
TEST_F(BeamTrussLoads, TrussRecordsShortWayAsGeneralSteps) {
  untracedSteelTruss();
  const Real X[2] = {0, 3}, Y[2] = {0, 4}, Z[2] = {0, 12};
  std::vector<std::vector<Real>> records{
      beiste(1, 1, 1, 1, {100}),     beiste(2, -1, 1, 1, {-40}),   beiste(3, 1, 1, 1, {7.5}),
      beiste(1, 1, 2, 1, {20, 30}),  beiste(2, 1, 1, 1, {1e-3}),   beiste(3, 1, 1, 1, {}),
      beiste(1, 1, 1, 1, {-0.0}),    beiste(2, 1, 1, 1, {12345}),  beiste(3, -1, 1, 1, {2}),
      beiste(1, 1, 1, 1, {3}),       beiste(2, 1, 1, 1, {-6})};
  records[9][1] = 1.25;  // LOTYP 1.25: FILI80 delivers it, LITU80 rounds it to 1
  // Per case the temperatures' sum: the record of seven words reads 0, two nodes their mean.
  const Real sums[3] = {100 + 25 + -0.0 + 3, -40 + 1e-3 + 12345 - 6, 7.5 + 0 + 2};
  for (const Int first : {3, 6}) {
    freedoms({first, 3, 3, 3, 3, 3, 3, 3});
    const Int nb = first + 3;
    std::vector<Real> built[2], strains[2];
    std::vector<std::string> lines[2], printed[2];
    for (const bool shortWay : {false, true}) {
      const std::string name = std::string(shortWay ? "short way" : "general steps") +
                               ", node 1 of " + std::to_string(first) + " freedoms";
      loads({{63, records}});
      trussRecordsFromKeptRun = shortWay;
      const auto iw = iwLines().size(), print = printLines().size();
      Int e = 9;
      {
        const LoopLookupCacheScope caches;
        ELTU80(1, 1, 1, 2, nodes, X, Y, Z, 0.01, e);
      }
      trussRecordsFromKeptRun = true;
      ASSERT_EQ(e, 0) << name;
      const std::vector<std::string> all = iwLines(), prints = printLines();
      lines[shortWay].assign(all.begin() + static_cast<std::ptrdiff_t>(iw), all.end());
      // The print file's lines without the page feed that the first run's lines start with.
      std::copy_if(prints.begin() + static_cast<std::ptrdiff_t>(print), prints.end(),
                   std::back_inserter(printed[shortWay]), [](const std::string& l) { return l != "\f"; });
      built[shortWay] = loadMatrix(1, nb);
      strains[shortWay] = elementSlotMatrix(1, 6, 1);
      ASSERT_EQ(built[shortWay].size(), static_cast<std::size_t>(3 * nb)) << name;
      ASSERT_EQ(strains[shortWay].size(), 3u) << name;
      for (Int c = 0; c < 3; ++c) {
        EXPECT_NEAR(strains[shortWay][static_cast<std::size_t>(c)], 1.2e-5 * sums[c], 1e-15 * 12345) << name;
        for (Int k = 0; k < 3; ++k) {
          const Real along = 2.4e4 * sums[c] * Real(k == 0 ? 3 : k == 1 ? 4 : 12) / 13;
          EXPECT_NEAR(built[shortWay][static_cast<std::size_t>(nb * c + k)], -along, 1e-9 * 2.4e4 * 12345)
              << name << " case " << c + 1 << " row " << k + 1;
          EXPECT_NEAR(built[shortWay][static_cast<std::size_t>(nb * c + first + k)], along, 1e-9 * 2.4e4 * 12345)
              << name << " case " << c + 1 << " row " << first + k + 1;
        }
      }
    }
    const std::string name = "node 1 of " + std::to_string(first) + " freedoms";
    // Word for word: the bits of every value (the -0.0 record's zeros too).
    ASSERT_EQ(built[0].size(), built[1].size()) << name;
    for (std::size_t k = 0; k < built[0].size(); ++k)
      EXPECT_EQ(std::bit_cast<std::uint64_t>(built[0][k]), std::bit_cast<std::uint64_t>(built[1][k]))
          << name << " load word " << k + 1;
    for (std::size_t k = 0; k < strains[0].size(); ++k)
      EXPECT_EQ(std::bit_cast<std::uint64_t>(strains[0][k]), std::bit_cast<std::uint64_t>(strains[1][k]))
          << name << " strain word " << k + 1;
    EXPECT_EQ(lines[0], lines[1]) << name;
    EXPECT_EQ(printed[0], printed[1]) << name;
  }
}

TEST_F(BeamTrussLoads, TrussRefusals) {
  matdat.word(3) = 2e11;
  matdat.word(9) = 1.2e-5;
  struct Case {
    const char* name;
    Real x2;
    Int lotyp, nfree, flag, driverFlag;
    const char* line;  // on IW
  };
  // A node of two freedoms: EMBL80 refuses to place the vector (-4) and reports, LITU80 gives -2;
  // the driver refuses the element's five freedoms itself (-3).
  for (const Case& c : {Case{"LOTYP 2", 3, 2, 3, -3, -2, " *** ERROR RETURN FROM LITU80"},
                        Case{"zero length", 0, 1, 3, -1, -2, " *** ERROR RETURN FROM LITU80"},
                        Case{"node of 2 freedoms", 3, 1, 2, -2, -3, " *** ERROR RETURN FROM EMBL80"}}) {
    freedoms({3, c.nfree, 3, 3, 3, 3, 3, 3});
    loads({{63, {beiste(1, c.lotyp, 1, 1, {100})}}});
    const Real X[2] = {0, c.x2}, Y[2] = {0, 0}, Z[2] = {0, 0};
    const Int before = nextAddress();
    Int e = 9;
    LITU80(1, 1, kIplcop, kIpload, X, Y, Z, 0.01, nodes, 1, before, before, e);
    EXPECT_EQ(e, c.flag) << c.name;
    ELTU80(1, 1, 1, 2, nodes, X, Y, Z, 0.01, e);
    EXPECT_EQ(e, c.driverFlag) << c.name;
    EXPECT_EQ(nextAddress(), before) << c.name;
    EXPECT_TRUE(anyContains(iwLines(), c.line)) << c.name;
  }
}

// SECB of length 2 along x: q_y = 3 uniform gives 1, 4, 1; with GELINT 3 points and q linear
// in x the forces are (l/30) [[4,2,-1],[2,16,2],[-1,2,4]] q; |LOTYP| 3 loads the rotations.
TEST_F(BeamTrussLoads, SecbLineLoads) {
  propertyIndex.add({3, 7, 53, {7, 1, 3, 2, 2}});
  propertyIndex.add({3, 8, 54, {8, 1, 3}});
  propertyIndex.add({3, 9, 53, {9, 1, 5}});
  const Real X[3] = {0, 1, 2}, Y[3] = {0, 0, 0}, Z[3] = {0, 0, 0};
  const Real q[3] = {1, 2, 3};  // linear in x
  const Real l = 2.0, m[3][3] = {{4, 2, -1}, {2, 16, 2}, {-1, 2, 4}};
  struct Case {
    const char* name;
    std::vector<Real> record;
    Int row;                 // first row of the loaded component (0-based in a node's six)
    std::vector<Real> want;  // at the three nodes
    Int flag;
  };
  std::vector<Real> linear(3);
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 3; ++k) linear[static_cast<std::size_t>(j)] += l / 30 * m[j][k] * q[k];
  const Case cases[] = {
      {"uniform q_y 3", bello2(1, 1, 1, 9, 0, {0, 3, 0, 0, 3, 0, 0, 3, 0}), 1, {1, 4, 1}, 0},
      {"GELINT 3 points, q_z linear", bello2(1, 1, 1, 9, 7, {0, 0, q[0], 0, 0, q[1], 0, 0, q[2]}), 2, linear, 0},
      {"line moment about y", bello2(1, -3, 1, 9, 0, {0, 3, 0, 0, 3, 0, 0, 3, 0}), 4, {1, 4, 1}, 0},
      {"GELINT of another record type", bello2(1, 1, 1, 9, 8, {0, 3, 0, 0, 3, 0, 0, 3, 0}), 0, {}, -4},
      {"GELINT with 5 points", bello2(1, 1, 1, 9, 9, {0, 3, 0, 0, 3, 0, 0, 3, 0}), 0, {}, -4},
  };
  for (const Case& c : cases) {
    put(11, 14 + 7, 0);
    loads({{46, {c.record}}});
    Int e = 9, nlise = 0;
    if (c.flag < 0) {
      LLSE80(nlise, nodes, 1, 1, kIplcop, kIpload, X, Y, Z, 1, nextAddress(), e);
      EXPECT_EQ(e, c.flag) << c.name;
      continue;
    }
    ELSE80(1, 1, 1, 3, nodes, X, Y, Z, e);
    ASSERT_EQ(e, 0) << c.name;
    const std::vector<Real> mat = loadMatrix(1, 18);
    ASSERT_EQ(mat.size(), 54u) << c.name;
    for (int a = 0; a < 3; ++a)
      for (int r = 0; r < 6; ++r) {
        const Real want = r == c.row ? c.want[static_cast<std::size_t>(a)] : 0.0;
        EXPECT_NEAR(mat[static_cast<std::size_t>(6 * a + r)], want, 1e-13 * 4) << c.name << " node " << a << " row " << r;
      }
  }
}

// The fake BTSS33: the set-up call gives unit nodal systems; a load call hands back Q and
// records IOPC.
class BtssLoads : public BeamTrussLoads {
 protected:
  std::vector<Int> iopc;
  void SetUp() override {
    BeamTrussLoads::SetUp();
    btss33Step = [this](Real* FE, Int IOPC, const Real* Q, Real* T, Real*, Int NWINO, const Real*,
                    const Real*, const Real*, Int IOP, Int, Int, Int, Int, Int& IERR) {
      IERR = NWINO < 55 ? -3 : 0;
      if (IOP == 1) {
        for (int k = 0; k < 27; ++k) T[k] = (k % 9) % 4 == 0 ? 1.0 : 0.0;
        return;
      }
      iopc.push_back(IOPC);
      for (int k = 0; k < 18; ++k) FE[k] = Q[k];
    };
    btss34Step = [](Real* FVEC, const Real* EPS, Real*, Int, const Real* MAT, const Real*,
                const Real*, const Real*, const Real*, Real*, Int NWARR, Int, Int, Int, Int, Int,
                Int& IERR) {
      IERR = NWARR < 156 ? -4 : 0;
      for (int k = 0; k < 18; ++k) FVEC[k] = MAT[0] * EPS[k];
    };
  }
  const Real coord[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0};
  const Real epm[4] = {100, 40, 0, 1e-3};  // E, G, density, alpha
  Real epc[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  void run(Int& e) {
    ELBT80(1, 1, 1, epm, 4, epc, 9, nodes, coord, epc, epc, e);
  }
};

TEST_F(BtssLoads, LineLoadsByValueCountAndOffsets) {
  columns({2, 0, 3});  // case 2's imaginary part in column 3
  const std::vector<Real> nine = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::vector<Real> complex = nine;
  complex.insert(complex.end(), {10, 20, 30, 40, 50, 60, 70, 80, 90});
  struct Case {
    const char* name;
    std::vector<Real> record;
    Real e2;
    // Column (0-based) and values of rows 0..17 expected there; the other columns zero.
    std::vector<std::pair<Int, std::vector<Real>>> want;
    Int iopc;
  };
  const Case cases[] = {
      {"NVAL 9 forces", bello2(1, 1, 1, 9, 0, nine), 0,
       {{0, {1, 2, 3, 0, 0, 0, 4, 5, 6, 0, 0, 0, 7, 8, 9, 0, 0, 0}}}, 1},
      {"NVAL 9 LOTYP 3: moments only", bello2(1, 3, 1, 9, 0, nine), 0,
       {{0, {0, 0, 0, 1, 2, 3, 0, 0, 0, 4, 5, 6, 0, 0, 0, 7, 8, 9}}}, 1},
      {"offset e2 -0.1: Mx + 0.1 Fy in nodal axes", bello2(1, 1, 1, 9, 0, nine), -0.1,
       {{0, {1, 2, 3, 0.2, 0, 0, 4, 5, 6, 0.5, 0, 0, 7, 8, 9, 0.8, 0, 0}}}, 0},
      {"complex record: two columns", bello2(2, 1, 1, 9, 0, complex, 1), 0,
       {{1, {1, 2, 3, 0, 0, 0, 4, 5, 6, 0, 0, 0, 7, 8, 9, 0, 0, 0}},
        {2, {10, 20, 30, 0, 0, 0, 40, 50, 60, 0, 0, 0, 70, 80, 90, 0, 0, 0}}}, 1},
  };
  for (const Case& c : cases) {
    iopc.clear();
    epc[8] = c.e2;
    put(11, 14 + 7, 0);
    loads({{46, {c.record}}});
    Int e = 9;
    run(e);
    ASSERT_EQ(e, 0) << c.name;
    const std::vector<Real> m = loadMatrix(1, 18);
    ASSERT_EQ(m.size(), 54u) << c.name;
    std::vector<Real> want(54, 0.0);
    for (const auto& [col, v] : c.want)
      for (int r = 0; r < 18; ++r) want[static_cast<std::size_t>(18 * col + r)] = v[static_cast<std::size_t>(r)];
    for (int k = 0; k < 54; ++k) EXPECT_NEAR(m[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(k)], 1e-13 * 90) << c.name << " word " << k;
    for (Int i : iopc) EXPECT_EQ(i, c.iopc) << c.name;
  }
}

TEST_F(BtssLoads, TemperatureLoadsAndRefusals) {
  columns({2, 0, 3});
  // Node temperatures 10, 20, 30 in case 1; uniform 10 in case 2 (complex: only its real
  // column, not column 3).
  loads({{63, {beiste(1, 0, 2, 1, {10, 20, 30}, 0, 3), beiste(2, 1, 1, 1, {10}, 1)}}});
  Int e = 9;
  run(e);
  ASSERT_EQ(e, 0);
  const std::vector<Real> m = loadMatrix(1, 18), eps = elementSlotMatrix(1, 6, 18);
  ASSERT_EQ(m.size(), 54u);
  ASSERT_EQ(eps.size(), 54u);
  const Real t[2][3] = {{10, 20, 30}, {10, 10, 10}};
  for (int col = 0; col < 3; ++col)
    for (int a = 0; a < 3; ++a)
      for (int r = 0; r < 6; ++r) {
        const std::size_t k = static_cast<std::size_t>(18 * col + 6 * a + r);
        const Real strain = col < 2 && r == 0 ? 1e-3 * t[col][a] : 0.0;
        EXPECT_NEAR(eps[k], strain, 1e-15) << col << " " << a << " " << r;
        EXPECT_NEAR(m[k], 100 * strain, 1e-13) << col << " " << a << " " << r;
      }

  struct Bad {
    const char* name;
    Int group;
    std::vector<Real> record;
    Int flag;
    const char* line;
  };
  const std::vector<Real> nine(9, 1.0), eighteen(18, 1.0);
  const Bad bad[] = {
      {"NVAL 18 with LOTYP 3", 46, bello2(1, 3, 1, 18, 0, eighteen), -4, "     ERROR IN LOAD INPUT IN BELLO2 FOR ISE ="},
      {"NVAL 7", 46, bello2(1, 1, 1, 7, 0, nine), -4, "     BELLO2"},
      {"word 4 2 with word 6 2", 63, beiste(1, 1, 2, 1, {1, 2, 3}, 0, 2), -4, "     ERROR IN LOAD INPUT IN BEISTE FOR ISE ="},
      {"LOTYP 2 in BEISTE", 63, beiste(1, 2, 1, 1, {1}), -5,
       "     LOTYP in BEISTE must be = 1 (i.e. no temperature difference across element."},
  };
  for (const Bad& b : bad) {
    loads({{b.group, {b.record}}});
    Int nlise = 1;
    const Int at = nextAddress();
    if (b.group == 46)
      LLBT80(1, 1, nlise, kIplcop, kIpload, epc, coord, coord, coord, epc, epc, 1, at, e);
    else
      LIBT80(1, 1, nlise, kIplcop, kIpload, epm, epc, coord, coord, coord, epc, epc, 1, at, at, e);
    EXPECT_EQ(e, b.flag) << b.name;
    EXPECT_TRUE(anyContains(iwLines(), b.line)) << b.name;
  }
  EXPECT_TRUE(anyContains(printLines(), "     LOTYP in BEISTE must be = 1 (i.e. no temperature difference across element."));
}

// With the steps empty the beam's own kernels run: a straight beam along X (L 2, nodes every 1,
// DP (0, 0, 1)) under a uniform global Z load 3 gets q L (1/6, 2/3, 1/6) in Z (consistent
// loads of the quadratic shape functions), and a uniform 100 degrees with alpha 1e-3, E 100 and
// A 0.5 gives -/+ E A alpha T = 5 along X at the ends.
TEST_F(BtssLoads, RealKernelsGiveConsistentLoads) {
  columns({1});
  btss33Step = nullptr;
  btss34Step = nullptr;
  const Real dp[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1}, ecc[9] = {};
  epc[0] = 0.5;
  struct Case {
    const char* name;
    Int group;
    std::vector<Real> record;
    std::vector<Real> want;
  };
  const Case cases[] = {
      {"uniform Z load", 46, bello2(1, 1, 1, 9, 0, {0, 0, 3, 0, 0, 3, 0, 0, 3}),
       {0, 0, 1, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
      {"uniform temperature", 63, beiste(1, 1, 1, 1, {100}),
       {-5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    put(11, 14 + 7, 0);
    loads({{c.group, {c.record}}});
    Int e = 9;
    ELBT80(1, 1, 1, epm, 4, epc, 9, nodes, coord, ecc, dp, e);
    ASSERT_EQ(e, 0) << c.name;
    const std::vector<Real> m = loadMatrix(1, 18);
    ASSERT_GE(m.size(), 18u) << c.name;
    for (int r = 0; r < 18; ++r) EXPECT_NEAR(m[static_cast<std::size_t>(r)], c.want[static_cast<std::size_t>(r)], 1e-12) << c.name << " row " << r;
  }
}

// The kernels themselves on a straight beam along X (L 2, nodes every 1, DP (0, 0, 1)): a
// uniform Z load q gives q L (1/6, 2/3, 1/6) (the shape functions' integrals), given globally or
// as local z; eccentricities (0, 0.1, 0) at every node add the moment c x F; a uniform axial
// strain e0 gives -/+ E A e0 at the ends; two load cases in one call equal two calls; the
// geometry phase leaves the vector alone and gives unit nodal axes.
TEST_F(BtssLoads, KernelVectorsOfStraightBeam) {
  const Real xg[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0}, dp[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1}, none[9] = {};
  const Real ecc[9] = {0, 0.1, 0, 0, 0.1, 0, 0, 0.1, 0};
  const Real mat[4] = {100, 40, 0, 0}, sect[9] = {0.5, 0.2, 0.1, 0.1, 0, 0.4, 0.4, 0, 0};
  std::vector<Real> q(18, 0.0);
  for (int n = 0; n < 3; ++n) q[static_cast<std::size_t>(6 * n + 2)] = 3.0;
  struct Case {
    const char* name;
    Int iopc;
    const Real* ecc;
    std::vector<Real> want;
  };
  const Case cases[] = {
      {"global Z", 1, none, {0, 0, 1, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
      {"local z", 0, none, {0, 0, 1, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
      {"eccentric nodes", 1, ecc, {0, 0, 1, 0.1, 0, 0, 0, 0, 4, 0.4, 0, 0, 0, 0, 1, 0.1, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<Real> wino(100), tr(27), r(18, 7.0);
    Int e = 9;
    BTSS33(r.data(), c.iopc, q.data(), tr.data(), wino.data(), 100, xg, c.ecc, dp, 1, 0, 5, 0, 0, e);
    ASSERT_EQ(e, 0) << c.name;
    for (int k = 0; k < 18; ++k) EXPECT_EQ(r[static_cast<std::size_t>(k)], 7.0) << c.name;
    for (int k = 0; k < 27; ++k) EXPECT_NEAR(tr[static_cast<std::size_t>(k)], (k % 9) % 4 == 0 ? 1.0 : 0.0, 1e-15) << c.name;
    BTSS33(r.data(), c.iopc, q.data(), tr.data(), wino.data(), 100, xg, c.ecc, dp, 2, 1, 5, 0, 0, e);
    ASSERT_EQ(e, 0) << c.name;
    for (int k = 0; k < 18; ++k) EXPECT_NEAR(r[static_cast<std::size_t>(k)], c.want[static_cast<std::size_t>(k)], 1e-13) << c.name << " " << k;
  }
  // Case 1 a uniform axial strain 1e-3; case 2 curvatures varying along the beam.
  std::vector<Real> strains(36, 0.0);
  for (int n = 0; n < 3; ++n) {
    strains[static_cast<std::size_t>(6 * n)] = 1e-3;
    strains[static_cast<std::size_t>(18 + 6 * n + 4)] = 0.01 * (n + 1);
    strains[static_cast<std::size_t>(18 + 6 * n + 5)] = -0.02 * n;
  }
  std::vector<Real> wino(100), warr(156), both(36), one(18);
  Int e = 9;
  BTSS34(both.data(), strains.data(), wino.data(), 100, mat, sect, xg, none, dp, warr.data(), 156, 2, 1, 5, 0, 0, e);
  ASSERT_EQ(e, 0);
  const Real eae = 100 * 0.5 * 1e-3;
  for (int k = 0; k < 18; ++k) EXPECT_NEAR(both[static_cast<std::size_t>(k)], k == 0 ? -eae : k == 12 ? eae : 0.0, 1e-15) << k;
  BTSS34(one.data(), strains.data() + 18, wino.data(), 100, mat, sect, xg, none, dp, warr.data(), 156, 1, 2, 5, 0, 0, e);
  ASSERT_EQ(e, 0);
  for (int k = 0; k < 18; ++k) EXPECT_EQ(both[static_cast<std::size_t>(18 + k)], one[static_cast<std::size_t>(k)]) << k;
}

// Short records, a negative IOPC and a geometry record of another element.
TEST_F(BtssLoads, KernelRefusals) {
  const Real xg[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0}, dp[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1}, none[9] = {};
  const Real mat[4] = {100, 40, 0, 0}, sect[9] = {0.5, 0.2, 0.1, 0.1, 0, 0.4, 0.4, 0, 0};
  struct Case {
    const char* name;
    bool strain;
    Int nwino, nwarr, iopc, loadElement, flag;
    const char* line;
  };
  const Case cases[] = {
      {"BTSS33 NWINO 54", false, 54, 0, 1, 5, -3, " *** ERROR RETURN FROM BTSS33"},
      {"BTSS33 IOPC -1", false, 100, 0, -1, 5, -2, " *** ERROR RETURN FROM BTSSLL"},
      {"BTSS33 record of element 5 for element 6", false, 100, 0, 1, 6, -4, "     THE GEOMETRY RECORD DOES NOT BELONG TO ELEMENT       6"},
      {"BTSS34 NWARR 155", true, 100, 155, 0, 5, -4, " *** ERROR RETURN FROM BTSS34"},
      {"BTSS34 NWINO 54 before NWARR 155", true, 54, 155, 0, 5, -3, "     ERROR FLAG =   -3"},
      {"BTSS34 record of element 5 for element 6", true, 100, 156, 0, 6, -4, "     THE GEOMETRY RECORD DOES NOT BELONG TO ELEMENT       6"},
  };
  for (const Case& c : cases) {
    testing::UnitCapture out;
    std::vector<Real> wino(100), warr(200), r(18), tr(27), q(18, 1.0);
    Int e = 9;
    if (c.strain) {
      if (c.nwino >= 55 && c.nwarr >= 156)
        BTSS34(r.data(), q.data(), wino.data(), 100, mat, sect, xg, none, dp, warr.data(), 156, 1, 1, 5, 0, 0, e);
      BTSS34(r.data(), q.data(), wino.data(), c.nwino, mat, sect, xg, none, dp, warr.data(), c.nwarr, 1, 2,
             c.loadElement, out.kUnit, 0, e);
    } else {
      BTSS33(r.data(), 1, q.data(), tr.data(), wino.data(), 100, xg, none, dp, 1, 0, 5, 0, 0, e);
      BTSS33(r.data(), c.iopc, q.data(), tr.data(), wino.data(), c.nwino, xg, none, dp, 2, 1, c.loadElement,
             out.kUnit, 0, e);
    }
    EXPECT_EQ(e, c.flag) << c.name;
    EXPECT_TRUE(out.contains(c.line)) << c.name;
  }
}

}  // namespace
}  // namespace pelmox::testing
