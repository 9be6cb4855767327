// ForcedResponsePrints and NodalResponsePrint: the prints of a forced response of a two-node
// structure (nodes 10 and 20, freedoms DX, DY, DZ each) whose full vectors a scripted recovery
// writes: vector v of recovery call c holds c + v/100 + x/1000 in freedom x, so every printed
// cell names the call, the vector and the freedom it came from. WFOR80 and WARB80 read their
// response tables (MPLCD words 162, 163); WNOD67 reads the load history's SONO and TOUT lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "control/command_tables.hpp"
#include "retracking/forced_response_prints.hpp"
#include "retracking/nodal_response_print.hpp"
#include "retracking/node_vector_table.hpp"
#include "solution/dynamic_case_fixture.hpp"

namespace pelmox::testing {
namespace {

constexpr double kTwoPi = 2.0 * 3.14159265358979323846;

class ResponsePrintFixture : public DynamicCaseFixture {
 protected:
  void SetUp() override {
    DynamicCaseFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(readCommands("Z\n"), 0);
    clearRetrackingTypes();
    makeSuperelement({3, 3}, 1);
    set(13, IPMPAR + 13, 6);  // six internal freedoms
    const Int p55 = IACD03(55, 6);
    put(55, p55, {1, 2, 3, 1, 2, 3});
    setSlot(55, p55);
    const Int p77 = IACD03(77, 2);
    put(77, p77, {10, 20});
    setSlot(77, p77);
    const Int used = IACD03(58, 0) - 1;
    if (used < 36) IACD03(58, 36 - used);
    const Int file = ICDR00(58, 4);
    set(58, 16, file);
    set(58, 36, file);
    // The node table: a word before five reals per node, the node number first.
    const auto nodes = fileList({0, 10, 0, 0, 0, 0, 20, 0, 0, 0, 0});
    set(57, IP57 + 12, nodes[0]);
    set(57, IP57 + 13, nodes[1]);
    responseVectorRecovery = [this](Int* MACD, Int IFILE, Int& IPROUT, Int& NRH, Int& IERR) {
      calls.push_back({MACD[2], MACD[3]});
      const Int c = static_cast<Int>(calls.size());
      NRH = vectorsPerCall;
      std::vector<Real> v(static_cast<std::size_t>(6 * NRH));
      for (Int j = 0; j < NRH; ++j)
        for (Int x = 1; x <= 6; ++x) v[static_cast<std::size_t>(6 * j + x - 1)] = cellValue(c, j + 1, x);
      IPROUT = IAMD03(IFILE, static_cast<Int>(v.size()));
      Int at = IPROUT;
      MAWT02(IFILE, at, static_cast<Int>(v.size()), v.data());
      IERR = 0;
    };
  }
  void TearDown() override {
    responseVectorRecovery = nullptr;
    DynamicCaseFixture::TearDown();
  }
  static Real cellValue(Int call, Int vector, Int freedom) {
    return static_cast<Real>(call) + 0.01 * static_cast<Real>(vector) + 0.001 * static_cast<Real>(freedom);
  }
  // Stores VALUES as the global command NAME.
  static void command(const char* name, std::vector<Real> values) {
    values.insert(values.begin(), static_cast<Real>(values.size()));
    const auto at = fileList(values);
    put(56, 1 + 3 * (globalCommandSlot(name) - 1), {at[0], at[1], at[2]});
  }
  // A response table of TYPE in MPLCD word SLOT: one record of 12 values per entry of RECORDS
  // (value 4, value 8, value 10, value 11).
  void responseTable(Int slot, Int type, const std::vector<std::array<Real, 4>>& records) {
    std::vector<Real> words;
    for (const auto& r : records) {
      std::vector<Real> w(12, 0.0);
      w[3] = r[0];
      w[7] = r[1];
      w[9] = r[2];
      w[10] = r[3];
      words.insert(words.end(), w.begin(), w.end());
    }
    const auto at = fileList(words);
    const Int ip = IACD03(41, 7);
    put(41, ip, {0, 0, type, at[0], at[1], 12, static_cast<Int>(records.size())});
    setSlot(slot, ip);
  }
  // Indices of the print lines that hold TEXT.
  std::vector<std::size_t> linesWith(const std::string& text) {
    std::vector<std::size_t> at;
    const auto lis = printLines();
    for (std::size_t k = 0; k < lis.size(); ++k)
      if (lis[k].find(text) != std::string::npos) at.push_back(k);
    return at;
  }
  // Load history 1 (IDNR 1, PDVA) at the output times 0.25 and 0.5 with the SONO list NODES:
  // a solution of displacement, velocity and acceleration columns of both times and the three
  // selections of their columns. Returns the case data's KEY.
  Int history(Int PDVA, const std::vector<Int>& nodes) {
    std::array<Int, 3> sono{78, 0, static_cast<Int>(nodes.size())};
    if (!nodes.empty()) {
      sono[1] = IACD03(78, sono[2]);
      put(78, sono[1], nodes);
    }
    History h;
    h.IDNR = 1;
    h.PDVA = PDVA;
    h.tout = fileList({0.25, 0.5});
    h.sono = sono;
    const Int key = timeCase({h});
    solution = matrix(6, 6, std::vector<Real>(36, 1.0));
    for (Int q = 0; q < 3; ++q) {
      std::vector<Real> s(12, 0.0);
      s[static_cast<std::size_t>(q)] = 1.0;
      s[static_cast<std::size_t>(6 + 3 + q)] = 1.0;
      selections[q] = matrix(6, 2, s);
    }
    return key;
  }
  Int solution = 0;
  Int selections[3] = {0, 0, 0};
  std::vector<std::array<Int, 2>> calls;  // (MACD word 3, MACD word 4) of each recovery
  Int vectorsPerCall = 0;
};

using ForcedResponsePrints = ResponsePrintFixture;
using NodalResponsePrint = ResponsePrintFixture;

TEST_F(ForcedResponsePrints, HarmonicResponseOfThreeFrequenciesAndTwoLoadCases) {
  command("FRSP", {2, 0, 0, 0, 0, 0, 1});
  std::vector<std::array<Real, 4>> records;
  for (const Real f : {0.5, 1.0, 1.5})
    for (const Real lc : {1.0, 2.0}) records.push_back({lc, 7, kTwoPi * f, 0});
  responseTable(162, 105, records);
  vectorsPerCall = 12;
  Int ierr = 9;
  WFOR80(IELT, 77, 55, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0][0], 55) << "the prescribed part in MACD word 3";
  EXPECT_EQ(calls[0][1], 77) << "the response in MACD word 4";
  EXPECT_EQ(linesWith("*  F O R C E D   R E S P O N S E  *").size(), 1u);
  const auto heads = linesWith(" DDVECTOR  NO. =");
  ASSERT_EQ(heads.size(), 12u);
  const auto lis = printLines();
  const char* frequencies[3] = {"      0.500", "      1.000", "      1.500"};
  for (std::size_t d = 1; d <= 12; ++d) {
    SCOPED_TRACE("DDVECTOR " + std::to_string(d));
    const std::size_t at = heads[d - 1];
    char number[16];
    std::snprintf(number, sizeof number, "%7zu", d);
    EXPECT_NE(lis[at].find(std::string(" DDVECTOR  NO. = ") + number), std::string::npos);
    EXPECT_NE(lis[at + 1].find(std::string(" LOADCASE  NO. =       ") + ((d - 1) / 2 % 2 == 0 ? "1" : "2")),
              std::string::npos);
    EXPECT_NE(lis[at + 2].find(std::string(" FREQUENCY     =") + frequencies[(d - 1) / 4]), std::string::npos);
    EXPECT_NE(lis[at + 4].find(d % 2 == 1 ? " R E A L  PART" : " I M A G I N A R Y  PART"), std::string::npos);
    // Each vector on a new page: the page's sub heading stands right above its headings.
    EXPECT_NE(lis[at - 2].find("* F O R C E D   R E S P O N S E *"), std::string::npos)
        << lis[at - 3] << "\n" << lis[at - 2] << "\n" << lis[at - 1];
    // Node 20's DX is freedom 4 of vector d.
    char dx[32];
    std::snprintf(dx, sizeof dx, "%.5E", cellValue(1, static_cast<Int>(d), 4));
    std::string want = dx;
    want.replace(want.find('E'), 1, "D");
    const std::size_t node20 = d == 12 ? lis.size() : heads[d];
    bool found = false;
    for (std::size_t k = at; k < node20; ++k)
      if (lis[k].find("                20  I  " + want) != std::string::npos) found = true;
    std::string table;
    for (std::size_t k = at; k < node20 && k < at + 20; ++k) table += "\n|" + lis[k];
    EXPECT_TRUE(found) << want << table;
  }
}

TEST_F(ForcedResponsePrints, NothingIsPrintedWithoutPrisolOrAResponseTable) {
  struct Case {
    const char* name;
    Real prisol;
    Int type, value8;
    Int ierr;
  };
  const Case cases[] = {
      {"PRISOL 0", 0, 105, 7, 0},
      {"a table of another type", 1, 104, 7, -4},
      {"a record not of a harmonic response", 1, 105, 2, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    calls.clear();
    command("FRSP", {2, 0, 0, 0, 0, 0, c.prisol});
    responseTable(162, c.type, {{1, static_cast<Real>(c.value8), kTwoPi, 0}});
    vectorsPerCall = 2;
    const std::size_t before = printLines().size();
    Int ierr = 9;
    WFOR80(IELT, 77, 0, ierr);
    EXPECT_EQ(ierr, c.ierr);
    if (c.ierr != -5) {
      EXPECT_EQ(printLines().size(), before) << "no line printed";
      EXPECT_TRUE(calls.empty()) << "no vectors computed";
    }
    if (c.ierr < 0) {
      EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM WFOR80"));
      EXPECT_TRUE(contains(maintenanceLines(), "     ERROR FLAG =" + std::string(c.ierr == -4 ? "  -4" : "  -5")));
    }
  }
}

TEST_F(ForcedResponsePrints, TimeDomainResponseByOutputTimeAndColumnSet) {
  command("FRSP", {4, 0, 0, 0, 0, 0, 1, 1});
  responseTable(163, 105, {{3, 2, 0.25, 5}, {3, 2, 0.5, 5}});
  vectorsPerCall = 2;
  const Int IPMD[3] = {71, 72, 73}, IPRS[3] = {81, 0, 83};
  Int ierr = 9;
  WARB80(IELT, IPMD, IPRS, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(calls.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(calls[k][0], IPRS[k]);
    EXPECT_EQ(calls[k][1], IPMD[k]);
  }
  EXPECT_EQ(linesWith("*        A R B I T R A R Y        *").size(), 1u);
  EXPECT_EQ(linesWith("DISPLACEMENTS, VELOCITIES AND      ").size(), 1u);
  const auto heads = linesWith(" DDVECTOR NO.");
  ASSERT_EQ(heads.size(), 6u);
  const auto lis = printLines();
  // Time 1: displacements, velocities, accelerations (vectors 1, 3, 5), then time 2.
  const int order[6] = {1, 3, 5, 2, 4, 6};
  const char* titles[3] = {"D I S P L A C E M E N T S", "   V E L O C I T I E S   ", "A C C E L E R A T I O N S"};
  for (std::size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE("table " + std::to_string(k + 1));
    char number[16];
    std::snprintf(number, sizeof number, "%7d", order[k]);
    EXPECT_NE(lis[heads[k]].find(std::string(" DDVECTOR NO.") + number), std::string::npos);
    EXPECT_NE(lis[heads[k] + 1].find(" SEASTATE NO.      3"), std::string::npos);
    EXPECT_NE(lis[heads[k] + 2].find(k < 3 ? " TIME      =      0.250" : " TIME      =      0.500"),
              std::string::npos);
    EXPECT_NE(lis[heads[k] + 7].find(titles[k % 3]), std::string::npos);
    // Node 10's DX: freedom 1 of vector (time) of the column set's own recovery call.
    char dx[32];
    std::snprintf(dx, sizeof dx, "%.5E", cellValue(static_cast<Int>(k % 3 + 1), static_cast<Int>(k / 3 + 1), 1));
    std::string want = dx;
    want.replace(want.find('E'), 1, "D");
    EXPECT_NE(lis[heads[k] + 12].find("                10  I  " + want), std::string::npos) << lis[heads[k] + 12];
  }
}

TEST_F(ForcedResponsePrints, TimeDomainFailures) {
  struct Case {
    const char* name;
    Real value8, value11;
    Int vectors, ierr;
    const char* second;  // the second heading line, when printed
  };
  const Case cases[] = {
      {"load history", 2, 0, 1, 0, " LOHI     ID       3"},
      {"vectors other than output times", 2, 0, 2, -6, nullptr},
      {"a record not of a time-domain response", 7, 0, 1, -5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    calls.clear();
    command("FRSP", {4, 0, 0, 0, 0, 0, 1, 0});
    responseTable(163, 105, {{3, c.value8, 0.25, c.value11}});
    vectorsPerCall = c.vectors;
    const std::size_t before = printLines().size();
    const Int IPMD[3] = {71, 0, 0}, IPRS[3] = {0, 0, 0};
    Int ierr = 9;
    WARB80(IELT, IPMD, IPRS, ierr);
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_EQ(calls.size(), 1u) << "displacements only without RESVA";
    if (c.second != nullptr) {
      EXPECT_EQ(linesWith(c.second).size(), 1u);
    }
    if (c.ierr == -6) {
      EXPECT_EQ(printLines().size(), before) << "refused before any line";
    }
    if (c.ierr < 0) {
      EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM WARB80"));
    }
  }
}

// Node 10, then 99999 numbers the structure lacks, then node 20 as the 100001st.
std::vector<Int> longList() {
  std::vector<Int> nodes(100001, 99);
  nodes.front() = 10;
  nodes.back() = 20;
  return nodes;
}

TEST_F(NodalResponsePrint, TablesOfTheListedNodes) {
  struct Case {
    const char* name;
    Int PDVA;
    std::vector<Int> nodes;
    Int niwork;                  // 0: as the system has it (16 words are the routine's own)
    std::vector<int> quantities;  // the recovery call of each printed table, 1-based
    std::vector<Int> printed;     // nodes with tables
    Int ierr;
  };
  const Case cases[] = {
      {"all quantities", 0, {20}, 0, {1, 2, 3}, {20}, 0},
      {"velocities only", 2, {20}, 0, {1}, {20}, 0},
      {"a node twice and one the structure lacks", 1, {20, 99, 20}, 0, {1}, {20}, 0},
      {"no nodes", 0, {}, 0, {}, {}, 0},
      {"more nodes than the work area holds", 1, longList(), 100016, {1}, {10}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    ASSERT_EQ(readCommands("Z\n"), 0);
    clearRetrackingTypes();
    calls.clear();
    vectorsPerCall = 2;
    const Int key = history(c.PDVA, c.nodes);
    const Int load = matrix(2, 1, {1, 2});
    setSlot(104, load);
    const std::size_t before = printLines().size();
    const Int niwork = safe.NIWORK();
    if (c.niwork > 0) safe.NIWORK() = c.niwork;
    Int ierr = 9;
    WNOD67(IELT, key, 1, solution, selections, 0, ierr);
    safe.NIWORK() = niwork;
    EXPECT_EQ(ierr, c.ierr);
    ASSERT_EQ(calls.size(), c.quantities.size());
    if (c.nodes.empty()) {
      EXPECT_EQ(printLines().size(), before) << "not even the introduction page";
      continue;
    }
    EXPECT_EQ(linesWith("DISPLACEMENT, VELOCITY AND ACCELE -").size(), 1u);
    // The load side only for displacements: slot 104, no product without load amplitudes.
    if (c.PDVA == 2) {
      EXPECT_EQ(calls[0][0], 0);
    }
    if (c.PDVA != 2) {
      EXPECT_EQ(calls[0][0], load);
    }
    const auto tables = linesWith("  LOHI  ID     1");
    ASSERT_EQ(tables.size(), c.quantities.size() * c.printed.size());
    const auto lis = printLines();
    const char* titles[3] = {"D I S P L A C E M E N T S", "   V E L O C I T I E S   ", "A C C E L E R A T I O N S"};
    for (std::size_t k = 0; k < tables.size(); ++k) {
      const std::size_t at = tables[k];
      const Int node = c.printed[k / c.quantities.size()];
      const int q = c.PDVA == 0 ? static_cast<int>(k % 3) : static_cast<int>(c.PDVA - 1);
      EXPECT_NE(lis[at + 1].find("  NODE  NO." + std::string(node == 10 ? "   10" : "   20")), std::string::npos);
      EXPECT_NE(lis[at + 6].find(std::string(" I     TIME    I") + std::string(38, ' ') + titles[q]),
                std::string::npos);
      // The row of time 0.250: the node's three freedoms, RX to RZ blank.
      const int call = c.quantities[k % c.quantities.size()];
      const Int first = node == 10 ? 1 : 4;
      std::string row = " I      0.250  I";
      for (Int x = first; x < first + 3; ++x) {
        char v[32];
        std::snprintf(v, sizeof v, "  %12.5E  I", cellValue(call, 1, x));
        row += v;
      }
      for (int b = 0; b < 3; ++b) row += std::string(16, ' ') + "I";
      EXPECT_NE(lis[at + 11].find(row), std::string::npos) << lis[at + 11];
    }
    if (c.ierr == 1) {
      EXPECT_EQ(linesWith(" *** WARNING FROM WNOD67").size(), 1u);
      EXPECT_EQ(linesWith("     MAXIMUM   100000 NODES CAN BE PRINTED.").size(), 1u);
    }
  }
}

// A superelement with two generalised freedoms: its solution rows hold those first (one row
// block, the columns of its generalised matrix in slot 155) and the six nodal freedoms after
// them (three row blocks, the columns of its nodal matrix in slot 107). The responses that the
// recovery gets are the nodal rows alone times the selections (a dense product of the same
// rows), and the node's table is printed.
TEST_F(NodalResponsePrint, GeneralisedFreedomsArePrintedFromTheNodalRows) {
  calls.clear();
  vectorsPerCall = 2;
  const Int key = history(0, {20});
  std::vector<Real> a(8 * 6);
  for (Int j = 0; j < 6; ++j)
    for (Int i = 0; i < 8; ++i) a[static_cast<std::size_t>(i + 8 * j)] = static_cast<Real>(i + 1) + 10.0 * static_cast<Real>(j + 1);
  solution = matrix(8, 6, a);
  set(13, IPMPAR + 20, 2);  // MPCD word 21: two generalised freedoms
  setSlot(155, matrix(2, 2, {1, 0, 0, 1}));
  setSlot(107, matrix(6, 6, std::vector<Real>(36, 1.0)));
  // The responses as the recovery gets them (WNOD67 releases them before it returns).
  struct Response {
    Int rows = 0, cols = 0;
    std::vector<Real> values;
  };
  std::vector<Response> responses;
  const auto recovery = responseVectorRecovery;
  responseVectorRecovery = [&](Int* MACD, Int IFILE, Int& IPROUT, Int& NRH, Int& IERR) {
    Response r;
    r.values = dense(MACD[3], r.rows, r.cols);
    responses.push_back(r);
    recovery(MACD, IFILE, IPROUT, NRH, IERR);
  };
  Int ierr = 9;
  WNOD67(IELT, key, 1, solution, selections, 0, ierr);
  EXPECT_EQ(ierr, 0);
  responseVectorRecovery = recovery;
  ASSERT_EQ(responses.size(), 3u);
  EXPECT_TRUE(linesWith(" *** WARNING FROM WNOD67").empty());
  EXPECT_EQ(linesWith("  LOHI  ID     1").size(), 3u) << "node 20's three tables";
  for (std::size_t q = 0; q < 3; ++q) {
    Int srows = 0, scols = 0;
    const auto& y = responses[q].values;
    const auto sel = dense(selections[q], srows, scols);
    ASSERT_EQ(responses[q].rows, 6) << "the nodal rows";
    ASSERT_EQ(responses[q].cols, 2);
    for (Int t = 0; t < 2; ++t)
      for (Int i = 0; i < 6; ++i) {
        Real want = 0.0;
        for (Int c = 0; c < 6; ++c) want += a[static_cast<std::size_t>(2 + i + 8 * c)] * sel[static_cast<std::size_t>(c + 6 * t)];
        EXPECT_EQ(y[static_cast<std::size_t>(i + 6 * t)], want) << "quantity " << q + 1 << " row " << i + 1 << " time " << t + 1;
      }
  }
}

}  // namespace
}  // namespace pelmox::testing
