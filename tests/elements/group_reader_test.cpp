// Reads of a stored group through windows of several lengths, also windows read past the buffer
// frames: every read gives the words on file, in order or not, across window ends, at the
// group's ends, reaching outside it and longer than a window.
#include <vector>

#include "element_test_support.hpp"
#include "elements/group_reader.hpp"

namespace pelmox::testing {
namespace {

class GroupReaderWindows : public ElementDataFixture {
 protected:
  void SetUp() override {
    ControlDataFixture::SetUp();
    openWithMatrixFile();
  }
  void TearDown() override {
    dhsParameters.DIRTRA = savedDirtra;
    ControlDataFixture::TearDown();
  }
  static Real wordAt(Int a) { return 0.25 * Real(a) + 3.0; }
  Int savedDirtra = dhsParameters.DIRTRA;
};

TEST_F(GroupReaderWindows, ReadsGiveTheWordsOnFile) {
  // Words 1..4000 on file 1; the group is words 501..3500.
  std::vector<Real> words(4000);
  for (Int a = 1; a <= 4000; ++a) words[static_cast<std::size_t>(a - 1)] = wordAt(a);
  Int ip = 1;
  MAWT02(1, ip, 4000, words.data());
  ASSERT_EQ(safe.IERR(), 0);
  const struct {
    Int window, dirtra;
  } readers[] = {{1, 16000}, {7, 16000}, {256, 16000}, {1024, 128}, {32768, 128}};
  const struct {
    Int address, n;
  } reads[] = {{501, 5},   {506, 9},    {700, 300},  {600, 4},   {3490, 11}, {3495, 10},
               {490, 20},  {1000, 1500}, {501, 3000}, {2000, 1}, {1999, 2},  {3500, 1}};
  for (const auto& r : readers) {
    dhsParameters.DIRTRA = r.dirtra;
    GroupReader reader(1, 501, 3000, r.window);
    for (const auto& k : reads) {
      std::vector<Real> out(static_cast<std::size_t>(k.n), -1.0), truth(out.size());
      for (Int i = 0; i < k.n; ++i) truth[static_cast<std::size_t>(i)] = wordAt(k.address + i);
      ASSERT_TRUE(reader.read(k.address, k.n, out.data())) << "window " << r.window << " at " << k.address;
      EXPECT_EQ(out, truth) << "window " << r.window << " at " << k.address << " for " << k.n;
    }
  }
  EXPECT_EQ(safe.IERR(), 0);
}

}  // namespace
}  // namespace pelmox::testing
