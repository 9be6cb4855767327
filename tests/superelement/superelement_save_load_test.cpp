// Saving a reduced superelement to the sequential save file and loading it back: round trips
// into a fresh data handling system (bit for bit, and the loaded values against the closed
// forms of the beam), the mask rules, the replacement of a superelement already in the run, the
// IAS compaction, and damaged, truncated and foreign save files, which are refused without a
// crash and without a partial superelement left registered.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "superelement/superelement_record_fixture.hpp"

namespace pelmox::testing {
namespace {

class SuperelementSave : public SuperelementRecordFixture {};
class SuperelementLoad : public SuperelementRecordFixture {};

// What the first run holds of the superelement, to compare the loaded one with.
struct Snapshot {
  std::vector<Int> entry, ias, mpar, mplcd51to100;
  std::vector<std::vector<Int>> arrays;  // local arrays by their slots
  std::vector<Real> K, P, diagonal, full, beam;
  std::vector<Int> directory60, directory57;
};
const std::vector<std::pair<Int, Int>> kArrays = {{14, 2}, {15, 3}, {16, 3}, {17, 2}, {29, 3},
                                                  {55, 18}, {77, 2}, {61, 2}, {53, 4},
                                                  {54, 2}, {76, 2}, {82, 3}, {85, 4}};

// The supermatrix at IP as a dense matrix; empty when its MDI cannot be read (a damaged load).
std::vector<Real> matrixAt(Int ip) {
  std::vector<Int> mdi;
  if (ip < 1 || !readMdi(kMdi, ip, mdi) || mdi.size() < 3) {
    safe.IERR() = 0;
    return {};
  }
  if (mdi[2] == 105 || mdi[2] == 2) return SuperelementRecordFixture::plainValues(ip);
  if ((mdi[2] != 4 && mdi[2] != 5) || !mdiConsistent(MdiCopy{mdi.data()})) return {};
  return readSupermatrix(ip);
}

Snapshot snapshot(Int se, Int basic) {
  Snapshot s;
  s.entry = SuperelementRecordFixture::entryWords(se);
  s.ias = SuperelementRecordFixture::iasEntry(se);
  s.mpar = controlArray(se, 13, 36);
  for (Int w = 51; w <= 100; ++w) s.mplcd51to100.push_back(slotOf(se, w));
  for (auto [a, n] : kArrays) s.arrays.push_back(controlArray(se, a, n));
  s.K = matrixAt(mpcdWordOf(se, 6));
  s.P = matrixAt(mpcdWordOf(se, 7));
  s.diagonal = matrixAt(mpcdWordOf(se, 8));
  s.full = matrixAt(mpcdWordOf(se, 9));
  s.beam = matrixAt(slotOf(basic, 5));
  const std::vector<Int> d60 = controlArray(se, 60, 3);
  s.directory60 = d60;
  if (d60[1] > 0) {
    std::vector<Int> w(4);
    Int ip = d60[1];
    NCDR01(d60[0], ip, 4, w.data());
    s.directory60.insert(s.directory60.end(), w.begin(), w.end());
  }
  s.directory57 = controlArray(se, 57, 3);
  return s;
}

TEST_F(SuperelementSave, RoundTripIntoAFreshSystem) {
  for (const char* org : {"SEQUENTIAL", "DIRECT"}) {
    SCOPED_TRACE(org);
    if (std::string(org) == "DIRECT") reopen("", "");
    buildSuperelement();
    ASSERT_FALSE(HasFatalFailure());
    const Snapshot before = snapshot(kSuper, kBasic);
    const std::string name = std::string("se_") + org + ".sav";
    openSaveFile(name, "NEW", org);
    ASSERT_EQ(saveSuperelement(), 0);
    reopen(name, org);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(FIAS00(kSuper), 0) << "a fresh system";
    ASSERT_EQ(loadAll(), 0);
    ASSERT_EQ(safe.IERR(), 0);
    const Snapshot after = snapshot(kSuper, kBasic);
    // Control data: the same words, at new positions where they point into arrays.
    for (int w : {1, 2, 3, 4, 5, 14})
      EXPECT_EQ(after.entry[w - 1], before.entry[w - 1]) << "entry word " << w;
    std::vector<Int> ias = before.ias;
    ias[4] = -1;
    EXPECT_EQ(after.ias, ias) << "the IAS entry, marked as loaded";
    EXPECT_EQ(after.mpar, before.mpar);
    EXPECT_EQ(after.arrays, before.arrays);
    EXPECT_EQ(after.directory60[0], 70);
    EXPECT_EQ(std::vector<Int>(after.directory60.begin() + 2, after.directory60.end()),
              std::vector<Int>(before.directory60.begin() + 2, before.directory60.end()))
        << "the listed control data came along";
    EXPECT_EQ(after.directory57[0], kFile);
    EXPECT_EQ(after.directory57[2], 3);
    // Matrices: bit for bit.
    EXPECT_TRUE(sameBits(after.K, before.K)) << "type 4 stiffness";
    EXPECT_TRUE(sameBits(after.P, before.P)) << "type 5 loads";
    EXPECT_TRUE(sameBits(after.diagonal, before.diagonal)) << "type 2 diagonal";
    EXPECT_TRUE(sameBits(after.full, before.full)) << "type 105 block";
    EXPECT_TRUE(sameBits(after.beam, before.beam)) << "the basic type's own matrix";
    {
      std::vector<Real> values(3);
      Int ipt = after.directory57[1];
      MARD02(kFile, ipt, 3, values.data());
      EXPECT_EQ(values, (std::vector<Real>{1.25, -2.5e7, 3.0e-9})) << "the listed matrix values";
    }
    // The values themselves: the free half of the beam has no stiffness at its retained node
    // (K times the rigid-body modes of the node, the unit vectors, is K), relative to the
    // stiffness of the unreduced beam; its loads are the end loads moved to x = 2.
    Real kmax = 0, rest = 0;
    for (Real v : kFull18) kmax = std::max(kmax, std::abs(v));
    for (Real v : after.K) rest = std::max(rest, std::abs(v));
    EXPECT_LE(rest, 1e-12 * kmax);
    const std::vector<Real> statics = {0, 0, 600, 0, -1200, 0, 0, 400, 0, 0, 0, 800};
    EXPECT_LT(relDiff(after.P, statics), 1e-12) << "Fz 600 with My -2*600; Fy 400 with Mz 2*400";
    // The analysis once more from the loaded superelement: the top level joins it to the
    // clamped half; the displacements at x = 2 equal those from the saved matrices bit for bit
    // and the cantilever's closed forms w = Px²(3L-x)/6EI, ry = -Px(2L-x)/2EI (L 4, x 2).
    const std::vector<Real> ka = clampedHalf();
    const std::vector<Real> u = topSolve(ka, after.K, after.P);
    ASSERT_EQ(u.size(), 12u);
    EXPECT_TRUE(sameBits(u, topSolve(ka, before.K, before.P)));
    const Real EI = 2.0e11 * 1.0e-5;
    EXPECT_NEAR(u[2], 600 * 4 * (12 - 2) / (6 * EI), 1e-9 * 2e-3) << "DZ at x = 2, case 1";
    EXPECT_NEAR(u[4], -600 * 2 * (8 - 2) / (2 * EI), 1e-9 * 2e-3) << "RY at x = 2, case 1";
    EXPECT_NEAR(u[6 + 1], 400 * 4 * (12 - 2) / (6 * EI), 1e-9 * 2e-3) << "DY at x = 2, case 2";
    EXPECT_EQ(safe.lastElementNumber(), 2);
    EXPECT_EQ(mpcdWordOf(kBasic, 1), 0) << "the subelement type loaded under its number";
    safe.IERR() = 0;
    SACL04(1);
    safe.IERR() = 0;
  }
}

TEST_F(SuperelementSave, MaskRulesRefuseBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::vector<Int> mask;
    Int item;  // the position named in the refusal
  };
  const std::vector<Case> cases = {
      {"code 3 after 4", {4, 1, 1, 3}, 4},
      {"code 1 not first", {101, 1}, 2},
      {"a -5 not after 1", {1, 101, -5, 6}, 3},
      {"a last item that runs past the mask", {1, 101, 5}, 3},
      {"a retrack item of no matrices", {1, 4, 0}, 2},
      {"code 8, which no reader knows", {8, 1, 1, 0}, 1},
      {"a code outside the table", {1, 99}, 2},
  };
  buildSuperelement();
  ASSERT_FALSE(HasFatalFailure());
  for (const Case& c : cases) {
    const std::string name = std::string("m") + std::to_string(&c - cases.data()) + ".sav";
    openSaveFile(name, "NEW", "SEQUENTIAL");
    const Int mark[2] = {kSuper, 1};
    Int f = 0;
    SAVE04(1, mark, static_cast<Int>(c.mask.size()), c.mask.data(), f);
    EXPECT_EQ(f, -3) << c.what;
    EXPECT_EQ(safe.IERR(), 0) << c.what;
    const std::vector<std::string> iw = iwLines();
    EXPECT_TRUE(anyContains(iw, "     ELEMENT TYPE IS       2")) << c.what;
    EXPECT_TRUE(anyContains(iw, "     CURRENTLY PROCESSING ELEMENT NO." + std::to_string(c.item).insert(0, 4 - std::to_string(c.item).size(), ' ') + " OF MASK. MASK =")) << c.what;
    EXPECT_EQ(std::filesystem::file_size(path(name)), 0u) << c.what << ": nothing written";
    SACL04(1);
    safe.IERR() = 0;
  }
}

TEST_F(SuperelementLoad, ExistingSuperelementIsReplaced) {
  buildSuperelement();
  ASSERT_FALSE(HasFatalFailure());
  // A trans-element of the superelement that goes with the reload, one that stays (word 5 -2)
  // and a further superelement behind them.
  const Int trans[3][5] = {{-kSeltyp, 5, 1, -kSuper, 0}, {-kSeltyp, 6, 1, -kSuper, -2}, {9, 7, 1, 0, 0}};
  for (const auto& t : trans) {
    Int ip = IACD03(iselty.IAIAS, 5);
    NCDW01(iselty.IAIAS, ip, 5, t);
    ++iselty.NIAS;
  }
  safe.lastElementNumber() = 7;
  openSaveFile("r.sav", "NEW", "SEQUENTIAL");
  ASSERT_EQ(saveSuperelement(), 0);
  const std::vector<Real> K = readSupermatrix(mpcdWordOf(kSuper, 6));
  const Int oldK = mpcdWordOf(kSuper, 6);
  ASSERT_EQ(loadAll(), 0);
  EXPECT_TRUE(anyContains(iwLines(), "SUPERELEMENT NO.       2 ALREADY EXISTS. THE OLD ONE IS REPLACED"));
  // The table: the superelement in its place, the staying trans-element kept in order.
  ASSERT_EQ(iselty.NIAS, 3);
  std::vector<Int> table(15);
  Int ip = 1;
  NCDR01(iselty.IAIAS, ip, 15, table.data());
  EXPECT_EQ(table, (std::vector<Int>{kSeltyp, kSuper, 1, 0, -1, -kSeltyp, 6, 1, -kSuper, -2, 9, 7, 1, 0, 0}));
  EXPECT_NE(mpcdWordOf(kSuper, 6), oldK) << "a new copy of K";
  EXPECT_TRUE(sameBits(readSupermatrix(mpcdWordOf(kSuper, 6)), K));
}

TEST_F(SuperelementLoad, ElementNumberUsedByAnotherSuperelementFailsTheLoad) {
  buildSuperelement();
  ASSERT_FALSE(HasFatalFailure());
  openSaveFile("c.sav", "NEW", "SEQUENTIAL");
  ASSERT_EQ(saveSuperelement(), 0);
  // Superelement 2's element number now belongs to superelement 8.
  Int ip = FIAS00(kSuper);
  SCDW00(iselty.IAIAS, ip, 8);
  const std::vector<Int> entry = entryWords(kSuper);
  EXPECT_EQ(loadAll(), -1);
  safe.IERR() = 0;
  EXPECT_TRUE(anyContains(iwLines(), "KELDAT ELEMENT NO.       2 IS ALREADY USED WITH SUPERELEMENT"));
  ASSERT_EQ(iasEntry(kSuper).size(), 5u);
  EXPECT_EQ(iasEntry(kSuper)[0], 8) << "the table as it was";
  EXPECT_EQ(entryWords(kSuper), entry) << "no part of the failed record stays registered";
}

// Every damaged form of a saved file loads without a crash, and either is refused with no
// superelement registered or brings the same superelement back.
TEST_F(SuperelementLoad, DamagedAndTruncatedFilesAreRefused) {
  buildSuperelement();
  ASSERT_FALSE(HasFatalFailure());
  const Snapshot original = snapshot(kSuper, kBasic);
  openSaveFile("good.sav", "NEW", "DIRECT");
  ASSERT_EQ(saveSuperelement(), 0);
  SACL04(1);
  std::ifstream in(path("good.sav"), std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), {});
  const std::size_t block = 512 * 8;
  ASSERT_GE(good.size(), 4 * block);
  struct Case {
    std::string what;
    std::string bytes;
    bool refused = false;  // must not load as good
  };
  std::vector<Case> cases;
  for (std::size_t cut : {block / 2, block + 24, 2 * block + 8 * 40, good.size() - 2 * block - 8})
    cases.push_back({"cut at byte " + std::to_string(cut), good.substr(0, cut), true});
  // Flipped bytes in block headers (kind, number, data count) and in the first data words (the
  // element number, the item code, the entry length, the first counts and the MDI's head).
  const std::vector<std::size_t> words = {0, 1, 2, 3, 4, 512, 513, 514, 515, 516, 517, 520, 530, 1024, 1026};
  for (std::size_t w : words)
    for (unsigned char bit : {0x01, 0x40}) {
      std::string b = good;
      b[w * 8 + (bit == 0x40 ? 7 : 0)] ^= static_cast<char>(bit);
      cases.push_back({"word " + std::to_string(w) + " flipped by " + std::to_string(bit), b, false});
    }
  // A foreign file: text where blocks should be.
  cases.push_back({"a foreign file", std::string(3 * block, 'x'), true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reopen("good.sav", "DIRECT");
    ASSERT_FALSE(HasFatalFailure());
    SACL04(1);
    safe.IERR() = 0;
    {
      std::ofstream out(path("bad.sav"), std::ios::binary | std::ios::trunc);
      out << c.bytes;
    }
    openSaveFile("bad.sav", "OLD", "DIRECT");
    const Int flag = loadAll();
    safe.IERR() = 0;
    const bool registered = FIAS00(kSuper) > 0;
    if (c.refused) {
      EXPECT_FALSE(flag == 0 && registered) << "loaded as good";
    }
    if (flag == 0 && registered) {
      const Snapshot got = snapshot(kSuper, kBasic);
      EXPECT_TRUE(sameBits(got.K, original.K) && sameBits(got.P, original.P) &&
                  got.mpar == original.mpar && got.arrays == original.arrays)
          << "loaded as good, so it must be the saved superelement";
    } else if (registered) {
      // A record in error before or after the superelement's own: it must be whole.
      EXPECT_TRUE(sameBits(snapshot(kSuper, kBasic).K, original.K));
    }
    if (flag != 0) {
      EXPECT_TRUE(anyContains(iwLines(), "ERROR") || anyContains(iwLines(), "WARNING"));
    }
    if (!registered) {
      EXPECT_EQ(mpcdWordOf(kSuper, 1), 0) << "no element entry left behind";
    }
  }
}

// In a record of a superelement's subelement types (MARK(1) negative) the items after the
// definition address the saved element, not the superelement of the mark.
TEST_F(SuperelementLoad, SubelementRecordItemsAddressTheSavedElement) {
  buildSuperelement();
  ASSERT_FALSE(HasFatalFailure());
  openSaveFile("s.sav", "NEW", "SEQUENTIAL");
  const Int mark[2] = {-kSuper, 1}, mask[2] = {1, 107};
  Int f = 0;
  SAVE04(1, mark, 2, mask, f);
  ASSERT_EQ(f, 0);
  const std::vector<Real> beam = readSupermatrix(slotOf(kBasic, 5));
  reopen("s.sav", "SEQUENTIAL");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(loadAll(), 0);
  EXPECT_FALSE(anyContains(iwLines(), "ERROR WHEN PROCESSING RECORD"));
  EXPECT_EQ(safe.lastElementNumber(), kBasic) << "only the subelement type came";
  EXPECT_TRUE(sameBits(readSupermatrix(slotOf(kBasic, 5)), beam));
}

TEST_F(SuperelementLoad, AdministrationLongerThanItsAreaIsRefused) {
  openSaveFile("a.sav", "NEW", "SEQUENTIAL");
  const Int mark[2] = {0, 5}, mask[6] = {13, 0, 0, 0, 0, 0};
  SADM04(1);
  SCON04(mark, 6, mask);
  std::vector<Int> stream = {97};
  stream.resize(100, 1);
  STOR04(static_cast<Int>(stream.size()), 0, 0, stream.data(), 0);
  SDUM04();
  SDUM04();
  TPMB04(1);
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(loadAll(), 2) << "the record in error, the load goes on";
  EXPECT_TRUE(anyContains(iwLines(), "ADMINISTRATION OF          97 WORDS ON SAVE FILE, AT MOST  96"));
}

}  // namespace
}  // namespace pelmox::testing
