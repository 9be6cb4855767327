// RMIG80. The per-node marks (0 not seen, -1 all freedoms, else a block of six freedom marks)
// are kept in the routine's own storage for the time of the call.
#include "retracking/specified_freedom_lists.hpp"

#include <array>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "model/datagen_prints.hpp"

namespace pelmox {

// Rewrites groups of per-freedom codes as the signed list RMIG80 reads: a positive node number
// followed by -j for each specified freedom j. A group of length 8 with node 12, count 6 and codes
// 1 0 2 0 0 0 becomes 12 -1 -3. IERR 1 marks skipped groups while the rest are still listed;
// negative values end the call.
void MIGS80(Int IELT, Int IA, Int& IPMIG, Int& NIGD, Int& IERR) {
  IERR = 0;
  NIGD = 0;
  const bool trace = safe.IPSW07() > 2;
  if (trace) writeMessage(" ENTERING MIGR80" + intField(IELT, 8) + intField(IA, 4));
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM MIGR80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  };
  const Int slot57 = ICDR00(12, mplcdStart(IELT) + 56);
  Int bc[3] = {};
  Int ip = slot57 + 105;
  // Without a slot 57 pointer bc stays zero, so the total is 0 and the call ends with NIGD 0 and
  // IPMIG unchanged.
  if (slot57 > 0) NCDR01(57, ip, 3, bc);
  if (safe.IERR() < 0) return fail(-1);
  const Int total = bc[2];
  if (total < 1) return;
  // The list's length is not known yet, so a count of 0 is passed just to get the start; the real
  // count follows after the loop.
  IPMIG = IACD03(IA, 0);
  Int address = bc[1], consumed = 0, out = IPMIG;
  std::vector<Real> group;
  std::vector<Int> list;
  while (consumed < total) {
    // Nothing in this loop changes address itself: it relies on MARD02 to move it past the words
    // read, first the length word, then the group.
    Real lengthWord = 0.0;
    MARD02(bc[0], address, 1, &lengthWord);
    const Int L = nearestInt(lengthWord);
    // A group must hold its node, its count and that many codes, and stay inside the run.
    if (L < 2 || consumed + 1 + L > total) return fail(-2);
    group.assign(static_cast<std::size_t>(L), 0.0);
    MARD02(bc[0], address, L, group.data());
    if (safe.IERR() < 0) return fail(-1);
    // The length word does not count itself, so a group of length 8 uses up 9 words of the run.
    consumed += L + 1;
    const Int node = nearestInt(group[0]), n = nearestInt(group[1]);
    // Keeps the code index 1 + j below inside the group, whose last index is L - 1.
    if (n < 0 || L < n + 2) return fail(-2);
    list.assign(1, node);
    Int unknown = 0;
    for (Int j = 1; j <= n; ++j) {
      const Int code = nearestInt(group[static_cast<std::size_t>(1 + j)]);
      if (code == 1 || code == 2)
        list.push_back(-j);
      else if (code != 0 && code != 3 && code != 4)
        unknown = code;
    }
    if (unknown != 0) {
      writeMessage(" *** ERROR *** UNKNOWN BOUNDARY CONDTION TYPE:" + intField(unknown, 7) +
                   " FOR NODE" + intField(node, 6));
      IERR = 1;
      continue;
    }
    // A node with no specified freedom must be left out: written alone, it would mean all six
    // freedoms to RMIG80.
    if (list.size() < 2) continue;
    NCDW01(IA, out, static_cast<Int>(list.size()), list.data());
    NIGD += static_cast<Int>(list.size());
  }
  if (NIGD > 0) IACD03(IA, NIGD);
  if (safe.IERR() < 0) return fail(-1);
  if (safe.IPSW07() >= 1) {
    writeMessage("1");
    writeMessage(" MATRIX OF INPUT GROUPS WITH SPECIFIED FREEDOMS (MIGS):");
    writeMessage(" " + std::string(54, '*'));
    PRII81(IA, IPMIG, NIGD, 10);
  }
  if (trace) writeMessage(" LEAVING MIGR80" + intField(NIGD, 8) + intField(IERR, 4));
}

// Merges repeated nodes and sorts them by number. The list 9 5 -1 -3 5 -2 becomes 5 -1 -2 -3 9,
// where 9, having no freedoms after it, means all six. The list must start with a node in 1..NIG;
// a zero, a node above NIG or a freedom below -6 gives IERR -2.
void RMIG80(Int IAMIG, Int IPMIG, Int NIGD, Int NIG, Int IA, Int& IPRMIG, Int& NIGDI, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW08() > 2;
  if (trace) writeMessage(" ENTERING RMIG80");
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM RMIG80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IAMIG =" + intField(IAMIG, 6) + " IPMIG =" + intField(IPMIG, 8) +
                 " NIGD =" + intField(NIGD, 8) + " NIG =" + intField(NIG, 8) + " IA =" +
                 intField(IA, 6));
    writeMessage("     IPRMIG =" + intField(IPRMIG, 8) + " NIGDI =" + intField(NIGDI, 8));
  };
  NIGDI = 0;
  if (NIG < 1 || NIGD < 1) return fail(-2);
  std::vector<Int> list(static_cast<std::size_t>(NIGD));
  Int ip = IPMIG;
  NCDR01(IAMIG, ip, NIGD, list.data());
  if (safe.IERR() < 0) return fail(-1);
  // Per node: 0 not seen, -1 all freedoms, k > 0 block k of the freedom marks.
  std::vector<Int> mark(static_cast<std::size_t>(NIG) + 1, 0);
  std::vector<std::array<bool, 6>> blocks;
  Int node = list[0];
  if (node < 1 || node > NIG) return fail(-2);
  bool freedomsSeen = false;
  for (Int k = 1; k < NIGD; ++k) {
    const Int w = list[static_cast<std::size_t>(k)];
    if (w < 0) {
      if (w < -6) return fail(-2);
      Int& m = mark[static_cast<std::size_t>(node)];
      freedomsSeen = true;
      // All freedoms outweighs single ones, whichever entry of the node comes first.
      if (m == -1) continue;
      if (m == 0) {
        blocks.push_back({});
        // Block numbers start at 1 because 0 in mark means not seen.
        m = static_cast<Int>(blocks.size());
      }
      blocks[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(-w - 1)] = true;
    } else if (w > 0) {
      if (w > NIG) return fail(-2);
      // Whether a node stood alone is known only when the next one begins; the last node is
      // settled after the loop.
      if (!freedomsSeen) mark[static_cast<std::size_t>(node)] = -1;
      node = w;
      freedomsSeen = false;
    } else {
      return fail(-2);
    }
  }
  if (!freedomsSeen) mark[static_cast<std::size_t>(node)] = -1;
  std::vector<Int> out;
  for (Int f = 1; f <= NIG; ++f) {
    const Int m = mark[static_cast<std::size_t>(f)];
    if (m == 0) continue;
    out.push_back(f);
    if (m < 0) continue;
    const auto& b = blocks[static_cast<std::size_t>(m - 1)];
    Int n = 0;
    for (Int k = 1; k <= 6; ++k)
      if (b[static_cast<std::size_t>(k - 1)]) {
        out.push_back(-k);
        ++n;
      }
    if (n == 6) out.resize(out.size() - 6);  // all six: the node stands alone
  }
  NIGDI = static_cast<Int>(out.size());
  IPRMIG = IACD03(IA, NIGDI);
  ip = IPRMIG;
  if (NIGDI > 0) NCDW01(IA, ip, NIGDI, out.data());
  if (safe.IERR() < 0) return fail(-1);
  if (trace) writeMessage(" LEAVING RMIG80");
}

// Fills nodes in ascending order, with bit k - 1 of mask set for freedom k, so 5 -1 -3 gives node
// 5 mask 5. Returns 0 also when nothing is specified, -1 for a data handling error, -2 when MIGS80
// or RMIG80 fails and -3 for an invalid merged entry; after a failure nodes may be partly filled.
Int specifiedNodes(Int IELT, Int E, std::vector<SpecifiedNode>& nodes) {
  nodes.clear();
  if (E < 1) return -1;
  auto slot = [&](Int s) { return ICDR00(kMplcdArray, E + s - 1); };
  const Int p13 = slot(13), p18 = slot(18), p44 = slot(44);
  const Int NIG = p13 > 0 ? ICDR00(13, p13) : 0;
  Int NIGD = p13 > 0 ? ICDR00(13, p13 + 1) : 0;
  if (safe.IERR() < 0) return -1;
  if (NIGD < 1) return 0;
  Int migsArray = 18, migsAt = p18, flag = 0;
  // With slot 44 set, the list is built anew in array 6 and its length replaces the stored NIGD;
  // otherwise the list in array 18 is used.
  if (p44 > 0) {
    migsArray = 6;
    MIGS80(IELT, 6, migsAt, NIGD, flag);
    if (flag < 0) return -2;
    if (NIGD < 1) return 0;
  }
  Int IPRMIG = 0, NIGDI = 0;
  RMIG80(migsArray, migsAt, NIGD, NIG, 3, IPRMIG, NIGDI, flag);
  if (flag < 0) return -2;
  for (Int k = 0; k < NIGDI; ++k) {
    const Int e = ICDR00(3, IPRMIG + k);
    if (safe.IERR() < 0) return -1;
    // The test for empty nodes guards the back() call below against a freedom that precedes every
    // node.
    if (e == 0 || e < -6 || (e < 0 && nodes.empty()) || e > NIG) return -3;
    if (e > 0) nodes.push_back({e, 0});
    else nodes.back().mask |= 1u << (-e - 1);
  }
  // A mask still 0 belongs to a node that stood alone, so it gets all six bits.
  for (SpecifiedNode& n : nodes)
    if (n.mask == 0) n.mask = 0x3f;
  return 0;
}

}  // namespace pelmox
