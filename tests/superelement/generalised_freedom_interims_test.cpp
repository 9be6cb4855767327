// The interims of the allocation and merge of generalised freedoms on a level-2 superelement
// (type 3) over two first-level subelements (types 1 and 2): with no generalised freedom passed
// up by a subelement (MPAR word 21 of each 0) there is nothing to allocate or merge and both
// give 0; once a subelement passes some, both still refuse with -1.
#include <gtest/gtest.h>

#include "common/element_type_fixture.hpp"
#include "control/interim_registry.hpp"
#include "superelement/interim_allg91.hpp"
#include "superelement/interim_merg91.hpp"

namespace pelmox::testing {
namespace {

class GeneralisedFreedomInterims : public ElementTypeFixture {
 protected:
  void SetUp() override {
    ElementTypeFixture::SetUp();
    resetInterimRegistry();
  }
  void TearDown() override {
    resetInterimRegistry();
    ElementTypeFixture::TearDown();
  }
};

TEST_F(GeneralisedFreedomInterims, RefuseOnlyWhenASubelementPassesGeneralisedFreedoms) {
  struct Case {
    Int first, second;  // MPAR word 21 of the two subelements
    Int expected;
  } cases[] = {{0, 0, 0}, {0, 4, -1}, {2, 0, -1}};
  for (const auto& c : cases) {
    createElementType(1, 1, 1);
    createElementType(2, 2, 1);
    createElementType(3, 3, 2, 2);
    setControlArray(3, mplcdSlot::MSETN, {1, 2});
    safe.lastElementNumber() = 3;
    setMparWord(1, 21, c.first);
    setMparWord(2, 21, c.second);
    EXPECT_EQ(subelementGeneralisedFreedoms(3), c.first + c.second);
    const Int kctr[3] = {0, 0, -1};
    Int allg = 9, merg = 9;
    ALLG91(3, kctr, 0, allg);
    MERG91(3, kctr, kctr, merg);
    EXPECT_EQ(allg, c.expected) << c.first << " " << c.second;
    EXPECT_EQ(merg, c.expected) << c.first << " " << c.second;
    EXPECT_TRUE(interimCalled("ALLG91") && interimCalled("MERG91"));
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace pelmox::testing
