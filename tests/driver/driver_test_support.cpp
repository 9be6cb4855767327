// Fixture of the analysis-driver tests.
#include "control/program_parameters.hpp"
#include "driver/driver_test_support.hpp"

#include "common/run_records_reset.hpp"

#include <cstdio>
#include <fstream>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/buffer_pool.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "driver/command_reader.hpp"
#include "driver/initialisation_phase.hpp"
#include "driver/input_prescan.hpp"
#include "parallel/reduction_exchange.hpp"
#include "driver/main_driver.hpp"
#include "driver/run_outcome.hpp"
#include "control/superelement_lookup.hpp"
#include "control/interim_registry.hpp"
#include "elements/axisymmetric_control.hpp"
#include "superelement/superelement_save.hpp"
#include "superelement/output_selection.hpp"
#include "driver/working_files.hpp"
#include "parallel/named_variables.hpp"
#include "platform/units.hpp"
#include "shell/argument_parser.hpp"
#include "shell/file_opening.hpp"
#include "shell/named_values.hpp"
#include "shell/print_module.hpp"

namespace pelmox::testing {

namespace {

// Run by both SetUp and TearDown, so a test neither inherits global state from the one before it
// nor leaves its own behind.
void resetAll() {
  resetRunRecords();
  resetReductionExchange();
  resetInitialisationState();
  resetInterimRegistry();
  resetOutputTypeList();
  resetAxma();
}

}  // namespace

void DriverTest::SetUp() {
  resetAll();
  openRunFiles();
}

void DriverTest::TearDown() { resetAll(); }

// In the DHSP card the name fills columns 1-5, 45 blanks reach column 50, and the ten-character
// field puts its 1 in column 60.
void DriverTest::openDataHandling(const std::vector<std::string>& cards) {
  DHSETP();
  // P10 of DHSP (columns 51-60) = 1: no extended buffer area.
  std::vector<std::string> head = {card("DHSP", std::string(45, ' ') + "         1")};
  head.insert(head.end(), cards.begin(), cards.end());
  head.push_back("Z");
  // Pads or cuts every card to exactly 80 columns, so text beyond column 80 is dropped silently.
  for (auto& c : head) c.resize(80, ' ');
  INIT81(static_cast<Int>(head.size()), head);
  // A fatal assertion leaves only this helper: MDFI80 is skipped, but the calling test carries on.
  ASSERT_GE(safe.IERR(), 0) << "the data handling system did not open";
  Int flag = 0;
  MDFI80(flag);
  ASSERT_EQ(flag, 0);
}

void DriverTest::resetDataHandling() {
  resetSafeParameters();
  resetLowLevelFiles();
  resetCDPagePool();
  resetBufferPool();
  resetControlData();
  resetAllocationAccounts();
  // Set after the resets, so that none of them can replace the 7.
  safe.IW() = 7;
}

void DriverTest::openInput(const std::string& text) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before OPNFIL opens it.
  std::ofstream(folder / "PELMOX.INP", std::ios::binary) << text;
  Int4 status = 0;
  OPNFIL(5, "", "PELMOX", ".INP", "READ", "FORMATTED", status);
  ASSERT_EQ(status, 0);
}

void DriverTest::prescan() {
  Int ipar = 0;
  PSCN85(cardStore.titles, ipar, kHeldCards, cardStore.cards);
}

// The order matters: the pre-scan fills the card store from unit 5, and MADI81 then works on those
// held cards.
Int DriverTest::readCommands(const std::string& text) {
  openInput(text);
  prescan();
  Int ipmadi = 0, flag = 0;
  std::string prefix(75, ' ');
  MADI81(ipmadi, prefix, kHeldCards, cardStore.cards, 0, flag);
  return flag;
}

void DriverTest::flush() {
  flushUnit(6);
  flushUnit(7);
}

std::vector<std::string> DriverTest::fileLines(const std::string& name) {
  // Without this flush, output still buffered in units 6 and 7 could be absent from the lines
  // read. A file that cannot be opened gives an empty list.
  flush();
  std::vector<std::string> out;
  std::ifstream in(folder / name, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

std::string card(const std::string& name, const std::string& text) {
  std::string c = name;
  c.resize(5, ' ');
  c += text;
  return c;
}

std::string numericCard(const std::string& name, int nfive, const std::vector<double>& values) {
  std::string c = name;
  c.resize(5, ' ');
  for (std::size_t i = 0; i < values.size(); ++i) {
    char field[32];
    const int width = static_cast<int>(i) < nfive ? 5 : 10;
    // The width is a minimum: 1000 in a 5-column field prints as "1000.0", six characters, and
    // shifts all later fields. Five columns hold up to 999.9, ten up to 999999.999.
    std::snprintf(field, sizeof field, "%*.*f", width, width == 5 ? 1 : 3, values[i]);
    c += field;
  }
  return c + "\n";
}
std::string card8(const std::string& name, const std::vector<double>& v) {
  return numericCard(name, 1, v);
}
// Nine short fields end at column 50, so values 10 to 12 fill columns 51-80.
std::string card12(const std::string& name, const std::vector<double>& v) {
  return numericCard(name, 9, v);
}

bool contains(const std::vector<std::string>& lines, const std::string& needle) {
  for (const auto& l : lines)
    if (l.find(needle) != std::string::npos) return true;
  return false;
}

std::string lineAfter(const std::vector<std::string>& lines, const std::string& needle) {
  // Writing i + 1 < size avoids unsigned wrap-around on an empty list and ignores a match on the
  // last line.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].find(needle) != std::string::npos) return lines[i + 1];
  return "";
}

std::string trimmed(const std::string& line) {
  std::size_t n = line.size();
  while (n > 0 && line[n - 1] == ' ') --n;
  return line.substr(0, n);
}

}  // namespace pelmox::testing
