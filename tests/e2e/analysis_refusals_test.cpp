// Refusals of the analysis commands and of the models they run on: each run ends with exit
// status 2 and the final error box, and its print file names the reason above that box (a
// routine whose reason went to FOR007 only has it copied onto the print file), so that the user
// who reads PELMOX.LIS alone learns why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fuzz_support.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

// A change of one model file: the line that starts with FROM becomes TO; with TO null, every
// record named FROM goes, its continuation cards with it.
struct ModelEdit {
  const char* file;
  const char* from;
  const char* to;
};

void applyEdit(const RunFolder& run, const ModelEdit& e) {
  std::vector<std::string> lines = pelmox::testing::splitLines(run.text(e.file));
  std::vector<std::string> out;
  bool dropping = false;
  bool edited = false;
  for (const std::string& l : lines) {
    const bool continuation = l.rfind("        ", 0) == 0;
    if (e.to == nullptr) {
      if (l.rfind(e.from, 0) == 0) {
        dropping = edited = true;
        continue;
      }
      if (dropping && continuation) continue;
      dropping = false;
      out.push_back(l);
    } else if (!edited && l.rfind(e.from, 0) == 0) {
      out.emplace_back(e.to);
      edited = true;
    } else {
      out.push_back(l);
    }
  }
  ASSERT_TRUE(edited) << e.file << ": no line starts with " << e.from;
  run.write(e.file, pelmox::testing::joinLines(out));
}

// Runs MODEL with EDITS applied, which must end with status 2 and say so on standard error
// with the print file's name; LIS receives the print file's lines and BOX the line of its final
// error box.
void runRefused(const char* model, const std::vector<ModelEdit>& edits, std::vector<std::string>& lis,
                std::size_t& box) {
  RunFolder run;
  run.copyModel(model);
  for (const ModelEdit& e : edits) ASSERT_NO_FATAL_FAILURE(applyEdit(run, e));
  const RunResult result = runPelmox(run, {}, {}, 60);
  EXPECT_EQ(result.status, 2);
  lis = run.lines("PELMOX.LIS");
  box = lis.size();
  for (std::size_t i = 0; i < lis.size() && box == lis.size(); ++i)
    if (lis[i].find("Check for error messages above.") != std::string::npos) box = i;
  EXPECT_LT(box, lis.size()) << "the final error box";
  EXPECT_NE(result.stdErr.find("PELMOX: *** ERROR *** The run ended with exit status 2: "),
            std::string::npos)
      << result.stdErr;
  EXPECT_NE(result.stdErr.find("PELMOX.LIS)"), std::string::npos) << result.stdErr;
}

TEST(AnalysisCommandRefusals, EachNamesItsReasonOnThePrintFile) {
  struct Case {
    const char* what;
    const char* model;
    std::vector<ModelEdit> edits;
    const char* reason;  // a line of PELMOX.LIS above the final box
  };
  const std::vector<Case> cases = {
      {"EIGA with a negative count", "eigen_lanczos", {{"PELMOX.INP", "EIGA", "EIGA   -1"}},
       "*** ERROR The EIGA command asks for    -1 eigenvalues with     8 Lanczos vectors;"},
      {"SOLM method 3 under EIGA", "eigen_lanczos", {{"PELMOX.INP", "SOLM", "SOLM    3"}},
       "*** ERROR The SOLM method   3 gives solver configuration  1015, with which EIGA cannot run"},
      {"SOLM method -1 under EIGA", "eigen_lanczos", {{"PELMOX.INP", "SOLM", "SOLM   -1"}},
       "*** ERROR The SOLM method  -1 gives solver configuration  1000, with which EIGA cannot run"},
      {"FRQL with no loads on the top", "harmonic_spring", {{"T1.FEM", "BNLOAD", nullptr}},
       "  Loads are not given"},
      {"TILO ending before TOUT", "transient_spring",
       {{"PELMOX.INP", "TILO", "TILO    1        0.        1.        0.        0."}},
       "      Times in TOUT must not be larger than times in TILO command."},
      // No stiffness: every eigenvalue is 0, more of them in the lowest interval than asked for
      // (the bisection of the Householder solution once spun for ever on them).
      {"EIGH on a model of E = 0", "eigen_cantilever",
       {{"PELMOX.INP", "EIGC", "EIGH    4"},
        {"T1.FEM", "MISOSEL", "MISOSEL   1.00000000E+00  0.00000000E+00  3.00000000E-01  7.85000000E+03"}},
       "  *** Error found during eigenvalue solution"},
      // The truss's second node moved onto its first: an element of no length.
      {"a truss between coincident nodes", "two_truss_bar",
       {{"T1.FEM", "GCOORD    2.", "GCOORD    2.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00"}},
       "        ELEMENT        1   IN ERROR"},
      // A saving run skips the check of the top's loads in data generation, so that the
      // frequency-load input meets the missing loads itself.
      {"FRQL with no loads on a saving run", "harmonic_spring",
       {{"PELMOX.INP", "CMAS", "CMAS    0    2\nSAVE    0        1."}, {"T1.FEM", "BNLOAD", nullptr}},
       "     Loads on highest level are not found."},
      // The top of the synthesised cantilever loses its clamp: the structure moves as a rigid
      // body in its plane, and the condensation of the top's stiffness meets the singularity.
      {"a free top of generalised freedoms under EIGC", "cms_cantilever/four_modes",
       {{"T3.FEM", "          1.00000000E+00  1.00000000E+00  1.00000000E+00",
         "          0.00000000E+00  1.00000000E+00  0.00000000E+00  1.00000000E+00"}},
       " *** Singular stiffness matrix on top level."},
      // No mass at all and a shift: the shifted stiffness is indefinite and the projected mass
      // zero, so that neither projected matrix of the subspace iteration is positive definite.
      {"EIGS with a shift on a massless model", "eigen_cantilever",
       {{"PELMOX.INP", "EIGC",
         "EIGS   4.0  0.0  0.0  0.0  0.0  0.0  0.0  0.0  1.0    1000.0       0.0    1.0E-8"},
        {"T1.FEM", "MISOSEL", "MISOSEL   1.00000000E+00  2.00000000E+11  3.00000000E-01  0.00000000E+00"}},
       " *** ERROR RETURN FROM SSIT25 ***"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lis;
    std::size_t box = 0;
    ASSERT_NO_FATAL_FAILURE(runRefused(c.model, c.edits, lis, box));
    std::size_t reason = lis.size();
    for (std::size_t i = 0; i < lis.size() && reason == lis.size(); ++i)
      if (lis[i].find(c.reason) != std::string::npos) reason = i;
    EXPECT_LT(reason, lis.size()) << "the reason is on the print file";
    EXPECT_LT(reason, box) << "the reason stands above the box";
  }
}

// A command that names a set, record or load case the model does not have is refused with the
// command, the number it names and what exists, on the print file above the error box, and no
// bare routine error stands in for that reason. The transient spring's LOHI 1 (IOPT 2) names
// LCOM 1, TILO 1 and TOUT 1; its T-file gives one BNINCO set and load cases 1 and 2.
TEST(AnalysisCommandRefusals, AMissingReferenceIsNamedWithItsCommand) {
  struct Case {
    const char* what;
    const char* model;
    std::vector<ModelEdit> edits;
    std::vector<std::string> lines;  // consecutive lines of the print file
  } cases[] = {
      {"initial conditions beyond the model's sets", "transient_spring",
       {{"PELMOX.INP", "LOHI", "LOHI    1    5    2    1    1    1"}},
       {"  *** INPUT ERROR *** LOHI with identification no. =     1 names initial conditions no. =     5 (its field 2),",
        "      but the BNINCO records of superelement 1 give the sets 1 to     1 only.",
        "      LOHI field 2 names a set by word 1 of its BNINCO records; 0 names none."}},
      // Without any BNINCO record the case once ran from rest and ended 0.
      {"initial conditions on a model without any", "transient_spring",
       {{"PELMOX.INP", "LOHI", "LOHI    1    1    2    1    1    1"}, {"T1.FEM", "BNINCO", nullptr}},
       {"  *** INPUT ERROR *** LOHI with identification no. =     1 names initial conditions no. =     1 (its field 2),",
        "      but superelement 1 has no BNINCO records."}},
      {"LOHI naming a missing LCOM", "transient_spring",
       {{"PELMOX.INP", "LOHI", "LOHI    1    0    2    7    1    1"}},
       {"      LCOM record with reference no. =   7 was not found. "}},
      {"LOHI naming a missing TILO", "transient_spring",
       {{"PELMOX.INP", "LOHI", "LOHI    1    0    2    1    7    1"}},
       {"      TILO record with reference no. =   7 was not found. "}},
      {"LOHI naming a missing HIST", "transient_spring",
       {{"PELMOX.INP", "LOHI", "LOHI    1    0    1    1    7    1"}},
       {"      HIST record with reference no. =   7 was not found. "}},
      {"LOHI naming a missing TOUT", "transient_spring",
       {{"PELMOX.INP", "LOHI", "LOHI    1    0    2    1    1    7"}},
       {"      TOUT record with reference no. =   7 was not found. "}},
      {"LOHI naming a missing INDT", "transient_spring",
       {{"PELMOX.INP", "LOHI", "LOHI    1    0    2    1    1    1    7"}},
       {"      INDT record with reference no. =   7 was not found. "}},
      {"LOHI naming a missing SONO", "transient_spring",
       {{"PELMOX.INP", "LOHI", "LOHI    1    0    2    1    1    1    0    7"}},
       {"      SONO record with reference no. =   7 was not found. "}},
      {"LCOM naming a missing load case", "transient_spring",
       {{"PELMOX.INP", "LCOM", "LCOM    1        0.        1.        9.        9."}},
       {"      Loadcase(s) defined in LCOM command with identification no. =     1",
        "      do not exist on Input Interface or Load Files."}},
      {"FRQL starting at a missing load case", "harmonic_spring",
       {{"PELMOX.INP", "FRQL", "FRQL             0.5       0.5       2.0        9.        0.        1."}},
       {"  *** INPUT ERROR *** in FRQL command.",
        "      The first load case of the series =     9 does not exist on the top level;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lis;
    std::size_t box = 0;
    ASSERT_NO_FATAL_FAILURE(runRefused(c.model, c.edits, lis, box));
    std::size_t at = lis.size();
    for (std::size_t i = 0; i < lis.size() && at == lis.size(); ++i)
      if (lis[i] == c.lines.front()) at = i;
    ASSERT_LT(at, lis.size()) << c.lines.front();
    for (std::size_t k = 1; k < c.lines.size(); ++k) {
      ASSERT_LT(at + k, lis.size());
      EXPECT_EQ(lis[at + k], c.lines[k]);
    }
    EXPECT_LT(at, box) << "the reason stands above the error box";
    for (const std::string& l : lis) EXPECT_EQ(l.find("ERROR RETURN FROM MEIN80"), std::string::npos) << l;
  }
}

// Clean runs of hierarchies write no error line on either file: the retracking's walk through
// the HIERARCH records of the top once failed on every subelement (" *** ERROR RETURN FROM
// HIEX78", flag -3) and passed for a clean run all the same.
TEST(AnalysisCommandRefusals, CleanRunsOfHierarchiesWriteNoErrorLine) {
  for (const char* model : {"split_frame", "split_frame_mass", "multi_level/two_level",
                            "multi_level/three_level"}) {
    SCOPED_TRACE(model);
    RunFolder run;
    run.copyModel(model);
    const RunResult result = runPelmox(run, {}, {}, 60);
    EXPECT_EQ(result.status, 0);
    for (const char* file : {"PELMOX.LIS", "FOR007"})
      for (const std::string& l : run.lines(file)) {
        EXPECT_EQ(l.find("*** ERROR"), std::string::npos) << file << ": " << l;
      }
  }
}

}  // namespace
}  // namespace pelmox::e2e
