// Support of the analysis-driver tests: a fresh temporary folder that is the current folder
// for the test, with the print file on unit 6 and the maintenance file on unit 7, the print
// module set up as the program sets it up, every global record of the driver and of the data
// handling system reset, and a helper that opens the data handling system through the
// working-file set-up (with the extended buffer area switched off, so that a test stays small).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/temporary_folder.hpp"
#include "platform/types.hpp"

namespace pelmox::testing {

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sets the parameters of the data handling system and opens it through INIT81 with the
  // head cards CARDS (a DHSP card without extended buffer area is put first), then writes the
  // MDFI table. Fails the test when the opening fails.
  void openDataHandling(const std::vector<std::string>& cards = {});
  // Closes the data handling system and resets its records (units 6 and 7 stay open), so that
  // a test can open it again.
  void resetDataHandling();
  // Writes TEXT as PELMOX.INP in the folder and opens it on unit 5.
  void openInput(const std::string& text);
  // Reads the held cards of the input on unit 5 into the card store (the pre-scan).
  void prescan();
  // Pre-scans and reads the commands of TEXT with the command reader; returns its flag.
  Int readCommands(const std::string& text);

  // Lines of a file of the folder (print file "PELMOX.LIS", maintenance file "FOR007").
  std::vector<std::string> fileLines(const std::string& name);
  std::vector<std::string> printLines() { return fileLines("PELMOX.LIS"); }
  std::vector<std::string> maintenanceLines() { return fileLines("FOR007"); }
  // Flushes units 6 and 7 so that their files can be read.
  void flush();

  // The test's folder, its current folder.
  TemporaryFolder folder{"pelmox-driver-", TemporaryFolder::Enter::Yes};
};

// A card: NAME in columns 1-4, then TEXT from column 6 (column 5 blank).
std::string card(const std::string& name, const std::string& text = "");
// A card of NAME whose fields are written with decimal points, ending in a newline: the first
// NFIVE fields in 5 columns, the rest in 10 columns (8 values: 1 and 7; 12 values: 9 and 3).
std::string numericCard(const std::string& name, int nfive, const std::vector<double>& values);
// Cards of 8 and of 12 values, fields as numericCard writes them.
std::string card8(const std::string& name, const std::vector<double>& v);
std::string card12(const std::string& name, const std::vector<double>& v);
// Whether any line contains NEEDLE.
bool contains(const std::vector<std::string>& lines, const std::string& needle);
// The line after the first line that contains NEEDLE ("" when none).
std::string lineAfter(const std::vector<std::string>& lines, const std::string& needle);
// The line without trailing blanks.
std::string trimmed(const std::string& line);

}  // namespace pelmox::testing
