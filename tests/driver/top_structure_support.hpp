// Support of the tests of the load-history builders: the commands of a deck read after ITOP
// and RETR, a top-level structure (superelement 1) with its load-case table in array 61, and
// the RESF records read back from a table that ALRF80 registered in the MPLCD.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "control/command_tables.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "driver/analysis_control_support.hpp"
#include "driver/driver_test_support.hpp"

namespace pelmox::testing {

class TopStructureTest : public DriverTest {
 protected:
  // Reads DECK, builds the structure with MAXLC load cases (those of COMPLEX complex) and
  // returns the first word of its MPLCD block (also kept in e).
  Int prepare(const std::string& deck, Int MAXLC, const std::vector<Int>& complex = {}) {
    resetDataHandling();
    openDataHandling();
    resetIselty();
    EXPECT_EQ(readCommands(card12("ITOP", {1}) + card12("RETR", {3}) + deck + "Z\n"), 0);
    SuperelementSpec s;
    s.mpcd3 = 0;
    s.loadCases = MAXLC;
    e = makeSuperelement(s);
    std::vector<Int> table(std::size_t(MAXLC) + 1, 0);
    table[0] = MAXLC;
    for (Int lc : complex) table[std::size_t(lc)] = 1;
    const Int B = IACD03(61, MAXLC + 1);
    Int ip = B;
    NCDW01(61, ip, MAXLC + 1, table.data());
    ip = e + 60;
    SCDW00(12, ip, B);
    return e;
  }
  // The records of the RESF table registered at MPLCD slot SLOT, 49 words each.
  std::vector<std::vector<Real>> records(Int slot = 162) {
    const Int d = slotOf(e, slot);
    if (d <= 0) return {};
    const Int file = ICDR00(41, d + 3), n = ICDR00(41, d + 6);
    Int ip = ICDR00(41, d + 4);
    std::vector<Real> all(std::size_t(49 * n));
    MARD02(file, ip, 49 * n, all.data());
    std::vector<std::vector<Real>> r;
    for (Int k = 0; k < n; ++k) r.emplace_back(all.begin() + 49 * k, all.begin() + 49 * (k + 1));
    return r;
  }
  // N reals of matrix-data file FILE from word AT on.
  static std::vector<Real> fileWords(Int file, Int at, Int n) {
    std::vector<Real> v(std::size_t(std::max<Int>(n, 0)));
    if (n > 0) MARD02(file, at, n, v.data());
    return v;
  }
  // N control words of array IA from word AT on.
  static std::vector<Int> controlWords(Int ia, Int at, Int n) {
    std::vector<Int> v;
    for (Int k = 0; k < n; ++k) v.push_back(ICDR00(ia, at + k));
    return v;
  }
  // Overwrites value K of the first instance of global command NAME with V (values the card
  // fields cannot hold).
  static void setValue(std::string_view name, Int K, Real V) {
    const CommandTriple t = globalCommand(1, globalCommandSlot(name));
    Int at = t.address + K;
    MAWT02(t.file, at, 1, &V);
  }
  Int e = 0;
};

}  // namespace pelmox::testing
