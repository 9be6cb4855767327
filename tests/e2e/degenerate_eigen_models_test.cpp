// Every eigenvalue solver on a model whose stiffness or mass is zero or denormal: the pencils
// on which an iteration bounded only by its convergence test would spin (the bisection of the
// Householder solution once did on E = 0). Each run ends well inside its time limit, either
// completed with finite values or with status 2, the final box and its reason on the terminal
// line; none is ended by the alarm.
#include <gtest/gtest.h>

#include <string>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

TEST(DegenerateEigenModels, EverySolverEndsWithItsResultOrItsReason) {
  const struct {
    const char* what;
    const char* card;  // the eigenvalue command (and what it needs)
  } solvers[] = {
      {"Householder", "EIGH    4"},
      {"subspace iteration", "EIGS   4.0  0.0  0.0  0.0  0.0  0.0  0.0  0.0  1.0       0.0       0.0    1.0E-8"},
      {"subspace iteration with a shift",
       "EIGS   4.0  0.0  0.0  0.0  0.0  0.0  0.0  0.0  1.0    1000.0       0.0    1.0E-8"},
      {"block Lanczos", "EIGL    4"},
      {"in-core Householder", "EIGC    4"},
      {"multifrontal Lanczos", "SOLM    2\nEIGA    4"},
  };
  // Young's modulus, Poisson's ratio and density of the beam's MISOSEL record.
  const struct {
    const char* what;
    const char* values;
  } materials[] = {
      {"no stiffness", "0.00000000E+00  3.00000000E-01  7.85000000E+03"},
      {"no mass", "2.00000000E+11  3.00000000E-01  0.00000000E+00"},
      {"neither", "0.00000000E+00  3.00000000E-01  0.00000000E+00"},
      // The smallest values the results files can hold: the matrices' entries are denormal.
      {"a stiffness of denormal entries", "1.20000000E-38  3.00000000E-01  7.85000000E+03"},
      {"a mass of denormal entries", "2.00000000E+11  3.00000000E-01  1.20000000E-38"},
  };
  for (const auto& s : solvers) {
    for (const auto& m : materials) {
      SCOPED_TRACE(std::string(s.what) + ", " + m.what);
      RunFolder run;
      run.copyModel("eigen_cantilever");
      std::string input = run.text("PELMOX.INP");
      const std::size_t card = input.find("EIGC");
      ASSERT_NE(card, std::string::npos);
      input.replace(card, input.find('\n', card) - card, s.card);
      run.write("PELMOX.INP", input);
      std::string model = run.text("T1.FEM");
      const std::string iso = "MISOSEL   1.00000000E+00  ";
      const std::size_t at = model.find(iso);
      ASSERT_NE(at, std::string::npos);
      model.replace(at + iso.size(), model.find('\n', at) - at - iso.size(), m.values);
      run.write("T1.FEM", model);
      const RunResult result = runPelmox(run, {}, {}, 60);
      ASSERT_TRUE(result.status == 0 || result.status == 2) << "status " << result.status;
      const auto lis = run.lines("PELMOX.LIS");
      if (result.status == 0) {
        for (const std::string& l : lis) {
          EXPECT_EQ(l.find("NaN"), std::string::npos) << l;
          EXPECT_EQ(l.find("Infinity"), std::string::npos) << l;
        }
      } else {
        EXPECT_TRUE(anyLineContains(lis, "Check for error messages above."));
        EXPECT_NE(result.stdErr.find("The run ended with exit status 2: "), std::string::npos);
        EXPECT_EQ(result.stdErr.find("see the print file"), std::string::npos)
            << "a reason on the terminal line: " << result.stdErr;
      }
    }
  }
}

}  // namespace
}  // namespace pelmox::e2e
