// Tests of the byte-order repair of packed words read from a file of the other byte order.
#include "datahandling/packed_text_order.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "common/packed_text_words.hpp"
#include "datahandling/low_level_files.hpp"
#include "shell/text_packing.hpp"

namespace pelmox {
namespace {

using testing::chars;
using testing::word;

class ByteOrderRepair : public ::testing::Test {
 protected:
  void SetUp() override { resetLowLevelFiles(); }
  void TearDown() override { resetLowLevelFiles(); }
};

TEST_F(ByteOrderRepair, NativeFileIsLeftAlone) {
  std::array<Int4, 21> w{};
  packText("DCBAHGFE", w.data());
  const auto before = w;
  EXPECT_EQ(BSWP73(3, w.data()), 0);
  EXPECT_EQ(w, before);
}

TEST_F(ByteOrderRepair, SwappedFileGetsCharactersBack) {
  for (Int state : {1, 2}) {
    ISWP00(state, 3);
    std::array<Int4, 21> w{};
    packText("DCBAHGFE", w.data());  // as a reversed read delivers "ABCD" "EFGH"
    EXPECT_EQ(BSWP73(3, w.data()), 3) << "state " << state;
    EXPECT_EQ(w[0], 2051) << "the header stays, state " << state;
    EXPECT_EQ(chars(w[1]), "ABCD") << "state " << state;
    EXPECT_EQ(chars(w[2]), "EFGH") << "state " << state;
    EXPECT_EQ(BSWP73(4, w.data()), 0) << "another file is native, state " << state;
  }
}

TEST_F(ByteOrderRepair, NeverWritesBeyondTheBuffer) {
  ISWP00(2, 5);
  std::array<Int4, 4> w{};
  w[0] = 256 * 80 + 21;  // claims 21 words, only 3 are the caller's
  w[1] = word("DCBA");
  w[2] = word("HGFE");
  w[3] = word("ZZZZ");
  EXPECT_EQ(BSWP73(5, w.data(), 3), 21);
  EXPECT_EQ(chars(w[1]), "ABCD");
  EXPECT_EQ(chars(w[2]), "EFGH");
  EXPECT_EQ(chars(w[3]), "ZZZZ");
}

}  // namespace
}  // namespace pelmox
