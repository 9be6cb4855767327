// The retrack store's services as fakes for the tests of the top-level results step: each
// MPMARS entry that the step makes gets a word of array 39 pointing at its stored retracking
// record, and the entries are read back with the MACD each names.
#pragma once
#include <vector>

#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "loads/retrack_store_actions.hpp"

namespace pelmox::testing {

// The retrack store's services as fakes: LOST71 gives the MPMARS entry of (IELTS, IPL) a new
// word of array 39, which RETS71 points at the stored retracking record.
inline void installRetrackStore() {
  RetrackStoreActions store;
  store.INST71 = [](Int, Int& e) { e = 0; };
  store.LOST71 = [](Int ielts, Int ipl, Int, Int, Int& loc, Int& n, Int& e) {
    e = 0, n = 1, loc = 0;
    for (Int k = 1; k <= safe.NMARS(); ++k) {
      const Int p = safe.NMPMAR() * (k - 1) + 1;
      if (ICDR00(38, p) != ielts || ICDR00(38, p + 1) != ipl) continue;
      loc = IACD03(39, 1);
      Int w = p + 2;
      SCDW00(38, w, loc);
    }
  };
  setRetrackStoreActions(store);
}

// One MPMARS entry and the retracking record (MACD) it names.
struct Registered {
  Int IPL, NLR, ID1, ID2;
  std::vector<Int> MACD;
};
inline std::vector<Registered> registered() {
  std::vector<Registered> out;
  for (Int k = 1; k <= safe.NMARS(); ++k) {
    const Int p = safe.NMPMAR() * (k - 1) + 1;
    Registered r{ICDR00(38, p + 1), ICDR00(38, p + 3), ICDR00(38, p + 4), ICDR00(38, p + 5), {}};
    const Int at = ICDR00(39, ICDR00(38, p + 2));
    r.MACD.resize(static_cast<std::size_t>(safe.NMACD()));
    Int ip = at;
    NCDR01(40, ip, safe.NMACD(), r.MACD.data());
    out.push_back(r);
  }
  return out;
}

}  // namespace pelmox::testing
