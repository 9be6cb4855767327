// ResultRecordOutput: PREC74 writes a record longer than its conversion piece in one call to the
// record layer; GREC74 reads it back widened. Truth: the same record written the long way, its first 100 words with PRES73 and
// the rest as PREM73 continuations of 100, read back word for word (the stored 4-byte values).
// GREC74 of a record just written gives what the file holds, whatever wrote the file in between;
// so do reads of neighbouring records, whose table slots the layer serves from runs it read
// before, whatever changed a slot between the reads.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "results/data_group_table.hpp"
#include "results/pointer_tables.hpp"

#include "results/direct_records.hpp"
#include "results/record_access.hpp"
#include "results/record_layer_state.hpp"
#include "retracking/result_record_input.hpp"
#include "retracking/result_record_output.hpp"
#include "stress_frame_fixture.hpp"

namespace pelmox::testing {
namespace {

using ResultRecordOutput = SolidFixture;

// Record of N words for references (R1, R2) as a result routine builds it: its length, its
// references, then values of every size, some below PREC74's zero threshold.
std::vector<Real> resultRecord(Int n, Int r1, Int r2) {
  std::vector<Real> rec(static_cast<std::size_t>(n));
  for (Int k = 0; k < n; ++k) rec[static_cast<std::size_t>(k)] = std::ldexp(1.0 + 0.37 * Real(k), int(k % 61) - 30) * (k % 3 == 1 ? -1 : 1);
  rec[0] = Real(n), rec[1] = Real(r1), rec[2] = Real(r2);
  rec[5] = 1.0e-300;
  // The last word below the threshold too: it is the one converted alone in a record of odd length.
  if (n > 6) rec[static_cast<std::size_t>(n - 1)] = -1.0e-300;
  if (n > 12) {
    // Words on both sides of the threshold and near the ends of single precision: zero of
    // either sign, the threshold itself and just above it (either sign), -1.0E+38 (three times
    // it still a single value) and the smallest subnormal one (values that are not finite are
    // never written).
    const Real threshold = 2.0 * static_cast<Real>(RMCH73(1));
    rec[6] = -0.0, rec[7] = threshold, rec[8] = -threshold, rec[9] = -std::nextafter(threshold, 1.0);
    rec[10] = std::nextafter(threshold, 1.0), rec[11] = -1.0e38;
    rec[12] = static_cast<Real>(std::numeric_limits<float>::denorm_min());
  }
  return rec;
}

// Record (R1, R2) of N words (resultRecord) stored through PREC74.
void storeRecord(Int n, Int r1, Int r2) {
  const std::vector<Real> rec = resultRecord(n, r1, r2);
  const Int ref[2] = {r1, r2};
  Int f = 9;
  PREC74("RVSTRESS", ref, 2, rec.data(), n, f);
  ASSERT_EQ(f, 0);
}

// The stored 4-byte values of record (R1, R2) of RVSTRESS, NW of them.
std::vector<Real4> stored(Int r1, Int r2, Int nw) {
  std::vector<Real4> back(static_cast<std::size_t>(nw) + 8, -7.0f);
  const Int ref[2] = {r1, r2};
  Int nwg = 0, st = 0;
  GRES73("RVSTRESS", nwg, ref, 2, back.data(), nw + 8, st);
  EXPECT_GE(st, 0);
  EXPECT_EQ(nwg, nw);
  back.resize(static_cast<std::size_t>(std::max<Int>(nwg, 0)));
  return back;
}

// The record written the long way: PRES73 of the first 100 values, PREM73 of each further 100.
void writeInPieces(const std::vector<Real>& rec, Int r1, Int r2) {
  const Int n = Int(rec.size());
  const Real threshold = 2.0 * static_cast<Real>(RMCH73(1));
  std::vector<Real4> single(rec.size());
  for (std::size_t k = 0; k < rec.size(); ++k)
    single[k] = std::fabs(rec[k]) > threshold ? static_cast<Real4>(rec[k]) : 0.0f;
  Int nrec = std::min<Int>(n, 100), st = 0;
  PRES73("RVSTRESS", n, single.data(), nrec, st);
  ASSERT_GE(st, 0);
  const Int ref[2] = {r1, r2};
  for (Int at = 101; at <= n; at += 100) {
    nrec = std::min<Int>(n - at + 1, 100);
    PREM73("RVSTRESS", n, ref, 2, at, single.data() + (at - 1), nrec, st);
    ASSERT_GE(st, 0);
  }
}

// Records of 6, 100, 101, 103, 104, 107, 250 and 649 words (one piece, exactly one, one word
// more, three more, four and seven more: every count of words past the last eight converted
// together, several, an RDPOINTS record's length of a layered shell) stored alike both ways, bit for bit; written
// again over themselves, the first piece stays and the rest is replaced, as the long way does.
// A record holding a value that the file's single precision cannot hold (beyond 3.4E+38, or
// not finite) is refused whole, in its first piece or a later one: nothing of it is stored, the
// record and the word are named, and the run is marked to end with an error.
TEST_F(ResultRecordOutput, ValuesTheFileCannotHoldRefuseTheRecord) {
  ASSERT_NO_FATAL_FAILURE(rvstressTable());
  const struct {
    Int n, word;
    Real value;
    const char* what;
  } cases[] = {
      {6, 4, 1.0e300, "beyond single precision"},
      {250, 180, -std::numeric_limits<Real>::infinity(), "an infinity in a later piece"},
      {250, 5, std::nan(""), "not a number"},
  };
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    const auto& k = cases[c];
    SCOPED_TRACE(k.what);
    resetRunLog();
    const Int r = Int(c) + 20;
    std::vector<Real> rec = resultRecord(k.n, r, 1);
    rec[std::size_t(k.word - 1)] = k.value;
    const Int ref[2] = {r, 1};
    Int ierr = 9;
    PREC74("RVSTRESS", ref, 2, rec.data(), k.n, ierr);
    EXPECT_EQ(ierr, -2);
    std::vector<Real4> back(static_cast<std::size_t>(k.n) + 8);
    Int nwg = 0, st = 0;
    GRES73("RVSTRESS", nwg, ref, 2, back.data(), k.n + 8, st);
    EXPECT_NE(st, 0) << "nothing of the record is stored";
    EXPECT_TRUE(runLog.errorWentOn);
    ASSERT_EQ(runLog.wentOnWithout.size(), 1u);
    EXPECT_EQ(runLog.wentOnWithout[0], "the results record RVSTRESS, whose values are not finite");
  }
  resetRunLog();
}

TEST_F(ResultRecordOutput, OneCallStoresWhatThePiecesStored) {
  ASSERT_NO_FATAL_FAILURE(rvstressTable());
  const Int lengths[] = {6, 100, 101, 103, 104, 107, 250, 649};
  for (std::size_t c = 0; c < std::size(lengths); ++c) {
    const Int n = lengths[c], r = Int(c) + 1;
    SCOPED_TRACE(n);
    const std::vector<Real> rec = resultRecord(n, r, 1);
    const Int ref[2] = {r, 1};
    Int ierr = 9;
    PREC74("RVSTRESS", ref, 2, rec.data(), n, ierr);
    ASSERT_EQ(ierr, 0);
    writeInPieces(resultRecord(n, r, 2), r, 2);
    const std::vector<Real4> one = stored(r, 1, n), pieces = stored(r, 2, n);
    ASSERT_EQ(one.size(), pieces.size());
    // The two records differ in their second reference only.
    std::vector<Real4> expected = pieces;
    expected[2] = 1.0f;
    EXPECT_EQ(std::memcmp(one.data(), expected.data(), one.size() * sizeof(Real4)), 0);
    EXPECT_EQ(one[5], 0.0f);  // below the threshold: stored as zero
    // Read back as doubles (GREC74): each stored value widened, in and past the first read.
    std::vector<Real> wide(static_cast<std::size_t>(n), -1.0);
    GREC74("RVSTRESS", ref, 2, wide.data(), n, ierr);
    ASSERT_EQ(ierr, 0);
    for (Int k = 0; k < n; ++k) EXPECT_EQ(wide[std::size_t(k)], Real(one[std::size_t(k)])) << k + 1;

    // Over an existing record: both ways keep its first 100 words and replace the rest.
    std::vector<Real> again = rec;
    for (std::size_t k = 3; k < again.size(); ++k) again[k] = -again[k];
    PREC74("RVSTRESS", ref, 2, again.data(), n, ierr);
    ASSERT_EQ(ierr, 0);
    std::vector<Real> againPieces = resultRecord(n, r, 2);
    for (std::size_t k = 3; k < againPieces.size(); ++k) againPieces[k] = -againPieces[k];
    writeInPieces(againPieces, r, 2);
    const std::vector<Real4> oneAgain = stored(r, 1, n), piecesAgain = stored(r, 2, n);
    expected = piecesAgain;
    expected[2] = 1.0f;
    EXPECT_EQ(std::memcmp(oneAgain.data(), expected.data(), oneAgain.size() * sizeof(Real4)), 0);
    for (Int k = 0; k < std::min<Int>(n, 100); ++k) EXPECT_EQ(oneAgain[std::size_t(k)], one[std::size_t(k)]) << k + 1;
  }
}

// The file address of record (R1, R2) of RVSTRESS in the fixture's 20 x 20 table.
Int rvstressAddress(Int r1, Int r2) {
  Int IDGR = 0, nref = 0, irec = 0, st = 0, P = 0;
  identifyForReading(name8("RVSTRESS"), IDGR, nref, irec, st);
  EXPECT_TRUE(IDGR > 0 && readTableSlot(IDGR, 20 * (r1 - 1) + r2, P));
  return P;
}

// Record (R, 1) stored, then what the case does, then GREC74 of it: the words the file holds
// (or the failure of a record no longer there), never what the layer saw at the writing once
// anything may have changed the record since. Records of 150 words, so that a second PREC74 changes words.
TEST_F(ResultRecordOutput, ReadBackGivesWhatTheFileHolds) {
  ASSERT_NO_FATAL_FAILURE(rvstressTable());
  // Transfers untraced, as a run's once its files are open.
  safe.IPSWMD() = 0, safe.IPSWCD() = 0;
  constexpr Int n = 150;
  const std::array<Real4, 3> changed = {-1.5f, 2.25f, -3.125f};
  // Words AT to AT + 2 of record (R, 1) written again through the layer.
  auto continued = [&](Int r, Int at) {
    std::array<Real4, 3> w = changed;
    const Int ref[2] = {r, 1};
    Int nrec = 3, st = 0;
    PREM73("RVSTRESS", n, ref, 2, at, w.data(), nrec, st);
    ASSERT_GE(st, 0);
  };
  struct Case {
    const char* what;
    std::function<void(Int r)> between;
    bool gone;  // the record is deleted: GREC74 fails as the file read does
  };
  const Case cases[] = {
      {"nothing", [](Int) {}, false},
      {"other records of the group written",
       [](Int r) {
         for (Int r2 = 2; r2 <= 4; ++r2) ASSERT_NO_FATAL_FAILURE(storeRecord(n, r, r2));
       },
       false},
      {"words continued by PREM73", [&](Int r) { continued(r, 7); }, false},
      {"data-handling watches ended, then words continued by PREM73",
       [&](Int r) {
         endMatrixDataWatches();
         continued(r, 40);
       },
       false},
      {"written again by PREC74 (its words past the first 100 replaced)",
       [](Int r) {
         std::vector<Real> again = resultRecord(n, r, 1);
         for (std::size_t k = 3; k < again.size(); ++k) again[k] = 2.0 * again[k] + 1.0;
         const Int ref[2] = {r, 1};
         Int f = 0;
         PREC74("RVSTRESS", ref, 2, again.data(), n, f);
         ASSERT_EQ(f, 0);
       },
       false},
      {"words written past the record layer",
       [&](Int r) {
         Int at = rvstressAddress(r, 1) + 6;
         MAWS02(4, at, 3, changed.data());
         ASSERT_GE(safe.IERR(), 0);
       },
       false},
      {"data-handling watches ended, then words written past the record layer",
       [&](Int r) {
         endMatrixDataWatches();
         Int at = rvstressAddress(r, 1) + 6;
         MAWS02(4, at, 3, changed.data());
         ASSERT_GE(safe.IERR(), 0);
       },
       false},
      {"record deleted",
       [](Int r) {
         const Int ref[2] = {r, 1};
         Int nwg = 0, st = 0;
         DREC73("RVSTRESS", nwg, ref, 2, st);
         ASSERT_EQ(st, 0);
       },
       true},
      {"files selected again", [](Int) { selectResultsFile(); }, false},
  };
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    const Case& k = cases[c];
    SCOPED_TRACE(k.what);
    const Int r = Int(c) + 1;
    const std::vector<Real> rec = resultRecord(n, r, 1);
    const Int ref[2] = {r, 1};
    Int ierr = 9;
    PREC74("RVSTRESS", ref, 2, rec.data(), n, ierr);
    ASSERT_EQ(ierr, 0);
    ASSERT_NO_FATAL_FAILURE(k.between(r));
    std::vector<Real> wide(static_cast<std::size_t>(n), -1.0);
    GREC74("RVSTRESS", ref, 2, wide.data(), n, ierr);
    if (k.gone) {
      EXPECT_EQ(ierr, -2);
      continue;
    }
    ASSERT_EQ(ierr, 0);
    const std::vector<Real4> file = stored(r, 1, n);
    ASSERT_EQ(file.size(), std::size_t(n));
    for (Int w = 0; w < n; ++w) {
      // NaN words compare by their bits.
      const Real want = Real(file[std::size_t(w)]);
      EXPECT_EQ(std::memcmp(&wide[std::size_t(w)], &want, sizeof want), 0) << "word " << w + 1;
    }
  }
}

// Records (R, 1..3) stored and (R, 1) read, so that the slots of the row lie in a run the
// layer keeps; then what the case does, then GREC74 of (R, 2) and (R, 3): the record that the
// slot now on file names (a slot read alone, past the layer, tells which), or the failure of a
// slot emptied, never what the slot held at the first read.
TEST_F(ResultRecordOutput, NeighbouringReadsFollowEveryChangeOfTheirSlots) {
  ASSERT_NO_FATAL_FAILURE(rvstressTable());
  safe.IPSWMD() = 0, safe.IPSWCD() = 0;
  constexpr Int n = 40;
  Int IDGR = 0, nref = 0, irec = 0, st = 0;
  identifyForReading(name8("RVSTRESS"), IDGR, nref, irec, st);
  ASSERT_GT(IDGR, 0);
  const Int file = recordLayer.word(IDGR, 6);
  auto slotItem = [&](Int r1, Int r2) { return recordLayer.word(IDGR, 2) + 20 * (r1 - 1) + r2; };
  // Slot (R1, R2) written past the layer.
  auto setSlot = [&](Int r1, Int r2, Int P) {
    Int at = slotItem(r1, r2);
    MAWI02(file, at, 1, &P);
    ASSERT_GE(safe.IERR(), 0);
  };
  auto deleteRecord = [](Int r1, Int r2) {
    const Int ref[2] = {r1, r2};
    Int nwg = 0, s = 0;
    DREC73("RVSTRESS", nwg, ref, 2, s);
    ASSERT_EQ(s, 0);
  };
  struct Case {
    const char* what;
    std::function<void(Int r)> between;
    Int gone;  // the record whose read fails (0: none)
  };
  const Case cases[] = {
      {"nothing", [](Int) {}, 0},
      {"slot (r, 2) emptied past the layer", [&](Int r) { setSlot(r, 2, 0); }, 2},
      {"slot (r, 2) pointed at record (r, 3) past the layer",
       [&](Int r) { setSlot(r, 2, rvstressAddress(r, 3)); }, 2},
      {"slot (r, 3) pointed at record (r, 2) past the layer",
       [&](Int r) { setSlot(r, 3, rvstressAddress(r, 2)); }, 3},
      {"data-handling watches ended, then slot (r, 3) emptied past the layer",
       [&](Int r) {
         endMatrixDataWatches();
         setSlot(r, 3, 0);
       },
       3},
      {"record (r, 2) deleted", [&](Int r) { deleteRecord(r, 2); }, 2},
      {"record (r, 3) deleted and stored again with other words",
       [&](Int r) {
         ASSERT_NO_FATAL_FAILURE(deleteRecord(r, 3));
         const Int ref[2] = {r, 3};
         std::vector<Real> again = resultRecord(n + 10, r, 3);
         for (std::size_t k = 3; k < again.size(); ++k) again[k] = -3.0 * again[k];
         Int f = 0;
         PREC74("RVSTRESS", ref, 2, again.data(), n + 10, f);
         ASSERT_EQ(f, 0);
       },
       0},
      {"files selected again", [](Int) { selectResultsFile(); }, 0},
  };
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    const Case& k = cases[c];
    SCOPED_TRACE(k.what);
    const Int r = Int(c) + 1;
    for (Int r2 = 1; r2 <= 3; ++r2) ASSERT_NO_FATAL_FAILURE(storeRecord(n, r, r2));
    std::vector<Real> wide(80, -1.0);
    const Int first[2] = {r, 1};
    Int ierr = 9;
    GREC74("RVSTRESS", first, 2, wide.data(), 80, ierr);
    ASSERT_EQ(ierr, 0);
    ASSERT_NO_FATAL_FAILURE(k.between(r));
    for (Int r2 = 2; r2 <= 3; ++r2) {
      SCOPED_TRACE(r2);
      const Int ref[2] = {r, r2};
      std::fill(wide.begin(), wide.end(), -1.0);
      GREC74("RVSTRESS", ref, 2, wide.data(), 80, ierr);
      if (r2 == k.gone) {
        EXPECT_EQ(ierr, -2);
        continue;
      }
      ASSERT_EQ(ierr, 0);
      // The words at the address the slot holds on file, read as 4-byte values past the layer.
      Int P = 0;
      Int at = slotItem(r, r2);
      MARI02(file, at, 1, &P);
      ASSERT_GT(P, 0);
      std::vector<Real4> words(80, 0.0f);
      at = P;
      MARS02(file, at, 1, words.data());
      const Int nw = Int(words[0]);
      ASSERT_TRUE(nw >= 1 && nw <= 80);
      at = P;
      MARS02(file, at, nw, words.data());
      for (Int w = 0; w < 80; ++w) {
        const Real want = w < nw ? Real(words[std::size_t(w)]) : 0.0;
        EXPECT_EQ(std::memcmp(&wide[std::size_t(w)], &want, sizeof want), 0) << "word " << w + 1;
      }
    }
  }
}

}  // namespace
}  // namespace pelmox::testing
