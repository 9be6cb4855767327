// Readers of the subelement data that the coupling, path and trans-element steps share.
#include "model/subelement_data.hpp"

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "model/input_groups.hpp"
#include "model/stored_records.hpp"

namespace pelmox::topology {

Int mplcdOf(Int IELT) {
  if (IELT < 1 || safe.IERR() < 0) return 0;
  // Array 11 holds 14 words per element and the pointer is the 13th of them: element 3 has it in
  // word 14 * 2 + 13 = 41.
  const Int v = ICDR00(11, 14 * (IELT - 1) + 13);
  return safe.IERR() < 0 ? 0 : v;
}

Int slotOf(Int IPMPLC, Int K) {
  if (IPMPLC < 1 || safe.IERR() < 0) return 0;
  const Int v = ICDR00(12, IPMPLC + K - 1);
  return safe.IERR() < 0 ? 0 : v;
}

bool iasEntry(Int IELT, Int& SELTYP, Int& LEVEL) {
  const Int p = FIAS00(IELT);
  if (p < 1 || safe.IERR() < 0) return false;
  SELTYP = ICDR00(iselty.IAIAS, p + iasWord::SELTYP - 1);
  LEVEL = ICDR00(iselty.IAIAS, p + iasWord::LEVEL - 1);
  return safe.IERR() >= 0;
}

bool readWords(Int IA, Int IP, Int N, std::vector<Int>& OUT) {
  OUT.assign(static_cast<std::size_t>(N > 0 ? N : 0), 0);
  // An empty list is settled before the address is tested, so a zero pointer is accepted when no
  // words are wanted.
  if (N <= 0) return safe.IERR() >= 0;
  if (IP < 1 || safe.IERR() < 0) return false;
  Int ip = IP;
  NCDR01(IA, ip, N, OUT.data());
  return safe.IERR() >= 0;
}

bool groupOf(Int IELT, Int G, std::array<Int, 3>& OUT) {
  OUT = {0, 0, 0};
  const Int ip57 = slotOf(mplcdOf(IELT), 57);
  if (ip57 < 1) return false;
  std::vector<Int> w;
  if (!readWords(kMladiArray, ip57 + 3 * (G - 1), 3, w)) return false;
  OUT = {w[0], w[1], w[2]};
  return true;
}

bool supernodesOf(Int IELT, std::vector<Supernode>& OUT) {
  OUT.clear();
  std::array<Int, 3> g{};
  if (!groupOf(IELT, grp::BNBCD, g)) return false;
  RecordWalker walk(GroupEntry{g[0], g[1], g[2]});
  Int count = 0;
  std::vector<Real> data;
  while (walk.next(count, data, 8)) {
    Supernode s;
    s.node = nearestInt(data[0]);
    const Int ndof = nearestInt(data[1]);
    // At most 6 codes after the two head words fit the 8 words asked for, and the count must cover
    // them; otherwise zeros filled in by the walker would pass as codes.
    if (ndof < 0 || ndof > 6 || count < 2 + ndof) return false;
    for (Int k = 0; k < ndof; ++k) {
      s.codes.push_back(nearestInt(data[static_cast<std::size_t>(2 + k)]));
      if (s.codes.back() == 4) ++s.retained;
    }
    // Records without a code 4 are dropped, so a position in OUT counts supernodes and not
    // records; COCH80 and PATH80 match that position to the node list of the level above. Codes 4
    // 4 4 0 0 0 give one supernode with retained 3.
    if (s.retained > 0) OUT.push_back(std::move(s));
  }
  return !walk.failed();
}

Int externalNode(Int IELT, Int NODE) {
  const Int ipmplc = mplcdOf(IELT);
  const Int p77 = slotOf(ipmplc, kExternalNodeArray);
  const Int ip13 = slotOf(ipmplc, 13);
  if (p77 < 1 || ip13 < 1 || NODE < 1) return NODE;
  const Int nnod = ICDR00(13, ip13);
  // Each fallback returns NODE itself, so the caller cannot tell from the value that a lookup
  // failed and has to look at safe.IERR().
  if (safe.IERR() < 0 || NODE > nnod) return NODE;
  const Int v = ICDR00(kExternalNodeArray, p77 + NODE - 1);
  return safe.IERR() < 0 ? NODE : v;
}

AttachedSubelement::AttachedSubelement(Int IELT) : file_(IELT) {
  // The order matters: the IAS entry is looked up only once the attach has given a non-negative
  // flag.
  ok_ = file_.flag() >= 0 && iasEntry(IELT, SELTYP, LEVEL);
}

}  // namespace pelmox::topology
