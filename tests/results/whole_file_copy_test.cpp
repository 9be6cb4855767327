// Tests of the whole-file copy: a direct-access file with a text record, a model record with
// continuations, a record of 3000 words and a double-precision data group is copied to an
// unformatted file, from there to a formatted one and back to a direct-access file, and every
// record must come back equal; the unformatted frames are checked on disk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "datahandling/safe_parameters.hpp"
#include "direct_files_test_support.hpp"
#include "platform/units.hpp"
#include "results/direct_records.hpp"
#include "results/record_access.hpp"
#include "results/record_layer_state.hpp"
#include "results/results_files.hpp"
#include "results/status_texts.hpp"
#include "results/superelement_references.hpp"
#include "results/whole_file_copy.hpp"
#include "shell/text_packing.hpp"

namespace pelmox {
namespace {

constexpr int kUnformatted = 21;
constexpr int kFormatted = 22;

class WholeFileCopy : public testing::DirectFilesFixture {
 protected:
  // Selects input IIN of form CIN and output IOUT of form COUT, releasing the slots of RELEASE.
  void select(Int iin, const char* cin, Int iout, const char* cout) {
    Int in = iin, out = iout, st = -1;
    SRES73(in, cin, out, cout, 0, st);
    ASSERT_GE(st, 0);
  }
  // Gives up the input and the output slot of UNIT of FORM.
  void release(Int unit, const char* form) {
    Int in = 0, out = -unit, st = -1;
    SRES73(in, "DEFAULT", out, form, 0, st);
    in = -unit;
    out = 0;
    SRES73(in, form, out, "DEFAULT", 0, st);
  }
};

// A TEXT record of two lines: 5 + 19 * 2 = 43 words.
std::vector<Real4> textRecord() {
  std::vector<Real4> r(43);
  r[0] = 43.0f;
  r[1] = 1.0f;
  r[3] = 2.0f;
  r[4] = 72.0f;
  const std::string lines[2] = {"FIRST LINE OF THE TITLE", "SECOND LINE, 72 COLUMNS"};
  std::size_t k = 5;
  for (const std::string& l : lines) {
    Int4 w[21];
    const Int n = packText(l + std::string(72 - l.size(), ' '), w);
    std::memcpy(&r[k], w, static_cast<std::size_t>(n) * 4);
    k += static_cast<std::size_t>(n);
  }
  return r;
}

// Frames of the unformatted file on disk: each record's bytes without its length words.
std::vector<std::vector<unsigned char>> framesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::vector<unsigned char>> frames;
  for (std::size_t at = 0; at + 4 <= b.size();) {
    std::uint32_t n = 0, tail = 0;
    std::memcpy(&n, b.data() + at, 4);
    if (at + 8 + n > b.size()) break;
    std::memcpy(&tail, b.data() + at + 4 + n, 4);
    EXPECT_EQ(tail, n) << "frame at byte " << at;
    frames.emplace_back(b.begin() + static_cast<std::ptrdiff_t>(at + 4),
                        b.begin() + static_cast<std::ptrdiff_t>(at + 4 + n));
    at += 8 + n;
  }
  return frames;
}

// A frame of a name and 4-byte values, as a count-first record lies on an unformatted file.
std::vector<unsigned char> frameOf(const std::string& name, const Real4* v, std::size_t n) {
  std::vector<unsigned char> f(name.begin(), name.end());
  f.resize(f.size() + 4 * n);
  std::memcpy(f.data() + name.size(), v, 4 * n);
  return f;
}

TEST_F(WholeFileCopy, LongRunOfOddLengthRecordsComesOutInTableOrderByteForByte) {
  // Node-pair records of three references (1, i, j), i <= j <= 40, of odd lengths from 5 to 39
  // words, written from the last pair back to the first with some pairs left out, so that the
  // file holds them against the table's order and records start on either half of a file word
  // and run over the ends of buffer frames. Copied to an unformatted file they come out in the
  // table's order, each as a first frame of words 1 to 4 and one frame of the rest, byte for
  // byte as the test builds them; the same with transfers counted (every slot and record read
  // alone) and uncounted (slots read ahead, records read from their frame at once).
  constexpr Int kNodes = 40;
  auto wanted = [](Int i, Int j) { return (i * j) % 7 != 3; };
  auto record = [](Int i, Int j) {
    const Int n = 5 + 2 * ((3 * i + j) % 18);
    std::vector<Real4> r(static_cast<std::size_t>(n));
    r[0] = static_cast<Real4>(n);
    r[1] = 1.0f;
    r[2] = static_cast<Real4>(i);
    r[3] = static_cast<Real4>(j);
    for (Int k = 4; k < n; ++k) r[static_cast<std::size_t>(k)] = static_cast<Real4>(1000 * i + j) + 0.125f * k;
    return r;
  };
  std::vector<std::vector<unsigned char>> expected;
  for (Int i = 1; i <= kNodes; ++i)
    for (Int j = i; j <= kNodes; ++j) {
      if (!wanted(i, j)) continue;
      const std::vector<Real4> r = record(i, j);
      expected.push_back(frameOf("AMDSTIFF", r.data(), 4));
      expected.push_back(frameOf("", r.data() + 4, r.size() - 4));
    }
  std::vector<std::vector<std::vector<unsigned char>>> copies;
  for (const bool counted : {true, false}) {
    SCOPED_TRACE(counted ? "transfers counted" : "transfers not counted");
    const std::string zun = counted ? "A.ZUN" : "B.ZUN", zuu = counted ? "A.ZUU" : "B.ZUU";
    const Int file = counted ? 1 : 2;
    openKeldat(file, zun, "NEW");
    select(file, "KELDAT", file, "KELDAT");
    Int st = -1;
    const Int sizes[3] = {1, kNodes, kNodes};
    PTAB73("AMDSTIFF", sizes, 3, st);
    ASSERT_EQ(st, 0);
    for (Int i = kNodes; i >= 1; --i)
      for (Int j = kNodes; j >= i; --j) {
        if (!wanted(i, j)) continue;
        std::vector<Real4> r = record(i, j);
        Int nrec = static_cast<Int>(r.size());
        PRES73("AMDSTIFF", nrec, r.data(), nrec, st);
        ASSERT_EQ(st, 0) << i << " " << j;
      }
    safe.IPSWMD() = safe.IPSWCD() = counted ? -1 : 0;
    openFile(kUnformatted, zuu, false, true);
    select(file, "KELDAT", kUnformatted, "UNFORMATTED");
    MRES73(0, st);
    ASSERT_EQ(st, 0);
    closeUnit(kUnformatted);
    release(kUnformatted, "UNFORMATTED");
    safe.IPSWMD() = safe.IPSWCD() = -1;
    copies.push_back(framesOf(dir / zuu));
    const std::vector<std::vector<unsigned char>>& frames = copies.back();
    ASSERT_GE(frames.size(), expected.size() + 2);
    std::size_t first = 0;
    while (first < frames.size() && frames[first] != expected.front()) ++first;
    ASSERT_LE(first, 3u) << "the first record follows the file's and the table's heading";
    ASSERT_EQ(frames.size(), first + expected.size() + 1);
    for (std::size_t k = 0; k < expected.size(); ++k)
      ASSERT_EQ(frames[first + k], expected[k]) << "frame " << k << " of the records";
    EXPECT_EQ(std::string(frames.back().begin(), frames.back().begin() + 8), "IEND    ");
  }
  EXPECT_EQ(copies[0], copies[1]) << "both ways give the same file";
}

TEST_F(WholeFileCopy, DirectToUnformattedToFormattedToDirectKeepsEveryRecord) {
  openKeldat(1, "A.ZUN", "NEW");
  select(1, "KELDAT", 1, "KELDAT");
  Int st = -1, nrec = 0;
  std::vector<Real4> text = textRecord();
  nrec = 43;
  PRES73_R("TEXT", 43, text.data(), nrec, st);
  ASSERT_EQ(st, 0);
  // GELMNT1: element 7 (word 3) and 14 values: a first card and three continuations.
  std::vector<Real4> element(17);
  element[0] = 17.0f;
  element[1] = 15.0f;
  element[2] = 7.0f;
  for (std::size_t k = 3; k < 17; ++k) element[k] = 100.0f + static_cast<Real4>(k);
  nrec = 17;
  PRES73_R("GELMNT1", 17, element.data(), nrec, st);
  ASSERT_EQ(st, 0);
  std::vector<Real4> longRecord(3000);
  longRecord[0] = 3000.0f;
  longRecord[1] = 1.0f;
  for (std::size_t k = 2; k < 3000; ++k) longRecord[k] = static_cast<Real4>(k) / 3.0f;
  nrec = 3000;
  PRES73_R("XRESULTS", 3000, longRecord.data(), nrec, st);
  ASSERT_EQ(st, 0);
  const Int two[1] = {2};
  PTAB73("XDOUBLES", two, 201, st);
  ASSERT_EQ(st, 0);
  std::vector<std::vector<Real>> doubles = {{5.0, 1.0, 1.0 / 3.0, std::sqrt(2.0), 1e-300},
                                            {5.0, 2.0, -2.0 / 3.0, std::sqrt(3.0), 1e300}};
  for (std::vector<Real>& d : doubles) {
    nrec = 5;
    PRES73_D("XDOUBLES", 5, d.data(), nrec, st);
    ASSERT_EQ(st, 0);
  }

  // Direct access to unformatted.
  openFile(kUnformatted, "B.ZUU", false, true);
  select(1, "KELDAT", kUnformatted, "UNFORMATTED");
  MRES73(0, st);
  ASSERT_EQ(st, 0);
  closeUnit(kUnformatted);
  openFile(kUnformatted, "B.ZUU", false, false);
  std::vector<std::vector<unsigned char>> frames;
  for (std::vector<unsigned char> b; readRecord(kUnformatted, b) == 0;) frames.push_back(b);
  ASSERT_GE(frames.size(), 3u);
  auto named = [](const std::vector<unsigned char>& b, const char* name) {
    return b.size() >= 8 && std::string(b.begin(), b.begin() + 8) == name;
  };
  auto value = [](const std::vector<unsigned char>& b, std::size_t i) {
    Real4 v;
    std::memcpy(&v, b.data() + 8 + 4 * i, 4);
    return v;
  };
  EXPECT_TRUE(named(frames.front(), "IRECSIZE"));
  EXPECT_EQ(value(frames.front(), 0), 2.0f);
  EXPECT_EQ(value(frames.front(), 1), 1024.0f);
  EXPECT_TRUE(named(frames.back(), "IEND    "));
  EXPECT_EQ(value(frames.back(), 0), 1.0f);
  std::size_t at = 0;
  while (at < frames.size() && !named(frames[at], "XRESULTS")) ++at;
  ASSERT_LT(at + 3, frames.size());
  EXPECT_EQ(frames[at + 1].size(), 1024u * 4);
  EXPECT_EQ(frames[at + 2].size(), 1024u * 4);
  EXPECT_EQ(frames[at + 3].size(), 948u * 4);

  // Unformatted to formatted.
  closeUnit(kUnformatted);
  release(kUnformatted, "UNFORMATTED");
  openFile(kUnformatted, "B.ZUU", false, false);
  openFile(kFormatted, "C.ZUF", true, true);
  select(kUnformatted, "UNFORMATTED", kFormatted, "FORMATTED");
  MRES73(0, st);
  ASSERT_EQ(st, 0);
  closeUnit(kFormatted);
  release(kFormatted, "FORMATTED");
  release(kUnformatted, "UNFORMATTED");

  // Formatted to a new direct-access file.
  openKeldat(2, "D.ZUN", "NEW");
  openFile(kFormatted, "C.ZUF", true, false);
  select(kFormatted, "FORMATTED", 2, "KELDAT");
  MRES73(0, st);
  ASSERT_EQ(st, kEndOfSuperelement) << "the copy ends its output with IEND 1.0";
  Int ISEL = 1;
  PSEL73(ISEL, st);
  ASSERT_GE(st, 0);
  RSEL73(st);
  select(2, "KELDAT", 2, "KELDAT");
  CSEL73(ISEL, st);
  ASSERT_EQ(st, 0);

  std::vector<Real4> back(3100);
  Int nwg = 0;
  const Int none[1] = {1};
  GRES73_R("TEXT", nwg, none, 0, back.data(), 3100, st);
  ASSERT_EQ(st, 0) << "TEXT";
  ASSERT_EQ(nwg, 43);
  for (std::size_t k = 0; k < 43; ++k) EXPECT_EQ(back[k], text[k]) << "TEXT word " << k + 1;
  const Int seven[1] = {7};
  GRES73_R("GELMNT1", nwg, seven, 1, back.data(), 3100, st);
  ASSERT_EQ(st, 0) << "GELMNT1";
  ASSERT_EQ(nwg, 17);
  for (std::size_t k = 0; k < 17; ++k) EXPECT_EQ(back[k], element[k]) << "GELMNT1 word " << k + 1;
  const Int first[1] = {1};
  GRES73_R("XRESULTS", nwg, first, 1, back.data(), 3100, st);
  ASSERT_EQ(st, 0) << "XRESULTS";
  ASSERT_EQ(nwg, 3000);
  for (std::size_t k = 0; k < 3000; ++k) ASSERT_EQ(back[k], longRecord[k]) << "XRESULTS word " << k + 1;
  for (const std::vector<Real>& d : doubles) {
    std::vector<Real> got(8);
    const Int ref[1] = {static_cast<Int>(d[1])};
    GRES73_D("XDOUBLES", nwg, ref, 1, got.data(), 8, st);
    ASSERT_EQ(st, 0) << "XDOUBLES " << ref[0];
    ASSERT_EQ(nwg, 5);
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(got[k], d[k]) << "XDOUBLES word " << k + 1;
  }
}

TEST_F(WholeFileCopy, SameFileOnBothSidesIsRefused) {
  openKeldat(1, "A.ZUN", "NEW");
  select(1, "KELDAT", 1, "KELDAT");
  Int st = -1;
  MRES73(0, st);
  EXPECT_EQ(st, kImpossibleFileType);
  EXPECT_TRUE(maintenanceHas("     Input  file:KELDAT      Unit   1"));
}

}  // namespace
}  // namespace pelmox
