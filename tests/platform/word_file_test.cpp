// Word files: a write that passes the page cache leaves on file exactly the words a plain write
// would, over words that were just written through the cache, whether the words lie page for
// page with the file, go through a bounce area in several pieces, or are too few or unsuited
// for it; the words around the range keep their values and the file grows as far as written.
// A plain write that reaches past the file's end (its new file space reserved first) leaves
// the bytes and the length that the same pwrite calls leave in a twin file, whatever part of
// it lies past the end, with a hole before it or filled afterwards. A file grown page by page
// holds the space reserved ahead of its end while it is open and gives it back at close.
// A gathered write puts its pieces one behind the other, also more pieces than the system takes
// in one call, and is refused on a file opened read-only.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../common/temporary_folder.hpp"
#include "platform/word_file.hpp"

namespace pelmox {
namespace {

constexpr Int kPageWords = 512;  // 4 KiB

struct FreeArea {
  void operator()(void* p) const { std::free(p); }
};
using Area = std::unique_ptr<Real, FreeArea>;
Area pageAlignedReals(Int n) {
  const std::size_t bytes = std::size_t((n + kPageWords - 1) / kPageWords * kPageWords) * 8;
  return Area(static_cast<Real*>(std::aligned_alloc(4096, bytes)));
}

// Value of word W (1-based) in the first writing (through the cache) and the second.
Real before(Int w) { return Real(w) + 0.25; }
Real after(Int w) { return -Real(w) - 0.5; }

TEST(WordFile, WritePassingTheCacheLeavesTheWordsOfAPlainWrite) {
  struct Case {
    const char* name;
    Int first;      // first word written
    Int n;          // words written
    Int shift;      // words between a page start and the data in memory
    Int bounce;     // bounce area in words (0: none)
    Int prefix;     // words 1..prefix written first through the cache
  };
  const Int big = 300000;  // 2.4 MB: past the least worth passing the cache
  const Case cases[] = {
      {"page for page with the file", 1 + 3 * kPageWords, big, 0, 0, 200000},
      {"page for page, ends inside pages", 101, big + 7, 100, 0, 400000},
      {"through a bounce area in pieces", 1 + kPageWords, big, 3, 8 * kPageWords, 200000},
      {"bounce area, ends inside pages", 77, big + 1, 5, 16 * kPageWords, 400000},
      {"not page for page and no bounce area", 1 + kPageWords, big, 3, 0, 200000},
      {"too few words", 1 + kPageWords, 2000, 0, 0, 3000},
      {"beyond the end of the file", 420001, big, 0, 0, 1000},
  };
  testing::TemporaryFolder folder("word_file_");
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WordFile f;
    ASSERT_EQ(f.open((folder.path() / ("w" + std::to_string(++file))).string(), true, false), 0);
    const Int prefix = c.prefix;
    std::vector<Real> first(static_cast<std::size_t>(prefix));
    for (Int w = 1; w <= prefix; ++w) first[std::size_t(w - 1)] = before(w);
    ASSERT_EQ(f.write(1, prefix, first.data()), 0);
    Area data = pageAlignedReals(c.shift + c.n);
    for (Int k = 0; k < c.n; ++k) data.get()[c.shift + k] = after(c.first + k);
    Area bounce = c.bounce > 0 ? pageAlignedReals(c.bounce) : Area();
    ASSERT_EQ(f.writePassingCache(c.first, c.n, data.get() + c.shift, bounce.get(),
                                  std::size_t(c.bounce) * 8), 0);
    const Int last = c.first + c.n - 1;
    EXPECT_EQ(f.sizeWords(), std::max(prefix, last));
    std::vector<Real> back(static_cast<std::size_t>(f.sizeWords()));
    ASSERT_EQ(f.read(1, Int(back.size()), back.data()), 0);
    Int wrong = 0, firstWrong = 0;
    for (Int w = 1; w <= Int(back.size()); ++w) {
      const Real expected = w >= c.first && w <= last ? after(w) : (w <= prefix ? before(w) : 0.0);
      if (back[std::size_t(w - 1)] != expected && wrong++ == 0) firstWrong = w;
    }
    EXPECT_EQ(wrong, 0) << "first wrong word " << firstWrong;
  }
}

// The bytes of the file at PATH.
std::vector<char> fileBytes(const std::string& path) {
  std::vector<char> bytes;
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return bytes;
  struct stat st{};
  if (::fstat(fd, &st) == 0) {
    bytes.resize(std::size_t(st.st_size));
    if (::pread(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size())) bytes.clear();
  }
  ::close(fd);
  return bytes;
}

TEST(WordFile, LargeWritePastTheEndLeavesTheBytesOfPlainWrites) {
  struct Write {
    Int first, n;  // words; n 0: none
  };
  struct Case {
    const char* name;
    Write writes[3];  // in order, each through WordFile::write and a raw pwrite of the twin
  };
  const Int big = 400000;  // 3.2 MB: more than the space reserved beyond a write's end
  const Case cases[] = {
      {"from the end of a fresh file", {{1, big}, {0, 0}, {0, 0}}},
      {"behind earlier words", {{1, 1000}, {1001, big}, {0, 0}}},
      {"crossing the end", {{1, 300000}, {200001, big}, {0, 0}}},
      {"a hole before it, filled afterwards", {{1, 100}, {600001, big}, {101, big + 7}}},
      {"inside earlier words only", {{1, 2 * big}, {1001, big}, {0, 0}}},
      {"crossing the end by a little", {{1, big}, {big - 99, big / 2 + 3}, {0, 0}}},
      {"small writes", {{1, 50}, {51, 1000}, {0, 0}}},
  };
  testing::TemporaryFolder folder("word_file_reserve_");
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = (folder.path() / ("r" + std::to_string(++file))).string();
    const std::string twin = name + "_plain";
    WordFile f;
    ASSERT_EQ(f.open(name, true, false), 0);
    const int plain = ::open(twin.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(plain, 0);
    int round = 0;
    for (const Write& w : c.writes) {
      if (w.n == 0) continue;
      ++round;
      std::vector<Real> data(static_cast<std::size_t>(w.n));
      for (Int k = 0; k < w.n; ++k) data[std::size_t(k)] = round == 1 ? before(w.first + k) : after(w.first + k);
      ASSERT_EQ(f.write(w.first, w.n, data.data()), 0);
      const std::size_t bytes = data.size() * 8;
      ASSERT_EQ(::pwrite(plain, data.data(), bytes, off_t((w.first - 1) * 8)), ssize_t(bytes));
    }
    ::close(plain);
    f.close();
    const std::vector<char> got = fileBytes(name), expected = fileBytes(twin);
    ASSERT_EQ(got.size(), expected.size());
    std::size_t firstWrong = 0;
    while (firstWrong < got.size() && got[firstWrong] == expected[firstWrong]) ++firstWrong;
    EXPECT_EQ(firstWrong, got.size()) << "first wrong byte " << firstWrong;
  }
}

// Bytes of file space that FD holds (its allocated blocks).
Int heldBytes(int fd) {
  struct stat st{};
  return ::fstat(fd, &st) == 0 ? Int(st.st_blocks) * 512 : -1;
}

TEST(WordFile, AFileGrownPageByPageHoldsSpaceAheadUntilClosed) {
  testing::TemporaryFolder folder("word_file_ahead_");
  const std::string name = (folder.path() / "grown").string(), twin = name + "_plain";
  {
    // Where the file system reserves no space, there is nothing to see.
    const int probe = ::open(twin.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(probe, 0);
    const bool reserves = ::fallocate(probe, FALLOC_FL_KEEP_SIZE, 0, 1 << 20) == 0;
    ::close(probe);
    if (!reserves) GTEST_SKIP() << "the file system reserves no space";
  }
  constexpr Int kPage = 4096, kPages = 80;  // 32 KiB pages, 2.5 MiB, written in order, then a gathered run
  WordFile f;
  ASSERT_EQ(f.open(name, true, false), 0);
  const int plain = ::open(twin.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(plain, 0);
  const int look = ::open(name.c_str(), O_RDONLY);
  ASSERT_GE(look, 0);
  std::vector<Real> page(static_cast<std::size_t>(kPage));
  for (Int p = 0; p < kPages; ++p) {
    for (Int k = 0; k < kPage; ++k) page[std::size_t(k)] = before(p * kPage + k + 1);
    ASSERT_EQ(f.write(p * kPage + 1, kPage, page.data()), 0);
    ASSERT_EQ(::pwrite(plain, page.data(), page.size() * 8, off_t(p * kPage * 8)), ssize_t(page.size() * 8));
    // The first page's write reserved 1 MiB beyond its end, the length left to the write.
    if (p == 0) {
      EXPECT_GE(heldBytes(look), kPage * 8 + (Int{1} << 20));
      EXPECT_EQ(f.sizeWords(), kPage);
    }
  }
  const void* pieces[3] = {page.data(), page.data(), page.data()};
  ASSERT_EQ(f.writeGathered(kPages * kPage + 1, kPage, pieces, 3), 0);
  for (int k = 0; k < 3; ++k)
    ASSERT_EQ(::pwrite(plain, page.data(), page.size() * 8, off_t((kPages + k) * kPage * 8)), ssize_t(page.size() * 8));
  const Int length = (kPages + 3) * kPage * 8;
  ASSERT_EQ(f.sizeWords() * 8, length);
  f.close();
  // Closed: no more space held than the twin holds, and the same bytes.
  EXPECT_LE(heldBytes(look), heldBytes(plain) + 64 * 1024);
  ::close(look);
  ::close(plain);
  EXPECT_EQ(fileBytes(name), fileBytes(twin));
}

TEST(WordFile, GatheredWriteLaysItsPiecesOneBehindTheOther) {
  struct Case {
    const char* name;
    Int first;   // first word written
    Int n;       // words per piece
    Int count;   // pieces
    Int prefix;  // words 1..prefix written first
  };
  const Case cases[] = {
      {"one piece", 1, 16, 1, 0},
      {"eight blocks over earlier words", 4097, 4096, 8, 60000},
      {"beyond the end of the file", 8193, 512, 3, 100},
      {"more pieces than one call takes", 1, 2, 3000, 10},
  };
  testing::TemporaryFolder folder("word_file_gathered_");
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WordFile f;
    const std::string name = (folder.path() / ("g" + std::to_string(++file))).string();
    ASSERT_EQ(f.open(name, true, false), 0);
    std::vector<Real> first(static_cast<std::size_t>(c.prefix));
    for (Int w = 1; w <= c.prefix; ++w) first[std::size_t(w - 1)] = before(w);
    if (c.prefix > 0) {
      ASSERT_EQ(f.write(1, c.prefix, first.data()), 0);
    }
    // Each piece in an array of its own.
    std::vector<std::vector<Real>> pieces(static_cast<std::size_t>(c.count));
    std::vector<const void*> at;
    for (Int p = 0; p < c.count; ++p) {
      auto& v = pieces[std::size_t(p)];
      for (Int k = 0; k < c.n; ++k) v.push_back(after(c.first + p * c.n + k));
      at.push_back(v.data());
    }
    ASSERT_EQ(f.writeGathered(c.first, c.n, at.data(), c.count), 0);
    const Int last = c.first + c.n * c.count - 1;
    ASSERT_EQ(f.sizeWords(), std::max(c.prefix, last));
    std::vector<Real> back(static_cast<std::size_t>(f.sizeWords()));
    ASSERT_EQ(f.read(1, Int(back.size()), back.data()), 0);
    Int wrong = 0, firstWrong = 0;
    for (Int w = 1; w <= Int(back.size()); ++w) {
      const Real expected = w >= c.first && w <= last ? after(w) : (w <= c.prefix ? before(w) : 0.0);
      if (back[std::size_t(w - 1)] != expected && wrong++ == 0) firstWrong = w;
    }
    EXPECT_EQ(wrong, 0) << "first wrong word " << firstWrong;
    f.close();
    WordFile readOnly;
    ASSERT_EQ(readOnly.open(name, false, true), 0);
    EXPECT_NE(readOnly.writeGathered(c.first, c.n, at.data(), c.count), 0);
  }
}

TEST(WordFile, ScatteredReadFillsItsPiecesFromOneRunOfWords) {
  struct Case {
    const char* name;
    Int first;  // first word read
    Int n;      // words per piece
    Int count;  // pieces
  };
  constexpr Int kFileWords = 70000;
  const Case cases[] = {
      {"one piece", 5, 16, 1},
      {"eight blocks", 4097, 4096, 8},
      {"past the end of the file: zero", 65537, 2048, 4},
      {"more pieces than one call takes", 1, 2, 3000},
  };
  testing::TemporaryFolder folder("word_file_scattered_");
  WordFile f;
  const std::string name = (folder.path() / "s").string();
  ASSERT_EQ(f.open(name, true, false), 0);
  std::vector<Real> words(static_cast<std::size_t>(kFileWords));
  for (Int w = 1; w <= kFileWords; ++w) words[std::size_t(w - 1)] = before(w);
  ASSERT_EQ(f.write(1, kFileWords, words.data()), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each piece in an array of its own, filled with a value no word of the file has.
    std::vector<std::vector<Real>> pieces(static_cast<std::size_t>(c.count),
                                          std::vector<Real>(static_cast<std::size_t>(c.n), -1.0));
    std::vector<void*> at;
    for (auto& v : pieces) at.push_back(v.data());
    ASSERT_EQ(f.readScattered(c.first, c.n, at.data(), c.count), 0);
    Int wrong = 0, firstWrong = 0;
    for (Int p = 0; p < c.count; ++p)
      for (Int k = 0; k < c.n; ++k) {
        const Int w = c.first + p * c.n + k;
        const Real expected = w <= kFileWords ? before(w) : 0.0;
        if (pieces[std::size_t(p)][std::size_t(k)] != expected && wrong++ == 0) firstWrong = w;
      }
    EXPECT_EQ(wrong, 0) << "first wrong word " << firstWrong;
  }
  EXPECT_EQ(f.readScattered(0, 1, nullptr, 1), EINVAL);
}

}  // namespace
}  // namespace pelmox
