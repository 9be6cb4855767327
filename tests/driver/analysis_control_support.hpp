// Support of the tests of the analysis control data and the phases: a superelement built
// directly in the control data (element entry, pointer table MPLCD, MPCD block, record
// directory, IAS entry), and readers of control-data words and flag vectors.
#pragma once
#include <string>
#include <vector>

#include "control/superelement_lookup.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "results/data_group_table.hpp"

namespace pelmox::testing {

struct SuperelementSpec {
  Int IELT = 1, ISELTY = 1, level = 1, nse = 1, loadCases = 0;
  Int mpcd3 = 1;                     // 0 at the top level
  Int mpcd15 = 0;                    // retained freedoms of the supernodes (0: a structure)
  std::vector<std::string> records;  // record types present in the input
};

// Builds the superelement; returns the first word of its MPLCD block.
inline Int makeSuperelement(const SuperelementSpec& s) {
  if (safe.lastElementNumber() < s.IELT) safe.lastElementNumber() = s.IELT;
  const Int e = IACD03(12, 240);
  Int ip = e;
  CDAC01(12, ip, 240, 0);
  const Int m = IACD03(13, 36);
  ip = m;
  CDAC01(13, ip, 36, 0);
  ip = e + 12;
  SCDW00(12, ip, m);
  ip = m + 2;
  SCDW00(13, ip, s.mpcd3);
  ip = m + 14;
  SCDW00(13, ip, s.mpcd15);
  const Int d = IACD03(57, 600);
  ip = d;
  CDAC01(57, ip, 600, 0);
  ip = e + 56;
  SCDW00(12, ip, d);
  for (const std::string& name : s.records) {
    const Int t = dataGroupType(name);
    const Int words[3] = {1, 1, 1};
    ip = d + 3 * t - 3;
    NCDW01(57, ip, 3, words);
  }
  std::vector<Int> entry(14, 0);
  entry[0] = s.nse;
  entry[1] = s.level;
  entry[4] = s.loadCases;
  entry[12] = e;
  entry[13] = 240;
  ip = (s.IELT - 1) * 14 + 1;
  NCDW01(11, ip, 14, entry.data());
  const Int ias[5] = {s.ISELTY, s.IELT, s.level, 0, 0};
  ip = iselty.NIAS * 5 + 1;
  NCDW01(51, ip, 5, ias);
  ++iselty.NIAS;
  return e;
}

// Word K (1-based) of slot SLOT of the MPLCD block E.
inline Int slotOf(Int e, Int slot) { return ICDR00(12, e + slot - 1); }

// The flag vector of entry ENTRY of the 33-word record at word START of array 60 (empty when
// the entry is absent).
inline std::vector<Int> kctrVector(Int start, int entry) {
  const Int a = ICDR00(60, start + 3 * entry - 3), p = ICDR00(60, start + 3 * entry - 2),
            n = ICDR00(60, start + 3 * entry - 1);
  std::vector<Int> v;
  for (Int i = 0; i < n && a > 0; ++i) v.push_back(ICDR00(a, p + i));
  return v;
}

// The flag vector of entry ENTRY of the MCTR block that starts at word START of array 59.
inline std::vector<Int> mctrVector(Int start, int entry) {
  const Int a = ICDR00(59, start + 3 * entry - 3), p = ICDR00(59, start + 3 * entry - 2),
            n = ICDR00(59, start + 3 * entry - 1);
  std::vector<Int> v;
  for (Int i = 0; i < n && a > 0; ++i) v.push_back(ICDR00(a, p + i));
  return v;
}

}  // namespace pelmox::testing
