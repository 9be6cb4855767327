// Tests of the record layer's file selection (slots, control words, the eleventh file, the
// output file selected as input completing its temporary tables), the record space in chunks
// and the machine constants.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "datahandling/safe_parameters.hpp"
#include "direct_files_test_support.hpp"
#include "results/data_group_table.hpp"
#include "results/direct_records.hpp"
#include "results/pointer_tables.hpp"
#include "results/record_access.hpp"
#include "results/record_layer_state.hpp"
#include "results/results_files.hpp"
#include "results/status_texts.hpp"
#include "results_test_support.hpp"

namespace pelmox {
namespace {

using testing::DirectFilesFixture;
using testing::ResultsFixture;

using FileSelection = ResultsFixture;

// Walks units 31 to 40 through the input side, one slot per unit, then tries unit 41. An earlier
// input file keeps its slot when the next is selected, so slots run out unless a unit is released.
TEST_F(FileSelection, EleventhFileFindsNoSlot) {
  Int st = -1;
  for (Int unit = 31; unit <= 40; ++unit) {
    // SRES73 can write unit numbers back through both arguments, so each turn starts with fresh
    // variables.
    Int in = unit, out = 0;
    SRES73(in, "FORMATTED", out, "DEFAULT", 0, st);
    // With the tenth file every slot is taken, so the output side's DEFAULT finds none.
    EXPECT_EQ(st, unit < 40 ? 0 : kAllSlotsTaken) << "unit " << unit;
    EXPECT_EQ(inputFile(), unit);
  }
  Int in = 41, out = 0;
  SRES73(in, "FORMATTED", out, "DEFAULT", 0, st);
  EXPECT_EQ(st, kAllSlotsTaken);
  EXPECT_EQ(inputFile(), 40) << "neither side changes";
  // The status has no text of its own, so the fallback message carries its number, right-aligned
  // in ten columns.
  EXPECT_EQ(resultsStatusText(st, 60).substr(0, 36), "ERROR MESSAGE NOT DEFINED,      7399");
  // Releasing one file makes room again.
  in = -35;
  // A negative unit number releases that unit's slot: -35 frees the one taken by unit 35, although
  // unit 40 is the current input.
  SRES73(in, "FORMATTED", out, "DEFAULT", 0, st);
  in = 41;
  // Unit 41 takes the freed slot, which fills the table again. Only the input file is checked,
  // because the output side's DEFAULT may again find no slot.
  SRES73(in, "FORMATTED", out, "DEFAULT", 0, st);
  EXPECT_EQ(inputFile(), 41);
}

TEST_F(FileSelection, ControlWordsKeepOrReportTheCurrentFiles) {
  Int in = 31, out = 32, st = -1;
  SRES73(in, "FORMATTED", out, "UNFORMATTED", 0, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(outputSlot()->recordSize, 1024) << "an unformatted output starts with records of 1024";
  in = 0;
  out = 0;
  // CURRENT reports the selection through the arguments: both go in as 0 and come back as 31 and
  // 32.
  SRES73(in, "CURRENT", out, "CURRENT", 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(in, 31);
  EXPECT_EQ(out, 32);
  in = 77;
  out = 78;
  // DEFAULT keeps the selection and ignores the numbers passed, so 77 and 78 are never selected.
  SRES73(in, "DEFAULT", out, "DEFAULT", 0, st);
  EXPECT_EQ(inputFile(), 31);
  EXPECT_EQ(outputFile(), 32);
  // Any other word gives a side up.
  in = 0;
  SRES73(in, "NONE", out, "DEFAULT", 0, st);
  EXPECT_EQ(inputFile(), 0);
  EXPECT_EQ(outputFile(), 32);
}

using KeldatSelection = DirectFilesFixture;

TEST_F(KeldatSelection, OutputSelectedAsInputCompletesTemporaryTables) {
  openKeldat(1, "R1.ZUN", "NEW");
  Int in = 0, out = 1, st = -1;
  SRES73(in, "DEFAULT", out, "KELDAT", 0, st);
  // Word 1 is the word count 5, word 2 the reference number 4 that the read below asks for, and
  // words 3 to 5 are the data.
  std::array<Real4, 5> rec = {5, 4, 1, 2, 3};
  Int n = 5;
  PRES73("GCOORD", 5, rec.data(), n, st);
  ASSERT_EQ(st, 0);
  Int idgr = 0, nref = 0, irec = 0;
  IDGW73("GCOORD", idgr, nref, irec, st);
  ASSERT_EQ(recordLayer.word(idgr, 4), -1) << "temporary while written";
  in = 1;
  // Naming unit 1 on both sides makes them share one slot. Word 4 of the table entry then turns
  // from -1 to a positive value, and the record can be fetched by reference.
  SRES73(in, "KELDAT", out, "KELDAT", 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(recordLayer.inputSlot, recordLayer.outputSlot);
  EXPECT_EQ(recordLayer.word(idgr, 4), 4) << "completed: the table is on the file";
  std::array<Real4, 10> back{};
  Int nwg = 0;
  const Int ref[1] = {4};
  GRES73("GCOORD", nwg, ref, 1, back.data(), 10, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(back[4], 3.0f);
}

TEST_F(KeldatSelection, BlankInputSharesTheSlotOfANewOutputFile) {
  openKeldat(1, "R1.ZUN", "NEW");
  Int in = 0, out = 1, st = -1;
  // Input unit 0 with a blank form takes over unit and form from the output side.
  SRES73(in, "", out, "KELDAT", 0, st);
  EXPECT_EQ(recordLayer.inputSlot, recordLayer.outputSlot);
  EXPECT_EQ(inputFile(), 1);
  EXPECT_EQ(inputForm(), "KELDAT");
}

TEST_F(KeldatSelection, RecordSpaceInChunks) {
  openKeldat(1, "R1.ZUN", "NEW");
  Int nwr = 0, nspi = 0;
  IDHS00("NWR", nwr, 2);
  IDHS00("NSPI", nspi, 2);
  const Int size = nwr * nspi;
  Int ipt = -5, st = -1;
  CHNK73("RVSTRESS", 2, 0, 1, ipt, 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ipt, -5) << "no words: the address is left alone";
  EXPECT_EQ(recordLayer.chunks.count, 2);
  for (Int c = 0; c < 2; ++c) {
    const Int next = recordLayer.chunks.next[static_cast<std::size_t>(c)];
    const Int left = recordLayer.chunks.left[static_cast<std::size_t>(c)];
    // Addresses count from 1, so a chunk covers next to next + left - 1. Subtracting 1 from both
    // ends before dividing gives the block number. With a size of 100, next 101 and left 100 give
    // 100 / 100 and 199 / 100, both 1, so the chunk stays in one block.
    EXPECT_EQ((next - 1) / size, (next + left - 2) / size) << "chunk " << c + 1 << " crosses no multiple";
  }
  Int a = 0, b = 0;
  CHNK73("RVSTRESS", 1, 0, 1, a, 3, st);
  CHNK73("RVSTRESS", 1, 0, 1, b, 5, st);
  // The first request asked for 3 words but moved the next free address by 4.
  EXPECT_EQ(b - a, 4) << "a request is raised to a multiple of NSPI";
  Int whole = 0;
  const Int before = recordLayer.chunks.left[0];
  CHNK73("RVSTRESS", 1, 0, 1, whole, size, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(recordLayer.chunks.left[0], before) << "a request of a whole chunk goes to the allocator";
  // A fourth argument of 0, with no words requested, gives the chunks up and sets their file
  // number back to 0.
  CHNK73("RVSTRESS", 1, 0, 0, whole, 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(recordLayer.chunks.file, 0);
}

TEST(MachineConstants, SinglePrecisionValues) {
  struct Case {
    Int index;
    std::uint32_t bits;
  };
  // The expected values are bit patterns, so a difference in the last bit shows. Index 4, for
  // example, has the exponent field 104, and 104 - 127 = -23 gives 2**-23, the 1 / 8388608 checked
  // below.
  const Case cases[] = {{1, 0x00800001u}, {2, 0x7F000000u}, {3, 0x33800000u}, {4, 0x34000000u}, {5, 0x3E9A2099u}};
  for (const Case& c : cases) {
    const Real4 v = RMCH73(c.index);
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    EXPECT_EQ(bits, c.bits) << "index " << c.index;
  }
  EXPECT_FLOAT_EQ(RMCH73(2), 1.7014118e38f) << "2**127, not the largest value";
  EXPECT_FLOAT_EQ(RMCH73(4), 1.0f / 8388608.0f);
}

// The layer's nearest integer of a stored word rounds halves away from zero, as llround does,
// on both sides of every half and where a double has no fraction left; a value beyond the
// 8-byte integers gives the extreme integer of its sign, not a number 0.
TEST(MachineConstants, NearestIntegersRoundAsLlround) {
  // The largest double below 0.5 must give 0, yet adding 0.5 to it rounds up to 1.0, so a plain
  // add-and-truncate would fail here. Just under 2**52 doubles are still 0.5 apart, which makes
  // limit - 0.5 a true half.
  const Real below = std::nextafter(0.5, 0.0), limit = 4503599627370496.0;  // 2**52
  const Real values[] = {0.0,  -0.0,  0.3,   below, 0.5,        -below,   -0.5,  1.5,      2.5,  -2.5,
                         7.0,  -7.0,  1e15 + 0.5, -(1e15 + 0.5), limit - 0.5, -(limit - 0.5), limit + 1.0,
                         3e18, -3e18, 12345.4999999999, -98765.50000000001};
  for (const Real v : values) EXPECT_EQ(nearest(v), static_cast<Int>(std::llround(v))) << v;
  EXPECT_EQ(nearest(std::nextafter(2.5f, 0.0f)), 2) << "a single-precision word";
  // The result of llround is unspecified outside the integer range, so these cases are checked
  // against fixed values.
  EXPECT_EQ(nearest(1e300), INT64_MAX);
  EXPECT_EQ(nearest(-1e300), INT64_MIN);
  EXPECT_EQ(nearest(std::nan("")), 0);
}

}  // namespace
}  // namespace pelmox
