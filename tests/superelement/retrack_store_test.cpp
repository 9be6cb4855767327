// The retracking store and the retracking by substitution: DELE71 against a dense LAPACK solve
// of the same system, RETR71 on a first-level structure of three line elements (table, marking,
// records, repeat), the table print, and walks of a damaged table.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "datahandling/control_data.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/block_cholesky.hpp"
#include "matrix/block_substitution.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/retrack_substitution.hpp"
#include "superelement/retrack_table.hpp"
#include "superelement/retracking_driver.hpp"
#include "superelement/solver_result_transfers.hpp"
#include "control/element_control_data.hpp"
#include "datahandling/work_arrays.hpp"
#include "common/real_bits.hpp"
#include "superelement/retrack_store_fixture.hpp"
#include "superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

TEST_F(RetrackStore, StructureRecordIsTheDenseSolveOfItsCombinedLoads) {
  // Structure 1: ten internal freedoms, none retained; ri = Kii^-1 Pi L*.
  createElementType(1, 70, 2, 1);
  setMparWord(1, mparWord::NIGRD, 0);
  setMparWord(1, mparWord::NPKI, 3);
  const auto kii = spdMatrix(10, 3), pi = randomMatrix(10, 3, 4);
  const Int u = factor(kii, kInternal);
  setSlot(1, 117, u);
  setSlot(1, 119, forwardReduced(u, kInternal, kLoads, pi));
  Int macdm[16] = {0, writeSupermatrix(5, kLoads, kResults, kLstar)};
  Int macd[16] = {1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  Int ierr = 0;
  DELE71(1, 0, macdm, macd, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_GT(macd[3], 0);
  Int rows = 0, cols = 0;
  const auto ri = readSupermatrix(macd[3], rows, cols);
  ASSERT_EQ(rows, 10);
  ASSERT_EQ(cols, 2);
  EXPECT_LT(relDiff(ri, denseSolve(kii, product(pi, kLstar, 10, 3, 2), 10, 2)), 1e-12);
  EXPECT_EQ(macd[4], -1) << "no rr for the structure itself";

  // The structure's own step needs L* and no retained freedoms.
  Int noL[16] = {0, 0};
  Int again[16] = {1};
  DELE71(1, 0, noL, again, ierr);
  EXPECT_EQ(ierr, -9);
  setMparWord(1, mparWord::NIGRD, 2);
  DELE71(1, 0, macdm, again, ierr);
  EXPECT_EQ(ierr, -9);
}

TEST_F(RetrackStore, FixedSupportsWithoutPrescribedDisplacementsGiveAZeroSpecifiedPart) {
  // Structure 1 as above with two specified (fixed) freedoms in one partition and no slot 104
  // (nothing prescribed): its subelements' extraction needs every class of the solution, so
  // the specified part is a zero matrix over the specified rows (slot 105) and the result
  // columns.
  createElementType(1, 70, 2, 1);
  setMparWord(1, mparWord::NIGRD, 0);
  setMparWord(1, mparWord::NPKS, 1);
  setMparWord(1, mparWord::NPKI, 3);
  const auto kii = spdMatrix(10, 3), pi = randomMatrix(10, 3, 4);
  const Int u = factor(kii, kInternal);
  setSlot(1, 117, u);
  setSlot(1, 119, forwardReduced(u, kInternal, kLoads, pi));
  setSlot(1, 105, writeSupermatrix(5, {1, 3}, kInternal, randomMatrix(2, 10, 5)));
  Int macdm[16] = {0, writeSupermatrix(5, kLoads, kResults, kLstar)};
  Int macd[16] = {1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  Int ierr = 0;
  DELE71(1, 0, macdm, macd, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_GT(macd[2], 0) << "the specified part is present";
  Int rows = 0, cols = 0;
  const auto vs = readSupermatrix(macd[2], rows, cols);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(cols, 2);
  EXPECT_EQ(vs, std::vector<Real>(4, 0.0));
  EXPECT_LT(relDiff(readSupermatrix(macd[3]), denseSolve(kii, product(pi, kLstar, 10, 3, 2), 10, 2)),
            1e-12);
}

TEST_F(RetrackStore, SubelementRecordSubtractsItsRetainedDisplacements) {
  // Mother 3 (level 2): four internal freedoms in one output group, subelement 1 = E (2).
  // E: ten internal freedoms, four retained, taken from the mother's solution.
  createElementType(1, 0, 0);  // (unused number so that E is 2)
  createElementType(2, 60, 1, 1);
  setMpcdWord(2, mpcdWord::IPMDIK, writeSupermatrix(4, kRetained, {}, spdMatrix(4, 9)));
  setMparWord(2, mparWord::NIGRD, 1);
  setMparWord(2, mparWord::NPKI, 3);
  createElementType(3, 70, 2, 1);
  setControlArray(3, mplcdSlot::MSETN, {2});
  setControlArray(3, mplcdSlot::MPOGC, {1, 2});
  setControlArray(3, mplcdSlot::MOGC, {1});
  setControlArray(3, mplcdSlot::MSFOG, {1, 5});
  prepareClasses(3, 0, 4, 0, 0, 1, 0, {1}, {1, 5});
  setMparWord(3, mparWord::ILTG, 2);

  const auto kii = spdMatrix(10, 5), pi = randomMatrix(10, 3, 6), kir = randomMatrix(10, 4, 7);
  const auto vm = randomMatrix(4, 2, 8);
  const Int u = factor(kii, kInternal);
  setSlot(2, 117, u);
  setSlot(2, 119, forwardReduced(u, kInternal, kLoads, pi));
  setSlot(2, 109, writeSupermatrix(5, kInternal, kRetained, kir));
  const Int hir = forwardReduced(u, kInternal, kRetained, kir);
  const Int lm = writeSupermatrix(5, kLoads, kResults, kLstar);
  const Int mother = writeSupermatrix(5, kRetained, kResults, vm);

  // Expected: Kii^-1 (Pi L* - Kir rr), rr the mother's four rows.
  auto rhs = product(pi, kLstar, 10, 3, 2);
  const auto kr = product(kir, vm, 10, 4, 2);
  for (std::size_t k = 0; k < rhs.size(); ++k) rhs[k] -= kr[k];
  const auto expected = denseSolve(kii, rhs, 10, 2);

  for (Int withHir : {1, 0}) {
    setSlot(2, 118, withHir ? hir : 0);
    Int macdm[16] = {3, lm, 0, mother};
    Int macd[16] = {0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    Int ierr = 0;
    DELE71(1, 1, macdm, macd, ierr);
    ASSERT_EQ(ierr, 0) << "slot 118 " << withHir;
    EXPECT_EQ(macd[0], 2);
    EXPECT_LT(relDiff(readSupermatrix(macd[4]), vm), 1e-15) << "rr, slot 118 " << withHir;
    EXPECT_LT(relDiff(readSupermatrix(macd[3]), expected), 1e-12) << "ri, slot 118 " << withHir;
  }
}

TEST_F(RetrackStoreChain, StaticSolutionRetracksTheStructureAndOnRequestItsElements) {
  Int ierr = 0;
  RETR71(1, 2, ipl, 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  // The table: the structure and one run of its three basic elements.
  const Int r1 = slotOf(2, kSlotTableStart);
  ASSERT_EQ(slotOf(2, kSlotTableRows), 2);
  EXPECT_EQ(words(ra::MAET, r1, 2), (std::vector<Int>{2, 0}));
  EXPECT_EQ(words(ra::MNSA, r1, 2), (std::vector<Int>{3, -3}));
  EXPECT_EQ(words(ra::MPC, r1, 2), (std::vector<Int>{2, 0}));
  EXPECT_EQ(words(ra::MPM, r1, 2), (std::vector<Int>{0, 1}));
  auto mars = marsColumn();
  ASSERT_GT(mars[0], 0);
  EXPECT_EQ(mars[1], 0) << "only row 1 is retracked";
  Int macd[16];
  ierr = 0;
  GACD70(0, 2, ipl, macd, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(macd[0], 2);
  const auto ri = readSupermatrix(macd[3]);
  EXPECT_LT(relDiff(ri, denseSolve(kii, product(pi, kLstar, 4, 3, 2), 4, 2)), 1e-12);

  // Every row: the run gets three consecutive records, each with its element's displacements.
  RETR71(1, 2, ipl, -1, 0, ierr);
  ASSERT_EQ(ierr, 0);
  mars = marsColumn();
  ASSERT_GT(mars[1], 0);
  expectRunRecords(mars[1], ri);
  // A repeat without the repeat switch changes no word of the store.
  const Int n40 = IACD03(ra::MACD, 0) - 1;
  const auto before = words(ra::MACD, 1, n40);
  const auto column = marsColumn();
  RETR71(1, 2, ipl, -1, 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(IACD03(ra::MACD, 0) - 1, n40);
  EXPECT_EQ(words(ra::MACD, 1, n40), before);
  EXPECT_EQ(marsColumn(), column);
  EXPECT_EQ(safe.NMARS(), 1);

  // Releasing the entry removes it and its column.
  RMAR03(1);
  EXPECT_EQ(safe.IERR(), 0);
  EXPECT_EQ(safe.NMARS(), 0);
  EXPECT_EQ(findMarsEntry(2, ipl), 0);
}

TEST_F(RetrackStoreChain, MarkingFollowsTheRepeatSwitch) {
  // Marks of a word by its value, the repeat switch and the end of a path.
  struct Case {
    Int v, rep;
    bool last;
    Int want;
  } cases[] = {{0, 0, false, -2},  {7, 0, true, 7},    {7, 1, false, -7},
               {7, -1, false, 7},  {7, -1, true, -7},  {-2, 1, true, -2},
               {-9, 0, false, -9}};
  const Int pos = IACD03(ra::MARS, 1);
  for (const auto& c : cases) {
    putWord(ra::MARS, pos, c.v);
    retrackRepeatSwitch() = c.rep;
    Int ierr = 0;
    MRKM70(pos, c.v, c.last, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(getWord(ra::MARS, pos), c.want) << c.v << " " << c.rep << " " << c.last;
  }
}

TEST_F(RetrackStoreChain, DamagedTablesAreErrorsNotHangs) {
  Int ierr = 0;
  RETR71(1, 2, ipl, -1, 0, ierr);
  ASSERT_EQ(ierr, 0);
  const Int r1 = slotOf(2, kSlotTableStart);
  // A MAI index into the run: row 2, place 3.
  const Int iel = IACD03(ra::MPAI, 2), a = IACD03(ra::MAI, 1);
  putWord(ra::MPAI, iel, a);
  putWord(ra::MPAI, iel + 1, a + 1);
  putWord(ra::MAI, a, 3);
  Int irow = 0, ioff = 0;
  MARI70(iel, r1, irow, ioff, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(irow, 2);
  EXPECT_EQ(ioff, 3);
  Int pos = 0;
  MARV70(iel, marsColumnPosition(), r1, pos, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(pos, getWord(ra::MARS, marsColumnPosition() + 1) + 2 * 16);
  // Position 4 lies outside the structure's three; a child pointer that loops back to row 1.
  putWord(ra::MAI, a, 4);
  MARI70(iel, r1, irow, ioff, ierr);
  EXPECT_EQ(ierr, -2);
  const Int path[1] = {1};
  putWord(ra::MPC, r1, 1);
  EXPECT_EQ(IMAR70(2, ipl, 1, path, ierr), 0);
  EXPECT_EQ(ierr, -2);
  putWord(ra::MPC, r1, 2);
  // A mother link that points down the table.
  putWord(ra::MPM, r1 + 1, 2);
  EXPECT_FALSE(ANCR71(2, 5, 2));
  Int iact[4] = {}, n = 4;
  IACE70(2, 0, 2, n, iact, ierr);
  EXPECT_EQ(ierr, -2);
}

TEST_F(RetrackStore, TablePrintShowsEveryRow) {
  // 53 subelements alternating basic element 1 and first-level superelement 2 give 27 runs and
  // 26 superelement rows, each of those with a run of its own: 80 rows.
  createElementType(1, 0, 0);
  createElementType(2, 60, 1, 1);
  std::vector<Int> subs;
  for (int k = 0; k < 53; ++k) subs.push_back(k % 2 == 0 ? 1 : 2);
  createElementType(3, 70, 2, 53);
  setControlArray(3, mplcdSlot::MSETN, subs);
  Int ierr = 0;
  INST71(3, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(slotOf(3, kSlotTableRows), 80);
  WRAL70(3, 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  const auto lines = iwLines();
  Int headings = 0, rows = 0;
  for (const auto& l : lines) {
    if (l.find("RETRACK CONTROL DATA FOR STRUCTURE TYPE NO.") != std::string::npos) ++headings;
    if (l.size() >= 40 && l.find("MPC") == std::string::npos &&
        l.find("RETRACK") == std::string::npos)
      ++rows;
  }
  EXPECT_EQ(rows, 80);
  EXPECT_EQ(headings, 3) << "pages of 35 rows";
  EXPECT_TRUE(anyEquals(lines, "       1       2       0       3      53"));
  EXPECT_TRUE(anyEquals(lines, "       3      55       1       2       1"));
  EXPECT_TRUE(anyEquals(lines, "      80       0      53       0      -1"));
  // A second build changes nothing.
  const Int r1 = slotOf(3, kSlotTableStart);
  INST71(3, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(slotOf(3, kSlotTableStart), r1);
  // No columns to print for IOP 1 while MPMARS is empty.
  WRAL70(3, 0, 1, ierr);
  EXPECT_EQ(ierr, -2);
}

TEST_F(RetrackStore, SharedRowIsStoredOncePerColumnPartition) {
  // Superelement 1: six rows (partitions 1-4, 5-6), five result columns (1-4, 5). Subelements
  // a and b share row 3.
  createElementType(1, 70, 2, 2);
  const Int saved = safe.NIWORK();
  safe.NIWORK() = 5000;
  Int ip = 1, ip2 = 0, ip3 = 0;
  CDIN50(1, ip, ip2, ip3);
  ASSERT_EQ(safe.IERR(), 0);
  const Int ipind = 2000;
  const auto a = randomMatrix(3, 5, 31), b = randomMatrix(3, 5, 32);
  Int iposm = 0, ipmdi = -1, ierr = 0;
  std::vector<Real> buf(16);
  const Int rowsA[3] = {1, 2, 3}, rowsB[3] = {3, 4, 5};
  for (Int k = 0; k < 3; ++k) iworkWord(ipind + k) = rowsA[k];
  PSLV73(1, -1, 2, ip, ip2, ip3, iposm, ipind, ipmdi, 3, 6, 5, const_cast<Real*>(a.data()),
         buf.data(), ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_GT(ipmdi, 0);
  for (Int k = 0; k < 3; ++k) iworkWord(ipind + k) = rowsB[k];
  PSLV73(1, -1, 2, ip, ip2, ip3, iposm, ipind, ipmdi, 3, 6, 5, const_cast<Real*>(b.data()),
         buf.data(), ierr);
  ASSERT_EQ(ierr, 0);
  Int rows = 0, cols = 0;
  const auto d = readSupermatrix(ipmdi, rows, cols);
  ASSERT_EQ(rows, 6);
  ASSERT_EQ(cols, 5);
  for (Int j = 0; j < 5; ++j) {
    EXPECT_EQ(d[0 + 6 * j], a[0 + 3 * j]);
    EXPECT_EQ(d[1 + 6 * j], a[1 + 3 * j]);
    EXPECT_EQ(d[2 + 6 * j], a[2 + 3 * j]) << "row 3 keeps the first store, column " << j + 1;
    EXPECT_EQ(d[3 + 6 * j], b[1 + 3 * j]);
    EXPECT_EQ(d[4 + 6 * j], b[2 + 3 * j]);
    EXPECT_EQ(d[5 + 6 * j], 0.0);
  }
  // A third store of rows already stored does nothing; extraction (kind 6, rows stored) gives
  // the rows back.
  PSLV73(1, -1, 2, ip, ip2, ip3, iposm, ipind, ipmdi, 3, 6, 5, const_cast<Real*>(a.data()),
         buf.data(), ierr);
  EXPECT_EQ(ierr, 0);
  std::vector<Real> back(15, -7.0);
  PSLV73(1, -1, 6, ip, ip2, ip3, iposm, ipind, ipmdi, 3, 6, 5, back.data(), buf.data(), ierr);
  ASSERT_EQ(ierr, 0);
  for (Int j = 0; j < 5; ++j)
    for (Int k = 0; k < 3; ++k)
      EXPECT_EQ(back[k + 3 * j], d[rowsB[k] - 1 + 6 * j]) << "row " << rowsB[k];
  safe.NIWORK() = saved;
}

TEST_F(RetrackStore, ListsOutOfRowOrderStoreEachRowInItsPartition) {
  // Rows in partitions 1-2, 3-4, 5-6, columns 1-2, 3. Subelement a's list runs back and forth
  // and its run 1, 2, 3 crosses a partition border; b's list repeats row 3 (kept from a) and
  // brings row 4. The expected matrix is the lists' rows placed by hand.
  createElementType(1, 70, 2, 2);
  const Int saved = safe.NIWORK(), savedMaxsub = safe.MAXSUB();
  safe.NIWORK() = 5000;
  safe.MAXSUB() = 2;
  Int ip = 1, ip2 = 0, ip3 = 0;
  CDIN50(1, ip, ip2, ip3);
  ASSERT_EQ(safe.IERR(), 0);
  const Int ipind = 2000;
  const std::vector<Int> rowsA = {6, 1, 2, 3, 5}, rowsB = {4, 3};
  const auto a = randomMatrix(5, 3, 51), b = randomMatrix(2, 3, 52);
  Int iposm = 0, ipmdi = -1, ierr = 0;
  std::vector<Real> buf(16);
  auto store = [&](const std::vector<Int>& rows, const std::vector<Real>& values, Int kind,
                   Real* out) {
    for (std::size_t k = 0; k < rows.size(); ++k) iworkWord(ipind + Int(k)) = rows[k];
    PSLV73(1, -1, kind, ip, ip2, ip3, iposm, ipind, ipmdi, Int(rows.size()), 6, 3,
           out ? out : const_cast<Real*>(values.data()), buf.data(), ierr);
  };
  store(rowsA, a, 2, nullptr);
  ASSERT_EQ(ierr, 0);
  store(rowsB, b, 2, nullptr);
  ASSERT_EQ(ierr, 0);
  std::vector<Real> expected(18, 0.0);
  for (Int j = 0; j < 3; ++j) {
    for (std::size_t k = 0; k < rowsA.size(); ++k)
      expected[std::size_t(rowsA[k] - 1 + 6 * j)] = a[k + 5 * std::size_t(j)];
    expected[std::size_t(3 + 6 * j)] = b[0 + 2 * std::size_t(j)];
  }
  Int rows = 0, cols = 0;
  EXPECT_EQ(readSupermatrix(ipmdi, rows, cols), expected);
  // Extraction by a list in yet another order gives each row back at its position.
  const std::vector<Int> rowsC = {5, 3, 1, 2, 6, 4};
  std::vector<Real> back(18, -7.0);
  store(rowsC, {}, 6, back.data());
  ASSERT_EQ(ierr, 0);
  for (Int j = 0; j < 3; ++j)
    for (std::size_t k = 0; k < rowsC.size(); ++k)
      EXPECT_EQ(back[k + 6 * std::size_t(j)], expected[std::size_t(rowsC[k] - 1 + 6 * j)])
          << "row " << rowsC[k] << ", column " << j + 1;
  safe.NIWORK() = saved;
  safe.MAXSUB() = savedMaxsub;
}

// Stores by the index list with the row markers read by runs and kept against the plain way
// (each marker read where it is looked at): the same matrix words, the same markers and the
// same rows extracted, for sequences of lists that share rows, run across row partitions, come
// in any order, repeat a row within one list (read the plain way), or store nothing new.
TEST_F(RetrackStore, MarkersReadByRunsStoreAsMarkersReadOneByOne) {
  struct Case {
    const char* name;
    Int maxsub;
    std::vector<std::vector<Int>> lists;
  };
  const Case cases[] = {
      {"element pairs of a line", 4, {{1, 2, 3, 4, 5, 6}, {4, 5, 6, 7, 8, 9}, {7, 8, 9, 10, 11, 12}}},
      {"runs across partitions, back and forth", 3, {{9, 10, 11, 12, 1, 2}, {5, 6, 7, 2, 3, 4}, {12, 8}}},
      {"a row twice in one list", 2, {{3, 4, 3, 5}, {1, 2, 3}, {6, 7, 8, 9, 10, 11, 12}}},
      {"nothing new, then the rest", 4, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {2, 4, 6}, {12, 1}}},
      {"single rows", 5, {{7}, {7}, {12}, {1}, {6, 5, 4, 3, 2}}}};
  constexpr Int kRows = 12, kCols = 5;
  for (const Case& c : cases) {
    struct Outcome {
      std::vector<Real> matrix, extracted;
      std::vector<Int> markers;
    };
    auto run = [&](bool byRuns) {
      TearDown();
      SetUp();
      storeMarkersByRuns = byRuns;
      createElementType(1, 70, 2, 2);
      const Int savedNiwork = safe.NIWORK(), savedMaxsub = safe.MAXSUB();
      safe.NIWORK() = 5000;
      safe.MAXSUB() = c.maxsub;
      Int ip = 1, ip2 = 0, ip3 = 0;
      CDIN50(1, ip, ip2, ip3);
      EXPECT_EQ(safe.IERR(), 0) << c.name;
      const Int ipind = 2000;
      Int iposm = 0, ipmdi = -1, ierr = 0;
      std::vector<Real> buf(std::size_t(c.maxsub * c.maxsub));
      unsigned seed = 70;
      for (const std::vector<Int>& rows : c.lists) {
        const auto a = randomMatrix(Int(rows.size()), kCols, ++seed);
        for (std::size_t k = 0; k < rows.size(); ++k) iworkWord(ipind + Int(k)) = rows[k];
        PSLV73(1, -1, 2, ip, ip2, ip3, iposm, ipind, ipmdi, Int(rows.size()), kRows, kCols,
               const_cast<Real*>(a.data()), buf.data(), ierr);
        EXPECT_EQ(ierr, 0) << c.name;
      }
      Outcome o;
      Int r = 0, k = 0;
      o.matrix = readSupermatrix(ipmdi, r, k);
      const Int markers = iworkWord(ip2 + 7);
      for (Int q = 1; q <= kRows; ++q) o.markers.push_back(ICDR00(8, markers + q - 1));
      const std::vector<Int> back = {12, 3, 4, 5, 1};
      for (std::size_t q = 0; q < back.size(); ++q) iworkWord(ipind + Int(q)) = back[q];
      o.extracted.assign(back.size() * kCols, -7.0);
      PSLV73(1, -1, 6, ip, ip2, ip3, iposm, ipind, ipmdi, Int(back.size()), kRows, kCols,
             o.extracted.data(), buf.data(), ierr);
      EXPECT_EQ(ierr, 0) << c.name;
      storeMarkersByRuns = true;
      safe.NIWORK() = savedNiwork;
      safe.MAXSUB() = savedMaxsub;
      return o;
    };
    const Outcome plain = run(false), byRuns = run(true);
    EXPECT_EQ(testing::bitsOf(byRuns.matrix), testing::bitsOf(plain.matrix)) << c.name;
    EXPECT_EQ(byRuns.markers, plain.markers) << c.name;
    EXPECT_EQ(testing::bitsOf(byRuns.extracted), testing::bitsOf(plain.extracted)) << c.name;
    // Every row of the first list keeps the values of its first place there (a row is stored
    // once).
    const auto first = randomMatrix(Int(c.lists[0].size()), kCols, 71);
    for (std::size_t k = 0; k < c.lists[0].size(); ++k)
      for (Int j = 0; j < kCols && std::find(c.lists[0].begin(), c.lists[0].begin() + long(k), c.lists[0][k]) ==
                                      c.lists[0].begin() + long(k); ++j)
        EXPECT_EQ(plain.matrix[std::size_t(c.lists[0][k] - 1 + kRows * j)], first[k + c.lists[0].size() * std::size_t(j)])
            << c.name << ", row " << c.lists[0][k];
  }
}

// Superelement type 1 with its control data in IWORK (5000 words) for PSLF73, the kept D matrix
// forgotten: the IWORK position of its MPLCD copy. The list goes at IWORK word 2000.
Int openForReactions() {
  createElementType(1, 70, 2, 2);
  safe.NIWORK() = 5000;
  resetPslf73State();
  Int ip = 1, ip2 = 0, ip3 = 0;
  CDIN50(1, ip, ip2, ip3);
  return ip2;
}

TEST_F(RetrackStore, ReactionForcesAddIntoARectangularDMatrixOnly) {
  const Int saved = safe.NIWORK();
  const Int ip2 = openForReactions();
  const Int iplist = 2000;
  const Int rows[2] = {2, 5};
  for (Int k = 0; k < 2; ++k) iworkWord(iplist + k) = rows[k];
  const std::vector<Real> a = {1, 2, 3, 4};  // two rows, two columns
  const auto start = randomMatrix(6, 2, 41);
  Int d = writeSupermatrix(5, {1, 5, 7}, {1, 3}, start);
  Int iposm = 0, nlist = 2, ierr = 0;
  std::vector<Real> buf(16);
  for (int call = 0; call < 2; ++call) {
    PSLF73(1, 1, ip2, iposm, iplist, d, nlist, 6, 2, a.data(), buf.data(), ierr);
    ASSERT_EQ(ierr, 0);
  }
  auto want = start;
  for (int j = 0; j < 2; ++j)
    for (int k = 0; k < 2; ++k) want[rows[k] - 1 + 6 * j] += 2 * a[k + 2 * j];
  EXPECT_LT(relDiff(readSupermatrix(d), want), 1e-15);
  // A symmetric D matrix cannot take the forces: an error, nothing merged.
  resetPslf73State();
  Int sym = writeSupermatrix(4, {1, 5, 7}, {}, spdMatrix(6, 42));
  iposm = 0;
  PSLF73(1, 1, ip2, iposm, iplist, sym, nlist, 6, 2, a.data(), buf.data(), ierr);
  EXPECT_EQ(ierr, -9);
  EXPECT_TRUE(anyEquals(iwLines(), "     THE D-MATRIX IS NOT OF TYPE 5"));
  safe.NIWORK() = saved;
}

// Reaction forces added with the list grouped by row partition against the walk over every
// row partition: the same D matrix bit for bit, and that of adding each list row's forces to
// its row by hand in list order, for lists out of row order, with a row twice, rows in the
// last partition only, and a row outside the matrix (dropped).
TEST_F(RetrackStore, ReactionsGroupedByRowPartitionAddAsTheWalkOverAllPartitions) {
  struct Case {
    const char* name;
    std::vector<Int> rows;
  };
  const Case cases[] = {{"out of order with a row twice", {8, 2, 5, 2, 9, 1}},
                        {"last partition only", {9, 8}},
                        {"a row outside the matrix", {3, 12, 4}},
                        {"one row", {6}}};
  const std::vector<Int> rowStarts = {1, 3, 6, 8, 10}, colStarts = {1, 3, 4};
  constexpr Int kRows = 9, kCols = 3;
  for (const Case& c : cases) {
    const Int n = Int(c.rows.size());
    const auto a = randomMatrix(n, kCols, 61), start = randomMatrix(kRows, kCols, 62);
    auto added = [&](bool grouped) {
      TearDown();
      SetUp();
      reactionsByRowPartition = grouped;
      const Int saved = safe.NIWORK();
      const Int ip2 = openForReactions();
      const Int iplist = 2000;
      for (Int k = 0; k < n; ++k) iworkWord(iplist + k) = c.rows[std::size_t(k)];
      Int d = writeSupermatrix(5, rowStarts, colStarts, start);
      Int iposm = 0, nlist = n, ierr = 0;
      std::vector<Real> buf(16);
      for (int call = 0; call < 2; ++call) {
        PSLF73(1, 1, ip2, iposm, iplist, d, nlist, kRows, kCols, a.data(), buf.data(), ierr);
        EXPECT_EQ(ierr, 0) << c.name;
      }
      reactionsByRowPartition = true;
      safe.NIWORK() = saved;
      return readSupermatrix(d);
    };
    const std::vector<Real> walked = added(false), grouped = added(true);
    EXPECT_EQ(testing::bitsOf(grouped), testing::bitsOf(walked)) << c.name;
    auto want = start;
    for (int call = 0; call < 2; ++call)
      for (Int j = 0; j < kCols; ++j)
        for (Int k = 0; k < n; ++k)
          if (const Int r = c.rows[std::size_t(k)]; r <= kRows)
            want[std::size_t(r - 1 + kRows * j)] += a[std::size_t(k + n * j)];
    EXPECT_EQ(testing::bitsOf(grouped), testing::bitsOf(want)) << c.name;
  }
}

TEST_F(RetrackStore, CompressedColumnsAreTheDenseNonzeros) {
  // Six rows (1-4, 5-6), five columns (1-4, 5); a zero column and a zero block.
  std::vector<Real> a(30, 0.0);
  a[0] = 1, a[3] = 2, a[5] = 3;          // column 1
  a[6 + 4] = 4;                           // column 2
  a[18 + 1] = 5, a[18 + 5] = 6;          // column 4
  a[24 + 2] = 7;                          // column 5 (column 3 empty)
  const Int p = writeSupermatrix(5, {1, 5, 7}, {1, 5, 6}, a);
  std::vector<Int> mdi;
  ASSERT_TRUE(readMdi(kMdi, p, mdi));
  std::int32_t colp[6] = {1}, irow[8] = {}, want[8] = {};
  Real val[8] = {};
  std::vector<Real> buf(16);
  Int ierr = 0;
  PSLP22(mdi.data(), 5, colp, irow, val, 8, buf.data(), ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<std::int32_t> wantRows, wantPtr{1};
  std::vector<Real> wantVals;
  for (int j = 0; j < 5; ++j) {
    for (int i = 0; i < 6; ++i)
      if (a[i + 6 * j] != 0.0) {
        wantRows.push_back(i + 1);
        wantVals.push_back(a[i + 6 * j]);
      }
    wantPtr.push_back(static_cast<std::int32_t>(wantRows.size()) + 1);
  }
  (void)want;
  EXPECT_EQ(std::vector<std::int32_t>(colp, colp + 6), wantPtr);
  EXPECT_EQ(std::vector<std::int32_t>(irow, irow + 7), wantRows);
  EXPECT_EQ(std::vector<Real>(val, val + 7), wantVals);
  // Arrays too small for the entries are refused.
  PSLP22(mdi.data(), 5, colp, irow, val, 6, buf.data(), ierr);
  EXPECT_EQ(ierr, -6);
}

}  // namespace
}  // namespace pelmox::testing
