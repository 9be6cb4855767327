// Node-by-node lookups of a superelement's reduced matrices: see the header.
#include "matrixfile/matrix_lookup.hpp"

#include <algorithm>
#include <string>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {
namespace {

// Finds where a node's freedoms lie in a superelement's reduced matrices and which matrix holds a
// given block. Lookups go from the element's entry to the start of a control-data block and from
// there to the node's output groups. Node numbers above NNOD are pseudo nodes that carry
// generalized freedoms in groups, with the layout kept in pseudoNodeLayout, so
// setWriterPseudoNodes must run before a writer asks about them. Failures show in safe.IERR(),
// which callers have to test, since a returned 0 can also be a valid answer.
constexpr Int kDescriptorArray = 41;
constexpr Int kDescriptorWords = 7;
constexpr Int kGroupFirstFreedom = 21, kNodeGroupPointers = 22, kNodeGroups = 23;

bool failed() { return safe.IERR() < 0; }

void lookupError(std::string_view routine) {
  writeMessage(" *** ERROR RETURN FROM '" + std::string(routine) + "'");
  writeMessage("     ERROR FLAG = " + intField(-1, 6));
}

// Steps 1 and 2 of CDRD80: the start of IELT's block of array IA; STEP the failing step's code.
Int blockStart(Int IELT, Int IA, Int& step) {
  step = 0;
  // Each element has 14 words, and this is the 13th: element 2 gives 27, which is 14 + 13. The
  // word read is where the element's list of block starts begins, and entry IA of that list is the
  // result.
  const Int e = ICDR00(kMpcdArray, 14 * IELT - 1);
  if (failed()) {
    step = -1;
    return 0;
  }
  const Int s = ICDR00(kMplcdArray, e + IA - 1);
  if (failed()) step = -2;
  return s;
}

void blockError(std::string_view routine, Int step) {
  writeMessage(" *** ERROR RETURN FROM '" + std::string(routine) + "'");
  writeMessage("     ERROR FLAG: IERR =" + intField(safe.IERR(), 6) + " IERRL =" + intField(step, 6));
}

// The output groups of node INOD: first and next position in the array-23 block, and the starts
// of the array-21 and array-23 blocks. False after a failure.
struct NodeGroups {
  Int first = 0, next = 0, s21 = 0, s23 = 0;
};
bool nodeGroups(Int IELT, Int INOD, NodeGroups& g) {
  Int ip = 0, words[2] = {0, 0};
  // Two neighbouring pointers are read, the node's own and the next node's. With 4 and 6 the node
  // has the groups at positions 4 and 5; equal pointers mean none. The array thus needs one entry
  // more than there are nodes.
  CDRD80(IELT, kNodeGroupPointers, INOD, 2, ip, words);
  if (failed()) return false;
  g.first = words[0];
  g.next = words[1];
  g.s23 = IPCD80(IELT, kNodeGroups);
  if (failed()) return false;
  g.s21 = IPCD80(IELT, kGroupFirstFreedom);
  return !failed();
}

}  // namespace

void resetPseudoNodeLayout() { pseudoNodeLayout = PseudoNodeLayout{}; }

// Rounds up to whole groups of 20: 40 freedoms need 2 pseudo nodes and 45 need 3.
Int pseudoNodeCount(Int NGEN) { return NGEN < 1 ? 0 : (NGEN + 19) / 20; }

void setWriterPseudoNodes(Int NNOD, Int NGEN) {
  pseudoNodeLayout.groupSize = 20;
  pseudoNodeLayout.NODTOT = NNOD + pseudoNodeCount(NGEN);
  // The last pseudo node takes what is left over: 5 of 45 freedoms. An even division such as 40
  // leaves 0, which stands for a full group of 20.
  const Int rest = NGEN > 0 ? NGEN % 20 : 0;
  pseudoNodeLayout.lastFreedoms = rest == 0 ? 20 : rest;
}

void CDRD80(Int IELT, Int IA, Int IP, Int NW, Int& IPABS, Int* ARRAY) {
  Int step = 0;
  const Int s = blockStart(IELT, IA, step);
  if (step != 0) return blockError("CDRD80", step);
  IPABS = s + IP - 1;
  // A copy of the position goes to NCDR01, so IPABS keeps the absolute start for the caller. If
  // the block start cannot be found, IPABS and ARRAY are left untouched.
  Int ip = IPABS;
  NCDR01(IA, ip, NW, ARRAY);
  if (failed()) blockError("CDRD80", -3);
}

Int IPCD80(Int IELT, Int IA) {
  Int step = 0;
  const Int s = blockStart(IELT, IA, step);
  if (step != 0) blockError("IPCD80", step);
  return s;
}

// Counts the freedoms of node INOD in output groups IFG + 1 to ILG; IFG itself is excluded, so 2
// and 5 take in groups 3, 4 and 5.
Int IGNF80(Int IELT, Int INOD, Int NNOD, Int IFG, Int ILG) {
  const PseudoNodeLayout& p = pseudoNodeLayout;
  if (INOD > NNOD) {
    // With 10 real nodes and 45 generalized freedoms NODTOT is 13: nodes 11 and 12 have 20
    // freedoms and node 13 has 5.
    if (INOD < p.NODTOT) return p.groupSize;
    return p.lastFreedoms == 0 ? p.groupSize : p.lastFreedoms;
  }
  NodeGroups g;
  Int sum = 0;
  if (nodeGroups(IELT, INOD, g)) {
    for (Int q = g.first; q < g.next && !failed(); ++q) {
      const Int group = ICDR00(kNodeGroups, g.s23 + q - 1);
      // A group's size is the first freedom of the next group less its own: 13 - 10 gives 3. The
      // last group therefore needs an entry behind it.
      if (group > IFG && group <= ILG)
        sum += ICDR00(kGroupFirstFreedom, g.s21 + group) - ICDR00(kGroupFirstFreedom, g.s21 + group - 1);
    }
  }
  if (failed()) {
    safe.IERR() = -1;
    lookupError("IGNF80");
    return 0;
  }
  return sum;
}

// Gives the first matrix row of a node. Pseudo nodes count from their own start, without IOFS and
// IADD: node 13 behind 10 real nodes begins at 2 * 20 + 1 = 41. For a real node the first matching
// group decides, and without one the result is just IADD.
Int IZNF80(Int IELT, Int INOD, Int NNOD, Int IFG, Int ILG, Int IOFS, Int IADD) {
  if (INOD > NNOD) return (INOD - NNOD - 1) * pseudoNodeLayout.groupSize + 1;
  NodeGroups g;
  Int row = 0;
  if (nodeGroups(IELT, INOD, g)) {
    for (Int q = g.first; q < g.next && !failed(); ++q) {
      const Int group = ICDR00(kNodeGroups, g.s23 + q - 1);
      if (group > IFG && group <= ILG) {
        row = ICDR00(kGroupFirstFreedom, g.s21 + group - 1) - IOFS;
        break;
      }
    }
  }
  if (failed()) {
    safe.IERR() = -1;
    lookupError("IZNF80");
    return 0;
  }
  return row + IADD;
}

Int IGPM80(Int& ITRP, Int& KTYPE, Int IELT, Int KMAT, Int NNOD, Int I, Int J, Int MODE) {
  ITRP = 0;
  KTYPE = -1;
  // A KMAT outside 2 to 4 is handled as kind 1. For kind 4 the column J plays no part.
  const Int kind = KMAT >= 2 && KMAT <= 4 ? KMAT : 1;
  const bool realRow = I <= NNOD, realColumn = kind == 4 || J <= NNOD;
  const bool top = MODE == 2;
  const Int base = 14 * (IELT - 1);
  const Int e = ICDR00(kMpcdArray, base + mpcdWord::IPMPLC);
  auto entry = [&](Int w) { return ICDR00(kMpcdArray, base + w); };
  auto slot = [&](Int k) { return ICDR00(kMplcdArray, e + k - 1); };
  Int pointer = 0;
  if (kind == 4) {
    if (realRow) {
      if (top) {
        pointer = slot(112);
        if (pointer == 0) pointer = slot(115);
      } else {
        pointer = entry(7);
      }
    } else {
      pointer = top ? slot(159) : slot(154);
    }
  } else if (realRow && realColumn) {
    const Int words[3] = {6, 9, 8}, slots[3] = {107, 132, 122};
    pointer = top ? slot(slots[kind - 1]) : entry(words[kind - 1]);
  } else if (realRow) {
    if (kind == 1) {
      ITRP = -1;
      KTYPE = 0;
      return 0;
    }
    ITRP = -1;
    pointer = kind == 2 ? (top ? slot(167) : entry(11)) : (top ? slot(157) : entry(10));
  } else {
    if (kind == 3) {
      KTYPE = 1;
      return 0;
    }
    pointer = kind == 1 ? (top ? slot(155) : slot(151)) : (top ? slot(165) : slot(164));
  }
  // A zero pointer means there is no such matrix, so no descriptor is read and KTYPE keeps its -1.
  if (!failed() && pointer != 0) {
    Int ip = pointer, mdi[kDescriptorWords] = {};
    NCDR01(kDescriptorArray, ip, kDescriptorWords, mdi);
    KTYPE = mdi[2];
  }
  if (failed()) {
    safe.IERR() = -1;
    writeMessage(" *** ERROR RETURN FROM 'IGPM80'");
    writeMessage("     ERROR FLAG = " + intField(-1, 6));
    return 0;
  }
  return pointer;
}

bool readNodeRecord(Int FILE, Int ADDRESS, Int N, Real* W) {
  // Records are 5 words long and N counts from 1, so record 3 starts at ADDRESS + 10.
  Int ipt = ADDRESS + 5 * (N - 1);
  MARD02(FILE, ipt, 5, W);
  return !failed();
}

bool writeNodeRecord(Int FILE, Int ADDRESS, Int N, const Real* W) {
  Int ipt = ADDRESS + 5 * (N - 1);
  MAWT02(FILE, ipt, 5, W);
  return !failed();
}

// Sorts in place by following the node number in each record's second word. Numbers 3, 1, 2 become
// 2, 1, 3 after one exchange and 1, 2, 3 after the next. Each exchange puts one record in its
// final place; the numbers must all differ for this to hold.
bool sortCoordinateRecords(Int FILE, Int ADDRESS, Int NNOD) {
  Real rec[5], other[5];
  for (Int p = 1; p <= NNOD; ++p) {
    if (!readNodeRecord(FILE, ADDRESS, p, rec)) return false;
    // Positions below p are settled already, so a number not above p ends the chain, as does one
    // beyond NNOD, which would address a record outside the table.
    for (Int t = nearestInt(rec[1]); t > p && t <= NNOD; t = nearestInt(rec[1])) {
      if (safe.IPSW08() > 4) writeMessage(" COORD DUMP:" + intField(p, 8) + intField(t, 8));
      if (!readNodeRecord(FILE, ADDRESS, t, other)) return false;
      if (!writeNodeRecord(FILE, ADDRESS, t, rec) || !writeNodeRecord(FILE, ADDRESS, p, other)) return false;
      std::copy(other, other + 5, rec);
    }
  }
  return true;
}

}  // namespace pelmox
