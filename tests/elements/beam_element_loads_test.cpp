// BeamElementLoads: ELBE81 and LIBE81 on one beam of a superelement laid out by hand. Expected
// vectors are the closed-form consistent loads of a Bernoulli beam: a uniform q over length L
// gives qL/2 at each end and end moments of qL^2/12; an axial initial strain e0 in a clamped
// bar gives the end forces -/+ E A e0.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/element_type_fixture.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/beam_element_loads.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/beam_load_records.hpp"
#include "elements/element_warnings.hpp"
#include "loads/kept_load_sums.hpp"
#include "matrix/incore_to_supermatrix.hpp"
#include "matrix/supermatrix_transfers.hpp"

namespace pelmox::testing {
namespace {

constexpr Int kSe = 1, kBeam = 2, kImageFile = 3, kScratch = 4;
constexpr Real kE = 2.0e11, kA = 0.01, kI = 1.0e-5, kAlpha = 1.2e-5;

class BeamElementLoads : public ElementTypeFixture {
 protected:
  Int arrayCount() const override { return 100; }
  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.MAXSUB() = 42;
    safe.NWORK() = 20000;
    safe.NIWORK() = 20000;
    resetFili81State();
    resetWarningCounters();
  }
  void TearDown() override {
    resetWarningCounters();
    ElementTypeFixture::TearDown();
  }
  // Superelement 1 with beam 2 (user number 101) from END1 to END2, NLC load columns (all
  // real); span-load images and temperature records as given.
  void layout(std::array<Real, 3> end1, std::array<Real, 3> end2, Int nlc,
              const std::vector<std::vector<float>>& images,
              const std::vector<std::vector<Real>>& temperatures) {
    createElementType(kSe, 7, 1, 1);
    createElementType(kBeam, 0, 0);
    setMpcdWord(kSe, 5, nlc);
    setControlArray(kSe, 14, {kBeam});
    std::vector<Int> columns(static_cast<std::size_t>(nlc + 1), 0);
    columns[0] = nlc;
    p61_ = setControlArray(kSe, 61, columns);
    setControlArray(kSe, 76, {101});
    Int f = 2;
    sums_ = IAMD03(f, 9 * nlc);
    Int ip = sums_;
    MDAC02(2, ip, 9 * nlc, 0.0);
    std::vector<Int> dir(33, 0);
    dir[3] = 2;
    dir[4] = sums_;
    dir[5] = 9 * nlc;
    setControlArray(kSe, 67, dir);
    putWord(58, 31, kScratch);
    // LCOP: six group pointers; BEISTE by hand, BELOAD1 through LCOP81.
    const Int lcop = IACD03(68, 6);
    ip = lcop;
    CDAC01(68, ip, 6, 0);
    setSlot(kSe, 68, lcop);
    if (!temperatures.empty()) {
      const Int g = IACD03(68, 2 + 1 + static_cast<Int>(temperatures.size()));
      putWord(68, lcop + 5, g);
      putWord(68, g, 1);
      putWord(68, g + 1, g + 2);
      putWord(68, g + 2, static_cast<Int>(temperatures.size()));
      for (std::size_t k = 0; k < temperatures.size(); ++k) {
        std::vector<Real> r{static_cast<Real>(temperatures[k].size())};
        r.insert(r.end(), temperatures[k].begin(), temperatures[k].end());
        f = 1;
        const Int at = IAMD03(f, static_cast<Int>(r.size()));
        Int w = at;
        MAWT02(1, w, static_cast<Int>(r.size()), r.data());
        putWord(68, g + 3 + static_cast<Int>(k), at);
      }
    }
    if (!images.empty()) {
      std::vector<float> all;
      for (const auto& i : images) all.insert(all.end(), i.begin(), i.end());
      f = kImageFile;
      const Int at = IAMS03(f, static_cast<Int>(all.size()));
      Int w = at;
      MAWS02(kImageFile, w, static_cast<Int>(all.size()), all.data());
      const Int q = IACD03(68, 0);
      putWord(68, lcop + 4, q);
      Int nw = 0, e = 0;
      LCOP81(1, nlc, {kImageFile, at, static_cast<Int>(all.size()), 0, 0, 0}, p61_, q, nw, e);
      ASSERT_EQ(e, 0);
      IACD03(68, nw);
    }
    xyz_ = {end1[0], end1[1], end1[2], end2[0], end2[1], end2[2]};
    // Element data: ends and a guiding point on the positive global z side; E, G, A, IY, IZ;
    // no shear areas, offsets or stiff ends.
    ec_.fill(0.0);
    ec_[0] = 1;
    for (int k = 0; k < 2; ++k) {
      ec_[2 + k] = xyz_[3 * k];
      ec_[5 + k] = xyz_[3 * k + 1];
      ec_[8 + k] = xyz_[3 * k + 2];
    }
    ec_[4] = end1[0];
    ec_[7] = end1[1];
    ec_[10] = end1[2] + 1.0;
    ec_[13] = kAlpha;
    ec_[14] = kE;
    ec_[15] = kE / 2.6;
    ec_[16] = kA;
    ec_[17] = kI;
    ec_[18] = kI;
    ec_[30] = 101;
    ASSERT_EQ(safe.IERR(), 0);
  }
  Int run() {
    Int ierr = 9;
    const Int nodes[2] = {1, 2};
    std::array<Real, 18> tran{};
    ELBE81(kSe, 1, 1, 2, nodes, xyz_.data(), 35, ec_.data(), tran.data(), 18, 0, ierr);
    return ierr;
  }
  // The beam's load matrix (12 x NLC) read back; empty when none was filed.
  std::vector<Real> loadMatrix(Int nlc) {
    const Int ip41 = mpcdWordOf(kBeam, 7);
    if (ip41 <= 0) return {};
    std::vector<Real> a(static_cast<std::size_t>(12 * nlc)), wsub(4000);
    Int e = 0;
    TRAM82(a.data(), 41, ip41, 1, 1, 12, nlc, wsub, -1, e);
    EXPECT_EQ(e, 0);
    return a;
  }
  std::vector<Real> loadSums(Int nlc) {
    std::vector<Real> s(static_cast<std::size_t>(9 * nlc));
    Int ip = sums_;
    MARD02(2, ip, 9 * nlc, s.data());
    return s;
  }
  Int p61_ = 0, sums_ = 0;
  std::array<Real, 6> xyz_{};
  std::array<Real, 35> ec_{};
};

// A BELOAD1 image: load case LLC, intensities Q1 at the start and Q2 at the end (global), L1,
// L2, IOPT.
std::vector<float> image(Int llc, std::array<float, 3> q1, std::array<float, 3> q2,
                         float l1 = 0, float l2 = 0, Int iopt = 0) {
  std::vector<float> w = {16, float(llc), 1, 0, float(iopt), 1, l1, l2, 6, 0,
                          q1[0], q1[1], q1[2], q2[0], q2[1], q2[2], 0};
  return w;
}

void expectColumn(const std::vector<Real>& a, Int column, const std::vector<Real>& want,
                  const std::string& what) {
  ASSERT_GE(a.size(), static_cast<std::size_t>(12 * column)) << what;
  for (int r = 0; r < 12; ++r)
    EXPECT_NEAR(a[static_cast<std::size_t>(12 * (column - 1) + r)], want[static_cast<std::size_t>(r)],
                1e-12 * (1.0 + std::fabs(want[static_cast<std::size_t>(r)])))
        << what << " row " << r + 1;
}

TEST_F(BeamElementLoads, UniformLoadGivesConsistentVectorAndSums) {
  layout({0, 0, 0}, {2, 0, 0}, 1, {image(1, {0, 0, 3}, {0, 0, 3})}, {});
  ASSERT_EQ(run(), 0);
  // qL/2 = 3 at each end, end moments about y of -/+ qL^2/12 = 1.
  expectColumn(loadMatrix(1), 1, {0, 0, 3, 0, -1, 0, 0, 0, 3, 0, 1, 0}, "load matrix");
  // Z-load 6; moments at the nodes cancel; about global y: -1 + 1 - 3 x 2 = -6.
  const std::vector<Real> s = loadSums(1);
  const std::vector<Real> want = {0, 0, 6, 0, 0, 0, 0, -6, 0};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(s[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(k)], 1e-12) << k;
}

// A beam along global y: global (qx, qy, qz) acts as local (qy, -qx, qz). A global qx of 3 on
// a beam of 2 along y is the local -y load of a beam along x, turned back: forces of 3 in
// global x at both ends and moments about z of -1 and +1.
TEST_F(BeamElementLoads, GlobalIntensitiesAreTurnedIntoTheBeamsAxes) {
  layout({0, 0, 0}, {0, 2, 0}, 2, {image(1, {3, 0, 0}, {3, 0, 0}), image(2, {0, 3, 0}, {0, 3, 0})},
         {});
  ASSERT_EQ(run(), 0);
  const auto a = loadMatrix(2);
  expectColumn(a, 1, {3, 0, 0, 0, 0, -1, 3, 0, 0, 0, 0, 1}, "global x");
  // Along the axis: qL/2 each end, no moments.
  expectColumn(a, 2, {0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0}, "global y");
}

// 100 load columns in partitions of 42: three column partitions, each written and summed on
// its own; loads in cases 1, 42, 43 and 100.
TEST_F(BeamElementLoads, LoadColumnsGoInPartitionsOfMaxsub) {
  std::vector<std::vector<float>> imgs;
  for (Int c : {1, 42, 43, 100}) imgs.push_back(image(c, {0, 0, float(c)}, {0, 0, float(c)}));
  layout({0, 0, 0}, {2, 0, 0}, 100, imgs, {});
  ASSERT_EQ(run(), 0);
  const Int ip41 = mpcdWordOf(kBeam, 7);
  EXPECT_EQ(getWord(41, ip41 + 6), 3) << "column partitions";
  const auto a = loadMatrix(100);
  const auto s = loadSums(100);
  for (Int c = 1; c <= 100; ++c) {
    const bool loaded = c == 1 || c == 42 || c == 43 || c == 100;
    const Real q = loaded ? Real(c) : 0.0;
    expectColumn(a, c, {0, 0, q, 0, -q / 3, 0, 0, 0, q, 0, q / 3, 0}, "case " + std::to_string(c));
    EXPECT_NEAR(s[static_cast<std::size_t>(9 * (c - 1) + 2)], 2 * q, 1e-12) << c;
  }
}

// Several loads a case, taken by FILI81's calls alone (transfers counted: every image read
// through MARS02) and, in a run's data handling, mostly from the words FILI81 holds in memory:
// the same load matrix and sums, word for word. Case 1 carries z loads of 1, 2 and 3 over the
// whole beam of 2: qL/2 = 6 at each end, end moments about y of -/+ qL^2/12 = 2.
TEST_F(BeamElementLoads, SpanLoadsTakenFromMemoryGiveTheSameMatrix) {
  constexpr Int kCases = 5;
  std::vector<std::vector<float>> imgs;
  for (Int c = 1; c <= kCases; ++c)
    for (Int j = 1; j <= 3; ++j) {
      const float q = float(c == 1 ? j : c + 0.25 * j);
      imgs.push_back(c == 1 ? image(c, {0, 0, q}, {0, 0, q})
                            : image(c, {q, -q, 0.5f * q}, {0.5f, q, -q}, 0.1f * float(j), 0.2f));
    }
  struct Stored {
    std::vector<Real> matrix, sums;
  };
  auto store = [&](Int switches) {
    layout({0, 0, 0}, {2, 0, 0}, kCases, imgs, {});
    safe.IPSWMD() = safe.IPSWCD() = switches;
    EXPECT_EQ(run(), 0) << "switches " << switches;
    safe.IPSWMD() = safe.IPSWCD() = -1;
    return Stored{loadMatrix(kCases), loadSums(kCases)};
  };
  const Stored calls = store(-1);
  TearDown();
  SetUp();
  const Stored memory = store(0);
  expectColumn(calls.matrix, 1, {0, 0, 6, 0, -2, 0, 0, 0, 6, 0, 2, 0}, "case 1");
  EXPECT_EQ(memory.matrix, calls.matrix);
  EXPECT_EQ(memory.sums, calls.sums);
}

TEST_F(BeamElementLoads, TemperaturesGiveAxialStrainVectors) {
  struct Case {
    const char* name;
    std::vector<Real> record;  // LLC, LOTYP, 0, word 4, ISE, 0, 0, T1, T2
    Real temperature;
    bool warning;
  };
  const Case cases[] = {
      {"uniform 100", {1, 1, 0, 1, 1, 0, 0, 100}, 100, false},
      {"nodes 20 and 30", {1, 1, 0, 2, 1, 0, 0, 20, 30}, 25, true},
      {"nodes 20 and 20.00005", {1, 1, 0, 2, 1, 0, 0, 20, 20.00005}, 20.000025, false},
  };
  for (const Case& c : cases) {
    if (&c != cases) {  // a fresh system for every case
      TearDown();
      SetUp();
    }
    layout({0, 0, 0}, {1, 0, 0}, 1, {}, {c.record});
    const auto before = printLines().size();
    ASSERT_EQ(run(), 0) << c.name;
    const Real n = kE * kA * kAlpha * c.temperature;
    expectColumn(loadMatrix(1), 1, {-n, 0, 0, 0, 0, 0, n, 0, 0, 0, 0, 0}, c.name);
    const auto lines = printLines();
    const std::vector<std::string> added(lines.begin() + static_cast<long>(before), lines.end());
    EXPECT_EQ(anyContains(added, " *** W A R N I N G : TEMPERATURE LOAD ON ELEMENT NO.    1 (BEAM ELEMENT BEAS)."),
              c.warning)
        << c.name;
    if (c.warning) { EXPECT_TRUE(anyContains(added, "AVERAGE VALUE =   2.5000E+01 USED IN CALCULATION.")) << c.name; }
  }
}

// A beam's new load matrix is gathered in memory and written whole after its last block; with
// the allocation trace on (IPSWAL 1) the description is made first and each block written as it
// is done. Under the element loop's write batch and with its transfer switches (the first way
// also with the loop's lookup caches), both ways leave the same words: the entry's pointer, the
// description, the address words, the blocks, the load sums (kept in memory for the loop and
// written back at its end in the first way) and the next free words of arrays 41, 42 and the
// matrix file. An earlier element's matrix is stored in the batch first, as in a loop: a matrix
// of one block is then made in the room of the batch's run (and stored without a copy), one of
// three blocks in memory of its own.
TEST_F(BeamElementLoads, MatrixWrittenWholeEqualsTheMatrixWrittenBlockByBlock) {
  struct Stored {
    Int ip41 = 0, next41 = 0, next42 = 0, nextData = 0;
    std::vector<Int> mdi, ma;
    std::vector<Real> blocks, sums;
    bool room = false;  // the batch offered room for the beam's matrix
  };
  const struct Case {
    const char* name;
    Int nlc, ncp;
    std::vector<Int> columns;  // the span loads' columns; the temperature's is the third
  } cases[] = {{"100 columns, three blocks", 100, 3, {1, 42, 43, 100}},
               {"30 columns, one block", 30, 1, {1, 7, 29, 30}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Int tempColumn = c.columns[2];
    auto store = [&](Int ipswal) {
      std::vector<std::vector<float>> imgs;
      for (Int col : c.columns)
        imgs.push_back(image(col, {0, 1, float(col)}, {0, 2, float(col)}));
      layout({0, 0, 0}, {2, 1, 0}, c.nlc, imgs,
             {{Real(tempColumn), 1, 0, 1, 1, 0, 0, 100}});
      safe.IPSWMD() = safe.IPSWCD() = 0;
      safe.IPSWAL() = ipswal;
      Stored s;
      {
        const InCoreWriteBatchScope batch;
        std::optional<LoadSumsKeepScope> keep;
        std::optional<LoopLookupCacheScope> loop;
        if (ipswal == 0) keep.emplace(), loop.emplace();
        const std::vector<Real> earlier(24, 3.5);
        Int ip41 = 0, ip42 = 0, e = 0;
        storeOneBlockMatrix(12, 2, 1, 41, 42, ip41, ip42, earlier.data(), e);
        EXPECT_EQ(e, 0);
        s.room = batchRunRoom(1, 12 * c.nlc) != nullptr;
        EXPECT_EQ(run(), 0) << "IPSWAL " << ipswal;
        if (ipswal == 0) {
          EXPECT_EQ(loadSums(c.nlc), std::vector<Real>(static_cast<std::size_t>(9 * c.nlc), 0.0))
              << "kept until the loop ends";
        }
      }
      safe.IPSWAL() = -1;
      s.ip41 = mpcdWordOf(kBeam, 7);
      if (s.ip41 <= 0) return s;
      s.mdi.resize(static_cast<std::size_t>(10 + c.ncp));  // one row partition
      Int ip = s.ip41;
      NCDR01(41, ip, 10 + c.ncp, s.mdi.data());
      s.ma.resize(static_cast<std::size_t>(2 + c.ncp));
      ip = s.mdi[4];
      NCDR01(42, ip, 2 + c.ncp, s.ma.data());
      for (Int kp = 0; kp < c.ncp; ++kp) {
        const Int columns = s.mdi[static_cast<std::size_t>(10 + kp)] - s.mdi[static_cast<std::size_t>(9 + kp)];
        std::vector<Real> b(static_cast<std::size_t>(12 * columns));
        ip = s.ma[static_cast<std::size_t>(2 + kp)];
        MARD02(1, ip, 12 * columns, b.data());
        s.blocks.insert(s.blocks.end(), b.begin(), b.end());
      }
      s.sums = loadSums(c.nlc);
      s.next41 = IACD03(41, 0);
      s.next42 = IACD03(42, 0);
      Int f = 1;
      s.nextData = IAMD03(f, 1);
      EXPECT_EQ(safe.IERR(), 0) << "IPSWAL " << ipswal;
      return s;
    };
    TearDown();
    SetUp();
    const Stored byBlock = store(1);
    TearDown();
    SetUp();
    const Stored whole = store(0);
    ASSERT_GT(whole.ip41, 0);
    EXPECT_TRUE(whole.room) << "the batch offers room for the beam's matrix";
    EXPECT_EQ(whole.ip41, byBlock.ip41);
    EXPECT_EQ(whole.mdi, byBlock.mdi);
    EXPECT_EQ(whole.ma, byBlock.ma);
    EXPECT_EQ(whole.ma[0], 1) << "the matrix file";
    EXPECT_EQ(whole.blocks, byBlock.blocks);
    EXPECT_EQ(whole.sums, byBlock.sums);
    EXPECT_EQ(whole.next41, byBlock.next41);
    EXPECT_EQ(whole.next42, byBlock.next42);
    EXPECT_EQ(whole.nextData, byBlock.nextData);
    // The temperature's column carries the span load and the temperature vector: -EA alpha T at
    // node 1 in x.
    EXPECT_NE(whole.blocks[static_cast<std::size_t>(12 * (tempColumn - 1))], 0.0);
  }
}

TEST_F(BeamElementLoads, RefusalsAndBeamsWithoutLoads) {
  // No records: no load matrix, sums untouched.
  layout({0, 0, 0}, {2, 0, 0}, 1, {}, {});
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(mpcdWordOf(kBeam, 7), 0);
  EXPECT_EQ(loadSums(1), std::vector<Real>(9, 0.0));
  TearDown();
  // IOPT 2 in a record of the input file: the kernel refuses it, BLDC80 reports it.
  SetUp();
  layout({0, 0, 0}, {2, 0, 0}, 1, {image(1, {0, 0, 3}, {0, 0, 3}, 0, 0, 2)}, {});
  EXPECT_EQ(run(), -2);
  EXPECT_TRUE(anyContains(printLines(), "     IOPT =    2 in a BELOAD1 record in the T- orL-file."));
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM ELBE81"));
  TearDown();
  // A temperature difference over the section.
  SetUp();
  layout({0, 0, 0}, {1, 0, 0}, 1, {}, {{1, 2, 0, 1, 1, 0, 0, 10, 20}});
  EXPECT_EQ(run(), -2);
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM LIBE81"));
}

}  // namespace
}  // namespace pelmox::testing
