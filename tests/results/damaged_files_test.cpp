// Tests of interface files damaged on disk: formatted and unformatted files cut inside a
// record or holding impossible counts, and a direct-access file whose pointer-table header
// claims more reference values than a record can have. Each ends with an error status and its
// message, never with a read past a buffer or a record that never ends.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "direct_files_test_support.hpp"
#include "platform/units.hpp"
#include "results/data_group_table.hpp"
#include "results/direct_records.hpp"
#include "results/key_table.hpp"
#include "results/pointer_tables.hpp"
#include "results/record_access.hpp"
#include "results/status_texts.hpp"
#include "results/superelement_references.hpp"

namespace pelmox {
namespace {

using testing::DirectFilesFixture;
using testing::ResultsFixture;

constexpr int kUnit = 31;

// A card: the name in columns 1 to 8, then the values in fields of 16 columns.
std::string card(const std::string& name, std::initializer_list<const char*> fields) {
  std::string c = name + std::string(8 - name.size(), ' ');
  for (const char* f : fields) c += std::string(16 - std::strlen(f), ' ') + f;
  return c;
}

class DamagedSequentialFiles : public ResultsFixture {
 protected:
  // Writes LINES as the formatted file R1.ZUF and selects it as the input file.
  void formattedInput(const std::vector<std::string>& lines) {
    {
      std::ofstream out(dir / "R1.ZUF");
      for (const std::string& l : lines) out << l << '\n';
    }
    openFile(kUnit, "R1.ZUF", true, false);
    ASSERT_EQ(selectInput(kUnit, "FORMATTED"), 0);
  }
  // Reads records (continuing cut ones) until an error or the end: the statuses met.
  std::vector<Int> readAll(Int maxw) {
    std::vector<Int> statuses;
    std::vector<Real4> rec(static_cast<std::size_t>(maxw));
    for (int guard = 0; guard < 200; ++guard) {
      std::string name;
      Int nwg = 0, m = maxw, st = 0;
      GREC73(name, nwg, rec.data(), m, st);
      statuses.push_back(st);
      while (st == kLongerThanBuffer && statuses.size() < 200) {
        m = maxw;
        GREM73(name, nwg, nullptr, 0, 0, rec.data(), m, st);
        statuses.push_back(st);
      }
      if (st < 0 || st == kEndOfResultFile) return statuses;
    }
    statuses.push_back(0);  // no end: the case fails on its last status
    return statuses;
  }
};

TEST_F(DamagedSequentialFiles, FormattedFilesEndWithTheirStatus) {
  const std::string format24 = "FORMAT24            2.00           24.16";
  const std::string iend = card("IEND", {"2.00", "0.00", "0.00", "0.00"});
  const std::string hierarch = card("HIERARCH", {"3.00000000E+02", "1.0", "2.0", "3.0"});
  const std::string values = card("", {"1.0", "2.0", "3.0", "4.0"});
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    Int maxw;
    std::vector<Int> statuses;  // statuses of GREC73 and GREM73 in order
    const char* line;           // a line expected on the maintenance unit ("" none)
  } cases[] = {
      {"IEND after FORMAT24 is read in 16-column fields", {format24, iend}, 100,
       {kPrecisionChanged, kEndOfResultFile}, ""},
      {"count-first record cut by the end of the file", {hierarch, values, values}, 400,
       {-7326}, "Error reading formatted results file."},
      {"cut record continued into the end of the file", {hierarch, values, values}, 8,
       {kLongerThanBuffer, -7326}, "Error reading formatted results file."},
      {"BNWALO with counts beyond any record", {card("BNWALO", {"5.0", "1.0", "9.0E+18", "9.0E+18"})},
       100, {-7326}, "Damaged record on results file. IDGR: BNWALO"},
      {"BEWALO1 with negative counts", {card("BEWALO1", {"5.0", "1.0", "-3.0", "-4.0"})}, 100,
       {-7326}, "Damaged record on results file. IDGR: BEWALO1"},
      {"definition with a negative type code", {card("TEXT", {"-5.0", "-5.0", "-5.0", "-5.0"}), values, iend},
       100, {kEndOfResultFile}, ""},
      // The four further words of the longest definition take the IEND card.
      {"definition with the lowest possible count", {card("GCOORD", {"-9.3E+18", "21.0", "1.0", "1.0"}), iend},
       100, {-kEndOfResultFile}, "End of result file data."},
  };
  for (const Case& c : cases) {
    resetRecordLayer();
    closeUnit(kUnit);
    ASSERT_NO_FATAL_FAILURE(formattedInput(c.lines)) << c.name;
    EXPECT_EQ(readAll(c.maxw), c.statuses) << c.name;
    if (*c.line) {
      EXPECT_TRUE(maintenanceHas(c.line)) << c.name;
    }
  }
}

TEST_F(DamagedSequentialFiles, UnformattedRecordCutByTheEndOfTheFile) {
  openFile(kUnit, "R1.ZUU", false, true);
  ASSERT_EQ(selectOutput(kUnit, "UNFORMATTED"), 0);
  std::vector<Real4> size = {2.0f, 100.0f, 0.0f, 0.0f}, rec(300, 1.5f);
  rec[0] = 300.0f;
  Int n = 4, st = 0;
  PRES73("IRECSIZE", n, size.data(), n, st);
  n = 300;
  PRES73("HIERARCH", n, rec.data(), n, st);
  ASSERT_EQ(st, 0);
  closeUnit(kUnit);
  // Cut inside the third chunk of 100 values.
  std::filesystem::resize_file(dir / "R1.ZUU", std::filesystem::file_size(dir / "R1.ZUU") - 200);
  openFile(kUnit, "R1.ZUU", false, false);
  ASSERT_EQ(selectInput(kUnit, "UNFORMATTED"), 0);
  struct Case {
    const char* name;
    Int maxw;
    std::vector<Int> statuses;
  } cases[] = {
      {"read whole", 400, {-7327}},
      {"read in parts", 150, {kLongerThanBuffer, kLongerThanBuffer, -7327}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(rewindUnit(kUnit), 0);
    ASSERT_EQ(selectInput(kUnit, "UNFORMATTED"), 0);
    EXPECT_EQ(readAll(c.maxw), c.statuses) << c.name;
    EXPECT_TRUE(maintenanceHas("Error reading unformatted results file.")) << c.name;
  }
}

class DamagedDirectFile : public DirectFilesFixture {};

TEST_F(DamagedDirectFile, HeaderWithMoreReferencesThanARecordHasIsRefused) {
  openKeldat(1, "R6.ZUN", "NEW");
  Int in = 1, out = 1, st = -1;
  SRES73(in, "KELDAT", out, "KELDAT", 0, st);
  const Int sizes[2] = {2, 5};
  PTAB73("RVSTRESS", sizes, 2, st);
  std::array<Real4, 6> a = {6, 1, 2, 7, 2, 3};
  Int n = 6;
  PRES73("RVSTRESS", 6, a.data(), n, st);
  ASSERT_EQ(st, 0);
  PSEL73(6, st);
  ASSERT_EQ(st, 0);
  CLOS73(0, st);
  const std::vector<unsigned char> good = fileBytes(dir / "R6.ZUN");
  // The header, in 8-byte integers: the packed name (its header word, "RVST", "RESS"), then
  // the block whose word 2 is the type code.
  const unsigned char nameWords[12] = {'R', 'V', 'S', 'T', 0, 0, 0, 0, 'R', 'E', 'S', 'S'};
  std::size_t at = 0;
  for (std::size_t k = 0; k + 12 <= good.size(); k += 8)
    if (std::memcmp(&good[k], nameWords, 12) == 0) {
      at = k;
      break;
    }
  ASSERT_GT(at, 0u);
  const std::size_t codeByte = at + 24;
  Int code = 0;
  std::memcpy(&code, &good[codeByte], 8);
  ASSERT_EQ(code, 2) << "type code of RVSTRESS";
  struct Case {
    const char* name;
    Int code;
    Int csel;
  } cases[] = {
      {"seven references", 7, -7337},
      {"negative code", -2, -7337},
      {"code beyond any type", 2147483647, -7337},
      {"the code as written", 2, 0},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> bad = good;
    std::memcpy(&bad[codeByte], &c.code, 8);
    writeBytes(dir / "R6.ZUN", bad);
    openKeldat(1, "R6.ZUN", "OLD");
    in = 1;
    out = 0;
    SRES73(in, "KELDAT", out, "DEFAULT", 0, st);
    Int isel = 6;
    CSEL73(isel, st);
    EXPECT_EQ(st, c.csel) << c.name;
    if (st == 0) {
      const Int refs[2] = {1, 2};
      std::array<Real4, 10> back{};
      Int nwg = 0;
      GRES73("RVSTRESS", nwg, refs, 2, back.data(), 10, st);
      EXPECT_EQ(st, 0) << c.name;
      EXPECT_EQ(back[3], 7.0f) << c.name;
    } else {
      EXPECT_TRUE(maintenanceHas(" *** Pointer table header is empty or destroyed.")) << c.name;
    }
    CLOS73(0, st);
  }
}

// A key table whose extension leads back to its start: the walks of CSEL73 and PSEL73 end with
// an error after as many records as the file can hold, never in a loop.
TEST_F(DamagedDirectFile, CyclicKeyTableExtensionEndsInAnError) {
  openKeldat(1, "R6.ZUN", "NEW");
  Int in = 1, out = 1, st = -1;
  SRES73(in, "KELDAT", out, "KELDAT", 0, st);
  std::array<Real4, 5> node = {5, 1, 0, 0, 0};
  Int n = 5;
  PRES73("GCOORD", 5, node.data(), n, st);
  PSEL73(6, st);
  ASSERT_EQ(st, 0);
  // The IEND record becomes an IEXT record that continues at word 1.
  Int address = 1;
  KeyRecord rec;
  for (int step = 0; step < 50 && readKeyRecord(1, address, rec) && rec.name != "IEND    "; ++step)
    address = rec.next();
  ASSERT_EQ(rec.name, "IEND    ");
  writeKeyRecord(1, address, "IEXT", {5, 0, 1, 0, 0});
  ASSERT_TRUE(readKeyRecord(1, address, rec));
  ASSERT_EQ(rec.name, "IEXT    ");
  RSEL73(st);
  Int isel = 9;
  CSEL73(isel, st);
  EXPECT_EQ(st, -7325) << "a reference searched for in a cyclic key table";
  EXPECT_TRUE(maintenanceHas("Error reading addressable result file."));
  PRES73("GCOORD", 5, node.data(), n, st);
  PSEL73(7, st);
  EXPECT_EQ(st, -7324) << "a reference stored into a cyclic key table";
  CLOS73(0, st);
}

// A chain of records of one reference whose last link leads back to its first: joining the
// chain and deleting the group end with an error (or stop at the file's size), never in a loop.
TEST_F(DamagedDirectFile, CyclicRecordChainEndsInAnError) {
  openKeldat(1, "R6.ZUN", "NEW");
  Int in = 1, out = 1, st = -1;
  SRES73(in, "KELDAT", out, "KELDAT", 0, st);
  // BNDISPL holds chained records (type 5) of two references, in words 2 and 6.
  const Int sizes[2] = {2, 2};
  PTAB73("BNDISPL", sizes, 52, st);
  ASSERT_EQ(st, 0);
  std::array<Real4, 7> rec = {7, 1, 0.5f, 1.5f, 0, 1, 2.5f};
  Int n = 7;
  PRES73("BNDISPL", 7, rec.data(), n, st);
  ASSERT_EQ(st, 0);
  PRES73("BNDISPL", 7, rec.data(), n, st);
  ASSERT_EQ(st, 0) << "a second record of the same references joins the chain";
  Int idgr = 0, nref = 0, irec = 0;
  IDGW73("BNDISPL", idgr, nref, irec, st);
  ASSERT_EQ(irec, 5);
  Int first = 0;
  ASSERT_TRUE(readTableSlot(idgr, 1, first));
  ASSERT_GT(first, 0);
  const bool twice = groupPrecision(idgr) >= 2;
  const Int second = readLinkWord(1, first, twice);
  ASSERT_GT(second, first);
  ASSERT_EQ(readLinkWord(1, second, twice), 0) << "the chain ends at its second record";
  writeLinkWord(1, second, twice, first);

  PRES73("BNDISPL", 7, rec.data(), n, st);
  EXPECT_EQ(st, -7324) << "a record joined to a cyclic chain";
  // Reading along the chain never ends by itself; each read is answered and the walk that
  // the caller bounds sees the same two records.
  const Int refs[2] = {1, 1};
  std::array<Real4, 10> back{};
  Int nwg = 0;
  GRES73("BNDISPL", nwg, refs, 2, back.data(), 10, st);
  EXPECT_GE(st, 0);
  DSEL73(st);  // the walk of the chain is bounded: it ends
  CLOS73(0, st);
}

}  // namespace
}  // namespace pelmox
