// Result definitions of a retracked superelement: the position of a subelement's entry in the
// retrack index, found from its path through run-length coded children; the path of an
// occurrence from the "HIERARCH" records of a results file.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "results/direct_records.hpp"
#include "results/record_access.hpp"
#include "results/record_layer_state.hpp"
#include "results/results_files.hpp"
#include "retracking/hierarchy_path.hpp"
#include "retracking/result_definitions.hpp"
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
    ElementTypeFixture::TearDown();
  }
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
    Int file = 1;
    const Int address = IAMD03(file, static_cast<Int>(words.size()));
    Int ipt = address;
    MAWT02(file, ipt, static_cast<Int>(words.size()), words.data());
    std::vector<Int> directory(600, 0);
    directory[21] = 1, directory[22] = address, directory[23] = static_cast<Int>(words.size());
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
