// Tests of the predefined record names and of the identification of record names against
// the record layer's directory for writing (IDGW73) and reading (IDGR73), and of the text
// repair of records read byte-swapped (SWTX73).
#include "results/data_group_table.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "datahandling/low_level_files.hpp"
#include "datahandling/safe_parameters.hpp"
#include "results/record_layer_state.hpp"
#include "shell/text_packing.hpp"

namespace pelmox {
namespace {

class Identification : public ::testing::Test {
 protected:
  void SetUp() override {
    resetRecordLayer();
    resetLowLevelFiles();
    resetSafe();
    safe.IW() = 0;  // no maintenance file: the lines are not looked at here
  }
  void TearDown() override {
    resetRecordLayer();
    resetLowLevelFiles();
    resetSafe();
  }
  // Makes slot S hold file FILE of FORM.
  void slot(Int s, Int file, const char* form) {
    recordLayer.slot(s).file = file;
    recordLayer.slot(s).form = form11(form);
  }
  // Adds directory entry K named NAME on FILE with type code CODE.
  void entry(Int k, const char* name, Int file, Int code) {
    recordLayer.name(k) = name8(name);
    recordLayer.word(idgrOf(k), 6) = file;
    recordLayer.word(idgrOf(k), 7) = code;
    recordLayer.directoryCount = std::max(recordLayer.directoryCount, k);
  }
};

TEST(DataGroupTable, HoldsItsNamesAtTheirPositions) {
  struct Case {
    Int position;
    const char* name;
    Int code;
  };
  const Case cases[] = {
      {1, "IDENT", 20},    {3, "DATE", 40},     {6, "GCOORD", 21},    {31, "AMDSTIFF", 3},
      {41, "BNDISPL", 52}, {48, "BNMASS", 51},  {72, "BNWALO", 22},   {73, "BEWALO1", 22},
      {88, "AMATRIX", 1},  {93, "TDRESREF", 41}, {101, "HIERARCH", 1}, {115, "BNIEQ", 51},
      {124, "AMDFREQ", 1}, {131, "TDSCONC", 41}, {144, "SPROSOIL", 1}, {153, "RSUMMASS", 0},
      {161, "WDRESREF", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dataGroupType(c.name), c.position) << c.name;
    EXPECT_EQ(DATA_GROUP_TABLE[static_cast<std::size_t>(c.position - 1)].code, c.code) << c.name;
  }
  int blank = 0;
  for (const DataGroupSlot& s : DATA_GROUP_TABLE) {
    if (s.name.empty()) {
      ++blank;
      EXPECT_EQ(s.code, 0);
    }
  }
  EXPECT_EQ(blank, 68);
  EXPECT_EQ(dataGroupType("gcoord"), 0) << "letter case counts";
  EXPECT_EQ(dataGroupType("GCOORD  "), 6) << "trailing blanks do not count";
  EXPECT_EQ(dataGroupType("        "), 0) << "empty slots match no name";
}

TEST_F(Identification, PredefinedAndUnknownNames) {
  struct Case {
    const char* name;
    Int nref, irec, status;
  };
  const Case cases[] = {
      {"GCOORD", 1, 2, 7309}, {"TDRESREF", 1, 4, 7309}, {"HIERARCH", 1, 0, 7309},
      {"AMDSTIFF", 3, 0, 7309}, {"gcoord", 0, 0, 7331}, {"RVNODDIS", 0, 0, 7331},
      {"        ", 0, 0, 7331},
  };
  for (const Case& c : cases) {
    for (int reading = 0; reading < 2; ++reading) {
      Int idgr = -1, nref = -1, irec = -1, status = -1;
      if (reading) IDGR73(c.name, idgr, nref, irec, status);
      else IDGW73(c.name, idgr, nref, irec, status);
      const char* who = reading ? "IDGR73 " : "IDGW73 ";
      EXPECT_EQ(idgr, 0) << who << c.name;
      EXPECT_EQ(nref, c.nref) << who << c.name;
      EXPECT_EQ(irec, c.irec) << who << c.name;
      EXPECT_EQ(status, c.status) << who << c.name;
    }
  }
}

TEST_F(Identification, EntriesOfTheInputAndOutputFiles) {
  slot(1, 7, "KELDAT");
  slot(2, 8, "KELDAT");
  recordLayer.inputSlot = 1;
  recordLayer.outputSlot = 2;
  entry(1, "RVNODDIS", 7, 102);  // only on the input file
  entry(2, "GCOORD", 7, 121);    // on the input file
  entry(3, "GCOORD", 8, 121);    // and on the output file
  Int idgr, nref, irec, status;

  IDGR73("RVNODDIS", idgr, nref, irec, status);
  EXPECT_EQ(idgr, 1);
  EXPECT_EQ(nref, 2);
  EXPECT_EQ(irec, 0);
  EXPECT_EQ(status, 0);

  IDGW73("RVNODDIS", idgr, nref, irec, status);
  EXPECT_EQ(idgr, 0) << "the entry is on another file";
  EXPECT_EQ(nref, 2) << "digits of the other file's entry";
  EXPECT_EQ(status, 7309);

  IDGR73("GCOORD", idgr, nref, irec, status);
  EXPECT_EQ(idgr, 19) << "the input file's entry comes first";
  IDGW73("GCOORD", idgr, nref, irec, status);
  EXPECT_EQ(idgr, 37) << "the output file's entry";
  EXPECT_EQ(status, 0);
  // The remembered entry must not be taken for a name it does not bear.
  IDGW73("RVNODDIS", idgr, nref, irec, status);
  EXPECT_EQ(idgr, 0);
}

TEST_F(Identification, RememberedEntriesAnswerOnlyForTheirOwnFile) {
  // Names looked up in turn are remembered; after the input file changes, each name is found on
  // the file now read (or not at all), never as the entry remembered from the other file.
  slot(1, 7, "KELDAT");
  slot(2, 8, "KELDAT");
  recordLayer.outputSlot = 2;
  entry(1, "RVNODDIS", 7, 102);
  entry(2, "GCOORD", 7, 121);
  entry(3, "GCOORD", 8, 121);
  const struct {
    Int input;
    const char* name;
    Int idgr, status;
  } steps[] = {
      {1, "GCOORD", 19, 0}, {1, "RVNODDIS", 1, 0}, {1, "GCOORD", 19, 0},
      {2, "GCOORD", 37, 0}, {2, "RVNODDIS", 0, 7331}, {1, "RVNODDIS", 1, 0}, {1, "GCOORD", 19, 0},
  };
  for (const auto& s : steps) {
    recordLayer.inputSlot = s.input;
    Int idgr = -1, nref, irec, status = -1;
    IDGR73(s.name, idgr, nref, irec, status);
    EXPECT_EQ(idgr, s.idgr) << s.name << " read from slot " << s.input;
    EXPECT_EQ(status, s.status) << s.name << " read from slot " << s.input;
  }
}

TEST_F(Identification, TableNameOnAnotherFileGetsTheTableDigits) {
  slot(1, 7, "KELDAT");
  slot(2, 8, "KELDAT");
  recordLayer.inputSlot = 1;
  recordLayer.outputSlot = 2;
  entry(1, "GCOORD", 7, 235);
  Int idgr, nref, irec, status;
  IDGW73("GCOORD", idgr, nref, irec, status);
  EXPECT_EQ(idgr, 0);
  EXPECT_EQ(nref, 1);
  EXPECT_EQ(irec, 2);
  EXPECT_EQ(status, 7309);
}

TEST_F(Identification, SwappedTextRecordsGetTheirCharactersBack) {
  // A DATE record of two lines as a reversed read would deliver them.
  std::array<Real4, 40> rec{};
  auto packAt = [&](Int word, const std::string& text) {
    Int4 w[21];
    const Int n = packText(text, w);
    for (Int i = 1; i < n; ++i) {
      std::uint32_t v;
      std::memcpy(&v, &w[i], 4);
      v = __builtin_bswap32(v);
      std::memcpy(&w[i], &v, 4);
    }
    std::memcpy(&rec[static_cast<std::size_t>(word - 1)], w, static_cast<std::size_t>(n) * 4);
    return n;
  };
  Int k = 6;
  k += packAt(k, "FIRST LINE");
  k += packAt(k, "SECOND");
  const Int nword = k - 1;
  const auto swapped = rec;

  SWTX73("DATE", 4, rec.data(), nword);
  EXPECT_EQ(std::memcmp(rec.data(), swapped.data(), sizeof rec), 0) << "native file: unchanged";

  ISWP00(2, 4);
  SWTX73("DATE", 4, rec.data(), nword);
  Int4 w[21];
  std::memcpy(w, &rec[5], 21 * 4);
  EXPECT_EQ(unpackText(w, 10), "FIRST LINE");
  std::memcpy(w, &rec[5 + 4], 17 * 4);
  EXPECT_EQ(unpackText(w, 6), "SECOND");

  // A record whose text header is damaged (count 0) ends instead of looping.
  std::array<Real4, 8> bad{};
  SWTX73("TEXT", 4, bad.data(), 8);
  // A record of another name is not touched.
  std::array<Real4, 8> other{};
  other[5] = 1.5f;
  SWTX73("GCOORD", 4, other.data(), 8);
  EXPECT_EQ(other[5], 1.5f);
}

}  // namespace
}  // namespace pelmox
