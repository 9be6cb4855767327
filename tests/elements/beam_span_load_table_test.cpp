// BeamSpanLoadTable: LCOP81 files BELOAD1 images of the input and the load file into the
// element-load copy table, FILI81 reads them back; RELD03 releases an element's generated loads.
// Images lie on the single-precision file 3, as the interface-file reader stores them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/element_type_fixture.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "elements/beam_load_records.hpp"
#include "elements/element_load_matrices.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "matrix/supermatrix_control.hpp"

namespace pelmox::testing {
namespace {

constexpr Int kImageFile = 3, kNse = 3;

// One BELOAD1 image: count word, LLC, LOTYP, imaginary flag, IOPT, element, L1, L2, 6, 0, the
// start and end intensities, then (complex) the imaginary ones; 16 or 24 words after the count.
std::vector<float> image(Int llc, Int element, float q, Int complex = 0, Int lotyp = 1) {
  std::vector<float> w = {0, float(llc), float(lotyp), float(complex), 0, float(element), 0.1f,
                          0.2f, 6, 0, q, 0, -q, 2 * q, 0, -2 * q};
  if (complex == 1) w.insert(w.end(), {0, 0, 7 * q, 0, 0, 8 * q});
  w.push_back(0);
  w[0] = float(w.size() - 1);
  return w;
}

class BeamSpanLoadTable : public ElementTypeFixture {
 protected:
  Int arrayCount() const override { return 100; }
  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.MAXSUB() = 42;
    resetFili81State();
  }
  // The images one after the other on FILE: (file, first address, words).
  static std::array<Int, 3> source(const std::vector<std::vector<float>>& images,
                                   Int file = kImageFile) {
    std::vector<float> all;
    for (const auto& i : images) all.insert(all.end(), i.begin(), i.end());
    Int f = file;
    const Int at = IAMS03(f, static_cast<Int>(all.size()));
    Int ip = at;
    MAWS02(file, ip, static_cast<Int>(all.size()), all.data());
    return {file, at, static_cast<Int>(all.size())};
  }
  // The column table at a new place of array 61.
  static Int columns(const std::vector<Int>& table) {
    const Int p = IACD03(61, static_cast<Int>(table.size()));
    Int ip = p;
    NCDW01(61, ip, static_cast<Int>(table.size()), table.data());
    return p;
  }
  // LCOP: six group pointers, the BELOAD1 block after them (pointer 5). Returns LCOP's start.
  Int build(const std::array<Int, 3>& input, const std::array<Int, 3>& loadFile, Int ip61,
            Int nlc, Int& ierr) {
    const Int lcop = IACD03(68, 6);
    Int ip = lcop;
    CDAC01(68, ip, 6, 0);
    const Int q = IACD03(68, 0);
    putWord(68, lcop + 4, q);
    Int nw = -1;
    LCOP81(kNse, nlc, {input[0], input[1], input[2], loadFile[0], loadFile[1], loadFile[2]}, ip61,
           q, nw, ierr);
    if (ierr == 0) { EXPECT_EQ(IACD03(68, nw), q); }
    block_ = q;
    return lcop;
  }
  // LCOP of IMAGES, one after the other on the image file as the input's, with CASES load
  // cases of real columns only; INPUT the images' (file, first address, words).
  Int buildRealCases(const std::vector<std::vector<float>>& images, Int cases,
                     std::array<Int, 3>& input, Int& ierr) {
    input = source(images);
    std::vector<Int> table(static_cast<std::size_t>(cases + 1), 0);
    table[0] = cases;
    return build(input, {0, 0, 0}, columns(table), cases, ierr);
  }
  // LCOP of element by element images over CASES real cases: two images for an odd case, one
  // for an even one, image j of case c of element e starting with SCALE e + 10 c + j; 0 when
  // LCOP81 refused them.
  Int buildAlternating(Int cases, Int scale, std::array<Int, 3>& input) {
    std::vector<std::vector<float>> images;
    for (Int e = 1; e <= kNse; ++e)
      for (Int c = 1; c <= cases; ++c)
        for (Int j = 0; j < 1 + c % 2; ++j) images.push_back(image(c, e, float(scale * e + 10 * c + j)));
    Int ierr = 9;
    const Int lcop = buildRealCases(images, cases, input, ierr);
    return ierr == 0 ? lcop : 0;
  }
  Int word(Int k) const { return getWord(68, block_ + k - 1); }
  // Span load JINTL of column ILC of element ISE as FILI81 returns it.
  struct Load {
    Int nlcbel = 0, nintl = 0, ierr = 0;
    std::array<Real, 9> rint{};
    std::array<Int, 7> ipar{};
  };
  static Load fetch(Int lcop, Int ise, Int ilc, Int jintl) {
    Load l;
    Int n = 0;
    FILI81(ise, 0, 0, lcop, 9, 7, nullptr, nullptr, l.nlcbel, n, 0, l.ierr);
    if (l.ierr == 0 && l.nlcbel > 0)
      FILI81(ise, ilc, 0, lcop, 9, 7, nullptr, nullptr, l.nlcbel, l.nintl, 0, l.ierr);
    if (l.ierr == 0 && jintl > 0)
      FILI81(ise, ilc, jintl, lcop, 9, 7, l.rint.data(), l.ipar.data(), l.nlcbel, n, 0, l.ierr);
    return l;
  }
  Int block_ = 0;
};

// One complex record for column 1 of element 2; column 2 holds its imaginary part.
TEST_F(BeamSpanLoadTable, ComplexRecordServesItsImaginaryColumn) {
  Int ierr = 9;
  const Int lcop = build(source({image(1, 2, 5, 1)}), {0, 0, 0}, columns({1, 2}), 2, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(word(1), 10);
  EXPECT_EQ(word(2), kNse);
  EXPECT_EQ(word(3), 1) << "NLCBEL";
  EXPECT_EQ(word(4), 2) << "a complex load counts twice";
  EXPECT_EQ(word(5), 1) << "NELBEL";
  EXPECT_EQ(word(6), kImageFile);
  EXPECT_EQ(word(11 + kNse), 1) << "NR";
  EXPECT_EQ(word(12 + kNse), 1) << "column 2 holds the imaginary part of column 1";
  struct Case {
    const char* name;
    Int ise, ilc;
    Int nlcbel, nintl;
    std::array<Real, 6> q;  // start and end intensities
  };
  const Case cases[] = {
      {"real column", 2, 1, 1, 1, {5, 0, -5, 10, 0, -10}},
      {"imaginary column", 2, 2, 1, 1, {0, 0, 35, 0, 0, 40}},
      {"element without loads", 1, 1, 0, 0, {}},
  };
  for (const Case& c : cases) {
    resetFili81State();
    const Load l = fetch(lcop, c.ise, c.ilc, c.nintl);
    ASSERT_EQ(l.ierr, 0) << c.name;
    EXPECT_EQ(l.nlcbel, c.nlcbel) << c.name;
    EXPECT_EQ(l.nintl, c.nintl) << c.name;
    if (c.nintl == 0) continue;
    EXPECT_EQ(l.rint[0], 1.0) << c.name;
    EXPECT_FLOAT_EQ(l.rint[1], 0.1f) << c.name;
    EXPECT_FLOAT_EQ(l.rint[2], 0.2f) << c.name;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(l.rint[3 + k], c.q[k]) << c.name << " " << k;
  }
}

// FILI81 reads an image's length word and the image in one transfer where both lie in one
// buffer frame of the image file, else word by word as before: many images one after the other,
// some of them running over a frame's end, are delivered alike either way (with the transfers
// counted, every image is read through MARS02).
TEST_F(BeamSpanLoadTable, ImagesAcrossBufferFramesAreReadAlike) {
  constexpr Int kCases = 90;
  std::vector<std::vector<float>> images;
  for (Int c = 1; c <= kCases; ++c)
    for (Int e = 1; e <= kNse; ++e) images.push_back(image(c, e, float(100 * c + e), (c + e) % 2));
  std::array<Int, 3> input{};
  Int ierr = 9;
  const Int lcop = buildRealCases(images, kCases, input, ierr);
  ASSERT_EQ(ierr, 0);
  // Some image must start in one frame and end in the next (two 4-byte values a word).
  const Int perFrame = 2 * storageControl.NWR();
  Int start = input[1], across = 0;
  for (const auto& i : images) {
    const Int last = start + static_cast<Int>(i.size()) - 1;
    if ((start - 1) / perFrame != (last - 1) / perFrame) ++across;
    start = last + 1;
  }
  ASSERT_GT(across, 0) << "no image runs over a frame's end";
  for (Int c = 1; c <= kCases; ++c)
    for (Int e = 1; e <= kNse; ++e) {
      Load served[2];
      for (int way = 0; way < 2; ++way) {
        safe.IPSWMD() = safe.IPSWCD() = way == 0 ? 0 : -1;
        resetFili81State();
        served[way] = fetch(lcop, e, c, 1);
      }
      const std::string name = "case " + std::to_string(c) + " element " + std::to_string(e);
      ASSERT_EQ(served[0].ierr, 0) << name;
      ASSERT_EQ(served[1].ierr, 0) << name;
      EXPECT_EQ(served[0].rint, served[1].rint) << name;
      EXPECT_EQ(served[0].ipar, served[1].ipar) << name;
      EXPECT_EQ(served[0].rint[3], Real(100 * c + e)) << name;
    }
}

// All span loads of one beam as its load routine asks for them after one set-up call: the count
// of each column, then each load.
std::vector<std::array<Real, 9>> beamLoads(Int lcop, Int ise, Int& ierr) {
  std::vector<std::array<Real, 9>> loads;
  Int nlcbel = 0, n = 0;
  ierr = 0;
  FILI81(ise, 0, 0, lcop, 9, 7, nullptr, nullptr, nlcbel, n, 0, ierr);
  for (Int ilc = 1; ierr == 0 && ilc <= nlcbel; ++ilc) {
    Int nintl = 0;
    FILI81(ise, ilc, 0, lcop, 9, 7, nullptr, nullptr, nlcbel, nintl, 0, ierr);
    for (Int j = 1; ierr == 0 && j <= nintl; ++j) {
      std::array<Real, 9> rint{};
      std::array<Int, 7> ipar{};
      FILI81(ise, ilc, j, lcop, 9, 7, rint.data(), ipar.data(), nlcbel, n, 0, ierr);
      loads.push_back(rint);
    }
  }
  return loads;
}

// A beam's images lying one behind the other come from the values read behind an earlier
// image's length word where they lie wholly among them: every load as the word-by-word reads
// (transfers counted) give it, across frame ends too, and an image rewritten between two beams'
// set-up calls as it now stands.
TEST_F(BeamSpanLoadTable, ImagesOfOneBeamFromValuesReadForAnother) {
  constexpr Int kCases = 40;
  std::vector<std::vector<float>> images;
  for (Int e = 1; e <= kNse; ++e)
    for (Int c = 1; c <= kCases; ++c)
      for (Int j = 0; j < 2; ++j) images.push_back(image(c, e, float(1000 * e + 10 * c + j)));
  std::array<Int, 3> input{};
  Int ierr = 9;
  const Int lcop = buildRealCases(images, kCases, input, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_GT(17 * kCases * 2, 2 * storageControl.NWR()) << "a beam's images span a frame's end";
  for (Int e = 1; e <= kNse; ++e) {
    std::vector<std::array<Real, 9>> served[2];
    for (int way = 0; way < 2; ++way) {
      safe.IPSWMD() = safe.IPSWCD() = way == 0 ? 0 : -1;
      served[way] = beamLoads(lcop, e, ierr);
      ASSERT_EQ(ierr, 0) << "element " << e << " way " << way;
    }
    ASSERT_EQ(served[0].size(), static_cast<std::size_t>(2 * kCases)) << "element " << e;
    EXPECT_EQ(served[0], served[1]) << "element " << e;
    for (Int k = 0; k < 2 * kCases; ++k)
      EXPECT_EQ(served[0][static_cast<std::size_t>(k)][3], Real(1000 * e + 10 * (k / 2 + 1) + k % 2))
          << "element " << e << " load " << k;
  }
  safe.IPSWMD() = safe.IPSWCD() = 0;
  // Element 2's second image of case 1 rewritten after element 1's loads were read.
  beamLoads(lcop, 1, ierr);
  const std::vector<float> again = image(1, 2, 555.0f);
  Int at = input[1] + 17 * (2 * kCases + 1);
  MAWS02(kImageFile, at, static_cast<Int>(again.size()), again.data());
  const auto loads = beamLoads(lcop, 2, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(loads[1][3], 555.0);
}

// The list pointers and lists of a beam are taken in pieces from the copy table's pages in
// memory: a beam with more load cases than one piece holds, its lists running over page ends,
// gets every load as the word-by-word reads (control-data trace on) give it, and a list word
// rewritten between two set-up calls as it now stands.
TEST_F(BeamSpanLoadTable, ListsInPiecesServeAsWordByWord) {
  constexpr Int kCases = 300;
  ASSERT_GT(kCases * 5 / 2, storageControl.NWR()) << "a beam's lists span a page's end";
  std::array<Int, 3> input{};
  const Int lcop = buildAlternating(kCases, 10000, input);
  ASSERT_GT(lcop, 0);
  Int ierr = 0;
  for (Int e = 1; e <= kNse; ++e) {
    std::vector<std::array<Real, 9>> served[2];
    for (int way = 0; way < 2; ++way) {
      safe.IPSWCD() = way;
      served[way] = beamLoads(lcop, e, ierr);
      safe.IPSWCD() = 0;
      ASSERT_EQ(ierr, 0) << "element " << e << " way " << way;
    }
    ASSERT_EQ(served[0].size(), static_cast<std::size_t>(3 * kCases / 2)) << "element " << e;
    EXPECT_EQ(served[0], served[1]) << "element " << e;
    EXPECT_EQ(served[0].back()[3], Real(10000 * e + 10 * kCases)) << "element " << e;
  }
  // Element 2's list of case 299 reordered after a load of it was read: the beam's next set-up
  // call reads the words anew.
  ASSERT_EQ(fetch(lcop, 2, kCases - 1, 2).ierr, 0);
  const Int list = getWord(68, word(10 + 2) + kCases - 2);
  const Int a = getWord(68, list + 1), b = getWord(68, list + 2);
  putWord(68, list + 1, b);
  putWord(68, list + 2, a);
  const Load again = fetch(lcop, 2, kCases - 1, 1);
  ASSERT_EQ(again.ierr, 0);
  EXPECT_EQ(again.rint[3], Real(20000 + 10 * (kCases - 1) + 1));
}

// While the element loop's caches are on, the pieces of the copy table, the images read and the
// block's head words serve every beam of the loop, each beam getting its loads as without them;
// a loop started anew reads table words and images changed since.
TEST_F(BeamSpanLoadTable, PiecesKeptWhileTheElementLoopRuns) {
  constexpr Int kCases = 40;
  std::array<Int, 3> input{};
  const Int lcop = buildAlternating(kCases, 1000, input);
  ASSERT_GT(lcop, 0);
  Int ierr = 0;
  std::vector<std::array<Real, 9>> alone[kNse + 1];
  for (Int e = 1; e <= kNse; ++e) {
    alone[e] = beamLoads(lcop, e, ierr);
    ASSERT_EQ(ierr, 0);
    ASSERT_EQ(alone[e].size(), static_cast<std::size_t>(3 * kCases / 2));
  }
  {
    const LoopLookupCacheScope loop;
    for (Int e : {1, 2, 3, 1, 3}) {
      EXPECT_EQ(beamLoads(lcop, e, ierr), alone[e]) << "element " << e;
      ASSERT_EQ(ierr, 0);
    }
    EXPECT_EQ(fetch(lcop, 2, kCases - 1, 2).rint, alone[2][alone[2].size() - 2]);
  }
  // Element 2's list of case 39 reordered and its first image of that case given another start
  // value: words that the last loop's pieces held.
  const Int list = getWord(68, word(10 + 2) + kCases - 2);
  const Int a = getWord(68, list + 1), b = getWord(68, list + 2);
  putWord(68, list + 1, b);
  putWord(68, list + 2, a);
  std::vector<float> changed = image(kCases - 1, 2, 777.0f);
  Int at = input[1] + 17 * (3 * kCases / 2 + (kCases - 2) * 3 / 2);
  MAWS02(kImageFile, at, static_cast<Int>(changed.size()), changed.data());
  const LoopLookupCacheScope loop;
  EXPECT_EQ(fetch(lcop, 2, kCases - 1, 1).rint[3], Real(2000 + 10 * (kCases - 1) + 1));
  EXPECT_EQ(fetch(lcop, 2, kCases - 1, 2).rint[3], 777.0);
}

// While the element loop runs, FILI81's set-up keeps the words of the span-load block it read
// (its start, head and real column count) for the table they came from: beams of two tables
// asked in turn get each table's own, as they do with the loop's caches off.
TEST_F(BeamSpanLoadTable, SetUpWordsKeptForTheirOwnTable) {
  Int ierr = 9;
  // Table A: element 2 complex in case 1 (column 2 its imaginary part), NR 1 of 2 columns.
  const Int a = build(source({image(1, 2, 5, 1)}), {0, 0, 0}, columns({1, 2}), 2, ierr);
  ASSERT_EQ(ierr, 0);
  // Table B: element 2 real in cases 1 and 3 of three real columns.
  const Int b = build(source({image(1, 2, 3), image(3, 2, 9)}), {0, 0, 0}, columns({3, 0, 0, 0}),
                      3, ierr);
  ASSERT_EQ(ierr, 0);
  struct Ask {
    Int lcop, ilc, jintl;
  };
  const Ask asks[] = {{a, 2, 1}, {b, 3, 1}, {a, 1, 1}, {b, 1, 1}, {a, 2, 1}, {b, 2, 0}};
  std::vector<Load> alone;
  for (const Ask& q : asks) {
    resetFili81State();
    alone.push_back(fetch(q.lcop, 2, q.ilc, q.jintl));
  }
  EXPECT_EQ(alone[0].nlcbel, 1) << "table A";
  EXPECT_EQ(alone[0].rint[5], 35.0) << "table A, imaginary column";
  EXPECT_EQ(alone[1].nlcbel, 3) << "table B";
  EXPECT_EQ(alone[1].rint[3], 9.0) << "table B, case 3";
  EXPECT_EQ(alone[5].nintl, 0) << "table B, case 2";
  const LoopLookupCacheScope loop;
  for (std::size_t k = 0; k < std::size(asks); ++k) {
    const Load l = fetch(asks[k].lcop, 2, asks[k].ilc, asks[k].jintl);
    EXPECT_EQ(l.ierr, alone[k].ierr) << "ask " << k;
    EXPECT_EQ(l.nlcbel, alone[k].nlcbel) << "ask " << k;
    EXPECT_EQ(l.nintl, alone[k].nintl) << "ask " << k;
    EXPECT_EQ(l.rint, alone[k].rint) << "ask " << k;
  }
}

// FILI81's column and load calls served from the words it holds in memory, as the beam's load
// routine asks for them, give every column count and every load word for word as FILI81's own
// calls do: images of both files, a real column without loads, a complex record (its imaginary
// column FILI81's), an image whose integer word is not a whole number and, once a beam's loads
// came from memory, the last of them rewritten to name another element (refused by FILI81):
// each of these left to FILI81. Some loads of every beam come from memory. The loads served as
// SpanLoadWords are the same ones, with the same RINT words, kinds and options.
TEST_F(BeamSpanLoadTable, LoadsFromMemoryEqualFili81Calls) {
  // Loads in cases 1 to 6; column 7 real without loads, column 8 the imaginary part of column 1.
  constexpr Int kCases = 6, kColumns = 8;
  std::vector<std::vector<float>> input, fromLoadFile;
  for (Int e = 1; e <= kNse; ++e)
    for (Int c = 1; c <= kCases; ++c)
      for (Int j = 0; j < 1 + c % 2; ++j)
        input.push_back(image(c, e, float(100 * e + 10 * c + j), c == 1 && j == 0 ? 1 : 0));
  // From the load file: four more loads of element 1 in case 6 (over at most one frame's end:
  // some lie among the values read for another), one of each element in case 4.
  for (Int j = 1; j <= 4; ++j) fromLoadFile.push_back(image(6, 1, float(-10 * j)));
  for (Int e = 1; e <= kNse; ++e) fromLoadFile.push_back(image(4, e, float(-e)));
  for (std::size_t k = 0; k < input.size(); ++k) input[k][4] = float(k % 3);  // IOPT 0, 1, 2
  input[5][4] = 0.75f;  // IOPT of element 1, case 4, load 1: FILI81 turns it into 1
  input[11][8] = 6.5f;  // value 9 of element 2, case 2, load 1: FILI81 turns it into 7
  safe.IPSWMD() = safe.IPSWCD() = 0;  // transfers neither traced nor counted, as in a run
  Int ierr = 9;
  const Int lcop = build(source(input), source(fromLoadFile), columns({7, 8, 0, 0, 0, 0, 0, 0}),
                         kColumns, ierr);
  ASSERT_EQ(ierr, 0);

  struct Served {
    std::vector<Int> nintl;
    std::vector<std::array<Real, 9>> rint;
    std::vector<std::array<Int, 7>> ipar;
    std::vector<std::array<Int, 2>> inMemory;  // column and number of the loads from memory
    Int ierr = 0;
  };
  Served callsOf[kNse + 1];  // FILI81's own, for the IPAR words that span-load words leave out
  // The loads from FILI81's calls alone, from fili81LoadsInMemory, from fili81SpanLoadsInMemory.
  // (kSpanColumn: the column's count and first loads from fili81SpanColumnInMemory.)
  enum Way { kCalls, kRows, kSpanWords, kSpanColumn };
  auto serve = [&](Int e, Way way) {
    const bool memory = way != kCalls;
    Served s;
    resetFili81State();
    Int nlcbel = 0, n = 0;
    FILI81(e, 0, 0, lcop, 9, 7, nullptr, nullptr, nlcbel, n, 0, s.ierr);
    for (Int ilc = 1; s.ierr == 0 && ilc <= kColumns; ++ilc) {
      Int nintl = 0, first = -1;
      SpanLoadWords words[8];
      if (way == kSpanColumn) first = fili81SpanColumnInMemory(e, ilc, nlcbel, 0, 8, nintl, words);
      if (!memory || (way == kSpanColumn ? first < 0 : !fili81ColumnInMemory(ilc, nlcbel, 0, nintl)))
        FILI81(e, ilc, 0, lcop, 9, 7, nullptr, nullptr, nlcbel, nintl, 0, s.ierr);
      s.nintl.push_back(nintl);
      for (Int j = 1; s.ierr == 0 && j <= nintl; first = -1) {
        Real rint[8][9];
        Int ipar[8][7];
        Int held = 0;
        if (way == kRows) {
          held = fili81LoadsInMemory(e, ilc, j, std::min<Int>(8, nintl - j + 1), 0, rint, ipar);
        } else if (way == kSpanWords || way == kSpanColumn) {
          // RINT(1) is 1 and the IPAR words the beam does not use are FILI81's.
          held = first >= 0 ? first
                            : fili81SpanLoadsInMemory(e, ilc, j, std::min<Int>(8, nintl - j + 1),
                                                      0, words);
          for (Int k = 0; k < held; ++k) {
            const Int alike = static_cast<Int>(s.rint.size()) + k;
            Int unused[7] = {};
            if (alike < static_cast<Int>(callsOf[e].ipar.size()))
              std::copy_n(callsOf[e].ipar[static_cast<std::size_t>(alike)].begin(), 7, unused);
            rint[k][0] = 1.0;
            std::copy_n(words[k].values, 8, rint[k] + 1);
            std::copy_n(unused, 7, ipar[k]);
            ipar[k][1] = words[k].kind;
            ipar[k][3] = words[k].option;
          }
        }
        for (Int k = 0; k < held; ++k) s.inMemory.push_back({ilc, j + k});
        if (held == 0) {
          FILI81(e, ilc, j, lcop, 9, 7, rint[0], ipar[0], nlcbel, n, 0, s.ierr);
          held = 1;
        }
        for (Int k = 0; k < held; ++k, ++j) {
          s.rint.emplace_back();
          s.ipar.emplace_back();
          std::copy_n(rint[k], 9, s.rint.back().begin());
          std::copy_n(ipar[k], 7, s.ipar.back().begin());
        }
      }
    }
    return s;
  };
  auto fromMemory = [](const Served& s, Int ilc, Int j) {
    return std::count(s.inMemory.begin(), s.inMemory.end(), std::array<Int, 2>{ilc, j}) > 0;
  };
  auto expectAlike = [](const Served& memory, const Served& calls, const std::string& name) {
    EXPECT_EQ(memory.ierr, calls.ierr) << name;
    EXPECT_EQ(memory.nintl, calls.nintl) << name;
    EXPECT_EQ(memory.rint, calls.rint) << name;
    EXPECT_EQ(memory.ipar, calls.ipar) << name;
  };
  for (Int e = 1; e <= kNse; ++e) {
    callsOf[e] = serve(e, kCalls);
    const Served& calls = callsOf[e];
    const Served memory = serve(e, kRows), words = serve(e, kSpanWords),
                 column = serve(e, kSpanColumn);
    const std::string name = "element " + std::to_string(e);
    ASSERT_EQ(calls.ierr, 0) << name;
    expectAlike(memory, calls, name);
    expectAlike(words, calls, name + " as span-load words");
    expectAlike(column, calls, name + " as span-load words with their column");
    // Span-load words serve every load the rows serve, and one whose value 9 is not whole.
    for (const auto& [ilc, j] : memory.inMemory)
      EXPECT_TRUE(fromMemory(words, ilc, j)) << name << " column " << ilc << " load " << j;
    EXPECT_EQ(column.inMemory, words.inMemory) << name << ": the same loads from memory";
    if (e == 2) {
      EXPECT_FALSE(fromMemory(memory, 2, 1)) << "value 9 of 6.5";
      EXPECT_TRUE(fromMemory(words, 2, 1)) << "value 9 of 6.5 as span-load words";
      EXPECT_EQ(calls.ipar[2][5], 7) << "value 9 of 6.5 turned into 7";
    }
    ASSERT_FALSE(memory.inMemory.empty()) << name << ": no load from memory";
    EXPECT_EQ(calls.nintl[6], 0) << name << ": column 7";
    EXPECT_EQ(calls.nintl[7], 2) << name << ": column 8, both loads of case 1";
    EXPECT_FALSE(fromMemory(memory, 8, 1) || fromMemory(memory, 8, 2)) << name;
    if (e == 1) {
      EXPECT_FALSE(fromMemory(memory, 4, 1)) << "IOPT 0.75";
      ASSERT_EQ(calls.ipar.size(), 16u);
      EXPECT_EQ(calls.ipar[5][3], 1) << "IOPT 0.75 turned into 1";
      EXPECT_TRUE(fromMemory(memory, 6, 3) || fromMemory(memory, 6, 4) || fromMemory(memory, 6, 5))
          << "a load file's image";
      for (std::size_t k = 10; k < 14; ++k) {
        EXPECT_EQ(calls.ipar[k][1], 11) << "a load file's image";
        EXPECT_EQ(calls.rint[k][3], -10.0 * Real(k - 9));
      }
    }
  }
  // The last load element 3 got from memory rewritten to name element 2.
  const auto [ilc, j] = serve(3, kRows).inMemory.back();
  const Int list = getWord(68, word(10 + 3) + ilc - 1);
  Int at = std::abs(getWord(68, list + j)) + 5;
  const float two = 2.0f;
  MAWS02(kImageFile, at, 1, &two);
  callsOf[3] = serve(3, kCalls);
  const Served& calls = callsOf[3];
  const Served memory = serve(3, kRows), words = serve(3, kSpanWords),
               column = serve(3, kSpanColumn);
  EXPECT_EQ(calls.ierr, -3) << "the rewritten image refused";
  expectAlike(memory, calls, "rewritten");
  expectAlike(words, calls, "rewritten, as span-load words");
  expectAlike(column, calls, "rewritten, as span-load words with their column");
  EXPECT_FALSE(fromMemory(memory, ilc, j)) << "the rewritten image";
  EXPECT_FALSE(fromMemory(words, ilc, j)) << "the rewritten image as span-load words";
}

// Images of both files for one element and load case share one list, the input file's first.
TEST_F(BeamSpanLoadTable, BothSourcesShareOneListInputFirst) {
  const auto input = source({image(1, 2, 1), image(2, 3, 2), image(1, 2, 3)});
  const auto loads = source({image(1, 2, 4)});
  Int ierr = 9;
  const Int lcop = build(input, loads, columns({2, 0, 0}), 2, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(word(3), 2);
  EXPECT_EQ(word(4), 4);
  EXPECT_EQ(word(5), 2);
  EXPECT_EQ(word(10 + 1), 0) << "element 1 has no loads";
  const Int blk = word(10 + 2);
  const Int list = getWord(68, blk);
  const Int at2 = input[1] + 17, at3 = input[1] + 34;
  EXPECT_EQ(getWord(68, list), 3);
  EXPECT_EQ(getWord(68, list + 1), input[1]);
  EXPECT_EQ(getWord(68, list + 2), at3);
  EXPECT_EQ(getWord(68, list + 3), -loads[1]);
  EXPECT_EQ(getWord(68, blk + 1), 0) << "element 2 has nothing in case 2";
  const Int list3 = getWord(68, word(10 + 3) + 1);
  EXPECT_EQ(getWord(68, list3), 1);
  EXPECT_EQ(getWord(68, list3 + 1), at2);
  // The load file's image comes back as kind 11.
  const Load l = fetch(lcop, 2, 1, 3);
  ASSERT_EQ(l.ierr, 0);
  EXPECT_EQ(l.nintl, 3);
  EXPECT_EQ(l.ipar[1], 11);
  EXPECT_EQ(l.rint[3], 4.0);
}

TEST_F(BeamSpanLoadTable, BadImagesAreRefusedWithTheirReport) {
  struct Case {
    const char* name;
    std::vector<float> img;
    Int ierr;
    const char* line;  // on the print file (empty: IW only)
    const char* iwLine;
  };
  std::vector<float> zeroCount = image(1, 2, 1);
  zeroCount[0] = 0;
  const Case cases[] = {
      {"element NSE + 1", image(1, kNse + 1, 1), -5,
       "     Internal element no. given on load record      4",
       "     exceeds the total no. of elements      3"},
      {"line moment", image(1, 2, 1, 0, 3), -4,
       "     Line moments or concentrated moments are not implemented for 2-n beam element (BEAS).",
       "     LOTYP on BELOAD1 =    3 is not allowed"},
      {"load case above NLC", image(3, 2, 1), -3, " *** ERROR on Input Load Record ***   (BELOAD1)",
       "     Dump of BELOAD1 follows:"},
      {"element 0", image(1, 0, 1), -3, " *** ERROR on Input Load Record ***   (BELOAD1)",
       "     Relative pointer IPW =    0"},
      {"imaginary flag 2", image(1, 2, 1, 2), -3, " *** ERROR on Input Load Record ***   (BELOAD1)",
       " *** ERROR RETURN FROM LCOP81"},
      {"count word 0", zeroCount, -6, "", "     NWT on BELOAD1 image file is zero"},
  };
  const Int ip61 = columns({2, 0, 0});
  for (const Case& c : cases) {
    Int ierr = 0;
    build(source({c.img}), {0, 0, 0}, ip61, 2, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.name;
    if (*c.line) { EXPECT_TRUE(anyContains(printLines(), c.line)) << c.name; }
    EXPECT_TRUE(anyEquals(iwLines(), c.iwLine)) << c.name;
  }
  // Images of the two sources on different files: FILI81 would read one of them from the wrong
  // file.
  Int ierr = 0;
  build(source({image(1, 2, 1)}), source({image(1, 2, 1)}, 4), ip61, 2, ierr);
  EXPECT_EQ(ierr, -1);
}

// A superelement with generated loads and one of its beams with a load matrix and an
// initial-strain matrix: RELD03 gives all their space back, and a second call finds nothing.
TEST_F(BeamSpanLoadTable, ReleaseGivesEverySpaceBackOnce) {
  auto nextFree = [](Int file, bool single) {
    Int f = file;
    const Int at = single ? IAMS03(f, 1) : IAMD03(f, 1);
    if (single) REMS03(file, at, 1);
    else REMD03(file, at, 1);
    return at;
  };
  const Int se = createElementType(1, 7, 1, 1);
  const Int beam = createElementType(2, 0, 0);
  const std::array<Int, 3> before = {nextFree(1, false), nextFree(2, false), nextFree(3, true)};
  // The beam: a 12 x 2 block filed as its load matrix and its initial-strain matrix.
  Int f = 2;
  const Int blk = IAMD03(f, 24);
  Int ip = blk;
  MDAC02(2, ip, 24, 1.5);
  Int ierr = 0;
  ALLP81(beam, 1, 12, 2, 2, blk, 1, ierr);
  ALLP81(beam, 3, 12, 2, 2, blk, 1, ierr);
  ASSERT_EQ(ierr, 0);
  REMD03(2, blk, 24);
  setMpcdWord(beam, 5, 2);
  // The superelement: a load matrix in slot 102, load sums on file 2 (load-data directory entry
  // 2), BELOAD1 images (input directory entry 47) and load-file images (entry 9) on file 3.
  f = 2;
  const Int sums = IAMD03(f, 18);
  std::vector<Int> dir67(33, 0);
  dir67[3] = 2, dir67[4] = sums, dir67[5] = 18;
  const auto lf = source({image(1, 1, 2)});
  dir67[24] = lf[0], dir67[25] = lf[1], dir67[26] = lf[2];
  setControlArray(se, 67, dir67);
  std::vector<Int> dir57(600, 0);
  const auto in = source({image(1, 1, 1)});
  dir57[3 * 47 - 3] = in[0], dir57[3 * 47 - 2] = in[1], dir57[3 * 47 - 1] = in[2];
  setControlArray(se, 57, dir57);
  setMparWord(se, 33, 33);
  f = 2;
  const Int b2 = IAMD03(f, 12 * 4);
  ip = b2;
  MDAC02(2, ip, 48, 2.5);
  ALLP81(se, 1, 12, 4, 2, b2, 1, ierr);
  ASSERT_EQ(ierr, 0);
  REMD03(2, b2, 48);
  setSlot(se, 102, mpcdWordOf(se, 7));
  setMpcdWord(se, 7, 0);
  setSlot(se, 61, 5);
  setSlot(se, 68, 9);
  for (Int pass = 1; pass <= 2; ++pass) {
    RELD03(beam, 1, ierr);
    ASSERT_EQ(ierr, 0) << pass;
    RELD03(se, 1, ierr);
    ASSERT_EQ(ierr, 0) << pass;
    EXPECT_EQ(before, (std::array<Int, 3>{nextFree(1, false), nextFree(2, false),
                                          nextFree(3, true)}))
        << "pass " << pass;
  }
  EXPECT_EQ(mpcdWordOf(beam, 7), 0);
  EXPECT_EQ(mpcdWordOf(beam, 5), 0);
  EXPECT_EQ(slotOf(beam, 7), 0);
  EXPECT_EQ(slotOf(se, 102), 0);
  EXPECT_EQ(slotOf(se, 61), 0);
  EXPECT_EQ(slotOf(se, 68), 0);
  EXPECT_EQ(controlArray(se, 57, 3, 3 * 47 - 2), (std::vector<Int>{0, 0, 0}));
  EXPECT_EQ(controlArray(se, 67, 3, 25), (std::vector<Int>{0, 0, 0}));
  EXPECT_FALSE(anyContains(iwLines(), "ERROR"));

  RELD03(beam, 2, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(anyContains(iwLines(), "     INPUT PARAMETER IN ERROR"));
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM RELD03, IERR =   -2"));
}

}  // namespace
}  // namespace pelmox::testing
