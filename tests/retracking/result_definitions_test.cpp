// Result definitions of a retracked superelement: the position of a subelement's entry in the
// retrack index, found from its path through run-length coded children; the path of an
// occurrence from the "HIERARCH" records of a results file.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "results/direct_records.hpp"
#include "results/record_access.hpp"
#include "results/record_layer_state.hpp"
#include "results/results_files.hpp"
#include "retracking/hierarchy_path.hpp"
#include "retracking/result_definitions.hpp"
#include "retracking/superelement_index.hpp"
#include "retracking/retrack_index_position.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

class ResultDefinitions : public ElementTypeFixture {
 protected:
  Int arrayCount() const override { return 100; }
  void SetUp() override {
    ElementTypeFixture::SetUp();
    resetRecordLayer();
    createElementType(3, 60, 2, 3);
  }
  void TearDown() override {
    resetRecordLayer();
    resetHierarchyReaders();
    ElementTypeFixture::TearDown();
  }
  // Stored "HIERARCH" records as the readers see them: NHIER records, and the (INDSEL, ISETYP)
  // that each path leads to; the paths asked for are kept.
  void fakeReaders(Int nhier, std::map<std::vector<Int>, std::pair<Int, Int>> found) {
    hierarchyReaders.table = [nhier](Int, Int, Int*, Int& n, Int& f, Int& e) {
      n = nhier;
      f = 1;
      e = 0;
    };
    hierarchyReaders.walk = [this, found](Int n, const Int* p, Int, const Int*, Int, Int& indsel,
                                          Int& isetyp, Int& e) {
      const std::vector<Int> path(p, p + n);
      asked.push_back(path);
      const auto it = found.find(path);
      e = it == found.end() ? -3 : 0;
      indsel = it == found.end() ? 0 : it->second.first;
      isetyp = it == found.end() ? 0 : it->second.second;
    };
  }
  std::vector<std::vector<Int>> asked;
  // Selects matrix-data file 4 as the results file read and written.
  static void selectResultsFile() {
    Int in = 4, out = 4, st = -1;
    SRES73(in, "KELDAT", out, "KELDAT", 0, st);
    ASSERT_TRUE(st == 0 || st == 7341) << "SRES73 " << st;  // 7341: a new, empty file
  }
  // Writes one "HIERARCH" record: reference R, parent P, subelements SUBS (type, index and
  // level words 0).
  static void hierarch(Int r, Int p, const std::vector<Int>& subs) {
    std::vector<Real4> rec = {0, static_cast<Real4>(r), 0, 0, 0, 0, static_cast<Real4>(p),
                              static_cast<Real4>(subs.size())};
    for (Int s : subs) rec.push_back(static_cast<Real4>(s));
    rec[0] = static_cast<Real4>(rec.size());
    Int n = static_cast<Int>(rec.size()), st = 0;
    PRES73("HIERARCH", n, rec.data(), n, st);
    ASSERT_EQ(st, 0) << "HIERARCH " << r;
  }
  // Superelement 3 with the elements of TYPES (element-type counts in array 53, types in 54,
  // external numbers 1000 + i in 76).
  static void elements(const std::vector<Int>& types) {
    std::vector<Int> counts(100, 0);
    for (Int t : types) ++counts[static_cast<std::size_t>(t - 1)];
    setControlArray(3, 53, counts);
    setControlArray(3, 54, types);
    std::vector<Int> external;
    for (std::size_t i = 0; i < types.size(); ++i) external.push_back(1001 + static_cast<Int>(i));
    setControlArray(3, 76, external);
    putWord(11, 14 * 2 + 1, static_cast<Int>(types.size()));  // element entry word 1 of IELT 3
  }
  // The reference index of superelement 3 with the words of reference lists 1, 11 and 13 (three
  // words per reference, the first its number: 70, 71, ... for list 11).
  static void referenceIndex(Int materials, Int gelstrp, Int layers) {
    std::vector<Int> index(45, 0), list;
    for (Int k = 0; k < gelstrp; ++k) list.insert(list.end(), {70 + k, 0, 0});
    const Int first = list.empty() ? 0 : IACD03(64, static_cast<Int>(list.size()));
    if (!list.empty()) {
      Int ip = first;
      NCDW01(64, ip, static_cast<Int>(list.size()), list.data());
    }
    index[0] = 64, index[2] = 3 * materials;
    index[30] = 64, index[31] = first, index[32] = 3 * gelstrp;
    index[36] = 64, index[38] = 3 * layers;
    setControlArray(3, 63, index);
  }
  // GELREF1 records of the elements, data word 8 the GELSTRP reference REFS(i), stored on
  // matrix-data file 1 and entered in the record directory (array 57, data group 8).
  static void gelref1(const std::vector<Int>& refs) {
    std::vector<Real> words;
    for (Int r : refs) {
      words.insert(words.end(), {9, 1, 0, 0, 0, 0, 0, 0, static_cast<Real>(r), 0});
    }
    storedGroup(8, words);
  }
  // WORDS stored on matrix-data file 1 as data group GROUP of the record directory of
  // superelement 3 (array 57), the only group entered there.
  static void storedGroup(Int group, const std::vector<Real>& words) {
    Int file = 1;
    const Int address = IAMD03(file, static_cast<Int>(words.size()));
    Int ipt = address;
    MAWT02(file, ipt, static_cast<Int>(words.size()), words.data());
    std::vector<Int> directory(600, 0);
    const auto k = static_cast<std::size_t>(3 * group - 3);
    directory[k] = 1, directory[k + 1] = address, directory[k + 2] = static_cast<Int>(words.size());
    setControlArray(3, 57, directory);
  }
  // Record REF of NAME on the results file (its NW words), empty when it is not there.
  static std::vector<Real4> record(std::string_view name, Int ref) {
    std::vector<Real4> rec(20, 0.0f);
    const Int iref[1] = {ref};
    Int nwg = 0, st = 0;
    GRES73(name, nwg, iref, 1, rec.data(), 20, st);
    if (st != 0) return {};
    rec.resize(static_cast<std::size_t>(nwg));
    return rec;
  }
};

TEST_F(ResultDefinitions, RetrackIndexPositionFromThePath) {
  // Position 1 the superelement: three children from position 2 (the first with four children
  // from position 4, then a run of two). Position 4 one child, position 5 a run of three.
  const Int b = setControlArray(3, 33, {3, 4, -2, 0, -3});
  EXPECT_EQ(setControlArray(3, 34, {2, 4, 0, 0, 0}), b);
  setSlot(3, 33, b);
  struct Case {
    std::vector<Int> path;
    Int position, flag;
  } cases[] = {
      {{1}, 2, 0},    {{2}, 3, 0},    {{3}, 3, 0},     // every index of a run: its entry
      {{1, 1}, 4, 0}, {{1, 2}, 5, 0}, {{1, 4}, 5, 0},  // two levels down
      {{0}, 0, -2},   {{4}, 0, -2},   {{2, 1}, 0, -2},  // outside the count; below a run
  };
  for (const auto& c : cases) {
    Int ierr = 9;
    const Int p = IMAR78(3, static_cast<Int>(c.path.size()), c.path.data(), ierr);
    EXPECT_EQ(ierr, c.flag) << "path " << c.path[0] << " of " << c.path.size();
    if (ierr == 0) {
      EXPECT_EQ(p, c.position) << "path " << c.path[0] << " of " << c.path.size();
    }
  }
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM IMAR78 ***"));
}

TEST_F(ResultDefinitions, PathOfAnOccurrenceFromItsHierarchRecords) {
  selectResultsFile();
  // Top 1 with subelements 2, 3, 4; occurrence 4 with subelements 5, 6; 7 claims parent 4
  // but is not listed there; 8 and 9 name each other as parent (a cycle in a damaged file).
  hierarch(1, 0, {2, 3, 4});
  hierarch(2, 1, {});
  hierarch(3, 1, {});
  hierarch(4, 1, {5, 6});
  hierarch(5, 4, {});
  hierarch(6, 4, {});
  hierarch(7, 4, {});
  hierarch(8, 9, {9});
  hierarch(9, 8, {8});
  struct Case {
    Int ihref, room;
    std::vector<Int> path;
    Int flag;
    const char* line;
  } cases[] = {
      {1, 20, {}, 0, nullptr},
      {3, 20, {2}, 0, nullptr},
      {6, 20, {3, 2}, 0, nullptr},  // subelement 2 of subelement 3 of the top
      {6, 1, {}, -4, "     Hierarchy deeper than the path can hold"},
      {8, 20, {}, -4, "     Hierarchy deeper than the path can hold"},
      {7, 20, {}, -3, "     IIHREF is not among the subelements"},
      {12, 20, {}, -2, "     Cannot obtain the HIERARCH record"},
  };
  for (const Case& c : cases) {
    std::vector<Int> path(20, -9);
    Int npath = c.room, ierr = 9;
    EACE74(c.ihref, npath, path.data(), ierr);
    EXPECT_EQ(ierr, c.flag) << "IHREF " << c.ihref;
    if (c.flag == 0) {
      EXPECT_EQ(std::vector<Int>(path.begin(), path.begin() + npath), c.path) << "IHREF " << c.ihref;
      continue;
    }
    EXPECT_EQ(npath, 0) << "IHREF " << c.ihref;
    EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM EACE74 ***")) << "IHREF " << c.ihref;
    EXPECT_TRUE(anyEquals(iwLines(), c.line)) << "IHREF " << c.ihref;
  }
}

TEST_F(ResultDefinitions, IndexOfAFirstLevelSuperelement) {
  // Root 3 (level 2) with the retrack table rows 3 (root), 4, 5; first-level element 4 (type
  // 40) at path (2) below it, external node numbers 101 and 102.
  createElementType(4, 40, 1);
  const Int r1 = IACD03(32, 3);
  for (Int a = 33; a <= 35; ++a) ASSERT_EQ(IACD03(a, 3), r1);
  const std::vector<std::vector<Int>> rows = {{3, 4, 4}, {2, 0, 0}, {2, 0, 0}, {0, 1, 1}};
  for (Int a = 32; a <= 35; ++a)
    for (Int r = 0; r < 3; ++r) putWord(a, r1 + r, rows[static_cast<std::size_t>(a - 32)][static_cast<std::size_t>(r)]);
  setSlot(3, 33, r1);
  setSlot(3, 34, 3);
  setControlArray(4, 77, {101, 102});
  const Int path = IACD03(37, 1);
  putWord(37, path, 2);
  const Int ipmpai = IACD03(36, 2);
  putWord(36, ipmpai, path);
  putWord(36, ipmpai + 1, path + 1);
  std::vector<Int> iarr(300, 0);
  Int index = 9, ierr = 9, istat = 9;
  Int ltrip[3] = {9, 9, 9};
  struct Case {
    const char* what;
    Int ipmpai, nhier, indsel, index, ierr;
    std::vector<Int> triple;
    const char* printed;
  } cases[] = {
      {"looked up by itself", 0, 3, 5, -1, 0, {0, 0, 102}, nullptr},
      {"below the root", ipmpai, 3, 5, 5, 0, {40, 5, 102}, nullptr},
      {"no HIERARCH records", ipmpai, 0, 5, -1, 2, {0, 0, 102}, "      HIERARCH records do not exist"},
      {"INDSEL 0 in the record", ipmpai, 3, 0, -2, 1, {0, 0, 102},
       "      Superelement index is not stored in HIERARCH"},
  };
  for (const Case& c : cases) {
    fakeReaders(c.nhier, {{{2}, {c.indsel, 40}}});
    const auto before = printLines().size();
    CTRI78(3, 4, c.ipmpai, iarr.data(), 300, index, ierr);
    EXPECT_EQ(index, c.index) << c.what;
    EXPECT_EQ(ierr, c.ierr) << c.what;
    const auto lines = printLines();
    if (c.printed) {
      EXPECT_TRUE(anyEquals(lines, c.printed)) << c.what;
    } else {
      EXPECT_EQ(lines.size(), before) << c.what << ": nothing printed";
    }
    FTRI78(4, 2, index, ltrip, istat, ierr);
    EXPECT_EQ(std::vector<Int>(ltrip, ltrip + 3), c.triple) << c.what;
    EXPECT_EQ(istat, 0) << c.what;
  }
  // A path longer than the work array.
  CTRI78(3, 4, ipmpai, iarr.data(), 0, index, ierr);
  EXPECT_EQ(ierr, -7);
  EXPECT_EQ(index, -3);
  EXPECT_TRUE(anyEquals(printLines(), "      Superelement indeces cannot be created"));
}

TEST_F(ResultDefinitions, IndexesBelowAHigherLevelSuperelement) {
  // Superelement 3 (level 2): three first-level occurrences (types 40, 41, 42 at paths (1),
  // (2, 1) and (3)); its nodes 1, 2, 3 are node 7 of the first, 8 of the second and 9 of the
  // third; external numbers 201, 202, 203.
  const std::vector<Int> list = {3, 0, 4, 9,            // E and the offsets
                                 40, 0, 1, 1,           // entry 1
                                 41, 0, 2, 2, 1,        // entry 2
                                 42, 0, 1, 3};          // entry 3
  const Int u = setControlArray(3, 84, list);
  setControlArray(3, 85, {7, 0, 8, 4, 9, 9});
  setControlArray(3, 77, {201, 202, 203});
  std::vector<Int> iarr(300, 0);
  Int index = 9, ierr = 9, istat = 9;
  Int ltrip[3] = {9, 9, 9};
  fakeReaders(3, {{{1}, {11, 40}}, {{2, 1}, {12, 41}}, {{3}, {13, 42}}});
  CTRI78(3, 3, 0, iarr.data(), 300, index, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(asked, (std::vector<std::vector<Int>>{{1}, {2, 1}, {3}}));
  for (Int k = 0; k < 3; ++k) EXPECT_EQ(getWord(84, u + list[static_cast<std::size_t>(k + 1)] + 5), 11 + k);
  FTRI78(3, 3, index, ltrip, istat, ierr);
  EXPECT_EQ(std::vector<Int>(ltrip, ltrip + 3), (std::vector<Int>{42, 13, 9}));
  EXPECT_EQ(istat, 0);
  // No index at hand: the type and the node in its occurrence; without a node map the
  // external node number alone.
  FTRI78(3, 2, -2, ltrip, istat, ierr);
  EXPECT_EQ(std::vector<Int>(ltrip, ltrip + 3), (std::vector<Int>{41, 0, 8}));
  EXPECT_EQ(istat, -3);
  setSlot(3, 85, 0);
  FTRI78(3, 2, -2, ltrip, istat, ierr);
  EXPECT_EQ(std::vector<Int>(ltrip, ltrip + 3), (std::vector<Int>{0, 0, 202}));
  EXPECT_EQ(istat, -4);
  // The second occurrence has another type: the first keeps its new index.
  fakeReaders(3, {{{1}, {21, 40}}, {{2, 1}, {22, 45}}, {{3}, {23, 42}}});
  CTRI78(3, 3, 0, iarr.data(), 300, index, ierr);
  EXPECT_EQ(ierr, -5);
  EXPECT_EQ(index, -3);
  EXPECT_EQ(getWord(84, u + 5), 21);
  EXPECT_TRUE(anyEquals(iwLines(), "     ISETYP =      41 ISETST =      45"));
  // A first-level superelement with entries, and a higher one without.
  setControlArray(3, 84, {0});
  CTRI78(3, 3, 0, iarr.data(), 300, index, ierr);
  EXPECT_EQ(ierr, -6);
}

TEST_F(ResultDefinitions, HierarchWordsOfATreePosition) {
  Int nehr[4] = {9, 9, 9, 9}, ierr = 9;
  HREF74(3, 2, nehr, ierr);  // no list: zeros
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(std::vector<Int>(nehr, nehr + 4), (std::vector<Int>{0, 0, 0, 0}));
  setControlArray(3, 49, {1, 2, 60, 0, 4, 1, 41, 7, 0, 0, 0, 0});
  HREF74(3, 2, nehr, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(std::vector<Int>(nehr, nehr + 4), (std::vector<Int>{4, 1, 41, 7}));
  HREF74(3, 3, nehr, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM HREF74 ***"));
}

TEST_F(ResultDefinitions, TransformationRecordOfASubelement) {
  selectResultsFile();
  // Superelement 3 has three subelements; GELMNT2 record 2 holds the rotation 1..9 by columns
  // and the translation 10, 11, 12.
  std::vector<Real> words;
  for (Int s = 1; s <= 3; ++s) {
    words.push_back(16);
    words.insert(words.end(), {static_cast<Real>(s), 0, 0, 0});
    for (Int k = 1; k <= 12; ++k) words.push_back(s == 2 ? static_cast<Real>(k) : 0.0);
  }
  storedGroup(49, words);  // GELMNT2
  std::vector<Real4> rec(18, 0.0f);
  Int ierr = 9;
  TRNS74(3, 2, 7, rec.data(), 18, ierr);
  EXPECT_EQ(ierr, 0);
  const std::vector<Real4> want = {18, 7, 1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1};
  EXPECT_EQ(rec, want);
  EXPECT_EQ(record("HSUPTRAN", 7), want);
  TRNS74(3, 2, 7, rec.data(), 18, ierr);
  EXPECT_EQ(ierr, 7307) << "a rewrite";
  EXPECT_EQ(record("HSUPTRAN", 7), want);
  TRNS74(3, 4, 8, rec.data(), 18, ierr);
  EXPECT_EQ(ierr, -7406);
  putWord(11, 14 * 2 + 1, 0);
  TRNS74(3, 1, 8, rec.data(), 18, ierr);
  EXPECT_EQ(ierr, -7405);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM TRNS74"));
}

TEST_F(ResultDefinitions, ReferenceRangesOfTheCurvedShells) {
  struct Case {
    Int materials, layers;
    std::vector<Int> base;
    Int ndim;
  } cases[] = {
      {0, 0, {101, 104, 119, 119, 119, 119}, 118},
      {2, 1, {101, 104, 119, 125, 155, 158}, 172},
  };
  for (const Case& c : cases) {
    referenceIndex(c.materials, 0, c.layers);
    std::vector<Int> base(6, 0);
    Int ndim = 0, ierr = 9;
    INCI74(3, ndim, base.data(), ierr);
    EXPECT_EQ(ierr, 0) << c.materials << " materials";
    EXPECT_EQ(base, c.base) << c.materials << " materials";
    EXPECT_EQ(ndim, c.ndim) << c.materials << " materials";
  }
}

TEST_F(ResultDefinitions, StressPointReferenceOfEachElement) {
  // Without GELSTRP records each element's ICOREF is its type and NDIM stays.
  elements({31, 20, 28});
  referenceIndex(0, 0, 0);
  Int ndim = 118, ierr = 9;
  ICOR74(3, ndim, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ndim, 118);
  EXPECT_EQ(controlArray(3, 81, 3), (std::vector<Int>{31, 20, 28}));
  // Three GELSTRP records (70, 71, 72): type 20's block is 119-121, type 31's 122-124; the
  // shell keeps its entry number, an element without a reference its type.
  elements({31, 20, 28, 31, 28});
  referenceIndex(0, 3, 0);
  gelref1({71, 0, 70, 0, 0});
  ndim = 118;
  ICOR74(3, ndim, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ndim, 124);
  EXPECT_EQ(controlArray(3, 81, 5), (std::vector<Int>{123, 20, 1, 31, 0}));
  // A reference that no GELSTRP record has.
  gelref1({71, 0, 99, 0, 0});
  ndim = 118;
  ICOR74(3, ndim, ierr);
  EXPECT_EQ(ierr, -4);
  EXPECT_TRUE(anyEquals(printLines(), "      GELSTRP record referenced for element number     1003"));
  EXPECT_TRUE(anyEquals(printLines(), "      with reference number     99 was not found"));
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM ICOR74"));
}

TEST_F(ResultDefinitions, ComponentAndDefaultStressPointRecords) {
  selectResultsFile();
  elements({15, 20, 28, 11, 70});  // beam, solid, curved shell, mass, matrix element
  const Real4 g = static_cast<Real4>(0.5773502691896257);
  for (int pass = 1; pass <= 2; ++pass) {  // a second pass changes nothing
    Int ierr = 9;
    DFOR74(3, ierr);
    EXPECT_EQ(ierr, 0) << "pass " << pass;
    DSTR74(3, ierr);
    EXPECT_EQ(ierr, 0) << "pass " << pass;
    DIEL74(3, ierr);
    EXPECT_EQ(ierr, 0) << "pass " << pass;
    DNFO74(3, ierr);
    EXPECT_EQ(ierr, 0) << "pass " << pass;
    EXPECT_EQ(record("RDFORCES", 15), (std::vector<Real4>{9, 15, 6, 1, 2, 3, 10, 11, 12}));
    EXPECT_EQ(record("RDIELCOR", 15), (std::vector<Real4>{8, 15, 0, 0, 0, -1, 0, 1}));
    EXPECT_EQ(record("RDIELCOR", 20), (std::vector<Real4>{9, 20, 0, -g, g, -g, g, -g, g}));
    EXPECT_EQ(record("RDSTRESS", 20), (std::vector<Real4>{9, 20, 6, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(record("RDSTRESS", 28), (std::vector<Real4>{8, 28, 5, 1, 2, 4, 5, 6}));
    EXPECT_EQ(record("RDELNFOR", 2), (std::vector<Real4>{9, 2, 6, 1, 2, 3, 4, 5, 6}));
    for (Int t : {11, 28, 70}) EXPECT_TRUE(record("RDIELCOR", t).empty()) << "type " << t;
    for (Int t : {11, 20, 28, 70}) EXPECT_TRUE(record("RDFORCES", t).empty()) << "type " << t;
  }
}

TEST_F(ResultDefinitions, NodalResultRecordsOfTheFreedomCounts) {
  selectResultsFile();
  struct Case {
    const char* what;
    std::vector<Int> rows;  // first row of each input group and one past the last
    Int molf, ierr;
    std::vector<Int> written;
  } cases[] = {
      {"groups of 3 and 6 freedoms", {1, 4, 10, 13}, 0, 0, {3, 6}},
      {"3 only, with modal load factors", {1, 4, 7}, 1, 0, {3, 6}},
      {"a group of 0 freedoms is skipped", {1, 3, 3, 5}, 0, 0, {2}},
      {"a group of 7 freedoms", {1, 8}, 0, -3, {}},
      {"rows going back", {1, 4, 2}, 0, -3, {}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    selectResultsFile();
    setMparWord(3, 1, static_cast<Int>(c.rows.size()) - 1);
    setControlArray(3, 15, c.rows);
    setSlot(3, 161, c.molf);
    Int ierr = 9;
    DNOD74(0, 3, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.what;
    for (Int d = 1; d <= 6; ++d) {
      const bool want = std::find(c.written.begin(), c.written.end(), d) != c.written.end();
      std::vector<Real4> expect;
      if (want) {
        expect = {static_cast<Real4>(d + 3), static_cast<Real4>(d), static_cast<Real4>(d)};
        for (Int k = 1; k <= d; ++k) expect.push_back(static_cast<Real4>(k));
      }
      EXPECT_EQ(record("RDNODRES", d), expect) << c.what << ", " << d << " freedoms";
    }
  }
}

}  // namespace
}  // namespace pelmox::testing
