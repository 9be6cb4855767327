// The interpretation block of the eigenvalue commands (AEIG80) within the global print of a
// dynamic analysis: the lines of EIGC with a skip, of EIGS with its subspace default, and the
// input errors of an EIGH frequency range.
#include <string>
#include <vector>

#include "driver/interpretation_print_fixture.hpp"

namespace pelmox::testing {
namespace {

class EigenCommandDecoders : public InterpretationPrintFixture {};

TEST_F(EigenCommandDecoders, EigenvalueBlockLines) {
  struct Case {
    const char* name;
    std::string command;
    Int ierr;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"EIGC with a skip",
       card12("EIGC", {4, -2, 0, 0, 0, 0, 0, 2}),
       0,
       {"     Input from EIGC Command :", "        Specification of eigenvalues to be calculated:",
        "           ISKIP =    -2  (IMET)", "           ENR   =     4  eigenvalues are demanded.",
        "        IU    =     2  The stiffness matrix is triangularised."}},
      {"EIGS with the subspace default",
       card12("EIGS", {10, 0, 0, 0, 0, 0, 1}),
       0,
       {"        IOPS  =     1  Solution by RSG.",
        "        MNIT  =    30  Maximum number of iterations.",
        "        ICQ   =    18  No. of vectors in the subspace.",
        "        EPS   =  1.0000000E-05  Tolerance for acceptance test of eigenvalues."}},
      {"EIGH with equal frequency limits",
       card12("EIGH", {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2}),
       -3,
       {"        A frequency range is specified", " *** ERROR in input ",
        "     ES2 is smaller than or equal to ES1"}},
      {"EIGH with the lower limit above the upper", card12("EIGH", {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1}),
       -2, {"     Input from EIGH Command :"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(print(card12("CMAS", {0, 2}) + c.command), c.ierr);
    const auto s = section();
    for (const auto& want : c.lines) EXPECT_TRUE(contains(s, trimmed(want))) << want;
  }
}

}  // namespace
}  // namespace pelmox::testing
