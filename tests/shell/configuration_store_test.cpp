// Tests of the configuration store (its file, GET, GET-TAIL and IDENTS lookups), of the
// memory-size settings with their order of keys and the computer-name rule, and of the
// offset allocator. Each test that writes a configuration file uses a fresh folder.
#include "shell/configuration_store.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/temporary_folder.hpp"
#include "platform/environment.hpp"
#include "shell/system_information.hpp"

namespace pelmox {
namespace {

namespace fs = std::filesystem;

// Text longer than the length is cut, not kept, since resize works both ways; padded(",", 4) gives
// a comma and three blanks.
std::string padded(std::string_view text, std::size_t length) {
  std::string out(text);
  out.resize(length, ' ');
  return out;
}

// Only trailing blanks go. A text of blanks alone has no last non-blank, so npos is caught before
// last + 1 could wrap to 0.
std::string trimmed(const std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// The store, the system information and TORVA_CONFIG are shared by the whole process, so each test
// starts from reset state and puts the variable back afterwards.
class ConfigurationStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string because the pointer from getenv may become invalid once a
    // test calls setenv or unsetenv.
    if (const char* old = std::getenv("TORVA_CONFIG")) oldConfig_ = old;
    resetConfigurationStore();
    resetSystemInformation();
    overrideEnvironment("HOSTA", "ANALYST", 4242);
    // The program name is put in after the reset. It forms the middle part of keys such as
    // MSIZE-PELMOX-DHSBUF, which the MEMSIZ cases depend on.
    MODNAM("PUT", std::string_view("PELMOX"));
  }
  void TearDown() override {
    // An empty optional means the variable was not set at all, which is restored with unsetenv
    // rather than by setting an empty value.
    if (oldConfig_) ::setenv("TORVA_CONFIG", oldConfig_->c_str(), 1);
    else ::unsetenv("TORVA_CONFIG");
    overrideEnvironment(std::nullopt, std::nullopt, std::nullopt);
    resetConfigurationStore();
    resetSystemInformation();
  }
  // Writes TEXT as the configuration file and names it in TORVA_CONFIG.
  void useConfig(const std::string& text) {
    const std::string file = (dir_ / "torva.cfg").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before any lookup reads it. A second call in the same test replaces the earlier text.
    std::ofstream(file) << text;
    ::setenv("TORVA_CONFIG", file.c_str(), 1);
    // Lines loaded from an earlier file would otherwise still answer the next lookup.
    resetConfigurationStore();
  }
  // CFGIDS with N texts of LENGTH characters.
  std::vector<std::string> lookup(std::string_view mode, std::string_view ident, int n,
                                  Int4& found, std::size_t length = 20) {
    // Every slot starts filled with '#', so a slot that CFGIDS leaves untouched cannot pass for a
    // comma or a padded word. The length of the strings is the width to which the results are
    // expected to be padded.
    std::vector<std::string> values(std::size_t(n), std::string(length, '#'));
    CFGIDS(mode, ident, values, n, found);
    return values;
  }
  testing::TemporaryFolder dir_{"pelmox_config_"};
  // Holds the caller's TORVA_CONFIG from SetUp to TearDown; empty if it was unset.
  std::optional<std::string> oldConfig_;
};

TEST_F(ConfigurationStoreTest, GetGivesTheWordsOfTheFirstLineAndItsContinuations) {
  useConfig(
      "# site settings\n"
      "INSTALLATION=Offshore dept\n"
      "  north sea\n"
      "LOCAL-ADDRESSES=Quay 1\n"
      "letter-case=UPPER\n"
      "INSTALLATION=Second entry\n");
  // Starting at -1 shows that the count is really written, as 0 is a valid answer.
  Int4 found = -1;
  auto values = lookup("GET", "INSTALLATION", 6, found);
  EXPECT_EQ(found, 4);
  // Two words come from the INSTALLATION line and two from the indented line below it. Slots past
  // the count hold a comma, and the second INSTALLATION entry adds nothing.
  const char* expected[] = {"Offshore", "dept", "north", "sea", ",", ","};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(values[std::size_t(i)], padded(expected[i], 20)) << "value " << i + 1;
  values = lookup("GET", "INSTALLATION", 2, found);
  EXPECT_EQ(found, 2) << "words beyond N are dropped";
  // INSTALL is only the beginning of INSTALLATION; a plain prefix match would find two words here.
  values = lookup("GET", "INSTALL", 2, found);
  EXPECT_EQ(found, 0) << "an ident must be followed by a blank";
  EXPECT_EQ(values[0], padded(",", 20));
  values = lookup("GET", "LETTER-CASE", 1, found);
  EXPECT_EQ(values[0], padded("UPPER", 20)) << "names in the file are not case sensitive";
}

TEST_F(ConfigurationStoreTest, UnknownIdentsModesAndMissingFilesGiveCommas) {
  struct Case {
    const char* what;
    // No value and an empty text are different cases: the first leaves TORVA_CONFIG unset, the
    // second names a file that exists but has no lines.
    std::optional<std::string> config;  // file text; none: TORVA_CONFIG unset
    std::string mode, ident;
  };
  const Case cases[] = {
      {"unknown ident", "INSTALLATION=Offshore\n", "GET", "LETTER-CASE"},
      {"unknown mode", "INSTALLATION=Offshore\n", "FETCH", "INSTALLATION"},
      {"no TORVA_CONFIG", std::nullopt, "GET", "INSTALLATION"},
      {"empty file", "", "IDENTS", "INSTALLATION"},
      {"blank ident", "INSTALLATION=Offshore\n", "GET", "   "},
  };
  // All cases share one fixture, so both branches reset the store; without that, a case would see
  // the lines of the one before.
  for (const Case& c : cases) {
    if (c.config) useConfig(*c.config);
    else { ::unsetenv("TORVA_CONFIG"); resetConfigurationStore(); }
    Int4 found = -1;
    auto values = lookup(c.mode, c.ident, 3, found, 4);
    EXPECT_EQ(found, 0) << c.what;
    for (const std::string& v : values) EXPECT_EQ(v, ",   ") << c.what;
  }
}

TEST_F(ConfigurationStoreTest, AFileThatCannotBeReadIsAnEmptyStore) {
  const std::string missing = (dir_ / "absent.cfg").string();
  EXPECT_EQ(loadConfigurationFile(missing), -1);
  EXPECT_TRUE(cfgStore.lines.empty());
  // A path that exists can still fail to load, so the check must go beyond mere existence.
  EXPECT_EQ(loadConfigurationFile(dir_.string()), -1) << "a folder is not a file";
  ::setenv("TORVA_CONFIG", dir_.path().c_str(), 1);
  resetConfigurationStore();
  Int4 found = -1;
  lookup("GET", "INSTALLATION", 1, found);
  EXPECT_EQ(found, 0);
  // The flag is set after a failed load too: it says that loading was tried, not that lines were
  // found.
  EXPECT_TRUE(cfgStore.loaded);
}

TEST_F(ConfigurationStoreTest, LongValuesAreCarriedOnContinuationLinesOf70Characters) {
  std::string text = "LOCAL-ADDRESSES=";
  std::vector<std::string> words;
  for (int i = 0; i < 12; ++i) words.push_back("address-line-" + std::to_string(i));
  // Ten words of 14 characters and two of 15, each with a blank, take 182 characters. With the 16
  // of "LOCAL-ADDRESSES=" that makes 198, more than two lines of 70 can hold.
  for (const std::string& w : words) text += w + " ";
  useConfig(text + "\n");
  Int4 found = 0;
  auto values = lookup("GET", "LOCAL-ADDRESSES", 12, found);
  EXPECT_EQ(found, 12);
  // Each word must come back whole, so the split into lines may neither cut a word nor join two
  // neighbours.
  for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(trimmed(values[i]), words[i]);
  // An assertion that stops the test, because lines[1] is read below and must exist.
  ASSERT_GT(cfgStore.lines.size(), 1u);
  // The last line has the full 70 characters as well, so short lines are filled up.
  for (const std::string& line : cfgStore.lines) EXPECT_EQ(line.size(), 70u);
  EXPECT_EQ(cfgStore.lines[1][0], ' ') << "continuation lines begin with a blank";
}

TEST_F(ConfigurationStoreTest, GetTailTakesTheTextAfterTheColon) {
  useConfig(
      "DEVICE:printer1 other words\n"
      "NOTE: some free text\n");
  struct Case {
    std::string ident;
    Int4 found;
    std::string value;
  };
  const Case cases[] = {
      {"DEVICE", 1, "printer1"},           // up to the next blank
      {"NOTE", 1, "some free text"},       // a blank after ":" gives the rest of the line
      {"DEV", 0, ","},                     // the ident must be followed by ":"
  };
  // Two slots are asked for although GET-TAIL gives at most one value in these cases: the second
  // stays a comma even when more words follow, as after "printer1".
  for (const Case& c : cases) {
    Int4 found = -1;
    auto values = lookup("GET-TAIL", c.ident, 2, found);
    EXPECT_EQ(found, c.found) << c.ident;
    EXPECT_EQ(values[0], padded(c.value, 20)) << c.ident;
    EXPECT_EQ(values[1], padded(",", 20)) << c.ident;
  }
}

TEST_F(ConfigurationStoreTest, IdentsListsTheIdentsBeginningWithTheText) {
  useConfig(
      "MSIZE-PELMOX-DHSBUF=200000\n"
      "INSTALLATION=Offshore\n"
      "MSIZE=100000\n"
      "MSIZE-PELMOX=150000\n");
  Int4 found = 0;
  // Unlike GET, IDENTS matches by prefix. Results keep the order of the file, so the longest key
  // comes before plain MSIZE. That key has 19 characters and just fits the default width of 20.
  auto values = lookup("IDENTS", "MSIZE", 4, found);
  EXPECT_EQ(found, 3);
  EXPECT_EQ(trimmed(values[0]), "MSIZE-PELMOX-DHSBUF");
  EXPECT_EQ(trimmed(values[1]), "MSIZE");
  EXPECT_EQ(trimmed(values[2]), "MSIZE-PELMOX");
  EXPECT_EQ(trimmed(values[3]), ",");
  values = lookup("IDENTS", "MSIZE", 2, found);
  EXPECT_EQ(found, 2) << "at most N";
}

TEST_F(ConfigurationStoreTest, MemsizTriesTheAreaProgramAndGeneralKeysWithComputerSizesFirst) {
  struct Case {
    std::string config, computer, area;
    Int4 size;
  };
  const std::string twoLines = "MSIZE-PELMOX-DHSBUF=200000 HOSTA=500000\nMSIZE=100000\n";
  // The more specific key wins before the computer name is considered: with MSIZE-PELMOX=7000 and
  // MSIZE=HOSTA=8000 100, HOSTA gets 7000. Within one key, a size for the computer beats the plain
  // size. A key without a usable number falls through to the next, so "abc" leads to 300, and 0 is
  // the result when no key gives a size.
  const Case cases[] = {
      {twoLines, "HOSTA", "DHSBUF", 500000},
      {twoLines, "hosta", "DHSBUF", 500000},       // computer names ignore letter case
      {twoLines, "HOSTB", "DHSBUF", 200000},
      {twoLines, "HOSTA", "DHSBUF  ", 500000},     // area names are trimmed
      {twoLines, "HOSTA", "NWORK   ", 100000},
      {twoLines, "HOSTA", "", 100000},
      {"MSIZE=host1=2000 500\n", "host1", "NWORK", 2000},
      {"MSIZE=host1=2000 500\n", "host2", "NWORK", 500},
      {"MSIZE-PELMOX=7000 HOSTA=9000\nMSIZE=HOSTA=8000 100\n", "HOSTA", "NWORK", 9000},
      {"MSIZE-PELMOX=7000\nMSIZE=HOSTA=8000 100\n", "HOSTA", "NWORK", 7000},
      {"MSIZE-PELMOX-NWORK=abc\nMSIZE=300\n", "HOSTA", "NWORK", 300},  // bad number: 0
      {"MSIZE-PELMOX-NWORK=0 HOSTA=0\nMSIZE-PELMOX=0\n", "HOSTA", "NWORK", 0},
      {"", "HOSTA", "NWORK", 0},
  };
  for (const Case& c : cases) {
    useConfig(c.config);
    // SetUp has already chosen HOSTA, so the computer is replaced first, then the system
    // information is reset and the program name put in again for each case.
    overrideEnvironment(c.computer, "ANALYST", 4242);
    resetSystemInformation();
    MODNAM("PUT", std::string_view("PELMOX"));
    Int4 size = -1;
    MEMSIZ(c.area, size);
    EXPECT_EQ(size, c.size) << "config \"" << c.config << "\" on " << c.computer << ", area \""
                            << c.area << "\"";
  }
}

// Allocation hooks that record what the allocator asks for.
struct Recorder {
  // The hooks are static functions without an object, so their records are static too and last
  // until reset() is called.
  static inline std::vector<void*> allocated, released;
  // Compared with the number of blocks handed out so far: 0 refuses the first request, 1 would
  // refuse the second. Refused requests are not recorded.
  static inline int failFrom = 1 << 30;  // allocations from this count on fail
  static void* allocate(std::size_t bytes) {
    if (int(allocated.size()) >= failFrom) return nullptr;
    // aligned_alloc expects a size that is a multiple of the alignment, so 100 bytes become 112.
    // The fixed alignment of 16 also makes the position of each block relative to a base
    // predictable.
    void* p = std::aligned_alloc(16, (bytes + 15) / 16 * 16);
    allocated.push_back(p);
    return p;
  }
  // The pointer is recorded before it is freed; later it serves for comparison only and must not
  // be followed.
  static void release(void* p) {
    released.push_back(p);
    std::free(p);
  }
  // Forgets the pointers without freeing them, so a test has to release its blocks first.
  static void reset() {
    allocated.clear();
    released.clear();
    failFrom = 1 << 30;
  }
};

class ConfigurationStoreOffsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetOffsetBlockTable();
    Recorder::reset();
    // The hooks go in after the table is reset, so that the reset cannot undo them.
    offsetBlockTable.allocate = Recorder::allocate;
    offsetBlockTable.release = Recorder::release;
  }
  void TearDown() override {
    resetOffsetBlockTable();
    Recorder::reset();
  }
};

TEST_F(ConfigurationStoreOffsetTest, BlocksAreReachedThroughTheBaseArray) {
  alignas(16) static Real base[4];
  Int offset = 0;
  OffsetAlloc8(100, base, offset);
  ASSERT_NE(offset, 0);
  ASSERT_EQ(Recorder::allocated.size(), 1u);
  // Offsets count 8-byte words from the base. The sum is done on unsigned integers, so a block
  // below the base works too: an offset of -2 wraps around to 16 bytes before it.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(base) + std::uintptr_t(offset) * 8,
            reinterpret_cast<std::uintptr_t>(Recorder::allocated[0]))
      << "BASE(OFFSET + 1) is the block's first word";
  Real* block = reinterpret_cast<Real*>(reinterpret_cast<std::uintptr_t>(base) +
                                        std::uintptr_t(offset) * 8);
  for (int i = 0; i < 100; ++i) block[i] = i;  // the whole block is usable
  OffsetFree8(base, offset);
  EXPECT_EQ(offset, 0);
  ASSERT_EQ(Recorder::released.size(), 1u);
  EXPECT_EQ(Recorder::released[0], Recorder::allocated[0]);
}

TEST_F(ConfigurationStoreOffsetTest, AMisalignedBlockIsEnteredAtTheNextWordAndReleasedWhole) {
  // The base lies 4 bytes past a 16-byte boundary, so every block starts 12 bytes past a
  // word boundary relative to it.
  alignas(16) static unsigned char storage[64];
  // Blocks lie on 16-byte boundaries and the base 4 bytes past one, so their distance is 12 modulo
  // 16, which is no whole number of 8-byte words. Four more bytes make it one.
  const void* base = storage + 4;
  Int offset = 0;
  OffsetAlloc8(10, base, offset);
  ASSERT_NE(offset, 0);
  ASSERT_EQ(Recorder::allocated.size(), 2u) << "released and asked again for N + 1 words";
  ASSERT_EQ(Recorder::released.size(), 1u);
  const std::uintptr_t block = reinterpret_cast<std::uintptr_t>(Recorder::allocated[1]);
  const std::uintptr_t position = reinterpret_cast<std::uintptr_t>(base) + std::uintptr_t(offset) * 8;
  EXPECT_EQ(position, block + 4) << "the next word boundary inside the block";
  // The offset now leads to block + 4, which cannot be passed to free, so the table has to
  // remember the block that belongs to it.
  EXPECT_EQ(offsetBlockTable.used, 1);
  EXPECT_EQ(offsetBlockTable.pairs.size(), 100u) << "the table grows by 100 pairs";
  // The 10 words cover bytes 4 to 83 of the block, within the 88 bytes of the 11 words requested.
  std::memset(reinterpret_cast<void*>(position), 0, 10 * 8);  // N words fit after the step
  OffsetFree8(base, offset);
  EXPECT_EQ(offset, 0);
  ASSERT_EQ(Recorder::released.size(), 2u);
  EXPECT_EQ(Recorder::released[1], Recorder::allocated[1]) << "the block itself is released";
  EXPECT_EQ(offsetBlockTable.used, 0);
}

// An allocator that hands out one fixed block.
struct FixedBlock {
  // Static memory at a known address lets the test place the base at an exact distance. Its 64
  // bytes hold the 4 words asked for, and release does nothing because this memory must not reach
  // free.
  alignas(16) static inline unsigned char block[64];
  static void* allocate(std::size_t) { return block; }
  static void release(void*) {}
};

TEST_F(ConfigurationStoreOffsetTest, OffsetsReachBlocksBeyond32Bits) {
  offsetBlockTable.allocate = FixedBlock::allocate;
  offsetBlockTable.release = FixedBlock::release;
  // Cut to 32 bits, an offset of 2^33 would become 0 and look like a failed allocation.
  const std::uintptr_t words = std::uintptr_t(1) << 33;  // 2^36 bytes below the block
  const std::uintptr_t block = reinterpret_cast<std::uintptr_t>(FixedBlock::block);
  struct Case {
    const char* what;
    std::uintptr_t base;
    Int offset;
  };
  const Case cases[] = {
      {"base far below", block - words * 8, Int(words)},
      {"base far above", block + words * 8, -Int(words)},
  };
  for (const Case& c : cases) {
    const void* base = reinterpret_cast<const void*>(c.base);  // never dereferenced
    Int offset = 0;
    OffsetAlloc8(4, base, offset);
    EXPECT_EQ(offset, c.offset) << c.what;
    OffsetFree8(base, offset);
    EXPECT_EQ(offset, 0) << c.what;
  }
}

TEST_F(ConfigurationStoreOffsetTest, FailuresGiveTheOffsetZero) {
  static Real base[2];
  struct Case {
    const char* what;
    Int n;
    int failFrom;
  };
  // The last count is chosen to overflow: 2^62 words of 8 or of 4 bytes come to 0 in 64-bit
  // arithmetic, so an unchecked product would turn into a tiny request that may succeed.
  const Case cases[] = {
      {"allocation refused", 10, 0},
      {"no words", 0, 1 << 30},
      {"negative count", -5, 1 << 30},
      {"count too large for memory", Int(1) << 62, 1 << 30},
  };
  for (const Case& c : cases) {
    Recorder::reset();
    // Set after the reset, which puts the limit back to its high default.
    Recorder::failFrom = c.failFrom;
    // A value other than 0 shows that the failure really clears the offset instead of leaving it
    // alone.
    Int offset = 77;
    OffsetAlloc8(c.n, base, offset);
    EXPECT_EQ(offset, 0) << c.what;
    Int offset4 = 77;
    OffsetAlloc4(c.n, base, offset4);
    EXPECT_EQ(offset4, 0) << c.what;
  }
  // Clears the records of the cases above, so the final check covers only the three calls with
  // offset 0. That offset would otherwise lead to the base array itself.
  Recorder::reset();
  Int none = 0;
  OffsetFree8(base, none);
  OffsetFree4(base, none);
  ByteOffsetFree(base, none);
  EXPECT_TRUE(Recorder::released.empty()) << "offset 0 releases nothing (not the base array)";
}

TEST_F(ConfigurationStoreOffsetTest, OffsetFree4AndByteOffsetFreeReleaseAndClearTheOffset) {
  alignas(16) static Int4 base4[4];
  Int offset = 0;
  OffsetAlloc4(33, base4, offset);
  ASSERT_NE(offset, 0);
  // Here the offset counts 4-byte units, so the factor is 4 instead of 8.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(base4) + std::uintptr_t(offset) * 4,
            reinterpret_cast<std::uintptr_t>(Recorder::allocated.back()));
  OffsetFree4(base4, offset);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(Recorder::released.back(), Recorder::allocated.back());

  static char byteBase[8];
  // The block comes straight from malloc, not from the allocator, and the offset is worked out by
  // hand in bytes. Recorder::release frees it, so the test must not do so again.
  void* block = std::malloc(64);
  // The unsigned difference turns into a negative offset when the block lies below the base.
  Int byteOffset = Int(reinterpret_cast<std::uintptr_t>(block) - reinterpret_cast<std::uintptr_t>(byteBase));
  ByteOffsetFree(byteBase, byteOffset);
  EXPECT_EQ(byteOffset, 0);
  EXPECT_EQ(Recorder::released.back(), block);
}

}  // namespace
}  // namespace pelmox
