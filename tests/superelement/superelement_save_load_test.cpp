// Saving a reduced superelement to the sequential save file and loading it back: round trips
// into a fresh data handling system (bit for bit, and the loaded values against the closed
// forms of the beam), the mask rules, the replacement of a superelement already in the run, the
// IAS compaction, and damaged, truncated and foreign save files, which are refused without a
// crash and without a partial superelement left registered.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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

// Stores WORDS in a new area of control-data array IA; its first word's position.
Int storeControlWords(Int IA, const std::vector<Int>& words) {
  const Int n = static_cast<Int>(words.size());
  const Int at = IACD03(IA, n);
  Int ip = at;
  NCDW01(IA, ip, n, words.data());
  return at;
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

// A free record of every item kind in blocks of 512 words, written with the save file's
// number and with its negative (control data only): the data stream read back word for word
// against the words and values the test put into the arrays and files, and on the file itself
// one data block per record holding exactly that stream.
TEST_F(SuperelementSave, FreeItemsReadBackWordForWord) {
  safe.lastElementNumber() = 2;
  // Control data: four words in array 70 and two in array 73; a directory of two triples in
  // array 71 that names them.
  const Int cd = storeControlWords(70, {71, 72, 73, 74}), cd73 = storeControlWords(73, {-5, 9});
  const Int dir = storeControlWords(71, {70, cd, 4, 73, cd73, 2});
  Int ip = 0;
  // Matrix data: three values on file 1, and a symmetric matrix of three row partitions of 2.
  Int file = kFile;
  const Int md = IAMD03(file, 3);
  const Real mdValues[3] = {1.25, -2.5e7, 3.0e-9};
  Int ipt = md;
  MAWT02(kFile, ipt, 3, mdValues);
  const Int ipK = writeSupermatrix(4, {1, 3, 5, 7}, {}, spdMatrix(6, 7), kFile);
  ASSERT_EQ(safe.IERR(), 0);
  std::vector<Int> mdi;
  ASSERT_TRUE(readMdi(kMdi, ipK, mdi));
  const MdiCopy m{mdi.data()};
  ASSERT_EQ(m.type(), 4);
  ASSERT_EQ(m.NRP(), 3);
  std::vector<Int> ma(8);
  ip = m.IPMA();
  NCDR01(m.IAMA(), ip, 8, ma.data());
  // One value a word: the bits of the double.
  auto valueWords = [](const Real* v, Int n) {
    std::vector<Int> w(static_cast<std::size_t>(n));
    std::memcpy(w.data(), v, w.size() * sizeof(Int));
    return w;
  };
  std::vector<Int> blockValues;
  for (int b = 2; b < 8; ++b) {
    ASSERT_GT(ma[std::size_t(b)], 0) << "block " << b - 1 << " of the triangle is stored";
    Real v[4];
    Int at = ma[std::size_t(b)];
    MARD02(ma[0], at, 4, v);
    const std::vector<Int> w = valueWords(v, 4);
    blockValues.insert(blockValues.end(), w.begin(), w.end());
  }
  const Int L = IACD03(kAccountArray, 0) - 1;
  std::vector<Int> accounts(static_cast<std::size_t>(std::max<Int>(L, 0)));
  ip = 1;
  if (L > 0) NCDR01(kAccountArray, ip, L, accounts.data());

  const std::vector<Int> mask = {11,  1, 0, 70, cd, 4,  12, 2, 0, kFile, md, 3, 13, 3, 0, 0, 0,
                                 0,   111, 4, 0, 71, dir, 6, 10, 5, 0, kMdi, ipK};
  auto expected = [&](bool values) {
    std::vector<Int> s = {11, 71, 72, 73, 74};
    if (values) {
      s.push_back(12);
      const std::vector<Int> w = valueWords(mdValues, 3);
      s.insert(s.end(), w.begin(), w.end());
    }
    // The administration: its length word, the marks of the four files and the layout, ending
    // with the slot length, the directory entry's 4 words, NMDF and NCDA; then array 10.
    s.push_back(4 + 7);
    const std::size_t admin = s.size();
    s.resize(admin + 11, 0);
    s.push_back(L);
    s.insert(s.end(), accounts.begin(), accounts.end());
    // The directory: its length, then each triple as A, N, P with the N words of A.
    const std::vector<Int> dirStream = {6, 70, 4, cd, 71, 72, 73, 74, 73, 2, cd73, -5, 9};
    s.insert(s.end(), dirStream.begin(), dirStream.end());
    s.push_back(values ? 10 : 20);
    s.insert(s.end(), mdi.begin(), mdi.end());
    s.insert(s.end(), ma.begin(), ma.end());
    if (values) s.insert(s.end(), blockValues.begin(), blockValues.end());
    return std::make_pair(s, admin);
  };

  openSaveFile("free.sav", "NEW", "DIRECT");
  for (Int isfile : {1, -1}) {
    const Int mark[2] = {0, isfile > 0 ? 5 : 6};
    Int f = 0;
    SAVE04(isfile, mark, static_cast<Int>(mask.size()), mask.data(), f);
    ASSERT_EQ(f, 0) << "ISFILE " << isfile;
  }
  // Read back through the record reader.
  SADM04(1);
  TPRW04(1);
  for (bool values : {true, false}) {
    SCOPED_TRACE(values ? "saved with the values" : "control data only");
    auto [want, admin] = expected(values);
    Int icon = 0, mark[2] = {0, 0};
    LCON04(icon, mark);
    ASSERT_EQ(icon, 0);
    EXPECT_EQ(mark[1], values ? 5 : 6);
    std::vector<Int> got(want.size(), -7);
    LOAD04(static_cast<Int>(got.size()), 0, 0, got.data(), 0);
    ASSERT_EQ(safe.IERR(), 0);
    // The administration's words are the run's own: its layout words are checked, then the
    // whole stream is compared with them taken over.
    EXPECT_EQ(std::vector<Int>(got.begin() + admin + 7, got.begin() + admin + 11),
              (std::vector<Int>{19, 4, kFiles, arrayCount()}));
    std::copy(got.begin() + admin, got.begin() + admin + 11, want.begin() + admin);
    EXPECT_EQ(got, want);
  }
  Int icon = 0, mark[2] = {0, 0};
  LCON04(icon, mark);
  EXPECT_EQ(icon, 1) << "the end mark";
  // On the file: control block, one data block holding the whole stream, dummy; twice; dummy.
  safe.IERR() = 0;
  SACL04(1);
  std::ifstream in(path("free.sav"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 7u * 512 * 8);
  std::vector<Int> w(bytes.size() / 8);
  std::memcpy(w.data(), bytes.data(), bytes.size());
  for (int r = 0; r < 2; ++r) {
    const std::size_t c = std::size_t(3 * r) * 512, d = c + 512;
    EXPECT_EQ(w[c], kControlBlock);
    EXPECT_EQ(w[c + 3], static_cast<Int>(mask.size())) << "NMASK";
    EXPECT_EQ(std::vector<Int>(w.begin() + c + 4, w.begin() + c + 4 + mask.size()), mask);
    EXPECT_EQ(w[d], kDataBlock);
    EXPECT_EQ(w[d + 1], 1);
    EXPECT_EQ(w[d + 2], static_cast<Int>(expected(r == 0).first.size()));
    EXPECT_EQ(w[d + 512], kDummyBlock);
  }
  EXPECT_EQ(w[6 * 512], kDummyBlock);
}

// A directory triple of number 0 points at no data: the mass-sum entry (0, 0, -1) of a
// superelement without point masses is saved and loaded as it stands, its -1 included and its
// number not raised by the split run's load mode -3, beside a triple whose words come along.
TEST_F(SuperelementSave, DirectoryTripleOfNumberZeroComesBackAsStored) {
  const std::vector<Int> cdWords = {71, 72, 73, 74};
  const Int cd = storeControlWords(70, cdWords), dir = storeControlWords(71, {70, cd, 4, 0, 0, -1});
  const Int marker = storeControlWords(72, {0, 0, -1});
  ASSERT_EQ(safe.IERR(), 0);
  openSaveFile("marker.sav", "NEW", "DIRECT");
  struct Record {
    Int isfile, mark2;
    std::vector<Int> mask;
  };
  const std::vector<Record> records = {{1, 5, {111, 4, 0, 71, dir, 6}}, {-1, 6, {111, 4, 0, 72, marker, 3}}};
  for (const Record& r : records) {
    const Int mark[2] = {0, r.mark2};
    Int f = 0;
    SAVE04(r.isfile, mark, static_cast<Int>(r.mask.size()), r.mask.data(), f);
    ASSERT_EQ(f, 0) << "saving record " << r.mark2;
  }
  SADM04(1);
  TPRW04(1);
  struct Load {
    Int IA, ISTYP, mode;
    std::vector<Int> directory;  // as loaded; -9 for the new position of the listed words
  };
  const std::vector<Load> loads = {{71, 1, 1, {70, -9, 4, 0, 0, -1}}, {72, 2, -3, {0, 0, -1}}};
  for (const Load& l : loads) {
    SCOPED_TRACE("array " + std::to_string(l.IA) + ", load mode " + std::to_string(l.mode));
    Int icon = 0, mark[2] = {0, 0};
    LCON04(icon, mark);
    ASSERT_EQ(icon, 0);
    Int ipa = 0, nwa = 0;
    LCMD09(l.IA, l.ISTYP, ipa, nwa, l.mode);
    ASSERT_EQ(safe.IERR(), 0);
    ASSERT_EQ(nwa, static_cast<Int>(l.directory.size()));
    std::vector<Int> got(l.directory.size());
    Int ip = ipa;
    NCDR01(l.IA, ip, nwa, got.data());
    std::vector<Int> want = l.directory;
    if (want.size() > 1 && want[1] == -9) {
      want[1] = got[1];
      std::vector<Int> words(4);
      ip = got[1];
      NCDR01(70, ip, 4, words.data());
      EXPECT_EQ(words, cdWords) << "the listed words came along";
    }
    EXPECT_EQ(got, want);
  }
}

// The blocks of save file NAME (NWSR 512), its frames checked when it is sequential.
std::vector<std::vector<Int>> fileBlocks(const std::string& name, bool sequential) {
  std::ifstream in(name, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const std::size_t block = 512 * 8, stride = block + (sequential ? 8 : 0);
  std::vector<std::vector<Int>> blocks;
  EXPECT_EQ(bytes.size() % stride, 0u) << "whole blocks";
  for (std::size_t at = 0; at + stride <= bytes.size(); at += stride) {
    if (sequential) {
      std::uint32_t head = 0, tail = 0;
      std::memcpy(&head, bytes.data() + at, 4);
      std::memcpy(&tail, bytes.data() + at + 4 + block, 4);
      EXPECT_EQ(head, block) << "frame of block " << blocks.size();
      EXPECT_EQ(tail, block) << "frame of block " << blocks.size();
    }
    std::vector<Int> w(512);
    std::memcpy(w.data(), bytes.data() + at + (sequential ? 4 : 0), block);
    blocks.push_back(std::move(w));
  }
  return blocks;
}

TEST_F(SuperelementSave, MatrixValuesFillTheBlocksAsTheLayoutSays) {
  // Values of the matrix-data file, saved as one item of 200001 values and as a supermatrix
  // whose blocks lie on the file in another order than their addresses' (each block goes
  // where its address says): the data blocks hold the values in order, 509 to a block, the
  // last one the rest; then the dummy blocks of the end mark. The layout is built here by hand.
  constexpr Int kValues = 200001;
  std::vector<Real> values(static_cast<std::size_t>(kValues));
  for (Int k = 0; k < kValues; ++k) values[std::size_t(k)] = std::ldexp(1.0 + 1e-4 * (k % 9973), int(k % 41) - 20);
  Int file = kFile;
  const Int md = IAMD03(file, kValues);
  Int ipt = md;
  MAWT02(kFile, ipt, kValues, values.data());
  // A symmetric matrix of three row partitions of 2 whose blocks 2 and 3 swap places on the
  // file: their values swap with them, so that MA order still gives the matrix's blocks.
  const Int ipK = writeSupermatrix(4, {1, 3, 5, 7}, {}, spdMatrix(6, 7), kFile);
  ASSERT_EQ(safe.IERR(), 0);
  std::vector<Int> mdi;
  ASSERT_TRUE(readMdi(kMdi, ipK, mdi));
  const MdiCopy m{mdi.data()};
  std::vector<Int> ma(8);
  Int ip = m.IPMA();
  NCDR01(m.IAMA(), ip, 8, ma.data());
  std::vector<Real> blockValues;
  for (int b = 2; b < 8; ++b) {
    Real v[4];
    Int at = ma[std::size_t(b)];
    MARD02(ma[0], at, 4, v);
    blockValues.insert(blockValues.end(), v, v + 4);
  }
  std::swap(ma[3], ma[4]);
  for (int b : {3, 4}) {
    Int at = ma[std::size_t(b)];
    MAWT02(ma[0], at, 4, blockValues.data() + 4 * (b - 2));
  }
  ip = m.IPMA();
  NCDW01(m.IAMA(), ip, 8, ma.data());
  ASSERT_EQ(safe.IERR(), 0);

  std::vector<Int> stream(values.size());
  std::memcpy(stream.data(), values.data(), values.size() * 8);
  const std::vector<Int> matrixHead = [&] {
    std::vector<Int> h = {10};
    h.insert(h.end(), mdi.begin(), mdi.end());
    h.insert(h.end(), ma.begin(), ma.end());
    return h;
  }();
  std::vector<Int> tail(blockValues.size());
  std::memcpy(tail.data(), blockValues.data(), tail.size() * 8);
  const std::vector<Int> mask = {12, 1, 0, kFile, md, kValues, 10, 2, 0, kMdi, ipK};
  std::vector<Int> want = {12};
  want.insert(want.end(), stream.begin(), stream.end());
  want.insert(want.end(), matrixHead.begin(), matrixHead.end());
  want.insert(want.end(), tail.begin(), tail.end());

  for (const char* org : {"SEQUENTIAL", "DIRECT"}) {
    SCOPED_TRACE(org);
    const std::string name = std::string(org) + ".sav";
    openSaveFile(name, "NEW", org);
    const Int mark[2] = {0, 4};
    Int f = 0;
    SAVE04(1, mark, static_cast<Int>(mask.size()), mask.data(), f);
    ASSERT_EQ(f, 0);
    SACL04(1);
    const std::vector<std::vector<Int>> blocks = fileBlocks(path(name), org[0] == 'S');
    const std::size_t data = (want.size() + 508) / 509;
    ASSERT_EQ(blocks.size(), data + 3) << "control, data, two dummies";
    EXPECT_EQ(std::vector<Int>(blocks[0].begin(), blocks[0].begin() + 4), (std::vector<Int>{1, 0, 4, 11}));
    EXPECT_EQ(std::vector<Int>(blocks[0].begin() + 4, blocks[0].begin() + 15), mask);
    for (std::size_t b = 1; b <= data; ++b) {
      const std::size_t from = (b - 1) * 509, n = std::min<std::size_t>(509, want.size() - from);
      ASSERT_EQ(std::vector<Int>(blocks[b].begin(), blocks[b].begin() + 3),
                (std::vector<Int>{kDataBlock, Int(b), Int(n)})) << "block " << b;
      ASSERT_TRUE(std::equal(want.begin() + std::ptrdiff_t(from), want.begin() + std::ptrdiff_t(from + n),
                             blocks[b].begin() + 3)) << "data of block " << b;
    }
    for (std::size_t b = data + 1; b < blocks.size(); ++b)
      EXPECT_EQ(std::vector<Int>(blocks[b].begin(), blocks[b].begin() + 3), (std::vector<Int>{0, 0, 0}));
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

// Values of a record far longer than a piece of the loader's transfers (pieces of 2 MiB are
// written while the next is read) land on the matrix-data file bit for bit, wherever on the
// file they start: at a file block's start or inside one; the record ends where it should.
TEST_F(SuperelementLoad, LongValueRunsLandOnTheMatrixFileBitForBit) {
  constexpr Int kValues = 700001;  // odd: the last piece is short of a whole block
  std::vector<Real> values(static_cast<std::size_t>(kValues));
  for (Int k = 0; k < kValues; ++k) values[static_cast<std::size_t>(k)] = std::ldexp(1.0 + 1e-3 * (k % 997), int(k % 61) - 30) * (k % 3 == 0 ? -1 : 1);
  values[5] = -0.0;
  values[kValues - 1] = 5e-324;  // a subnormal
  std::vector<Int> stream(values.size());
  std::memcpy(stream.data(), values.data(), values.size() * 8);
  struct Case {
    const char* org;
    Int offset;  // values before the loaded ones in the area taken
  };
  const Case cases[] = {{"SEQUENTIAL", 0}, {"SEQUENTIAL", 1000}, {"DIRECT", 0}, {"DIRECT", 4097}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.org) + ", offset " + std::to_string(c.offset));
    reopen("", "");
    ASSERT_FALSE(HasFatalFailure());
    const std::string name = "long" + std::to_string(++n) + ".sav";
    openSaveFile(name, "NEW", c.org);
    const Int mark[2] = {9, 9}, mask[1] = {1};
    SADM04(1);
    SCON04(mark, 1, mask);
    STOR04(kValues, 0, 0, stream.data(), 0);
    SDUM04();
    SDUM04();
    TPMB04(1);
    TPRW04(1);
    SADM04(1);
    Int ICON = 0, got[2] = {0, 0};
    LCON04(ICON, got);
    ASSERT_EQ(safe.IERR(), 0);
    ASSERT_EQ(got[0], 9);
    Int file = kFile;
    const Int at = IAMD03(file, c.offset + kValues) + c.offset;
    ASSERT_EQ(safe.IERR(), 0);
    LOAD04(kValues, kFile, at, nullptr, 2);
    ASSERT_EQ(safe.IERR(), 0);
    std::vector<Real> back(values.size(), 7.0);
    Int ipt = at;
    MARD02(kFile, ipt, kValues, back.data());
    ASSERT_EQ(safe.IERR(), 0);
    EXPECT_TRUE(sameBits(back, values));
    Int extra = 0;
    LOAD04(1, 0, 0, &extra, 0);
    EXPECT_EQ(safe.IERR(), -3) << "the record ends with the values";
    safe.IERR() = 0;
    SACL04(1);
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
