// Record checks (FECH80 with FNCH80, FCCH80, FBCH80, LDCH80): one table of mutants of the
// cantilever, each with the lines it must give and its flag.
#include <algorithm>
#include <functional>

#include "model/interface_file_reading.hpp"
#include "model/model_input_fixture.hpp"
#include "model/record_checks.hpp"
#include "platform/units.hpp"

namespace pelmox::testing {
namespace {

using Records = std::vector<std::pair<std::string, std::vector<double>>>;

// The cantilever's records (as tests/models/cantilever/T1.FEM holds them).
Records cantileverRecords() {
  Records r = {{"IDENT", {1, 1, 1, 0}}};
  // Word 0 is the external node number and word 1 the internal one; word 2 is NDOF. The cases
  // change these by index, so the order of words matters.
  for (double n : {1, 2, 3}) r.push_back({"GNODE", {n, n, 6, 123456}});
  for (double n : {1, 2, 3}) r.push_back({"GCOORD", {n, n - 1, 0, 0}});
  // Element e joins nodes e and e + 1, which gives 1-2 and 2-3; the node numbers are words 4 and
  // 5, and word 2 is the element type.
  for (double e : {1, 2}) r.push_back({"GELMNT1", {e, e, 15, 0, e, e + 1, 0, 0}});
  for (double e : {1, 2}) r.push_back({"GELREF1", {e, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1}});
  r.push_back({"BNBCD", {1, 6, 1, 1, 1, 1, 1, 1}});
  r.push_back({"MISOSEL", {1, 2.1e11, 0.3, 7850, 0, 0, 0, 0}});
  r.push_back({"GBEAMG", {1, 0, 0.01, 1.406e-5, 8.3333333e-6, 8.3333333e-6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
  r.push_back({"GUNIVEC", {1, 0, 0, 1}});
  r.push_back({"BNLOAD", {1, 0, 0, 0, 3, 6, 0, 0, -1000, 0, 0, 0}});
  return r;
}

// Writes the records in vector order, so a case that appends a record puts it just before the
// closing IEND.
std::string text(const Records& r) {
  std::string t;
  for (const auto& [name, values] : r) t += cards(name, values);
  return t + "IEND\n";
}

// The values of the K-th record named NAME (1-based).
std::vector<double>& rec(Records& r, const std::string& name, int k = 1) {
  // The name is compared first, so k counts down on matching records only: for GELMNT1 with k = 2
  // the first match leaves 1 and the second reaches 0. The reference points into r and must not be
  // kept across a push_back, which may move the records.
  for (auto& [n, v] : r)
    if (n == name && --k == 0) return v;
  // A mistyped name or a k beyond the last match stops the test here instead of leaving a case
  // without its mutation.
  throw std::runtime_error("no record " + name);
}

// Ties the table below to the model file: an edit to either one needs the same edit in the other,
// down to record order and number format.
TEST_F(ModelInput, CantileverModelFileMatchesItsRecords) {
  EXPECT_EQ(cantileverText(), text(cantileverRecords()).substr(0)) << "tests/models/cantilever/T1.FEM";
}

TEST_F(ModelInput, RecordCheckMutantsReportEveryFinding) {
  struct Case {
    const char* what;
    std::function<void(Records&)> mutate;
    // The flag expected from FECH80; -3 also requires its error return line on the maintenance
    // file.
    Int ierr;
    // Each of these must be found, but further lines on the print file do not fail the case.
    std::vector<std::string> lines;  // on the print file
  } cases[] = {
      {"the cantilever", [](Records&) {}, 0, {}},
      {"8-word GELREF1",
       [](Records& r) {
         // Cuts words 8 to 11, which are 1, 0, 0, 1 in the full record.
         rec(r, "GELREF1", 1).resize(8);
         rec(r, "GELREF1", 2).resize(8);
       },
       -3,
       {"   * Geometry data is missing for element      2",
        "   * Local coordinate system is not defined for element      2"}},
      {"NDOF 3", [](Records& r) { rec(r, "GNODE", 2)[2] = 3; }, -3,
       {"   * Wrong number of dofs found for a node connected to element      2 of element type 15",
        "     Allowed number of dofs is  6"}},
      {"node 4", [](Records& r) { rec(r, "GELMNT1", 2)[5] = 4; }, -3,
       {"   * A node specified for element      2 of element type 15 does not exist."}},
      {"repeated node", [](Records& r) { rec(r, "GELMNT1", 1)[5] = 1; }, -3,
       {" *** ERROR *** Element       1 is connected twice to the same node       1",
        "   *      1 elements are connected twice to the same node,"}},
      {"ELTYP 4", [](Records& r) { rec(r, "GELMNT1", 1)[2] = 4; }, -3,
       {"   * Unallowed element type =   4 given for element      1"}},
      {"BNBCD code 5", [](Records& r) { rec(r, "BNBCD")[4] = 5; }, -3,
       {" *** ERROR Code for boundary condition (FIX) =   5 is wrong for BNBCD record",
        "     with internal node number        1"}},
      {"BLDEP NDEP 3 with two triplets",
       [](Records& r) { r.push_back({"BLDEP", {2, 3, 0, 3, 1, 1, 0, 0, 2, 2, 0, 0}}); }, -3,
       {"     NDEP =   3 is larger than the number of triplets defined in the record."}},
      {"two BRIGAC for load case 5",
       [](Records& r) {
         r.push_back({"BRIGAC", {5, 0, 0, 0}});
         r.push_back({"BRIGAC", {5, 0, 0, 0}});
       },
       -3,
       {" *** ERROR *** Rigid body acceleration is given twice for loadcase number        5",
        " *** ERROR in input on T- or L-file *** "}},
      {"BRIGAC load case 0", [](Records& r) { r.push_back({"BRIGAC", {0, 0, 0, 0}}); }, -3,
       {"     A BRIGAC record has the loadcase number        0, which is less than 1."}},
      {"external node 16777218", [](Records& r) { rec(r, "GNODE", 3)[0] = 16777218; }, -3,
       {"   *  External node number   16777218 outside reliable range 16777216"}},
      {"external node 16777216", [](Records& r) { rec(r, "GNODE", 3)[0] = 16777216; }, 0, {}},
      {"a 16-node element of type 67 and a MATR with a node 0",
       [](Records& r) {
         Records more;
         // Thirteen new nodes join the cantilever's three to make the sixteen that element 3
         // needs.
         for (double n = 4; n <= 16; ++n) more.push_back({"GNODE", {n, n, 6, 0}});
         for (double n = 4; n <= 16; ++n) more.push_back({"GCOORD", {n, n, 0, 0}});
         std::vector<double> e = {3, 3, 67, 0};
         for (double n = 1; n <= 16; ++n) e.push_back(n);
         more.push_back({"GELMNT1", e});
         // The 0 between nodes 1 and 3 must not be reported as a node that does not exist.
         more.push_back({"GELMNT1", {4, 4, 70, 0, 1, 0, 3, 0}});
         // Words 8 to 11 are zero here, yet no finding is expected, unlike the type 15 elements of
         // the 8-word case.
         more.push_back({"GELREF1", {3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
         more.push_back({"GELREF1", {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
         // Each group's records in order: the new ones behind the cantilever's of their name.
         r.insert(r.end(), more.begin(), more.end());
         // Stability keeps nodes 1 to 3 ahead of 4 to 16, as equal names stay in their order.
         // Sorting by name also moves IDENT from the front to behind GUNIVEC, so this case relies
         // on the reader accepting that order.
         std::stable_sort(r.begin(), r.end(),
                          [](const auto& a, const auto& b) { return a.first < b.first; });
       },
       0,
       {}},
      {"a second BNMASS only warns",
       [](Records& r) {
         r.push_back({"BNMASS", {2, 3, 1, 1, 1, 0, 0, 0}});
         r.push_back({"BNMASS", {2, 3, 1, 1, 1, 0, 0, 0}});
       },
       0,
       {" *** WARNING *** Nodal mass is given twice for node number        2. The masses will be added."}},
  };
  for (const Case& c : cases) {
    // The framework has already called SetUp once and will call TearDown after the last case, so
    // this order keeps the calls paired while each case gets a fresh fixture.
    TearDown();
    SetUp();
    Records r = cantileverRecords();
    c.mutate(r);
    write("T9.FEM", text(r));
    Int4 st = 0;
    OPNOLD(4, "", "T9", ".FEM", "OLD", "FORMATTED", st);
    Int isetyp = 0, level = 0, ip57 = 0, ifin = 0, ierr = 0;
    ALMD81(4, "FORMATTED", 0, "UNFORMATTED", false, 0, isetyp, level, ip57, ifin, ierr);
    closeUnit(4);
    // A mutant has to pass the reading, so that the findings come from FECH80. A failure here
    // leaves the whole test and skips the remaining cases, while the EXPECT checks below let them
    // run on.
    ASSERT_EQ(ierr, 0) << c.what;
    // Takes ip57 as ALMD81 set it, so the reading has to come first.
    FECH80(ip57, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.what;
    const auto print = printLines();
    for (const std::string& l : c.lines) EXPECT_TRUE(contains(print, l)) << c.what << ": " << l;
    if (c.ierr == -3) {
      EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM FECH80")) << c.what;
    }
  }
}

}  // namespace
}  // namespace pelmox::testing
