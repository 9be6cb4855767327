// Tests of the nodal result records, the boundary-condition table with its description
// records, the nodal reaction records, the residual forces of the equilibrium check and the
// superelement path from the hierarchy records. The records go to a direct-access results file
// (matrix-data file 4) that is the current input and output file, and are read back by their
// references.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "deps/blas_lapack.hpp"
#include "results/direct_records.hpp"
#include "results/record_access.hpp"
#include "results/record_layer_state.hpp"
#include "results/results_files.hpp"
#include "results/unit_slot_table.hpp"
#include "retracking/nodal_result_records.hpp"
#include "retracking/reaction_records.hpp"
#include "retracking/residual_forces.hpp"
#include "retracking/superelement_path.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

constexpr Int kResultsFile = 4;

class RecordSetup : public ElementTypeFixture {
 protected:
  Int arrayCount() const override { return 100; }
  void SetUp() override {
    ElementTypeFixture::SetUp();
    resetRecordLayer();
    resetNodalResultWriters();
    resetUnitSlotTable();
    for (int i = 1; i <= kUnitSlots; ++i) unitSlotTable.state[static_cast<std::size_t>(i - 1)] = 2;
    safe.IPSW07() = 0;
    Int in = kResultsFile, out = kResultsFile, st = 0;
    SRES73(in, "KELDAT", out, "KELDAT", 0, st);
    ASSERT_GE(st, 0) << "SRES73";  // 7341: the new file holds no results yet
    // The results driver establishes the tables of the two-reference records (result case,
    // node) before the writers run: double precision for the nodal values, single for reactions.
    for (const char* name : {"RVNODDIS", "RVNODVEL", "RVNODACC"}) {
      const Int sizes[2] = {10, 10};
      PTAB73(name, sizes, 202, st);
      ASSERT_EQ(st, 0) << name;
    }
    const Int sizes[2] = {10, 4};
    PTAB73("RVNODREA", sizes, 2, st);
    ASSERT_EQ(st, 0) << "RVNODREA";
  }
  void TearDown() override {
    resetRecordLayer();
    resetNodalResultWriters();
    resetUnitSlotTable();
    ElementTypeFixture::TearDown();
  }
  // The stored record NAME of (IRES, INOD) in double precision; empty when there is none.
  static std::vector<Real> record(std::string_view name, Int ires, Int inod) {
    std::vector<Real> rec(40, -7.0);
    const Int ref[2] = {ires, inod};
    Int nwg = 0, st = 0;
    GRES73_D(name, nwg, ref, 2, rec.data(), 40, st);
    if (st != 0) return {};
    rec.resize(static_cast<std::size_t>(nwg));
    return rec;
  }
  // A one-reference description record ("RDNODREA", "RDNODBOC") by its reference number.
  static std::vector<Real> description(std::string_view name, Int refno) {
    std::vector<Real> rec(20, -7.0);
    Int nwg = 0, st = 0;
    GRES73_D(name, nwg, &refno, 1, rec.data(), 20, st);
    if (st != 0) return {};
    rec.resize(static_cast<std::size_t>(nwg));
    return rec;
  }
  static Int records(std::string_view name) {
    Int nrec = 0, nref = 0, st = 0, iref[3] = {0, 0, 0};
    GNRC73(name, nrec, iref, nref, st);
    return st == 0 ? nrec : 0;
  }
  // Stores WORDS on matrix-data file 2; returns the address.
  static Int onFile(const std::vector<Real>& words) {
    Int file = 2;
    const Int address = IAMD03(file, static_cast<Int>(words.size()));
    Int ipt = address;
    MAWT02(file, ipt, static_cast<Int>(words.size()), words.data());
    return address;
  }
  // Control words 1..N of a new block of array IA.
  static Int block(Int ia, const std::vector<Int>& words) {
    const Int first = IACD03(ia, static_cast<Int>(words.size()));
    Int ip = first;
    NCDW01(ia, ip, static_cast<Int>(words.size()), words.data());
    return first;
  }
};

// ---------------------------------------------------------------------------------------------
using NodalResultRecord = RecordSetup;

TEST_F(NodalResultRecord, RealRecordLayoutSizeLimitAndKinds) {
  struct Case {
    Int iarb, nd;
    const char* name;
    Int ierr;
  };
  const Case cases[] = {{0, 3, "RVNODDIS", 0}, {2, 3, "RVNODVEL", 0}, {4, 15, "RVNODACC", 0},
                        {0, 16, "RVNODDIS", -3}, {3, 3, "RVNODDIS", -3}, {-1, 3, "RVNODDIS", -3}};
  Int inod = 0;
  for (const Case& c : cases) {
    ++inod;
    std::vector<Real> v;
    for (Int i = 1; i <= c.nd; ++i) v.push_back(0.5 * i + inod);
    Int ierr = 9;
    VDVA74(2, inod, 0, c.nd, c.iarb, 1, v.data(), 0, ierr);
    EXPECT_EQ(ierr, c.ierr) << "IARB " << c.iarb << " ND " << c.nd;
    const std::vector<Real> rec = record(c.name, 2, inod);
    if (c.ierr != 0) {
      EXPECT_TRUE(rec.empty()) << "nothing written for IARB " << c.iarb << " ND " << c.nd;
      continue;
    }
    std::vector<Real> want{Real(5 + c.nd), 2, Real(inod), Real(c.nd), 1};
    want.insert(want.end(), v.begin(), v.end());
    EXPECT_EQ(rec, want) << c.name;
  }
  EXPECT_EQ(record("RVNODDIS", 2, 1).size(), 8u);
  EXPECT_EQ(record("RVNODACC", 2, 3).size(), 20u);
}

TEST_F(NodalResultRecord, ComplexHalvesGiveOneRecordWhicheverWayTheyArrive) {
  const Real re[3] = {1.5, -2.5, 3.5}, im[3] = {10.0, 20.0, -30.0};
  const std::vector<Real> want{11, 4, 0, 3, 0, 1.5, 10.0, -2.5, 20.0, 3.5, -30.0};
  Int ierr = 9;
  // IOP 0: the real half waits in the buffer, nothing is written until the imaginary half.
  VDVA74(4, 1, -1, 3, 0, 0, re, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(record("RVNODDIS", 4, 1).empty());
  VDVA74(4, 1, 1, 3, 0, 0, im, 0, ierr);
  EXPECT_EQ(ierr, 0);
  std::vector<Real> got = record("RVNODDIS", 4, 1);
  got[2] = 0;  // INOD differs between the two ways
  EXPECT_EQ(got, want);
  // IOP 1: the real half is written whole with zero imaginary parts, then completed.
  VDVA74(4, 2, -1, 3, 0, 0, re, 1, ierr);
  EXPECT_EQ(ierr, 0);
  got = record("RVNODDIS", 4, 2);
  got[2] = 0;
  EXPECT_EQ(got, (std::vector<Real>{11, 4, 0, 3, 0, 1.5, 0, -2.5, 0, 3.5, 0}));
  VDVA74(4, 2, 1, 3, 0, 0, im, 1, ierr);
  EXPECT_EQ(ierr, 0);
  got = record("RVNODDIS", 4, 2);
  got[2] = 0;
  EXPECT_EQ(got, want);
  // Eight complex values need 21 words.
  const Real eight[8] = {};
  VDVA74(4, 3, -1, 8, 0, 0, eight, 0, ierr);
  EXPECT_EQ(ierr, -3);
}

TEST_F(NodalResultRecord, ImaginaryHalfWithoutItsRealHalfIsRefused) {
  const Real v[2] = {1.0, 2.0};
  Int ierr = 9;
  // IOP 1 with no record to complete.
  VDVA74(5, 1, 1, 2, 0, 0, v, 1, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(record("RVNODDIS", 5, 1).empty());
  // IOP 0: the real half waits for node 2; an imaginary half of node 3 is refused, and so is
  // one with no real half waiting at all.
  VDVA74(5, 2, -1, 2, 0, 0, v, 0, ierr);
  EXPECT_EQ(ierr, 0);
  VDVA74(5, 3, 1, 2, 0, 0, v, 0, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(record("RVNODDIS", 5, 3).empty());
  EXPECT_TRUE(record("RVNODDIS", 5, 2).empty());
  VDVA74(6, 1, 1, 2, 0, 0, v, 0, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(record("RVNODDIS", 6, 1).empty());
}

// ---------------------------------------------------------------------------------------------
// A first-level superelement of six-freedom nodes: the node freedom table (array 15), the
// component table (array 55, components 1..6 in order unless changed) and the array-57 block
// whose words 106-108 locate the boundary-condition list.
class ReactionRecord : public RecordSetup {
 protected:
  static constexpr Int kIelt = 1, kTable = 81;
  void SetUp() override {
    RecordSetup::SetUp();
    createElementType(kIelt, 7, 1);
  }
  void nodes(Int n, std::vector<Int> components = {}) {
    std::vector<Int> first;
    for (Int j = 0; j <= n; ++j) first.push_back(1 + 6 * j);
    setControlArray(kIelt, 15, first);
    if (components.empty())
      for (Int j = 0; j < n; ++j)
        for (Int c = 1; c <= 6; ++c) components.push_back(c);
    setControlArray(kIelt, 55, components);
  }
  // The boundary-condition list: per node (node, codes); LENGTH overrides the stored length.
  void conditions(const std::vector<std::pair<Int, std::vector<Int>>>& list, Int length = -1) {
    std::vector<Real> words;
    for (const auto& [node, codes] : list) {
      words.push_back(Real(2 + codes.size()));
      words.push_back(Real(node));
      words.push_back(Real(codes.size()));
      for (Int c : codes) words.push_back(Real(c));
    }
    std::vector<Int> b57(400, 0);
    b57[105] = 2;
    b57[106] = words.empty() ? 0 : onFile(words);
    b57[107] = length >= 0 ? length : static_cast<Int>(words.size());
    setControlArray(kIelt, 57, b57);
  }
  std::vector<Int> table(Int ipout, Int n) {
    std::vector<Int> w(static_cast<std::size_t>(n));
    Int ip = ipout;
    NCDR01(kTable, ip, n, w.data());
    return w;
  }
  // Two six-freedom nodes (rows 1-6 and 7-12) of a 12 x 3 reaction matrix with entries
  // 100·row + column; node 1 constrained in freedoms 1-3, node 2 (in MIGT) in freedoms 2 and 5.
  void reactionMatrix() {
    safe.MAXSUB() = 6;
    rows = block(15, {1, 7, 13});
    jboc = block(kTable, {2, 1, 22, 13, -1, -2, -3, 2, 14, 7, -2, -5, 0, 0, 0, 0, 0, 0});
    migt = block(20, {2});
    for (Int c = 1; c <= 3; ++c)
      for (Int r = 1; r <= 12; ++r) a.push_back(100.0 * r + c);
  }
  Int matrix(const std::vector<Int>& cs) { return writeSupermatrix(5, {1, 7, 13}, cs, a); }
  // The result-case list of the columns; returns IPMRES (the word before the first).
  Int cases(const std::vector<Int>& words) { return block(80, words) - 1; }
  Int rows = 0, jboc = 0, migt = 0;
  std::vector<Real> a;
};

TEST_F(ReactionRecord, TableAndDescriptionRecordsOfConstrainedNodes) {
  nodes(6);
  conditions({{1, {1, 1, 1, 0, 0, 0}},
              {2, {1, 1, 1, 0, 0, 0}},
              {3, {1, 2, 1, 0, 0, 0}},
              {4, {1, 2, 1, 0, 0, 0}},
              {5, {0, 3, 0, 4, 0, 0}},
              {6, {1, 1, 1, 1, 1, 1}}});
  Int ipout = 0, ierr = 9;
  CBOC74(kIelt, kTable, ipout, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_GT(ipout, 0);
  // Node 1 and 2: set 123 (22), codes 111 (13); nodes 3 and 4: mixed codes 37 and 38; node 5
  // has no code 1 or 2; node 6: set 123456 (63), codes 111111 (6·5 + 1 = 31).
  const std::vector<Int> expected{5,  1,  22, 13, -1, -2, -3, 2,  22, 13, -1, -2, -3, 3,
                                  22, 37, -1, -2, -3, 4,  22, 38, -1, -2, -3, 6,  63, 31,
                                  -1, -2, -3, -4, -5, -6, 0,  0,  0,  0,  0,  0};
  EXPECT_EQ(table(ipout, 40), expected);
  EXPECT_EQ(IACD03(kTable, 0), ipout + 40) << "the whole table is allocated";
  EXPECT_EQ(records("RDNODREA"), 2) << "sets 123 and 123456, each once";
  EXPECT_EQ(records("RDNODBOC"), 4) << "111, 111111 once; two mixed 121 records";
  EXPECT_EQ(description("RDNODREA", 22), (std::vector<Real>{6, 22, 3, 1, 2, 3}));
  EXPECT_EQ(description("RDNODREA", 63), (std::vector<Real>{9, 63, 6, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(description("RDNODBOC", 13), (std::vector<Real>{6, 13, 3, 1, 1, 1}));
  EXPECT_EQ(description("RDNODBOC", 37), (std::vector<Real>{6, 37, 3, 1, 2, 1}));
  EXPECT_EQ(description("RDNODBOC", 38), (std::vector<Real>{6, 38, 3, 1, 2, 1}));
}

TEST_F(ReactionRecord, ReferenceNumbersOfComponentSetsAndCodes) {
  struct Case {
    Int n, icomp, refno, ierr;
  };
  // Sets ordered by size, then value: 1..6, 12 (7) .. 56 (21), 123 (22) .. 456 (41), 1234 (42),
  // 12345 (57), 23456 (62), 123456 (63).
  const Case sets[] = {{1, 1, 1, 0},     {1, 6, 6, 0},      {2, 12, 7, 0},    {2, 25, 14, 0},
                       {2, 56, 21, 0},   {3, 123, 22, 0},   {3, 456, 41, 0},  {4, 1234, 42, 0},
                       {4, 3456, 56, 0}, {5, 12345, 57, 0}, {5, 23456, 62, 0}, {6, 123456, 63, 0},
                       {2, 31, 0, -4},   {2, 123, 0, -4},   {0, 1, 0, -3},    {7, 1, 0, -3},
                       {1, 0, 0, -3},    {6, 654321, 0, -3}};
  std::array<Int, 63> ixdrea{};
  for (const Case& c : sets) {
    Int refno = -1, ierr = 9;
    DREA74(c.n, c.icomp, ixdrea.data(), refno, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.icomp;
    if (c.ierr == 0) { EXPECT_EQ(refno, c.refno) << c.icomp; }
  }
  const Case codes[] = {{1, 1, 1, 0}, {2, 11, 7, 0}, {3, 222, 14, 0}, {6, 666666, 36, 0},
                        {2, 12, 37, 0}, {2, 12, 38, 0}, {1, 9, 39, 0}, {0, 1, 0, -3},
                        {2, 1000000, 0, -3}};
  std::array<Int, 37> ixdboc{};
  for (const Case& c : codes) {
    Int refno = -1, ierr = 9;
    DBOC74(c.n, c.icomp, ixdboc.data(), refno, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.icomp;
    if (c.ierr == 0) { EXPECT_EQ(refno, c.refno) << c.icomp; }
  }
}

TEST_F(ReactionRecord, DamagedListsAndComponentOrderAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::pair<Int, std::vector<Int>>> list;
    Int length;
    std::vector<Int> components;
    Int ierr;
  };
  std::vector<Int> reversed{3, 1, 2, 4, 5, 6};
  const Case cases[] = {
      {"components 3 then 1", {{1, {1, 1, 0, 0, 0, 0}}}, -1, reversed, -2},
      {"seven constrained freedoms", {{1, {1, 1, 1, 1, 1, 1, 1}}}, -1, {}, -2},
      {"entry past the list's end", {{1, {1, 0, 0, 0, 0, 0}}}, 5, {}, -1},
  };
  for (const Case& c : cases) {
    nodes(1, c.components);
    conditions(c.list, c.length);
    Int ipout = 0, ierr = 9;
    CBOC74(kIelt, kTable, ipout, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.what;
  }
  // An entry whose count is 0 cannot advance the walk.
  nodes(1);
  std::vector<Int> b57(400, 0);
  b57[105] = 2;
  b57[106] = onFile({0, 0, 0, 0});
  b57[107] = 4;
  setControlArray(kIelt, 57, b57);
  Int ipout = 0, ierr = 9;
  CBOC74(kIelt, kTable, ipout, ierr);
  EXPECT_EQ(ierr, -1);
  // An empty list: no table, nothing written.
  conditions({}, 0);
  CBOC74(kIelt, kTable, ipout, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ipout, 0);
  // Only free codes: a table of NBOC 0 and six zeros.
  conditions({{1, {0, 3, 0, 0, 0, 0}}});
  CBOC74(kIelt, kTable, ipout, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(table(ipout, 7), std::vector<Int>(7, 0));
}

TEST_F(ReactionRecord, RecordsOfRealAndComplexCasesAlsoAcrossPartitions) {
  reactionMatrix();
  // List words 5, -5, 6 (the list ends there): case 5 complex, case 6 real.
  Int ierr = 9;
  MREA74(matrix({1, 4}), kTable, jboc, cases({5, -5, 6}), rows, migt, 1, ierr);
  ASSERT_EQ(ierr, 0);
  auto v = [](Int r, Int c) { return 100.0 * r + c; };
  EXPECT_EQ(record("RVNODREA", 5, 1),
            (std::vector<Real>{12, 5, 1, 22, 13, 0, v(1, 1), v(1, 2), v(2, 1), v(2, 2), v(3, 1),
                               v(3, 2)}));
  EXPECT_EQ(record("RVNODREA", 6, 1), (std::vector<Real>{9, 6, 1, 22, 13, 0, v(1, 3), v(2, 3),
                                                         v(3, 3)}));
  // Node 2: rows IROW + 1 and IROW + 4 (8 and 11), listed in MIGT.
  EXPECT_EQ(record("RVNODREA", 5, 2),
            (std::vector<Real>{10, 5, 2, 14, 7, 1, v(8, 1), v(8, 2), v(11, 1), v(11, 2)}));
  EXPECT_EQ(record("RVNODREA", 6, 2), (std::vector<Real>{8, 6, 2, 14, 7, 1, v(8, 3), v(11, 3)}));
  // The same columns split after column 1, as cases 7, -7, 8: the complex pair straddles the
  // partitions and is completed in place; the records equal the ones above.
  MREA74(matrix({1, 2, 4}), kTable, jboc, cases({7, -7, 8}), rows, migt, 1, ierr);
  ASSERT_EQ(ierr, 0);
  for (Int node : {1, 2})
    for (Int c : {0, 1}) {
      std::vector<Real> first = record("RVNODREA", 5 + c, node);
      std::vector<Real> second = record("RVNODREA", 7 + c, node);
      ASSERT_EQ(second.size(), first.size());
      second[1] = first[1];
      EXPECT_EQ(second, first) << "node " << node << " column " << c;
    }
}

TEST_F(ReactionRecord, RefusalsOfMatrixTableAndWorkArea) {
  reactionMatrix();
  Int ierr = 9;
  // No table: -1; not rectangular: -3.
  MREA74(matrix({1, 4}), kTable, 0, cases({1, 2, 3}), rows, 0, 0, ierr);
  EXPECT_EQ(ierr, -1);
  const Int square = writeSupermatrix(4, {1, 7, 13}, {}, std::vector<Real>(144, 1.0));
  MREA74(square, kTable, jboc, cases({1, 2, 3}), rows, 0, 0, ierr);
  EXPECT_EQ(ierr, -3);
  // A node of two freedoms with freedom 5 constrained: -6; WORK below MAXSUB(MAXSUB+6)+1: -4.
  const Int shortRows = block(15, {1, 7, 9});
  MREA74(matrix({1, 4}), kTable, jboc, cases({1, 2, 3}), shortRows, 0, 0, ierr);
  EXPECT_EQ(ierr, -6);
  safe.NWORK() = 6 * 12;
  MREA74(matrix({1, 4}), kTable, jboc, cases({1, 2, 3}), rows, 0, 0, ierr);
  EXPECT_EQ(ierr, -4);
  // An empty table writes nothing.
  safe.NWORK() = 100000;
  const Int empty = block(kTable, {0, 0, 0, 0, 0, 0, 0});
  MREA74(matrix({1, 4}), kTable, empty, cases({9, 10, 11}), rows, 0, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(record("RVNODREA", 9, 1).empty());
}

// ---------------------------------------------------------------------------------------------
class ResidualForce : public RecordSetup {
 protected:
  void SetUp() override {
    RecordSetup::SetUp();
    safe.MAXSUB() = 4;
    std::vector<Int> files(30, 0);
    files[18] = 1;
    Int ip = IACD03(58, 30);
    NCDW01(58, ip, 30, files.data());
  }
};

TEST_F(ResidualForce, RootMeanSquareOfAColumn) {
  // (3, 4, 0, 0) in column 2: sqrt(25 / 4) = 2.5, also read in slices of 3 rows across two row
  // partitions.
  const std::vector<Real> a{1, 1, 1, 1, 3, 4, 0, 0};
  const Int m = writeSupermatrix(5, {1, 3, 5}, {1, 2, 3}, a);
  for (Int nwork : {100000, 16 + 3}) {
    safe.NWORK() = nwork;
    Real rnorm = 0;
    Int ierr = 9;
    NORM78(41, m, 2, rnorm, ierr);
    EXPECT_EQ(ierr, 0) << nwork;
    EXPECT_DOUBLE_EQ(rnorm, 2.5) << nwork;
  }
  struct Case {
    Int ia, ip, ilc, nwork, ierr;
  };
  const Int sym = writeSupermatrix(4, {1, 3, 5}, {}, std::vector<Real>(16, 1.0));
  const Case refusals[] = {{41, m, 0, 100000, -2},  {41, m, 3, 100000, -2}, {0, m, 1, 100000, -2},
                           {41, 0, 1, 100000, -2},  {41, sym, 1, 100000, -3},
                           {41, m, 1, 16, -4}};
  for (const Case& c : refusals) {
    safe.NWORK() = c.nwork;
    Real rnorm = -1;
    Int ierr = 9;
    NORM78(c.ia, c.ip, c.ilc, rnorm, ierr);
    EXPECT_EQ(ierr, c.ierr) << "ILC " << c.ilc << " NWORK " << c.nwork;
  }
}

TEST_F(ResidualForce, ResidualOfAnExactSolutionVanishes) {
  // Subelement 2 with K (4 x 4, SPD) and P (4 x 2) under a parent whose L is 2 x 3 (ILT 2: the
  // whole of L). V* = K⁻¹ P L by LAPACK dposv, so K V* - P L is zero to rounding.
  const int n = 4, nlc = 2, nres = 3;
  const std::vector<Real> k = spdMatrix(n, 7), p = randomMatrix(n, nlc, 8);
  const std::vector<Real> l = randomMatrix(nlc, nres, 9);
  std::vector<Real> v = product(p, l, n, nlc, nres), kf = k;
  int info = 0;
  dposv_("U", &n, &nres, kf.data(), &n, v.data(), &n, &info, 1);
  ASSERT_EQ(info, 0);
  createElementType(1, 9, 2, 1);
  createElementType(2, 0, 1);
  setMpcdWord(2, 6, writeSupermatrix(4, {1, 3, 5}, {}, k));
  setMpcdWord(2, 7, writeSupermatrix(5, {1, 3, 5}, {1, 3}, p));
  const Int lmat = writeSupermatrix(5, {1, 3}, {1, 3, 4}, l);
  const Int vmat = writeSupermatrix(5, {1, 3, 5}, {1, 3, 4}, v);
  const Int ipmpar = slotOf(1, mplcdSlot::IPMPAR);
  putWord(13, ipmpar + 7, 2);
  std::vector<Int> macd(static_cast<std::size_t>(safe.NMACD()), 0);
  macd[0] = 2;
  macd[4] = vmat;
  const Int ipmacd = block(40, macd);
  Int w = -1, ierr = 9;
  RRST77(1, ipmacd, lmat, ipmpar, 0, 0, 1, w, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_GT(w, 0);
  EXPECT_EQ(getWord(40, ipmacd + 6), w);
  EXPECT_EQ(getWord(40, ipmacd + 1), lmat);
  Int rows = 0, cols = 0;
  const std::vector<Real> wstar = readSupermatrix(w, rows, cols);
  EXPECT_EQ(rows, n);
  EXPECT_EQ(cols, nres);
  const std::vector<Real> pl = product(p, l, n, nlc, nres);
  Real scale = 0;
  for (Real x : pl) scale = std::max(scale, std::abs(x));
  for (Real x : wstar) EXPECT_LT(std::abs(x), 1e-10 * scale);
  // Without K: W* = -P L, with P's rows and L's columns.
  setMpcdWord(2, 6, 0);
  RRST77(1, ipmacd, lmat, ipmpar, 0, 0, 1, w, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<Real> minus = readSupermatrix(w, rows, cols);
  for (Real& x : minus) x = -x;
  EXPECT_LT(relDiff(minus, pl), 1e-14);
  // Without K and P: no W*.
  setMpcdWord(2, 7, 0);
  RRST77(1, ipmacd, lmat, ipmpar, 0, 0, 1, w, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(w, 0);
}

TEST_F(ResidualForce, LoadPartOfASubelementWithoutRetrackingData) {
  // Subelement 1 of parent 1 has no MACD: W* = -P L with P 4 x 2 and L 2 x 3 (ILT 2), the
  // descriptor copied into IWORK at IMDIW, the words of IWORK below IMDIW as they were.
  createElementType(1, 9, 2, 1);
  createElementType(2, 0, 1);
  const std::vector<Real> p = randomMatrix(4, 2, 3), l = randomMatrix(2, 3, 4);
  setMpcdWord(2, 7, writeSupermatrix(5, {1, 3, 5}, {1, 3}, p));
  const Int lmat = writeSupermatrix(5, {1, 3}, {1, 3, 4}, l);
  const Int ipmpar = slotOf(1, mplcdSlot::IPMPAR);
  putWord(13, ipmpar + 7, 2);
  const Int list = block(14, {2});
  const Int iplc = 1, imdiw = 300;
  for (Int k = 1; k < imdiw; ++k) iworkWord(k) = 7000 + k;
  iworkWord(iplc + 12) = ipmpar;
  iworkWord(iplc + 13) = list;
  iworkWord(iplc + 28) = iworkWord(iplc + 29) = 0;
  const std::vector<Int> before(IWORK(), IWORK() + imdiw - 1);
  Int w = 0, ierr = 9;
  BAIF78(0, 1, iplc, 0, imdiw, lmat, 0, 0, w, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_GT(w, 0);
  EXPECT_EQ(std::vector<Int>(IWORK(), IWORK() + imdiw - 1), before);
  EXPECT_EQ(iworkWord(imdiw + 2), 5) << "the descriptor of W* (type 5) at IMDIW";
  std::vector<Real> minus = readSupermatrix(w);
  for (Real& x : minus) x = -x;
  EXPECT_LT(relDiff(minus, product(p, l, 4, 2, 3)), 1e-14);
  // With a MACD the W* formed earlier (word 7) is taken; the one passed in is released first.
  std::vector<Int> macd(static_cast<std::size_t>(safe.NMACD()), 0);
  macd[6] = lmat;
  const Int ipmacd = block(40, macd);
  BAIF78(0, 1, iplc, 0, imdiw, lmat, ipmacd, 0, w, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(w, lmat);
}

// ---------------------------------------------------------------------------------------------
// The hierarchy list of the example: the top (identifier 1) with subelements 3 and 7, record 7
// with subelement 12, record 12 of type 40 and index 2. Each record: identifier, type, index,
// mark, three words (the last here the number of subelements), then its subelements: the k-th
// subelement's identifier is word 8 + k of the entry, its count word being word 1.
class SuperelementPath : public RecordSetup {
 protected:
  void SetUp() override {
    RecordSetup::SetUp();
    createElementType(1, 7, 3);
  }
  void list(const std::vector<std::vector<Real>>& recs, Int length = -1) {
    std::vector<Real> words;
    for (const auto& r : recs) {
      words.push_back(Real(r.size()));
      words.insert(words.end(), r.begin(), r.end());
    }
    std::vector<Int> b57(400, 0);
    b57[300] = 2;
    b57[301] = words.empty() ? 0 : onFile(words);
    b57[302] = length >= 0 ? length : static_cast<Int>(words.size());
    setControlArray(1, 57, b57);
  }
  const std::vector<std::vector<Real>> example{{1, 100, 0, 1, 0, 0, 2, 3, 7},
                                               {3, 20, 1, 1, 0, 0, 0},
                                               {7, 30, 1, 0, 0, 0, 1, 12},
                                               {12, 40, 2, 1, 0, 0, 0}};
};

TEST_F(SuperelementPath, PathsThroughTheExampleHierarchy) {
  // The entries as listed, and as a T-file's HIERARCH records store them: each record's first
  // word its own field count (NFIELD), the entry after it.
  for (const bool fieldCount : {false, true}) {
  SCOPED_TRACE(fieldCount ? "records with their field count" : "entries");
  std::vector<std::vector<Real>> records = example;
  if (fieldCount)
    for (auto& r : records) r.insert(r.begin(), Real(r.size() + 1));
  list(records);
  std::array<Int, 20> hiep{};
  Int nhier = 0, ifh = 0, ierr = 9;
  HIEP78(1, 20, hiep.data(), nhier, ifh, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(nhier, 4);
  EXPECT_EQ(ifh, 2);
  EXPECT_EQ(hiep[0], 1);
  EXPECT_EQ(hiep[6], 12);
  struct Case {
    std::vector<Int> path;
    Int type, index, ierr;
  };
  const Case cases[] = {{{2, 1}, 40, 2, 0}, {{}, 100, 0, 0}, {{1}, 20, 1, 0},
                        {{2}, 30, 1, -5},   {{3}, 0, 0, -3}, {{2, 1, 1}, 0, 0, -3},
                        {{0}, 0, 0, -3}};
  for (const Case& c : cases) {
    Int type = -1, index = -1;
    HIEX78(static_cast<Int>(c.path.size()), c.path.data(), 2 * nhier, hiep.data(), ifh, index,
           type, ierr);
    EXPECT_EQ(ierr, c.ierr) << "path of " << c.path.size();
    if (c.ierr == 0) {
      EXPECT_EQ(type, c.type);
      EXPECT_EQ(index, c.index);
    }
  }
  Int type = 0, index = 0;
  HIEX78(0, nullptr, 0, hiep.data(), ifh, index, type, ierr);
  EXPECT_EQ(ierr, -4) << "empty index";
  // Room for three pairs only: -4.
  HIEP78(1, 6, hiep.data(), nhier, ifh, ierr);
  EXPECT_EQ(ierr, -4);
  }
}

TEST_F(SuperelementPath, EmptyAndDamagedLists) {
  std::array<Int, 20> hiep{};
  Int nhier = 9, ifh = 0, ierr = 9;
  list({}, 0);
  HIEP78(1, 20, hiep.data(), nhier, ifh, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(nhier, 0);
  // The list's length ends inside the last entry.
  list(example, 30);
  HIEP78(1, 20, hiep.data(), nhier, ifh, ierr);
  EXPECT_EQ(ierr, -1);
  list({{1, 100, 0, 1}, {}});
  HIEP78(1, 20, hiep.data(), nhier, ifh, ierr);
  EXPECT_EQ(ierr, -1) << "an entry of count 0";
}

}  // namespace
}  // namespace pelmox::testing
