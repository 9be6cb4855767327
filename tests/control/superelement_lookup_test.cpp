// Superelement number lookup over an IAS table stored in control data: both directions, the
// first matching entry, and the error texts for a bad key, no match and a failed read.
#include <gtest/gtest.h>

#include "datahandling/control_data.hpp"
#include "control/superelement_lookup.hpp"
#include "common/datahandling_test_support.hpp"
#include "control/superelement_lookup.hpp"

namespace pelmox::testing {
namespace {

class SuperelementLookup : public ControlDataFixture {
 protected:
  void SetUp() override {
    ControlDataFixture::SetUp();
    openSystem(20000, 64, 60);
    resetIselty();
    // Entries: superelement type, internal element, three more words.
    const Int ias[] = {11, 1, 0, 1, 0,  //
                       12, 2, 0, 1, 0,  //
                       20, 3, 1, 2, 2,  //
                       12, 4, 0, 1, 0};
    Int ip = 1;
    NCDW01(iselty.IAIAS, ip, 20, ias);
    ASSERT_EQ(safe.IERR(), 0);
    iselty.NIAS = 4;
  }
  void TearDown() override {
    resetIselty();
    ControlDataFixture::TearDown();
  }
};

TEST_F(SuperelementLookup, FindsElementForTypeAndTypeForElement) {
  struct Case {
    char option;
    Int given, expected;
  };
  const Case cases[] = {
      {'S', 11, 1}, {'S', 20, 3}, {'S', 12, 2},  // the first entry of type 12 wins
      {'N', 1, 11}, {'N', 3, 20}, {'N', 4, 12},
  };
  for (const Case& c : cases) {
    Int type = c.option == 'S' ? c.given : -1, element = c.option == 'N' ? c.given : -1;
    NSNO00(c.option, type, element);
    EXPECT_EQ(c.option == 'S' ? element : type, c.expected) << c.option << " " << c.given;
    EXPECT_EQ(safe.IERR(), 0);
  }
}

TEST_F(SuperelementLookup, FailuresGiveZeroAndTheErrorText) {
  struct Case {
    char option;
    Int given;
    const char* reason;
  };
  const Case cases[] = {{'S', 0, "     Zero element type number detected"},
                        {'N', -2, "     Zero element type number detected"},
                        {'S', 99, "     No matching elements found"},
                        {'N', 5, "     No matching elements found"}};
  for (const Case& c : cases) {
    Int type = c.option == 'S' ? c.given : 7, element = c.option == 'N' ? c.given : 7;
    NSNO00(c.option, type, element);
    EXPECT_EQ(c.option == 'S' ? element : type, 0) << c.reason;
    const auto lines = iwLines();
    EXPECT_TRUE(anyEquals(lines, " *** ERROR in NSNO00 ***"));
    EXPECT_TRUE(anyEquals(lines, c.reason)) << c.reason;
  }
}

TEST_F(SuperelementLookup, FailedControlDataReadKeepsItsFlag) {
  iselty.NIAS = 5;  // one entry more than the array holds
  Int type = 77, element = 9;
  NSNO00('S', type, element);
  EXPECT_EQ(element, 0);
  EXPECT_EQ(safe.IERR(), -3) << "a read beyond the array's length";
  EXPECT_TRUE(anyEquals(iwLines(), "     error detected in ICDR00, IERR=   -3"));
}

}  // namespace
}  // namespace pelmox::testing
