// The eigenvalue and buckling tables: values by hand (f = sqrt(lambda)/2 pi, period 1/f), a
// non-positive eigenvalue printed with frequency and period 0, and no mode shapes when the
// print option does not ask for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datahandling/control_data.hpp"
#include "loads/loads_fixture.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "retracking/eigenvalue_prints.hpp"

namespace pelmox::testing {
namespace {

class EigenPrints : public LoadsTest {
 protected:
  // A structure whose Eigen solution set holds the eigenvalues LAMBDA (no vectors).
  void solutionSet(const std::vector<Real>& lambda) {
    EXPECT_EQ(readCommands("Z\n"), 0);
    makeSuperelement({6, 6}, 1);
    const Int file = ICDR00(58, 4);
    set(58, 13, file);
    set(58, 14, file);
    const Int n = static_cast<Int>(lambda.size());
    const Int ip = MCDE03(2, n, n, 36, 36, 41, 42);
    Int f = file;
    ALSM03(41, ip, f);
    std::vector<Real> copy = lambda, wsub(36 * 36);
    Int ierr = 0;
    TRAM82(copy.data(), 41, ip, 1, 1, n, 1, wsub, 1, ierr);
    setSlot(137, ip);
    set(13, IPMPAR + 19, n);
    ASSERT_GE(safe.IERR(), 0);
  }
  bool printed(const std::string& text) {
    for (const auto& l : printLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(EigenPrints, TablesOfBothAnalyses) {
  // lambda 3888.453: f = 9.924, period 0.10076; -5: both 0.
  solutionSet({3888.453, -5.0});
  Int ierr = 9;
  WEIG80(IELT, 0, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(printed("*  E I G E N V A L U E S  *"));
  EXPECT_TRUE(printed("         1         I             0.3888453D+04             I"
                      "            9.924           I          0.10076           I"));
  EXPECT_TRUE(printed("         2         I            -0.5000000D+01             I"
                      "            0.000           I          0.00000           I"));
  EXPECT_FALSE(printed("E I G E N V E C T O R S"));
  WBUC80(IELT, 1, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(printed("*    S T A B I L I T Y    *"));
  EXPECT_TRUE(printed("I         1         I             3.8884530D+03             I"));
  EXPECT_FALSE(printed("E I G E N V E C T O R S"));
}

}  // namespace
}  // namespace pelmox::testing
