// Fixture of the tests of the interpretation print: a fresh data handling system per deck, the
// global print of ITOP 1, RETR 3 and the deck, and the print lines it added.
#pragma once
#include <string>
#include <vector>

#include "control/condition_limit.hpp"
#include "driver/driver_test_support.hpp"
#include "driver/interpretation_print.hpp"

namespace pelmox::testing {

class InterpretationPrintFixture : public DriverTest {
 protected:
  void TearDown() override {
    resetConditionLimit();
    DriverTest::TearDown();
  }
  Int print(const std::string& deck) {
    resetDataHandling();
    openDataHandling();
    EXPECT_EQ(readCommands(card12("ITOP", {1}) + card12("RETR", {3}) + deck + "Z\n"), 0);
    before = printLines().size();
    Int ierr = 9;
    PINP80(1, ierr);
    return ierr;
  }
  // The print lines of the section, trimmed and without the carriage-control column.
  std::vector<std::string> section() {
    std::vector<std::string> out;
    const auto all = printLines();
    for (std::size_t k = before; k < all.size(); ++k) {
      const std::string t = trimmed(all[k]);
      out.push_back(t.empty() ? t : t.substr(1));
    }
    return out;
  }
  std::size_t before = 0;
};

}  // namespace pelmox::testing
