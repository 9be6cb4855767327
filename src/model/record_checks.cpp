// Record checks of a superelement's interface-file data (FECH80, FCCH80, FNCH80).
#include "model/record_checks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "model/load_dependency_checks.hpp"
#include "model/stored_records.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Element-type table: reference kind, number of nodes (0: not allowed), allowed NDOF (-1 any).
struct ElementType {
  // The kind decides which reference numbers must be non-zero: material for 1 to 3, geometry for 2
  // to 4, local coordinate system for 3. The default of 0 nodes makes a type that is not listed an
  // unallowed one.
  Int kind = 0, nodes = 0, ndof = -1;
};

// There are 71 entries so that type numbers 1 to 70 index the table directly; entry 0 is not used
// by an element.
std::array<ElementType, 71> makeElementTypes() {
  std::array<ElementType, 71> t{};
  auto set = [&](Int type, Int kind, Int nodes, Int ndof) {
    t[static_cast<std::size_t>(type)] = ElementType{kind, nodes, ndof};
  };
  set(3, 2, 3, -1); set(9, 2, 4, -1); set(6, 2, 6, -1); set(8, 2, 8, -1); set(10, 2, 2, -1);
  for (Int k : {11, 18, 19}) set(k, 1, 1, -1);
  for (Int k : {12, 13, 16, 17, 40}) set(k, 1, 2, -1);
  set(15, 3, 2, 6); set(20, 1, 20, -1); set(21, 1, 8, -1); set(22, 2, 3, 6); set(23, 3, 3, 6);
  set(24, 2, 4, 6); set(60, 2, 4, 6); set(25, 2, 3, 6); set(59, 2, 3, 6);
  set(26, 2, 6, 6); set(27, 2, 6, 6); set(28, 2, 8, 6); set(29, 2, 8, 6);
  set(30, 1, 15, -1); set(31, 1, 10, -1); set(32, 1, 6, -1); set(33, 1, 4, -1);
  set(34, 4, 6, 6); set(35, 4, 8, 6); set(36, 2, 18, -1); set(37, 2, 15, -1); set(38, 2, 12, -1);
  set(41, 1, 3, 3); set(42, 1, 4, 3); set(43, 1, 6, 3); set(44, 1, 8, 3);
  set(57, 1, 16, -1); set(67, 1, 16, -1);
  // The zero node count would refuse the type in pass 2, so FECH80 must skip type 70 before it
  // tests the count.
  t[70] = ElementType{0, 0, -1};  // MATR: nodes from the record, not checked
  return t;
}

const std::array<ElementType, 71>& elementTypes() {
  // Built at the first call and kept, as the table is consulted for each element.
  static const std::array<ElementType, 71> table = makeElementTypes();
  return table;
}

void errorReturn(std::string_view routine, Int flag, Int ipmlad) {
  writeMessage("");
  writeMessage(" *** ERROR RETURN FROM " + std::string(routine));
  writeMessage("     ERROR FLAG =" + intField(flag, 5));
  writeMessage("     WITH INPUT PARAMETERS: ");
  writeMessage("     IPMLAD =" + intField(ipmlad, 8));
}

void traceEntry(std::string_view routine, Int ipmlad) {
  if (safe.IPSW08() < 4) return;
  writeMessage("");
  writeMessage(" ENTERING " + std::string(routine));
  writeMessage("     WITH INPUT PARAMETERS: ");
  writeMessage("     IPMLAD =" + intField(ipmlad, 8));
}


}  // namespace

Int reliableRange() {
  // Every integer up to 2^p is exact in a binary real with p significant bits, and 2^p + 1 is
  // the first that is not: the count is the 4-byte real's digits, no search needed.
  constexpr Int range = Int(1) << std::numeric_limits<float>::digits;
  // With 24 digits the range is 16777216. The first half shows that the step up to it is exact,
  // the second that 16777217 changes when it passes through a 4-byte real.
  static_assert(static_cast<float>(range - 1) + 1.0f == static_cast<float>(range) &&
                static_cast<double>(static_cast<float>(range + 1)) != static_cast<double>(range + 1));
  return range;
}

// Errors are collected as flags and reported together, so one run shows many faults of the input.
// Only failures that make further checking impossible return early: -1 for a read, -2 for a called
// routine. Input errors, found here or by the called checks, give -3.
void FECH80(Int IPMLAD, Int& IERR) {
  IERR = 0;
  traceEntry("FECH80", IPMLAD);
  // Indexed by error number, 1 to 25; element 0 is unused.
  std::array<bool, 26> flag{};
  const Int L = reliableRange();
  const Real LR = static_cast<Real>(L);
  std::array<Int, 232> mladi{};
  auto finish = [&](Int value) {
    IERR = value;
    if (IERR < 0) errorReturn("FECH80", IERR, IPMLAD);
    writeMessage("");
    if (safe.IPSW08() >= 4) writeMessage(" LEAVING FECH80 ");
  };
  if (!readControlWords(kMladiArray, IPMLAD, 231, mladi.data())) return finish(-1);
  Int level = 0, type = 0;
  // Without an IDENT record, level and type stay 0, so the checks kept for level 1 are skipped and
  // the report shows zeros.
  if (groupEntry(mladi.data(), grp::IDENT).words < 1) flag[1] = true;
  else if (!readIdent(mladi.data(), level, type)) return finish(-1);

  // Values kept for the report.
  Int v4 = 0, v7 = 0, v10 = 0, v11 = 0, v12type = 0, v12el = 0, v13 = 0, v14 = 0, v15 = 0;
  // One value is kept per kind of error. Where the loop goes on after an error, a later one
  // overwrites it, so the report names the last found.
  Int v16el = 0, v16type = 0, v17type = 0, v17el = 0, v17ndof = 0, v18el = 0, v18type = 0;
  Int v20 = 0, v21 = 0, v22 = 0, v22i = 0, v23 = 0, v23i = 0, v24 = 0, v24i = 0, nelerr = 0;
  // The external numbers of the nodes in internal order, and the first node without a GCOORD
  // record (internal number v25): a node the user left without coordinates is named.
  std::vector<Real> externalNodes;
  Int v25 = 0;
  std::vector<Real> d;
  Int count = 0;

  const GroupEntry gnode = groupEntry(mladi.data(), grp::GNODE);
  if (gnode.words < 1) {
    flag[2] = true;
  } else {
    RecordWalker w(gnode);
    // k is the internal number expected next. A wrong length is noted and the walk goes on, but
    // the first number out of sequence ends it, since the records after it would probably all
    // mismatch.
    for (Int k = 1; w.next(count, d, 2); ++k) {
      if (count != 4) flag[3] = true;
      if (nearestInt(d[1]) != k) {
        flag[4] = true;
        v4 = nearestInt(d[1]);
        break;
      }
      // Stored after the sequence check, so element k - 1 belongs to internal node k.
      externalNodes.push_back(d[0]);
      // Compared as a real, so the test does not depend on the rounding to an integer.
      if (d[0] > LR) {
        flag[20] = true;
        v20 = nearestInt(d[0]);
      }
    }
    if (w.failed()) return finish(-1);
  }
  const GroupEntry gcoord = groupEntry(mladi.data(), grp::GCOORD);
  if (gcoord.words < 1) {
    // Missing coordinates are an error at level 1 only; higher levels may leave them out.
    if (level == 1) flag[5] = true;
  } else {
    RecordWalker w(gcoord);
    // k outlives the loop to show where the records stopped matching. With five nodes and records
    // 1, 2, 4 it stays at 3 while v7 is 4, so node 3 is named. With records 1, 2, 2 the repeated
    // number is not above 3, and only the sequence error is reported.
    Int k = 1;
    for (; w.next(count, d, 1); ++k) {
      if (count != 4) flag[6] = true;
      if (nearestInt(d[0]) != k) {
        flag[7] = true;
        v7 = nearestInt(d[0]);
        break;
      }
    }
    if (w.failed()) return finish(-1);
    // A record that skips internal node k, or records that end before the last node.
    if (level == 1 && k <= Int(externalNodes.size()) && (flag[7] ? v7 > k : true))
      flag[25] = true, v25 = k;
  }
  if (level == 1) {
    const GroupEntry gelref = groupEntry(mladi.data(), grp::GELREF1);
    const GroupEntry gelmnt = groupEntry(mladi.data(), grp::GELMNT1);
    if (gelref.words < 1) flag[8] = true;
    if (gelmnt.words < 1) flag[9] = true;
    // Cleared only when GELMNT1 is out of sequence; the other errors of pass 1 still let the
    // connectivity be checked.
    bool pass2 = true;
    // Pass 1: references.
    RecordWalker wr(gelref), we(gelmnt);
    std::vector<Real> e;
    // The two record groups are walked in step, so record i of GELREF1 is held against record i of
    // GELMNT1. The loop ends with the shorter group.
    for (Int i = 1; wr.used() < gelref.words && we.used() < gelmnt.words; ++i) {
      if (!wr.next(count, d, 12)) break;
      // A wrong number here is noted without stopping; the pairing with GELMNT1 goes by position.
      if (nearestInt(d[0]) != i) {
        flag[10] = true;
        v10 = nearestInt(d[0]);
      }
      const Real mat = d[1], geo = d[8], tra = d[11];
      if (mat > LR) flag[22] = true, v22 = nearestInt(mat), v22i = i;
      if (geo > LR) flag[23] = true, v23 = nearestInt(geo), v23i = i;
      if (tra > LR) flag[24] = true, v24 = nearestInt(tra), v24i = i;
      Int ecount = 0;
      if (!we.next(ecount, e, 3)) break;
      const Int ext = nearestInt(e[0]);
      if (e[0] > LR) flag[21] = true, v21 = ext;
      if (nearestInt(e[1]) != i) {
        flag[11] = true;
        v11 = nearestInt(e[1]);
        pass2 = false;
        break;
      }
      const Int t = nearestInt(e[2]);
      // The type must be tested before it is used as an index into the table. Pass 2 repeats the
      // test because it walks the records afresh.
      if (t < 1 || t > 70) {
        flag[12] = true;
        v12type = t;
        v12el = ext;
        break;
      }
      // A type 15 element (kind 3) needs all three references, type 11 (kind 1) only material, and
      // type 34 (kind 4) only geometry.
      const Int kind = elementTypes()[static_cast<std::size_t>(t)].kind;
      if (kind >= 1 && kind <= 3 && nearestInt(mat) == 0) flag[13] = true, v13 = ext;
      if (kind >= 2 && kind <= 4 && nearestInt(geo) == 0) flag[14] = true, v14 = ext;
      if (kind == 3 && nearestInt(tra) == 0) flag[15] = true, v15 = ext;
    }
    if (wr.failed() || we.failed()) return finish(-1);
    if (pass2) {
      RecordWalker w(gelmnt);
      std::vector<Int> node;
      std::vector<Real> ndofWord(1);
      // Four leading values plus 20 nodes, the largest node count in the table (type 20).
      while (w.next(count, d, 4 + 20)) {
        const Int ext = nearestInt(d[0]);
        const Int t = nearestInt(d[2]);
        if (t < 1 || t > 70) {
          flag[12] = true, v12type = t, v12el = ext;
          break;
        }
        if (t == 70) continue;
        const ElementType& et = elementTypes()[static_cast<std::size_t>(t)];
        // The number is within the table but no element is defined for it, such as type 1.
        if (et.nodes == 0) {
          flag[12] = true, v12type = t, v12el = ext;
          break;
        }
        const Int m = et.nodes;
        // The record must hold its four leading values and all nodes of the type; for type 24 that
        // is 8 values.
        if (count < m + 4) {
          flag[16] = true, v16el = ext, v16type = t;
          break;
        }
        node.assign(static_cast<std::size_t>(m), 0);
        bool stop = false;
        for (Int k = 0; k < m; ++k) {
          const Int nk = nearestInt(d[static_cast<std::size_t>(4 + k)]);
          node[static_cast<std::size_t>(k)] = nk;
          // A node number of zero or less is taken as a node not given, hence reported as a wrong
          // number of nodes.
          if (nk <= 0) {
            flag[16] = true, v16el = ext, v16type = t, stop = true;
            break;
          }
          // A GNODE record takes five words, its count and four values. With 10 nodes there are 50
          // words: node 10 gives 48 and passes, node 11 gives 53 and does not exist.
          if (5 * nk - 2 > gnode.words) {
            flag[18] = true, v18el = ext, v18type = t, stop = true;
            break;
          }
          // NDOF is fetched by position, three words past the record's count word, which relies on
          // the records being in internal order and five words long.
          if (!readRealWords(gnode.file, gnode.address + 5 * (nk - 1) + 3, 1, ndofWord.data()))
            return finish(-1);
          // The loop goes on after a mismatch, so the remaining nodes are still checked for
          // existence.
          if (et.ndof != -1 && nearestInt(ndofWord[0]) != et.ndof)
            flag[17] = true, v17type = t, v17el = ext, v17ndof = et.ndof;
        }
        if (stop) break;
        Int f = 0;
        // Reached only when all nodes of the element exist. nelerr is handed on from element to
        // element, which lets FCCH80 limit its printing.
        FCCH80(nearestInt(d[1]), ext, gnode.file, gnode.address, gnode.words, node.data(), m,
               nelerr, f);
        if (f < 0) return finish(-2);
      }
      if (w.failed()) return finish(-1);
      if (nelerr > 0) flag[19] = true;
    }
  }

  const bool any = std::find(flag.begin(), flag.end(), true) != flag.end();
  if (any) {
    // The flag is set but the routine does not return, so that the called checks below still add
    // their errors to the same report.
    IERR = -3;
    blankBoth();
    writeBoth(" *** ERROR in input on T-file *** ");
    writeBoth("     for superelement type" + intField(type, 6) + " on level" + intField(level, 3));
    blankBoth();
    writeBoth("     Check of T-file (.FEM) revealed the following errors:");
    blankBoth();
    auto numbering = [&](std::string_view what, std::string_view kind, Int number) {
      writeBoth("   * The sequence of " + std::string(what) + " records is wrong ");
      writeBoth("     for internal " + std::string(kind) + " number" + intField(number, 7));
      writeBoth("     They must follow the internal " + std::string(kind) + " numbering. ");
    };
    // The element number is shown only for reference numbers; for node and element numbers the
    // number itself identifies the record.
    auto range = [&](std::string_view what, Int number, Int element, bool withElement) {
      std::string line = "   *  " + std::string(what) + " " + intField(number, 10) +
                         " outside reliable range" + intField(L, 9);
      if (withElement) line += " for element " + intField(element, 10);
      writeBoth(line);
    };
    const std::string zero = "     (the reference number in GELREF1 is zero)";
    if (flag[1]) writeBoth("   * IDEN record is missing ");
    if (flag[2]) writeBoth("   * GNODE records are missing ");
    if (flag[3]) writeBoth("   * Wrong length of GNODE record ");
    if (flag[4]) numbering("GNODE", "node", v4);
    if (flag[5]) writeBoth("   * GCOORD records are missing ");
    if (flag[6]) writeBoth("   * Wrong length of GCOORD record ");
    if (flag[7]) {
      writeBoth("   * The sequence of GCOORD records is wrong");
      writeBoth("     for internal node number" + intField(v7, 7));
      writeBoth("     They must follow the internal node numbering. ");
    }
    if (flag[25]) {
      // v25 is set only when it is within externalNodes, so the index is valid. An external number
      // beyond the reliable range is printed as 0 instead of being converted.
      const Real ext = externalNodes[std::size_t(v25 - 1)];
      writeBoth("   * Node" + intField(std::abs(ext) < LR ? nearestInt(ext) : 0, 10) +
                " (internal node number" + intField(v25, 7) + ") has no GCOORD record.");
    }
    if (flag[8]) writeBoth("   * GELREF1 records are missing ");
    if (flag[9]) writeBoth("   * GELMNT1 records are missing ");
    if (flag[10]) numbering("GELREF1", "element", v10);
    if (flag[11]) numbering("GELMNT1", "element", v11);
    if (flag[12])
      writeBoth("   * Unallowed element type =" + intField(v12type, 4) + " given for " + "element" +
                intField(v12el, 7));
    if (flag[13]) {
      writeBoth("   * Material data is missing for element" + intField(v13, 7));
      writeBoth(zero);
    }
    if (flag[14]) {
      writeBoth("   * Geometry data is missing for element" + intField(v14, 7));
      writeBoth(zero);
    }
    if (flag[15]) {
      writeBoth("   * Local coordinate system is not defined " + std::string("for element") +
                intField(v15, 7));
      writeBoth(zero);
    }
    if (flag[16])
      writeBoth("   * Wrong number of nodes specified for element" + intField(v16el, 7) +
                " of element type" + intField(v16type, 3));
    if (flag[17]) {
      writeBoth("   * Wrong number of dofs found for a node " + std::string("connected to element") +
                intField(v17el, 7) + " of element type" + intField(v17type, 3));
      writeBoth("     Allowed number of dofs is" + intField(v17ndof, 3));
    }
    if (flag[18])
      writeBoth("   * A node specified for element" + intField(v18el, 7) + " of element type" +
                intField(v18type, 3) + " does not exist.");
    if (flag[19]) {
      writeBoth("   * " + intField(nelerr, 6) + " elements are connected twice to " +
                "the same node,");
      writeBoth("     see error messages above.");
    }
    if (flag[20]) range("External node number", v20, 0, false);
    if (flag[21]) range("External element number", v21, 0, false);
    if (flag[22]) range("Material reference number", v22, v22i, true);
    if (flag[23]) range("Geometry reference number", v23, v23i, true);
    if (flag[24]) range("Transformation reference number", v24, v24i, true);
  }
  // The callees' checks.
  for (int step = 0; step < 4; ++step) {
    // A fresh flag per step keeps one result from affecting the next. -3 is remembered while the
    // remaining checks run, other negative flags end the routine with -2, and a warning (1) leaves
    // IERR as it is.
    Int f = 0;
    switch (step) {
      case 0: FNCH80(1, IPMLAD, f); break;
      case 1: FNCH80(2, IPMLAD, f); break;
      case 2: FBCH80(1, IPMLAD, f); break;
      default: LDCH80(IPMLAD, f); break;
    }
    if (f == -3) IERR = -3;
    else if (f < 0) return finish(-2);
  }
  finish(IERR);
}

// Adds at most one to NELERR per element, however many of its nodes are repeated. The count
// belongs to the caller and must start at 0: the first 20 elements are printed in full, the 21st
// gives one closing notice, and later ones are only counted.
void FCCH80(Int ISE, Int IELNOX, Int IFNOD, Int IPNOD, Int NWNOD, const Int* NODE, Int NINOD,
            Int& NELERR, Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() >= 4) {
    writeMessage(" ENTERING FCCH80");
    writeMessage("     ISE =" + intField(ISE, 8) + " IELNOX =" + intField(IELNOX, 8) + " IFNOD =" +
                 intField(IFNOD, 3) + " IPNOD =" + intField(IPNOD, 10) + " NWNOD =" +
                 intField(NWNOD, 9) + " NINOD =" + intField(NINOD, 4));
  }
  // Holds the first repeated node; 0 can mean none because the caller passes only positive node
  // numbers. For nodes 7, 9, 7, 9 the result is 7.
  Int repeated = 0;
  for (Int i = 0; i + 1 < NINOD && repeated == 0; ++i)
    for (Int j = i + 1; j < NINOD; ++j)
      if (NODE[i] == NODE[j]) {
        repeated = NODE[i];
        break;
      }
  if (repeated != 0) {
    ++NELERR;
    if (NELERR <= 20) {
      Real ext = 0.0;
      // The external number is one word past the record's count word: node 3 gives offset 11,
      // after two records of five words. If the node lies beyond the table nothing is read and 0
      // is printed.
      if (repeated >= 1 && 5 * repeated - 4 <= NWNOD &&
          !readRealWords(IFNOD, IPNOD + 5 * repeated - 4, 1, &ext)) {
        IERR = -1;
        writeMessage(" *** ERROR RETURN FROM FCCH80");
        writeMessage("     ERROR FLAG =" + intField(IERR, 5));
        writeMessage("     ISE =" + intField(ISE, 8) + " IELNOX =" + intField(IELNOX, 8));
        return;
      }
      writeBoth(" *** ERROR *** Element" + intField(IELNOX, 8) + " is connected twice " +
                "to the same node" + intField(nearestInt(ext), 8));
      writeMessage("     Error in GELMNT1 record for internal element " + std::string("number =") +
                   intField(ISE, 8));
      writeMessage("     connected to nodes (internal node numbers):");
      // Four nodes to a line, so an element of 10 nodes takes three lines, the last with two.
      for (Int k = 0; k < NINOD; k += 4) {
        std::string line(5, ' ');
        for (Int j = k; j < std::min(NINOD, k + 4); ++j) line += intField(NODE[j], 10);
        writeMessage(line);
      }
    } else if (NELERR == 21) {
      writeBoth(" There are more than 20 elements that are connected twice to the same node");
    }
  }
  if (safe.IPSW08() >= 8) writeMessage(" LEAVING FCCH80 ");
}

// Checks BNMASS records when IRTYP is 1 and BNBCD records otherwise, against the nodes of GNODE.
// IERR is 0, 1 for warnings only, -3 for input errors and -1 for a failed read. Some faults are
// warnings for masses but errors for boundary conditions.
void FNCH80(Int IRTYP, Int IPMLAD, Int& IERR) {
  IERR = 0;
  traceEntry("FNCH80", IPMLAD);
  const bool mass = IRTYP == 1;
  const std::string name = mass ? "BNMASS  " : "BNBCD   ";
  std::array<Int, 232> mladi{};
  // Prints the error return for -1 only, because the -3 path at the end prints its own before
  // calling this.
  auto done = [&](Int value) {
    IERR = value;
    if (IERR == -1) errorReturn("FNCH80", IERR, IPMLAD);
    if (safe.IPSW08() >= 4) writeMessage(" LEAVING FNCH80 ");
  };
  if (!readControlWords(kMladiArray, IPMLAD, 231, mladi.data())) return done(-1);
  const GroupEntry checked = groupEntry(mladi.data(), mass ? grp::BNMASS : grp::BNBCD);
  // A superelement without such records has nothing to check, so this is a normal return.
  if (checked.words < 1) return done(0);
  Int level = 0, type = 0;
  if (!readIdent(mladi.data(), level, type)) return done(-1);
  // Node table: NDOF of node k, and whether a record of the node has been seen.
  const GroupEntry gnode = groupEntry(mladi.data(), grp::GNODE);
  const Int niwork = safe.NIWORK();
  std::vector<Int> table;
  bool beyond = false;
  Int nn = 0, count = 0;
  std::vector<Real> d;
  {
    RecordWalker w(gnode);
    while (w.next(count, d, 3)) {
      ++nn;
      // The table stops at NIWORK nodes while nn counts them all, so nodes beyond it can still be
      // told from nodes that do not exist.
      if (nn <= niwork) table.push_back(nearestInt(d[2]));
      else beyond = true;
    }
    if (w.failed()) return done(-1);
  }
  std::vector<bool> seen(table.size(), false);
  // Indexed by error number 1 to 5: negative is an error, positive a warning, 0 nothing found.
  std::array<Int, 6> ierl{};
  Int v1node = 0, v1ndof = 0, v2node = 0, v3ext = 0, v3node = 0, v4node = 0, v4rec = 0,
      v4ndof = 0, v4ext = 0, v5node = 0, v5code = 0;
  RecordWalker w(checked);
  while (w.next(count, d, 8)) {
    const Int node = nearestInt(d[0]), ndof = nearestInt(d[1]);
    if (node < 1 || ndof < 1 || ndof > 6) {
      ierl[1] = -1, v1node = node, v1ndof = ndof;
      dumpRecord(name, d, count, 24);
      // The record is left here because its node number cannot index the table or its NDOF is out
      // of range.
      continue;
    }
    if (node > nn) {
      ierl[2] = -1, v2node = node;
      dumpRecord(name, d, count, 24);
      continue;
    }
    // Both bounds are needed for the index: the node is at most nn from the test above and at most
    // NIWORK here. Nodes beyond NIWORK miss the duplicate and NDOF checks, but their fixity codes
    // are still checked.
    if (node <= niwork) {
      const std::size_t at = static_cast<std::size_t>(node - 1);
      const Int nodeDofs = table[at];
      Real ext = 0.0;
      if (!seen[at]) {
        seen[at] = true;
      } else {
        if (!readRealWords(gnode.file, gnode.address + 5 * (node - 1) + 1, 1, &ext))
          return done(-1);
        // Two mass records for a node can be summed, so this is a warning; two sets of boundary
        // conditions contradict or repeat each other and are refused.
        if (mass) {
          ierl[3] = 1;
          WRLINE(" *** WARNING *** Nodal mass is given twice for" + std::string(" node number") +
                 intField(nearestInt(ext), 9) + ". The masses will be added.");
          WRLINE("    (There are two BNMASS records with internal" + std::string(" node number") +
                 intField(node, 9) + " in the T-file.)");
        } else {
          ierl[3] = -1, v3ext = nearestInt(ext), v3node = node;
          dumpRecord(name, d, count, 24);
        }
      }
      // With NDOF 6 in the record and 3 in GNODE, masses on the last three freedoms are only
      // warned about, whereas boundary conditions there are an error.
      if (ndof > nodeDofs) {
        if (!readRealWords(gnode.file, gnode.address + 5 * (node - 1) + 1, 1, &ext))
          return done(-1);
        ierl[4] = mass ? 1 : -1;
        v4node = node, v4rec = ndof, v4ndof = nodeDofs, v4ext = nearestInt(ext);
        dumpRecord(name, d, count, 24);
      }
    }
    if (!mass) {
      bool bad = false;
      // All codes are examined before the record is dumped, so a record with several bad codes is
      // dumped once and the last bad code is the one reported.
      for (Int k = 0; k < std::min<Int>(ndof, 6); ++k) {
        const Int code = nearestInt(d[static_cast<std::size_t>(2 + k)]);
        if (code < 0 || code > 4) bad = true, v5node = node, v5code = code;
      }
      if (bad) {
        ierl[5] = -1;
        dumpRecord(name, d, count, 24);
      }
    }
  }
  if (w.failed()) return done(-1);
  if (beyond) {
    writeMessage(" *** WARNING FROM FNCH80");
    writeMessage("     " + name + " RECORDS ARE NOT CHECKED FOR NODE NUMBERS" +
                 " EXCEEDING NIWORK =" + intField(niwork, 9));
  }
  Int result = 0;
  // An error outweighs a warning in either order: 1 is set only over 0, while -3 replaces whatever
  // is there.
  for (Int k = 1; k <= 5; ++k) {
    if (ierl[static_cast<std::size_t>(k)] > 0 && result == 0) result = 1;
    if (ierl[static_cast<std::size_t>(k)] < 0) result = -3;
  }
  if (result == 0) return done(0);
  const std::string typeLine =
      "     for superelement type" + intField(type, 6) + " on level" + intField(level, 3);
  if (result == 1) {
    blankBoth();
    writeBoth(" *** WARNING from data-check of T-file (.FEM)");
    writeBoth(typeLine);
    blankBoth();
  }
  if (mass && ierl[3] == 1)
    writeMessage("     Warnings for IERL(3) are given in the print-file" + std::string(" only."));
  // Not tied to the result, so the warning also appears when other mass records have errors, ahead
  // of the error report.
  if (mass && ierl[4] == 1) {
    writeBoth("     Nodal mass is given in non-existing degrees of" + std::string(" freedom for node") +
              intField(v4ext, 9));
    writeBoth("     Mass in non-existing degrees of freedom will be ignored.");
    writeBoth("   (NDOF=" + intField(v4rec, 3) + " in BNMASS record is greater than");
    writeBoth("    NDOF=" + intField(v4ndof, 3) + " in GNODE record for internal node" + " number" +
              intField(v4node, 9) + ")");
    blankBoth();
  }
  // With warnings only, the routine ends here and the error heading below is not printed.
  if (result == 1) {
    writeMessage("");
    writeMessage(" *** WARNING FROM FNCH80 WITH IERR =" + intField(1, 5));
    return done(1);
  }
  blankBoth();
  writeBoth(" *** ERROR in input on T-file *** ");
  writeBoth(typeLine);
  blankBoth();
  writeBoth("     Check of T-file (.FEM) revealed the following errors:");
  WRLINE("     (The error message(s) gives data from the last erroneous record(s) only.");
  WRLINE("     There may be more wrong records, see also maintenance file.) ");
  CHGLIN(1);
  writeMessage("     (The error message(s) below gives data from the last erroneous record(s) only.)");
  writeMessage("");
  const std::string recordLine = mass ? " *** ERROR in BNMASS record defining nodal mass"
                                      : " *** ERROR in BNBCD record defining boundary conditions";
  if (ierl[1] < 0) {
    writeBoth(recordLine);
    writeBoth("     NODENO =" + intField(v1node, 9) + "   NDOF =" + intField(v1ndof, 3));
  }
  if (ierl[2] < 0) {
    writeBoth(recordLine);
    writeBoth("     NODENO =" + intField(v2node, 9) + " is larger than the number of" +
              " nodes defined in GNODE record =" + intField(nn, 9));
  }
  if (ierl[3] < 0) {
    writeBoth(" *** ERROR *** Boundary conditions are given twice " + std::string(" for node number") +
              intField(v3ext, 9));
    writeBoth("    (There are two BNBCD records with internal" + std::string(" node number") +
              intField(v3node, 9) + " in the T-file.)");
  }
  // Only BNBCD can get here, because the same mismatch in a mass record sets a positive flag.
  if (ierl[4] < 0) {
    writeBoth("     Boundary condition is given in non-existing " +
              std::string("degrees of freedom for node") + intField(v4ext, 9));
    writeBoth("   (NDOF=" + intField(v4rec, 3) + " in BNBCD record is greater than");
    writeBoth("    NDOF=" + intField(v4ndof, 3) + " in GNODE record for internal node" + " number" +
              intField(v4node, 9) + ")");
  }
  if (ierl[5] < 0) {
    writeBoth(" *** ERROR Code for boundary condition (FIX) =" + intField(v5code, 4) +
              " is wrong for BNBCD record");
    writeBoth("     with internal node number" + intField(v5node, 9));
  }
  CHGLIN(1);
  errorReturn("FNCH80", -3, IPMLAD);
  done(-3);
}

}  // namespace pelmox
