// Displacement recovery of a superelement: the assembly of the specified, internal and retained
// parts into the superelement's freedom order, the substitution through a scripted solver, and
// the selection of nodes for the results output from the SELN command's list and range cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "elements/axisymmetric_control.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "retracking/displacement_recovery.hpp"
#include "retracking/nodal_displacement_records.hpp"
#include "retracking/result_selection.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

class SelectionSetup : public ElementTypeFixture {
 protected:
  Int arrayCount() const override { return 100; }
  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.IPSW07() = 0;
    createElementType(3, 60, 1, 1);
    setMparWord(3, mparWord::NIG, 6);
    setControlArray(3, 77, {5, 10, 15, 20, 25, 30});  // user numbers of the six nodes
    table = setControlArray(3, 73, std::vector<Int>(3 * 60, 0));
  }
  // The SELN command with the cards CARDS (each card's words: its count, then its values).
  void seln(const std::vector<std::vector<Real>>& cards) {
    std::vector<Real> words;
    for (const auto& c : cards) words.insert(words.end(), c.begin(), c.end());
    Int file = 2;
    const Int address = IAMD03(file, static_cast<Int>(words.size()));
    Int ipt = address;
    MAWT02(file, ipt, static_cast<Int>(words.size()), words.data());
    const Int triple[3] = {file, address, static_cast<Int>(words.size())};
    Int ip = table + 3 * (53 - 1);
    NCDW01(73, ip, 3, triple);
  }
  std::vector<Int> selection(Int p) {
    std::vector<Int> w(6);
    for (Int k = 0; k < 6; ++k) w[k] = getWord(74, p + k);
    return w;
  }
  Int table = 0;
};

// Three nodes with freedoms in all three parts (NSF 2, NIF 3, NRF 4). Part entries are
// 1000 * part + 10 * row + column, so every result value names where it came from.
class RecoverySetup : public SelectionSetup {
 protected:
  void SetUp() override {
    SelectionSetup::SetUp();
    safe.MAXSUB() = 4;
    safe.IPSW08() = 0;
    setMparWord(3, mparWord::NIG, 3);
    setMparWord(3, mparWord::NSF, 2);
    setMparWord(3, mparWord::NIF, 3);
    setMparWord(3, mparWord::NRF, 4);
    setControlArray(3, 15, {1, 4, 7, 10});
    setControlArray(3, 22, {1, 3, 5, 7});
    setControlArray(3, 23, {1, 3, 5, 7, 9, 11});
    // node 1: spec 1, internal 1-2; node 2: retained 1-2, spec 2; node 3: internal 3, retained 3-4
    setControlArray(3, 21, {1, 2, 3, 5, 6, 8, 2, 3, 5, 6, 8, 10});
    setSlot(3, 44, 0);
  }
  Int part(Int p, Int rows, Int nrh) {
    std::vector<Real> a(static_cast<std::size_t>(rows * nrh));
    for (Int c = 1; c <= nrh; ++c)
      for (Int r = 1; r <= rows; ++r) a[(c - 1) * rows + r - 1] = 1000.0 * p + 10 * r + c;
    std::vector<Int> rs{1}, cs{1};
    for (Int r = 1; r <= rows; r += 4) rs.push_back(std::min<Int>(r + 4, rows + 1));
    for (Int c = 1; c <= nrh; c += 4) cs.push_back(std::min<Int>(c + 4, nrh + 1));
    return writeSupermatrix(5, rs, cs, a);
  }
  // The expected result: (part, row) of each result row; part 0 a zero row.
  std::vector<Real> expected(Int nrh, bool retained) {
    const std::pair<int, int> rows[9] = {{1, 1}, {2, 1}, {2, 2}, {3, 1}, {3, 2},
                                         {1, 2}, {2, 3}, {3, 3}, {3, 4}};
    std::vector<Real> e;
    for (Int c = 1; c <= nrh; ++c)
      for (auto [p, r] : rows) e.push_back(p == 3 && !retained ? 0.0 : 1000.0 * p + 10 * r + c);
    return e;
  }
  std::vector<Real> dense(Int address, Int n) {
    std::vector<Real> v(static_cast<std::size_t>(n));
    Int ipt = address;
    MARD02(1, ipt, n, v.data());
    return v;
  }
};

// A scripted solver: every call is logged; the substitution writes nothing.
class DisplacementRecovery : public RecoverySetup {
 protected:
  void scriptSolver() {
    PslControl inst;
    inst.word(inst::kStatus) = 3;
    inst.word(inst::kConfiguration) = 1005;
    Int w[8];
    packPslRecord(inst, w);
    setControlArray(3, 44, std::vector<Int>(w, w + 8));
    auto logged = [this](std::string name, Int flag) {
      return [this, name, flag](PslControl&, Int& e) {
        log.push_back(name);
        e = flag == 1 ? failRestore : 0;
      };
    };
    substitutionCalls.restore = logged("restore", 1);
    substitutionCalls.save = logged("save", 0);
    substitutionCalls.endSolve = logged("end", 0);
    substitutionCalls.what2recv = [this](PslDescriptor&, const Int*, Int&, PslControl&, Int& e) {
      log.push_back("what2recv");
      e = 0;
    };
    substitutionCalls.send = [this](PslDescriptor& d, const Int*, const Int*, Real*, PslControl&,
                                    Int& e) {
      log.push_back("send");
      descriptor = d;
      if (!solution.empty()) {  // the solver writes the registered "Assembled" matrix
        std::vector<Real> wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
        Int rows = 0, cols = 0, t = 0;
        readSupermatrix(assembled, rows, cols);
        TRAM82(solution.data(), 41, assembled, 1, 1, rows, cols, wsub, 1, t);
      }
      safe.NWORK() = 10;  // the solver holds work space while it runs
      e = failSend;
    };
    substitutionCalls.registerMatrix = [this](Int4 ielt, Int4 id, Int4 m, const Int*, Real*,
                                              Int4&, Int& e) {
      log.push_back("register " + std::to_string(ielt) + " " + std::to_string(id) + " " +
                    std::to_string(m));
      if (id == 4) assembled = m;
      e = 0;
    };
  }
  void TearDown() override {
    resetSubstitutionCalls();
    RecoverySetup::TearDown();
  }
  std::vector<std::string> log;
  PslDescriptor descriptor;
  Int failRestore = 0, failSend = 0, assembled = 0;
  std::vector<Real> solution;  // what the scripted solver writes into the "Assembled" matrix
};

TEST_F(DisplacementRecovery, NodeSelectionFromListAndRangeCards) {
  setMparWord(3, mparWord::NIG, 6);
  struct Case {
    std::vector<std::vector<Real>> cards;
    Int flag;
    std::vector<Int> selected;
  } cases[] = {
      // Each card as the command reader stores it: its count 8 (16 with a continuation card),
      // then values 1-8; value 3 the kind, the numbers from value 4.
      {{{8, 0, 0, 2, 10, 5, 20, 0, 0}}, 0, {1, 1, 1, 1, 0, 0}},           // range 10..20 step 5
      {{{8, 0, 0, 1, 0, 0, 0, 0, 0}}, 0, {1, 0, 0, 0, 0, 0}},             // only zeros
      {{{8, 0, 0, 1, 30, 30, 0, 0, 0}, {8, 0, 0, 1, 25, 0, 0, 0, 0}}, 0,  // twice the same,
       {1, 0, 0, 0, 1, 1}},                                               // two cards
      // A continuation card: its first field (value 9) is not read, values 10-16 are.
      {{{16, 0, 0, 1, 15, 0, 0, 0, 0, 7, 20, 0, 0, 0, 0, 0, 0}}, 0, {1, 0, 1, 1, 0, 0}},
      {{{8, 0, 0, 1, 7, 0, 0, 0, 0}}, -3, {}},                            // not a node
      {{{8, 1, 10, 0, 15, 0, 0, 0, 0}}, -2, {}},                          // kind 0: no card
      {{{0, 0, 1, 5}}, -2, {}},                                           // a card of no length
  };
  int number = 0;
  for (const auto& c : cases) {
    ++number;
    seln(c.cards);
    Int p = 0, ierr = 0;
    SELX78(3, 1, 74, p, ierr);
    ASSERT_EQ(ierr, c.flag) << "case " << number;
    if (ierr == 0) { EXPECT_EQ(selection(p), c.selected) << "case " << number; }
  }
  // Without the command nothing is selected or allocated.
  putWord(73, table + 3 * (53 - 1) + 2, 0);
  const Int before = IACD03(74, 0);
  Int p = 7, ierr = 0;
  SELX78(3, 1, 74, p, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(p, 0);
  EXPECT_EQ(IACD03(74, 0), before);
}

TEST_F(DisplacementRecovery, AssemblyPutsEveryPartRowWhereTheInputGroupsSay) {
  struct Case {
    const char* name;
    Int nrh, nwork, ia42;
    bool retained;
  } cases[] = {
      {"supermatrix result", 3, 1000, 42, true},
      {"dense result", 3, 1000, 0, true},
      {"no retained part", 3, 1000, 42, false},
      {"blocks of 4, 4 and 1", 9, 16 + 24, 42, true},
      {"dense, blocks of 4, 4 and 1", 9, 16 + 24, 0, true},
  };
  for (const auto& c : cases) {
    Int macd[16] = {3, 0, part(1, 2, c.nrh), part(2, 3, c.nrh), c.retained ? part(3, 4, c.nrh) : 0};
    safe.NWORK() = c.nwork;
    Int iprout = 0, nrh = 0, ierr = 0;
    RVOI84(macd, 1, 41, iprout, c.ia42, nrh, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    EXPECT_EQ(nrh, c.nrh) << c.name;
    EXPECT_EQ(safe.NWORK(), c.nwork) << c.name;
    const auto got = c.ia42 > 0 ? readSupermatrix(iprout) : dense(iprout, 9 * c.nrh);
    EXPECT_EQ(got, expected(c.nrh, c.retained)) << c.name;
  }
  // A work area that leaves no room for six rows beside the transfer buffer is refused.
  Int macd[16] = {3, 0, part(1, 2, 1), part(2, 3, 1), part(3, 4, 1)};
  safe.NWORK() = 16 + 5;
  Int iprout = 0, nrh = 0, ierr = 0;
  RVOI84(macd, 1, 41, iprout, 42, nrh, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(safe.NWORK(), 21);
}

TEST_F(DisplacementRecovery, LongFreedomBlocksMoveInPiecesOfSix) {
  // One node of nine internal freedoms in one block.
  setMparWord(3, mparWord::NIG, 1);
  setMparWord(3, mparWord::NSF, 0);
  setMparWord(3, mparWord::NIF, 9);
  setMparWord(3, mparWord::NRF, 0);
  setControlArray(3, 15, {1, 10});
  setControlArray(3, 22, {1, 2});
  setControlArray(3, 23, {1});
  setControlArray(3, 21, {1, 10});
  Int macd[16] = {3, 0, 0, part(2, 9, 2), 0};
  Int iprout = 0, nrh = 0, ierr = 0;
  RVOI84(macd, 1, 41, iprout, 42, nrh, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<Real> e;
  for (Int c = 1; c <= 2; ++c)
    for (Int r = 1; r <= 9; ++r) e.push_back(2000.0 + 10 * r + c);
  EXPECT_EQ(readSupermatrix(iprout), e);
}

TEST_F(DisplacementRecovery, NothingToRecoverAndTheStoredResult) {
  // Element entry word 1 negative: nothing happens.
  const Int word1 = getWord(11, safe.NMPCD() * 2 + 1);
  putWord(11, safe.NMPCD() * 2 + 1, -1);
  Int macd[16] = {3, 0, part(1, 2, 2), part(2, 3, 2), 0};
  Int iprout = 77, nrh = 55, ierr = 9;
  RVOI84(macd, 1, 41, iprout, 42, nrh, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(iprout, 77);
  EXPECT_EQ(nrh, 55);
  putWord(11, safe.NMPCD() * 2 + 1, word1);
  // No part matrix and no stored result.
  Int empty[16] = {3};
  RVOI84(empty, 1, 41, iprout, 42, nrh, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM RVOI84"));
  // A stored single-submatrix result: its MDI for a supermatrix caller, its address otherwise.
  const Int stored = writeSupermatrix(5, {1, 10}, {1, 3}, std::vector<Real>(18, 1.0));
  empty[9] = stored;
  for (Int ia42 : {42, 0}) {
    iprout = 0;
    RVOI84(empty, 1, 41, iprout, ia42, nrh, ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(nrh, 2);
    EXPECT_EQ(iprout, ia42 > 0 ? stored : getWord(42, getWord(41, stored + 4) + 2)) << ia42;
  }
  // One with several submatrices reaches a dense caller as a column-major copy.
  std::vector<Real> values(18);
  for (std::size_t k = 0; k < values.size(); ++k) values[k] = static_cast<Real>(k + 1);
  empty[9] = writeSupermatrix(5, {1, 5, 10}, {1, 3}, values);
  RVOI84(empty, 1, 41, iprout, 0, nrh, ierr);
  EXPECT_EQ(ierr, 1);
  std::vector<Real> copy(18, 0.0);
  Int ipt = iprout;
  MARD02(1, ipt, 18, copy.data());
  EXPECT_EQ(copy, values);
}

TEST_F(DisplacementRecovery, SubstitutionCallOrderDescriptorAndTheDenseForm) {
  scriptSolver();
  safe.MAXSUB() = 4;  // the 9 x 5 result lies in blocks of at most 4 x 4
  solution.resize(45);
  for (std::size_t k = 0; k < solution.size(); ++k) solution[k] = 0.5 * static_cast<Real>(k);
  const Int s = part(1, 2, 5), i = part(2, 3, 5), r = part(3, 4, 5);
  Int macd[16] = {3, 0, s, i, r};
  const Int nwork = safe.NWORK();
  Int iprout = 0, nrh = 0, ierr = 0;
  RVOI84(macd, 1, 41, iprout, 0, nrh, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(nrh, 5);
  const Int mdi = macd[9];
  ASSERT_GT(mdi, 0);
  const std::vector<std::string> order{
      "restore", "what2recv", "register 3 1 " + std::to_string(s),
      "register 3 2 " + std::to_string(i), "register 3 3 " + std::to_string(r),
      "register 3 4 " + std::to_string(mdi), "send", "register 0 0 0", "save", "end"};
  EXPECT_EQ(log, order);
  for (auto [w, v] : {std::pair{1, 8}, {2, 220}, {4, 9999}, {6, 5}})
    EXPECT_EQ(descriptor.word(w), v) << "descriptor word " << w;
  EXPECT_EQ(safe.NWORK(), nwork);
  EXPECT_EQ(getWord(41, mdi + 5), 3);  // row partitions of 4, 4 and 1
  // The dense caller gets the substituted values column by column.
  std::vector<Real> copy(45, 0.0);
  Int ipt = iprout;
  MARD02(1, ipt, 45, copy.data());
  EXPECT_EQ(copy, solution);
}

TEST_F(DisplacementRecovery, SolverFailuresLeaveNoUnfilledResult) {
  scriptSolver();
  safe.MAXSUB() = 8;
  Int macd[16] = {3, 0, part(1, 2, 2), part(2, 3, 2), 0};
  failRestore = -1;
  Int iprout = 0, nrh = 0, ierr = 0;
  RVOI84(macd, 1, 41, iprout, 0, nrh, ierr);
  EXPECT_EQ(ierr, -5);
  EXPECT_EQ(macd[9], 0);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM RVOI84"));
  // A failed substitution: the result is not kept for later calls, NWORK is back.
  failRestore = 0;
  failSend = -3;
  const Int nwork = safe.NWORK();
  RVOI84(macd, 1, 41, iprout, 0, nrh, ierr);
  EXPECT_EQ(ierr, -5);
  EXPECT_EQ(macd[9], 0);
  EXPECT_EQ(safe.NWORK(), nwork);
  // A saved control record without a configuration: no substitution, an error.
  log.clear();
  putWord(44, slotOf(3, 44), 0);
  putWord(44, slotOf(3, 44) + 5, 0);
  iprout = 0;
  RVOI84(macd, 1, 41, iprout, 0, nrh, ierr);
  EXPECT_EQ(ierr, -5);
  EXPECT_TRUE(log.empty());
}

TEST_F(DisplacementRecovery, NodalRecordsNodeByNodeAndCaseByCase) {
  // Three six-freedom nodes over row partitions of 4; five columns in partitions of 4 and 1,
  // the last two a complex pair (real part in column 4, imaginary part in column 5).
  const Int nrow = 18, ncol = 5;
  std::vector<Real> a(nrow * ncol);
  for (Int c = 1; c <= ncol; ++c)
    for (Int r = 1; r <= nrow; ++r) a[(c - 1) * nrow + r - 1] = 100.0 * r + c;
  const Int mdi = writeSupermatrix(5, {1, 5, 9, 13, 17, 19}, {1, 5, 6}, a);
  const Int rows = IACD03(15, 4), table = IACD03(80, 6), sel = IACD03(74, 3), trans = IACD03(20, 1);
  for (Int k = 0; k < 4; ++k) putWord(15, rows + k, 1 + 6 * k);
  const Int cases[6] = {0, 1, 2, 3, 4, -4};
  for (Int k = 0; k < 6; ++k) putWord(80, table + k, cases[k]);
  for (Int k = 0; k < 3; ++k) putWord(74, sel + k, k == 1 ? 0 : 1);
  putWord(20, trans, 3);
  using Record = std::tuple<Int, Int, Int, Int, Int, std::vector<Real>>;  // IRES J ICPLX ITRANS IOP
  std::vector<Record> got;
  nodalRecordWriter = [&](Int ires, Int j, Int icplx, Int nd, Int iarb, Int itrans, const Real* v,
                          Int iop, Int& e) {
    EXPECT_EQ(iarb, 2);
    got.emplace_back(ires, j, icplx, itrans, iop, std::vector<Real>(v, v + nd));
    e = 0;
  };
  auto node = [](Int j, Int c) {
    std::vector<Real> v;
    for (Int r = 1; r <= 6; ++r) v.push_back(100.0 * (6 * (j - 1) + r) + c);
    return v;
  };
  std::vector<Record> want;
  for (Int j : {1, 3})
    for (Int c = 1; c <= 4; ++c)
      want.emplace_back(c, j, c == 4 ? -1 : 0, j == 3, c == 4, node(j, c));
  for (Int j : {1, 3}) want.emplace_back(4, j, 1, j == 3, 1, node(j, 5));
  Int ierr = 0;
  MDVA74(2, mdi, table, rows, 3, trans, 1, 74, sel, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(got, want);
  // Every node without a selection; a failing writer gives -2.
  got.clear();
  MDVA74(2, mdi, table, rows, 3, trans, 1, 74, 0, ierr);
  EXPECT_EQ(got.size(), 15u);
  nodalRecordWriter = [](Int, Int, Int, Int, Int, Int, const Real*, Int, Int& e) { e = -1; };
  MDVA74(2, mdi, table, rows, 3, trans, 1, 74, 0, ierr);
  EXPECT_EQ(ierr, -2);
  // Rows that end inside a node: -5.
  putWord(15, rows + 3, 20);
  nodalRecordWriter = [](Int, Int, Int, Int, Int, Int, const Real*, Int, Int& e) { e = 0; };
  MDVA74(2, mdi, table, rows, 3, trans, 1, 74, 0, ierr);
  EXPECT_EQ(ierr, -5);
  resetNodalRecordWriter();
}

TEST_F(DisplacementRecovery, HarmonicExpandedRoundTheCircumference) {
  // Two vectors of five words (a node triple and two words of the next) at four points of
  // harmonic 1: the first two of each triple times cos(phi), the third times sin(phi).
  const std::vector<Real> v{1, 2, 3, 4, 5, 10, 20, 30, 40, 50};
  Int file = 1;
  Int at = IAMD03(file, 10), ipt = at;
  MAWT02(1, ipt, 10, v.data());
  axma.NFH = 1;
  axma.NSTPC = 4;
  Int ierr = 9;
  CIRC78(2, 5, at, ierr, 1);
  EXPECT_EQ(ierr, 0);
  std::vector<Real> out(40);
  ipt = at;
  MARD02(1, ipt, 40, out.data());
  for (Int j = 0; j < 2; ++j)
    for (Int k = 0; k < 4; ++k) {
      const Real phi = 2 * 3.14159265358979323846 * k / 4;
      for (Int r = 0; r < 5; ++r)
        EXPECT_NEAR(out[(j * 4 + k) * 5 + r], v[j * 5 + r] * (r % 3 == 2 ? std::sin(phi) : std::cos(phi)), 1e-12)
            << "vector " << j << " point " << k << " word " << r;
    }
  resetAxma();
}

}  // namespace
}  // namespace pelmox::testing
