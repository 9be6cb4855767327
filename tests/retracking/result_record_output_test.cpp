// ResultRecordOutput: PREC74 writes a record longer than its conversion piece in one call to the
// record layer; GREC74 reads it back widened. Truth: the same record written the long way, its first 100 words with PRES73 and
// the rest as PREM73 continuations of 100, read back word for word (the stored 4-byte values).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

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
  if (n > 12) {
    // Words on both sides of the threshold and without a size: zero of either sign, the
    // threshold itself and just above it (either sign), infinity, not a number.
    const Real threshold = 2.0 * static_cast<Real>(RMCH73(1));
    rec[6] = -0.0, rec[7] = threshold, rec[8] = -threshold, rec[9] = -std::nextafter(threshold, 1.0);
    rec[10] = std::nextafter(threshold, 1.0), rec[11] = -HUGE_VAL, rec[12] = std::nan("");
  }
  return rec;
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

// Records of 6, 100, 101, 250 and 649 words (one piece, exactly one, one word more, several, an
// RDPOINTS record's length of a layered shell) stored alike both ways, bit for bit; written
// again over themselves, the first piece stays and the rest is replaced, as the long way does.
TEST_F(ResultRecordOutput, OneCallStoresWhatThePiecesStored) {
  ASSERT_NO_FATAL_FAILURE(rvstressTable());
  const Int lengths[] = {6, 100, 101, 250, 649};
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

}  // namespace
}  // namespace pelmox::testing
