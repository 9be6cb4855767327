// Control-data words kept through a fetch sequence: every word read through the kept pages is
// the word ICDR00 reads, across page boundaries, after a recorded write and beyond the array's
// written length (where both fail alike).
#include <gtest/gtest.h>

#include <vector>

#include "datahandling/control_data.hpp"
#include "handover_fixture.hpp"
#include "superelement/kept_control_words.hpp"

namespace pelmox::testing {
namespace {

class KeptControlWords : public HandoverFixture {
 protected:
  void TearDown() override {
    endKeptControlWords();
    HandoverFixture::TearDown();
  }
  static constexpr Int kArray = 30, kCount = 1100;
  // Array 30 holds 7·IP + 3 at word IP, 1..kCount.
  void fill() {
    std::vector<Int> w(kCount);
    for (Int i = 0; i < kCount; ++i) w[static_cast<std::size_t>(i)] = 7 * (i + 1) + 3;
    Int ip = 1;
    NCDW01(kArray, ip, kCount, w.data());
    ASSERT_EQ(safe.IERR(), 0);
  }
};

TEST_F(KeptControlWords, SpansReadAsSingleWords) {
  fill();
  struct Case {
    Int ip, n;
    const char* what;
  };
  const Case cases[] = {{1, 1, "first word"},          {5, 8, "inside the first page"},
                        {510, 6, "across the first page end"},
                        {1023, 4, "across the second"}, {kCount - 1, 2, "up to the last word"},
                        {5, 8, "again, from the kept page"}};
  for (bool keeping : {false, true}) {
    if (keeping) beginKeptControlWords();
    EXPECT_EQ(keepingControlWords(), keeping);
    for (const auto& c : cases) {
      std::vector<Int> scratch(static_cast<std::size_t>(c.n), -1);
      const Int* w = keptControlWords(kArray, c.ip, c.n, scratch.data());
      ASSERT_NE(w, nullptr) << c.what;
      for (Int i = 0; i < c.n; ++i)
        EXPECT_EQ(w[i], 7 * (c.ip + i) + 3) << c.what << (keeping ? ", keeping" : "");
      EXPECT_EQ(keptControlWord(kArray, c.ip), ICDR00(kArray, c.ip)) << c.what;
    }
  }
  // A write recorded while keeping is what later reads give.
  Int ip = 600;
  noteControlWordWritten(kArray, ip, -5);
  SCDW00(kArray, ip, -5);
  EXPECT_EQ(keptControlWord(kArray, 600), -5);
  endKeptControlWords();
  EXPECT_FALSE(keepingControlWords());
  EXPECT_EQ(keptControlWord(kArray, 600), -5);
}

TEST_F(KeptControlWords, BeyondTheWrittenLengthFailsAsTheSingleRead) {
  fill();
  beginKeptControlWords();
  EXPECT_EQ(keptControlWord(kArray, kCount), 7 * kCount + 3);
  Int pair[2] = {0, 0};
  EXPECT_EQ(keptControlWords(kArray, kCount, 2, pair), nullptr) << "last word and one more";
  EXPECT_EQ(safe.IERR(), -3) << "as ICDR00 of word kCount+1";
  safe.IERR() = 0;
  EXPECT_EQ(keptControlWord(kArray, kCount + 1), 0);
  EXPECT_EQ(safe.IERR(), -3);
  safe.IERR() = 0;
}

}  // namespace
}  // namespace pelmox::testing
