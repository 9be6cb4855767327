// ResponseInterpretation: the interpretation blocks of the forced-response command (AFRS80),
// the damping commands (ADAM80), the stress axes (ALCS80) and the results file (ARES80) within
// the global print of ITOP 1, RETR 3 and a deck, and the per-superelement wording at LEVEL 2.
#include <array>
#include <string>
#include <vector>

#include "control/command_tables.hpp"
#include "datahandling/control_data.hpp"
#include "driver/interpretation_print_fixture.hpp"
#include "driver/results_selection_print.hpp"
#include "driver/stress_axes_command_print.hpp"

namespace pelmox::testing {
namespace {

// Each test prints a whole deck and then looks only at the lines written since the mark in before;
// a test that calls a block routine directly has to move that mark itself.
class ResponseInterpretation : public InterpretationPrintFixture {
 protected:
  // Whether the section holds the lines WANT one after the other (trailing blanks ignored).
  ::testing::AssertionResult holdsInOrder(const std::vector<std::string>& want) {
    const auto s = section();
    // The comparison is tried from every start that leaves room for the whole run. The bound is
    // written as a sum because the sizes are unsigned, and a subtraction would wrap when the
    // section is shorter than the run.
    for (std::size_t at = 0; at + want.size() <= s.size(); ++at) {
      std::size_t k = 0;
      while (k < want.size() && s[at + k] == trimmed(want[k])) ++k;
      // An empty run succeeds at the first start, so the call of front() below is reached only
      // with at least one wanted line.
      if (k == want.size()) return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure() << "no run of lines starting \"" << want.front()
                                                 << "\" in the section:";
    // The whole section goes into the message with bars around each line, so that a difference in
    // leading blanks can be seen.
    for (const auto& l : s) failure << "\n|" << l << "|";
    return failure;
  }
  // The command directory of a superelement that holds the global instance of NAME.
  std::array<Int, 210> superelementDirectory(const char* name) {
    // Both directories start as zeros, so every slot of the returned one except that of NAME stays
    // empty.
    std::array<Int, 210> global{}, own{};
    Int at = 1;
    NCDR01(56, at, 210, global.data());
    // The same command has different slot numbers in the global and the superelement directory, so
    // each is looked up in its own table.
    const Int g = globalCommandSlot(name), s = superelementCommandSlot(name);
    // A slot is three words and slots count from 1: slot 2 fills elements 3, 4 and 5 of the array.
    // All three words are copied, so the new slot refers to the same command data as the global
    // one.
    for (Int k = 0; k < 3; ++k) own[3 * (s - 1) + k] = global[3 * (g - 1) + k];
    return own;
  }
};

// The runs may stand anywhere in the section and their order among each other is not checked; only
// the lines within one run must follow directly.
struct Case {
  const char* name;
  std::string deck;
  std::vector<std::vector<std::string>> runs;  // each a run of consecutive lines
  std::vector<std::string> absent;             // texts no line of the section holds
};


TEST_F(ResponseInterpretation, ForcedResponseBlockByCalculationTypeAndModeCount) {
  const std::string sel = "        Specification of eigenvectors for modal superposition :";
  // This line is expected both for FNR = -1 and when FNR and FS2 are both zero.
  const std::string all = "           All eigenvectors that are calculated shall be used.";
  // The first FRSP value selects the calculation: 1 modal harmonic, 2 direct harmonic, 3 modal
  // time domain, 4 direct time integration. Values 2, 3, 6, 7, 8 and 9 are FNR, SCORR, RID,
  // PRISOL, RESVA and RESEV. Values 10 and 11 are FS1 and FS2 for a modal calculation, but 10 to
  // 12 are BETA, THETA and H for direct integration. A negative FS2, as in 2 and -4, turns both
  // limits from frequencies into eigenvector numbers.
  const Case cases[] = {
      {"modal harmonic, FNR 3, back substitution",
       card12("EIGC", {0}) + card12("FRSP", {1, 3, 1, 0, 0, 5, 1, 0, 1}),
       {{sel, "           FNR   =     3", "              3   eigenvectors shall be used (if calculated).",
         "           See also print from solution module.", ""},
        {"        SCORR =     1  Static back substitution shall be applied.",
         "        RID   =     5  (Results Identification No.)",
         "        PRISOL=     1  Print of solution on top level.",
         "        RESEV =     1  Mode shapes from free vibration analysis ",
         "                       shall be retracked and stored according to RETR Command."}},
       {"RESVA", "time integration"}},
      {"modal harmonic, FNR -1, mode acceleration",
       card12("EIGC", {0}) + card12("FRSP", {1, -1, 2}),
       {{sel, "           FNR   =    -1", all},
        {"        SCORR =     2  Mode acceleration shall be applied.",
         "        PRISOL=     0  No print of solution on top level."},
        {"                       shall not be retracked and stored on Results File."}},
       {"FS1"}},
      {"modal time domain, FNR 0 with a frequency window",
       card12("EIGC", {0}) + card12("FRSP", {3, 0, 0, 0, 0, 0, 0, 1, 0, 0.5, 2.0}),
       {{sel, "           FNR   =     0", "           FS1   =  5.0000000E-01",
         "           FS2   =  2.0000000E+00",
         "           Lower and higher frequency limit for eigenvectors is specified."},
        {"        RESVA =     1  Velocities and accelerations shall be retracked ",
         "                       and stored according to RETR command."}},
       {"FNR and FS2 are zero"}},
      {"modal time domain, FNR 0 without limits",
       card12("EIGC", {0}) + card12("FRSP", {3}),
       {{"           FS2   =  0.0000000E+00", "           FNR and FS2 are zero.", all},
        {"        RESVA =     0  Velocities and accelerations are not wanted."}},
       {}},
      {"modal, FNR 0 with eigenvector numbers",
       card12("EIGC", {0}) + card12("FRSP", {1, 0, 0, 0, 0, 0, 0, 0, 0, 2, -4}),
       {{"           FS1   =     2", "           FS2   =    -4",
         "           Reference to eigenvector numbers for lower and higher limit."}},
       {}},
      {"direct harmonic",
       card12("FRSP", {2, 0, 0, 0, 0, 0, 1}) + card8("FRQL", {0, 1, 0.5, 1}),
       {{"        PRISOL=     1  Print of solution on top level."}},
       {"Specification of eigenvectors", "RESVA", "RESEV", "direct time integration"}},
      {"direct time integration, constant step",
       card12("FRSP", {4, 0, 0, 0, 0, 0, 1, 1, 0, 0.25, 1.0, 0.01}),
       {{"        RESVA =     1  Velocities and accelerations shall be retracked "},
        {"", "        Parameters for direct time integration :",
         "        (programdefined values if zero or not given)", "           BETA  =  2.5000000E-01",
         "           THETA =  1.0000000E+00", "           H      =  1.0000000E-02",
         "           ICNT  =     0    Constant time step length = H is used."}},
       {"Specification of eigenvectors", "RESEV"}},
      {"direct time integration, variable step",
       card12("FRSP", {4, 0, 0, 0, 1, 0, 0, 0, 0, 0.25, 1.0, 0.01}) +
           "VAST    0       10.    1.0E-5    1.0E-7\n",
       {{"           ICNT  =     1    Variable time step length is used.", "",
         "        Parameters for contol of step length :", "           IDIRIT=    10",
         "           RTOL  =  1.0000000E-05", "           ATOL  =  1.0000000E-07"}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // CMAS 0 2 makes the analysis a dynamic one; with the static type the same commands would be
    // an input error and the result would not be 0.
    EXPECT_EQ(print(card12("CMAS", {0, 2}) + c.deck), 0);
    EXPECT_TRUE(holdsInOrder({"     Input from FRSP Command :"}));
    // Every run is searched from the start of the section again.
    for (const auto& run : c.runs) EXPECT_TRUE(holdsInOrder(run));
    for (const auto& text : c.absent) EXPECT_FALSE(contains(section(), text)) << text;
  }
}

TEST_F(ResponseInterpretation, DampingBlocks) {
  // MDAF and MDAS take pairs of last mode and value, each range starting one above the previous
  // end: 5 and 10 give 1 to 5 and 6 to 10, and -1 stands for all modes. A first value of 0 in MDAP
  // or MDAS switches to proportionality constants; in MDAP a positive one starts two pairs of mode
  // and damping, here modes 1 and 3.
  const Case cases[] = {
      {"MDAF ranges", card8("MDAF", {5, 0.02, 10, 0.05}),
       {{"        Modal damping for use in modal superposition :", "", "        Mode no           CD", "",
         "        1 to    5    2.0000000E-02", "        6 to   10    5.0000000E-02"}},
       {}},
      {"MDAF for all modes", card8("MDAF", {-1, 0.03}),
       {{"        Mode no           CD", "", "          all         3.0000000E-02"}},
       {"1 to"}},
      {"MDAP by mass and stiffness", card8("MDAP", {0, 2, 0, 0.001}),
       {{"        Proportional damping specified by ",
         "        the proportionality constant for the mass matrix",
         "           ALF1  =  2.0000000E+00",
         "        and the proportionality constant for the stiffness matrix",
         "           ALF2  =  1.0000000E-03"}},
       {}},
      {"MDAP by two modes", card8("MDAP", {1, 0.02, 3, 0.05}),
       {{"        critical damping for two normal modes.", "", "        Mode no           CD", "",
         "            1          2.0000000E-02", "            3          5.0000000E-02"}},
       {"ALF1"}},
      {"MDAS by stiffness, then MDAF first", card8("MDAS", {0, 0.04}) + card8("MDAF", {2, 0.01}),
       {{"        Structural damping specified by ",
         "        a proportionality constant for the stiffness matrix",
         "           ETA   =  4.0000000E-02"},
        {"        1 to    2    1.0000000E-02"}},
       {}},
      {"MDAS by modes", card8("MDAS", {4, 0.1}),
       {{"        Structural damping specified by ", "", "        Mode no           ETA", "",
         "        1 to    4    1.0000000E-01"}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The modal time domain calculation in front of each deck gives the damping commands a
    // response calculation to belong to.
    EXPECT_EQ(print(card12("CMAS", {0, 2}) + card12("EIGC", {0}) + card12("FRSP", {3}) + c.deck), 0);
    for (const auto& run : c.runs) EXPECT_TRUE(holdsInOrder(run));
    for (const auto& text : c.absent) EXPECT_FALSE(contains(section(), text)) << text;
  }
  // MDAF is printed before MDAS whatever the order of the cards.
  print(card12("CMAS", {0, 2}) + card8("MDAS", {0, 0.04}) + card8("MDAF", {2, 0.01}));
  const auto s = section();
  // The positions start past the last line, so a missing MDAF heading leaves f at the end and the
  // comparison fails.
  std::size_t f = s.size(), m = s.size();
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (s[k].find("Input from MDAF") != std::string::npos) f = k;
    if (s[k].find("Input from MDAS") != std::string::npos) m = k;
  }
  EXPECT_LT(f, m);
}

TEST_F(ResponseInterpretation, StressAxesForAllOrThisSuperelement) {
  // The three values after the leading 0 are the components of Q, printed below with seven
  // decimals.
  EXPECT_EQ(print(card8("LOCS", {0, 1, 0.5, -2})), 0);
  const std::vector<std::string> q = {"       by the Q vector with components:",
                                      "           Qx  =    1.0000000E+00", "           Qy  =    5.0000000E-01",
                                      "           Qz  =   -2.0000000E+00"};
  // The component lines are the same in both wordings; only the second line tells all
  // superelements from this one.
  std::vector<std::string> global = {"       A local coordinate system for stresses is defined",
                                     "       for all superelements"};
  global.insert(global.end(), q.begin(), q.end());
  EXPECT_TRUE(holdsInOrder(global));
  // The directory has to be built after print(), since it is copied from the global directory that
  // the deck has just filled.
  const auto own = superelementDirectory("LOCS");
  // Moving the mark here limits section() to what the direct call writes, leaving out the global
  // print above.
  before = printLines().size();
  // The start value 9 shows whether the routine sets its flag to 0 itself.
  Int ierr = 9;
  // LEVEL 2 selects the wording for one superelement; 210 is the length of the directory, 70 slots
  // of three words.
  ALCS80(own.data(), 210, 2, ierr);
  EXPECT_EQ(ierr, 0);
  std::vector<std::string> mine = {"       A local coordinate system for stresses is defined",
                                   "       for this superelement"};
  mine.insert(mine.end(), q.begin(), q.end());
  EXPECT_TRUE(holdsInOrder(mine));
}

TEST_F(ResponseInterpretation, ResultsFileBlock) {
  // Without an RSEL the values are sequenced by result case, with all nodes for each; the RSEL
  // case below expects the other sequence.
  const std::string nodes =
      "              all nodes for the first resultcase, all nodes for the second resultcase, etc.";
  const std::string resultsByNode =
      "              all resultcases for the first node, all resultcases for the second node, etc.";
  const std::string forces =
      "         - forces and moments for beam, spring and layered shell elements,  sequence:";
  const std::vector<std::string> heading = {"", "", "     Data types selected for storing on Results File :", "",
                                            "         - Input Interface File Records, "};
  // These closing lines belong to the global print; the block for one superelement type must leave
  // them out.
  const std::vector<std::string> tail = {"", "        (Can be redefined by RSEL for selected superelements, see below.)",
                                         "        Storing is done for superelements specified in RETR command."};
  // The analysis decides the default selection. Static gives displacements and forces, eigenvalues
  // alone give only mode shapes, and MOLO 1, the fourth CMAS value, adds the element forces of the
  // modes. With FRSP, mode shapes appear only for RESEV 1. Velocities and accelerations need RESVA
  // 1 and a time domain calculation: the RESEV 1 case also has RESVA 1, but is harmonic and so
  // prints none.
  const Case cases[] = {
      {"static, no RSEL", card12("CMAS", {0, 0}),
       {heading, {"         - displacements,  sequence:", nodes, forces}, tail},
       {"mode shapes", "velocities"}},
      {"eigenvalues alone", card12("CMAS", {0, 2}) + card12("EIGC", {0}),
       {heading, {"         - mode shapes,  sequence:", nodes, "", tail[1]}},
       {"displacements,", "forces and moments"}},
      {"eigenvalues, element results of modes (MOLO 1)", card12("CMAS", {0, 2, 0, 1}) + card12("EIGC", {0}),
       {{"         - mode shapes,  sequence:", nodes, forces}},
       {"displacements,"}},
      {"FRSP RESEV 0", card12("CMAS", {0, 2}) + card12("EIGC", {0}) + card12("FRSP", {3, 0, 0, 0, 0, 0, 0, 1}),
       {{"         - displacements,  sequence:", nodes, forces},
        {"         - velocities,  sequence:", nodes, "         - accelerations,  sequence:", nodes}},
       {"mode shapes"}},
      {"FRSP RESEV 1", card12("CMAS", {0, 2}) + card12("EIGC", {0}) + card12("FRSP", {1, 0, 0, 0, 0, 0, 0, 1, 1}),
       {{"         - mode shapes,  sequence:", nodes, "         - displacements,  sequence:", nodes, forces}},
       {"velocities"}},
      {"RSEL by node", card12("CMAS", {0, 0}) + card12("RSEL", {1, 2, -1, 0, 0, 0, 1, 1}),
       {{"        Data types selected for storing on Results File :", "         - Input Interface File Records, ",
         "         - displacements,  sequence:", resultsByNode,
         "         - stresses (not for beam or spring elements),  sequence:"},
        {"         - element nodal forces (only for solid and membrane elements),  sequence:"}},
       {"forces and moments", "except for input loads"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each deck starts its own print, so neither the wanted runs nor the absent texts can come
    // from the case before.
    EXPECT_EQ(print(c.deck), 0);
    for (const auto& run : c.runs) EXPECT_TRUE(holdsInOrder(run));
    for (const auto& text : c.absent) EXPECT_FALSE(contains(section(), text)) << text;
  }
  // For a superelement type: its own wording and no closing lines.
  EXPECT_EQ(print(card12("CMAS", {0, 0}) + card12("RSEL", {0})), 0);
  const auto own = superelementDirectory("RSEL");
  // Without the new mark the closing lines of the global print would still be in the section, and
  // the check for their absence at the end would fail.
  before = printLines().size();
  Int ierr = 9;
  ARES80(own.data(), 210, 2, ierr);
  EXPECT_EQ(ierr, 0);
  // The wording for the superelement type stands directly between the title and the first data
  // type, so the four lines are checked as one run.
  EXPECT_TRUE(holdsInOrder({"        Data types selected for storing on Results File :",
                            "        for this superelement type.", "        Stored if included in RETR command.",
                            "         - Input Interface File Records, "}));
  EXPECT_FALSE(contains(section(), "Can be redefined"));
}

}  // namespace
}  // namespace pelmox::testing
