// Fixture of the model-input tests: a fresh temporary folder that is the current folder, the
// print file PELMOX.LIS on unit 6 and the maintenance file FOR007 on unit 7, the data handling
// system opened as a run opens it (working files, MDFI table), the analysis commands read from
// a PELMOX.INP text, and helpers that write T-files and load files (formatted cards, or their
// unformatted twins) into the folder.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/run_records_reset.hpp"
#include "common/temporary_folder.hpp"
#include "control/file_names.hpp"
#include "control/line_helpers.hpp"
#include "control/program_parameters.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/buffer_pool.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "driver/command_reader.hpp"
#include "driver/initialisation_phase.hpp"
#include "driver/input_prescan.hpp"
#include "driver/run_outcome.hpp"
#include "driver/working_files.hpp"
#include "model/interface_file_reading.hpp"
#include "model/interface_files.hpp"
#include "model/stored_records.hpp"
#include "parallel/named_variables.hpp"
#include "platform/units.hpp"
#include "results/unit_slot_table.hpp"
#include "shell/argument_parser.hpp"
#include "shell/file_opening.hpp"
#include "shell/named_values.hpp"
#include "shell/print_module.hpp"

namespace pelmox::testing {

// A formatted card: NAME in columns 1-8 and the values in 16-column fields (E16.8); more than
// four values continue on cards with a blank name.
inline std::string cards(const std::string& name, std::vector<double> values) {
  std::string out;
  if (values.empty()) values.push_back(0.0);
  while (values.size() % 4 != 0) values.push_back(0.0);
  for (std::size_t i = 0; i < values.size(); i += 4) {
    std::string line = i == 0 ? name : "";
    line.resize(8, ' ');
    for (std::size_t k = i; k < i + 4; ++k) {
      char field[32];
      std::snprintf(field, sizeof field, "%16.8E", values[k]);
      line += field;
    }
    out += line + "\n";
  }
  return out;
}

// The unformatted twin of formatted cards TEXT: one record per line of the name and four
// 4-byte reals (the IEND card too).
inline std::string unformattedTwin(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    line.resize(72, ' ');
    char rec[24];
    std::memcpy(rec, line.data(), 8);
    for (int k = 0; k < 4; ++k) {
      std::string field = line.substr(8 + 16 * k, 16);
      float v = field.find_first_not_of(' ') == std::string::npos ? 0.0f : std::stof(field);
      std::memcpy(rec + 8 + 4 * k, &v, 4);
    }
    const std::uint32_t n = 24;
    out.append(reinterpret_cast<const char*>(&n), 4);
    out.append(rec, 24);
    out.append(reinterpret_cast<const char*>(&n), 4);
  }
  return out;
}

// The cantilever T-file of tests/models/cantilever.
inline std::string cantileverText() {
  std::ifstream in(std::string(PELMOX_MODELS_DIR) + "/cantilever/T1.FEM", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ModelInput : public ::testing::Test {
 public:
  void SetUp() override {
    resetAll();
    openRunFiles();
    if (HasFatalFailure()) return;
    DHSETP();
    std::vector<std::string> head = {"DHSP" + std::string(46, ' ') + "         1", "Z"};
    for (auto& c : head) c.resize(80, ' ');
    INIT81(static_cast<Int>(head.size()), head);
    ASSERT_GE(safe.IERR(), 0) << "the data handling system did not open";
    Int flag = 0;
    MDFI80(flag);
    ASSERT_EQ(flag, 0);
  }
  void TearDown() override { resetAll(); }

  static void resetAll() { resetRunRecords(); }

  // Reads the analysis commands of TEXT (cards, "Z" last); the command reader's flag.
  Int readCommands(const std::string& text) {
    write("PELMOX.INP", text);
    Int4 status = 0;
    OPNFIL(5, "", "PELMOX", ".INP", "READ", "FORMATTED", status);
    EXPECT_EQ(status, 0);
    Int ipar = 0;
    PSCN85(cardStore.titles, ipar, kHeldCards, cardStore.cards);
    Int flag = 0;
    std::string prefix(75, ' ');
    MADI81(ipmadi, prefix, kHeldCards, cardStore.cards, 0, flag);
    return flag;
  }

  // Writes the cantilever's T-file, reads the commands "CMAS 0 1" and reads the files (FLES80);
  // the superelement's IELT, 0 when the reading failed.
  Int readCantilever() {
    write("T1.FEM", cantileverText());
    if (readCommands("CMAS    0    1\nZ\n") != 0) return 0;
    Int ierr = 0;
    FLES80(1, std::string(75, ' '), 0, 0, ipmadi, ierr);
    return ierr == 0 ? ICDR00(iselty.IAIAS, 2) : 0;
  }

  // Writes TEXT as file NAME of the folder.
  void write(const std::string& name, const std::string& text) {
    std::ofstream(folder.path() / name, std::ios::binary) << text;
  }

  std::vector<std::string> lines(const std::string& name) {
    flushUnit(6);
    flushUnit(7);
    std::vector<std::string> out;
    std::ifstream in(folder.path() / name, std::ios::binary);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  std::vector<std::string> printLines() { return lines("PELMOX.LIS"); }
  std::vector<std::string> maintenanceLines() { return lines("FOR007"); }
  static bool contains(const std::vector<std::string>& ls, const std::string& needle) {
    for (const auto& l : ls)
      if (l.find(needle) != std::string::npos) return true;
    return false;
  }
  static int count(const std::vector<std::string>& ls, const std::string& needle) {
    int n = 0;
    for (const auto& l : ls)
      if (l.find(needle) != std::string::npos) ++n;
    return n;
  }

  // The 600 MLADI words from IP57.
  static std::vector<Int> mladi(Int ip57) {
    std::vector<Int> w(kMladiWords);
    EXPECT_TRUE(readControlWords(kMladiArray, ip57, kMladiWords, w.data()));
    return w;
  }
  // The records of data group G of the MLADI from IP57, each its data words (8-byte groups).
  static std::vector<std::vector<Real>> records(Int ip57, Int g) {
    std::vector<Int> m = mladi(ip57);
    RecordWalker w(groupEntry(m.data(), g));
    std::vector<std::vector<Real>> out;
    Int n = 0;
    std::vector<Real> d;
    while (w.next(n, d, 64)) {
      d.resize(static_cast<std::size_t>(n));
      out.push_back(d);
    }
    return out;
  }
  static Int word(Int ia, Int ip) { return ICDR00(ia, ip); }

  Int ipmadi = 0;
  TemporaryFolder folder{"pelmox-model-", TemporaryFolder::Enter::Yes};
};

// Reads the T-file TEXT (and load file LOAD when not empty) through ALMD81 directly.
struct Read {
  Int ierr = 0, isetyp = 0, level = 0, ip57 = 0;
};
inline Read readFiles(ModelInput& t, const std::string& text, const std::string& load = "") {
  t.write("T9.FEM", text);
  Int4 st = 0;
  OPNOLD(4, "", "T9", ".FEM", "OLD", "FORMATTED", st);
  EXPECT_EQ(st, 0);
  Int iul = 0;
  if (!load.empty()) {
    t.write("L9.FEM", load);
    OPNOLD(2, "", "L9", ".FEM", "OLD", "FORMATTED", st);
    EXPECT_EQ(st, 0);
    iul = 2;
  }
  Read r;
  Int ifin = 0;
  ALMD81(4, "FORMATTED", iul, "FORMATTED", false, 0, r.isetyp, r.level, r.ip57, ifin, r.ierr);
  closeUnit(4);
  closeUnit(2);
  return r;
}

}  // namespace pelmox::testing
