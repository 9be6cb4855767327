// Tests of the trace lines of the supermatrix routines under their switches: the entering and
// leaving lines of the control and file-space routines (IPSWAL), of TRAM82 (IPSW08), of
// PUTS20 (IPSWMD), of ZERO21 and of the copies and the addition (IPSW02), and the release line
// of RESM03.
#include "matrix/supermatrix_additions.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "supermatrix_test_support.hpp"

#include <algorithm>
#include <functional>

namespace pelmox {
namespace {

using testing::kMaArray;
using testing::kMdiArray;

// The fixture opens the system while the trace switches set by the base SetUp are still at -1.
// Each test then raises one switch at a time and lowers it again, so the lines it finds belong to
// the routine under test.
class SupermatrixTracesTest : public testing::SupermatrixFixture {
 protected:
  void SetUp() override {
    SupermatrixFixture::SetUp();
    openSystem();
  }
  // Matches only at position 0 of a line. It serves the lines that go on with addresses or counts
  // the test does not fix in advance.
  bool hasPrefix(const std::string& prefix) {
    for (const auto& l : iwLines())
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

TEST_F(SupermatrixTracesTest, SwitchesWriteTheirLines) {
  safe.IPSWAL() = 2;
  // 6 x 4 in blocks of 2 x 2 gives 3 x 2 submatrices. ZERO21 and RESM03 below use this same
  // matrix, so its release has to come last.
  const Int ip = MCDE03(5, 6, 4, 2, 2, kMdiArray, kMaArray);
  Int file = 1;
  ALSM03(kMdiArray, ip, file);
  EXPECT_TRUE(iwHasLine(" ENTERING MCDE03 : IT=   5 NROW=         6 NCOL=         4 ISUBR=       2 "
                        "ISUBC=       2 IAMDI=  41 IAMA=  42"));
  EXPECT_TRUE(hasPrefix(" LEAVING MCDE03. MCDE03="));
  EXPECT_TRUE(hasPrefix(" ENTERING ALSM03 : MDI=  41 IPMDI="));
  EXPECT_TRUE(iwHasLine(" LEAVING ALSM03 : IFILE=   1"));
  EXPECT_TRUE(iwHasLine("     ADDRESSES TO THE SUBMATRICES"));
  safe.IPSWAL() = -1;

  clearIw();
  safe.IPSW08() = 6;
  std::vector<Real> a(4, 1.0), w(4);
  Int ierr = 0;
  // Rows and columns 1 to 2 are exactly submatrix (1,1), so the trace names that one, and the four
  // words of w just hold it. ALSM03 has already reserved its space; without that the write would
  // return warning 5.
  TRAM82(a.data(), kMdiArray, ip, 1, 1, 2, 2, w, 1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(iwHasLine(" ENTERING TRAM82 WITH"));
  EXPECT_TRUE(iwHasLine(" MATRIX A :"));
  EXPECT_TRUE(iwHasLine(" SUBMATRIX NO. (     1     1) AFTER TRANSFER :"));
  EXPECT_TRUE(iwHasLine(" LEAVING TRAM82"));
  safe.IPSW08() = -1;

  clearIw();
  safe.IPSWMD() = 1;
  Int id = 0;
  const Int ipz = MCDE03(5, 6, 4, 2, 2, kMdiArray, kMaArray);
  // ALSZ03 leaves the blocks without space, unlike ALSM03, so PUTS20 has to allocate block (2,2)
  // itself and write the line expected below.
  ALSZ03(kMdiArray, ipz, file);
  std::vector<Int> zcopy = mdi(ipz);
  // PUTS20 takes the file number from word 2 of the MDI copy and returns -5 when it is 0. Only the
  // copy is changed here, not the stored MDI.
  zcopy[1] = 1;
  PUTS20(2, 2, zcopy.data(), 2, 2, std::vector<Real>(4, 3.0), 1, ierr, id);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(hasPrefix(" ADDITIONAL SUBMATRIX ALLOCATED IN PUTS20.  I=     2     2 IAD="));
  EXPECT_TRUE(hasPrefix(" LEAVING PUTS20 : ID="));
  safe.IPSWMD() = -1;

  clearIw();
  safe.IPSW02() = 1;
  Int flag = 0;
  ZERO21(kMdiArray, ip, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(iwHasLine(" ENTERING ZERO21"));
  EXPECT_TRUE(iwHasLine(" LEAVING ZERO21"));
  safe.IPSW02() = 0;

  clearIw();
  safe.IPSWAL() = 1;
  RESM03(kMdiArray, ip);
  EXPECT_EQ(safe.IERR(), 0);
  char line[80];
  // The pointer is right-aligned in ten columns, as iwHasLine is given the whole line.
  std::snprintf(line, 80, "     RELEASE OF MATRIX WITH POINTER TO MDI =%10ld", static_cast<long>(ip));
  EXPECT_TRUE(iwHasLine(line));
}

TEST_F(SupermatrixTracesTest, CopiesAndAdditionTraceTheirEntryAndExit) {
  // Square 4 x 4 matrices in blocks of 2 with space on file 1.
  auto square = [] {
    const Int ip = MCDE03(5, 4, 4, 2, 2, kMdiArray, kMaArray);
    Int file = 1;
    ALSM03(kMdiArray, ip, file);
    return ip;
  };
  const Int a = square(), b = square(), c = square();
  struct Case {
    const char* name;
    // Each call starts its flag at 9, so a routine that never sets it fails the check for 0.
    std::function<Int()> call;  // returns the routine's IERR
  };
  const Case cases[] = {
      {"TRAM21", [&] { Int e = 9; TRAM21(kMdiArray, a, kMdiArray, b, 1, e); return e; }},
      {"UNIT21", [&] { Int e = 9; UNIT21(kMdiArray, a, e); return e; }},
      {"COPY21", [&] {
         Int e = 9, ipb = 0;
         COPY21(kMdiArray, a, kMdiArray, ipb, kMaArray, 1, 1, 5, 0, e);
         return e;
       }},
      {"ADDM21", [&] { Int e = 9; ADDM21(kMdiArray, a, kMdiArray, b, kMdiArray, c, 1, e); return e; }},
  };
  for (const Case& cs : cases) {
    clearIw();
    safe.IPSW02() = 1;
    EXPECT_EQ(cs.call(), 0) << cs.name;
    safe.IPSW02() = 0;
    // The routine's own lines open and close what it writes (COPY21 traces TRAM21 between).
    const auto lines = iwText();
    // Stops the test here on too few lines, since front() on an empty list is undefined.
    ASSERT_GE(lines.size(), 2u) << cs.name;
    EXPECT_EQ(lines.front(), std::string(" ENTERING ") + cs.name) << cs.name;
    const auto leaving = std::find(lines.begin(), lines.end(), std::string(" LEAVING ") + cs.name);
    EXPECT_NE(leaving, lines.end()) << cs.name;
    // Whole lines are compared, so the TRAM21 entry inside COPY21 does not add to the count.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(" ENTERING ") + cs.name), 1)
        << cs.name;
  }
}

}  // namespace
}  // namespace pelmox
