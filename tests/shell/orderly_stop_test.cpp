// Tests of the orderly stop (its ProgramStop carries the status), the walk-back block on the
// print unit and the wind-up flag.
#include "shell/orderly_stop.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/temporary_folder.hpp"
#include "platform/program_stop.hpp"
#include "platform/units.hpp"
#include "shell/file_opening.hpp"

namespace pelmox {
namespace {

// The status is narrowed to its low 32 bits: 2^32 + 3 arrives as 3, and -1 stays -1.
TEST(OrderlyStop, PgstopThrowsTheStatus) {
  struct Case {
    Int status;
    int exitStatus;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {(Int{1} << 32) + 3, 3}, {-1, -1}};
  for (const Case& c : cases) {
    try {
      PGSTOP(c.status);
      // Without this line, a PGSTOP that returned would skip the handler and the test would pass
      // unnoticed.
      ADD_FAILURE() << "PGSTOP(" << c.status << ") returned";
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.status, c.exitStatus) << "PGSTOP(" << c.status << ")";
    }
  }
}

TEST(OrderlyStop, WindUpFlag) {
  resetWindUpFlag();
  // Starting at 99 proves that GETWUF writes the value. Set reads as -1 and cleared as 0, and
  // setting twice does not toggle.
  Int flag = 99;
  GETWUF(flag);
  EXPECT_EQ(flag, 0) << "at start";
  SETWUF();
  GETWUF(flag);
  EXPECT_EQ(flag, -1) << "after SETWUF";
  SETWUF();
  GETWUF(flag);
  EXPECT_EQ(flag, -1) << "after a second SETWUF";
  CLRWUF();
  GETWUF(flag);
  EXPECT_EQ(flag, 0) << "after CLRWUF";
  SETWUF();
  resetWindUpFlag();
  GETWUF(flag);
  EXPECT_EQ(flag, 0) << "after reset";
}

// WALK writes to the unit given to UNITST, so the unit is opened and registered first. Without a
// fixture, the test closes it and resets the unit store itself.
TEST(OrderlyStop, WalkWritesSixRecordsOnThePrintUnit) {
  const testing::TemporaryFolder dir("pelmox_walk_");
  const std::string file = (dir / "PRINT.LIS").string();
  constexpr Int4 kPrint = 36;
  UnitOpen request;
  request.file = file;
  request.status = OpenStatus::New;
  ASSERT_EQ(openUnit(kPrint, request), 0);
  Int4 in = 35, pr = kPrint;
  UNITST(1, in, pr);

  WALK();
  closeUnit(kPrint);
  resetUnitStore();

  std::ifstream f(file, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  // The whole text is compared, so trailing blanks and the last line feed count as well.
  EXPECT_EQ(s.str(),
            "        \n"
            "        \n"
            " %PROGRAM WALKBACK BY DOMRAK:WALK:\n"
            " _________________________________\n"
            "        \n"
            " %NOT IMPLEMENTED\n");
}

}  // namespace
}  // namespace pelmox
