// The empty entries of the nonlinear sibling program: each writes its entry line on the
// maintenance unit, the three with a status fail with -1, and no other argument changes.
#include "results/sibling_entries.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <numeric>
#include <string>

#include "results_test_support.hpp"

namespace pelmox {
namespace {

using SiblingEntries = testing::ResultsFixture;

TEST_F(SiblingEntries, EachEntryReportsItselfAndFailsWhereItHasAStatus) {
  struct Case {
    const char* name;
    int arguments;   // arguments of the entry
    bool hasStatus;  // its last argument is a status that becomes -1
    std::function<void(std::array<Int, 19>&)> call;
  };
  const Case cases[] = {
      {"CONSAV", 19, true,
       [](std::array<Int, 19>& a) {
         CONSAV(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12],
                a[13], a[14], a[15], a[16], a[17], a[18]);
       }},
      {"CONFCD", 13, true,
       [](std::array<Int, 19>& a) {
         CONFCD(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12]);
       }},
      {"OUT", 4, false, [](std::array<Int, 19>& a) { OUT(a[0], a[1], a[2], a[3]); }},
      {"FROMCD", 13, true,
       [](std::array<Int, 19>& a) {
         FROMCD(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12]);
       }},
  };
  for (const Case& c : cases) {
    std::array<Int, 19> args{};
    std::iota(args.begin(), args.end(), Int(11));
    const std::array<Int, 19> before = args;
    c.call(args);
    for (int k = 0; k < c.arguments; ++k) {
      const bool status = c.hasStatus && k == c.arguments - 1;
      EXPECT_EQ(args[std::size_t(k)], status ? -1 : before[std::size_t(k)])
          << c.name << " argument " << k + 1;
    }
    EXPECT_TRUE(maintenanceHas(std::string(" *** DUMMY KORMIN ROUTINE ENTERED !!! ") + c.name + " ***"))
        << c.name;
  }
}

}  // namespace
}  // namespace pelmox
