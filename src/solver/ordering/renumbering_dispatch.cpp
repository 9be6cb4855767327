// Option dispatch of the renumbering. Every method gets its work as segments of the one
// integer work array, whose length is checked against what the method takes before anything
// is written; a labelled path whose separator numbers pass 1 is refused, since its separators
// would never be numbered; a permutation file is read into the work array and checked before
// it replaces PERM.
#include "solver/ordering/renumbering_dispatch.hpp"

#include <cstdio>

#include "platform/units.hpp"
#include "solver/ordering/automatic_ordering_choice.hpp"
#include "solver/ordering/graph_and_sort_utilities.hpp"
#include "solver/ordering/minimum_degree.hpp"
#include "solver/ordering/minimum_fill.hpp"
#include "solver/ordering/nested_dissection_entry.hpp"
#include "solver/ordering/node_adjacency_graph.hpp"
#include "solver/ordering/permutation_file.hpp"
#include "solver/ordering/profile_ordering.hpp"

namespace pelmox {

namespace {

// Chooses an ordering method from the option and runs it, with every stage sharing the same work
// array. renumberByOption takes the labelled path when the caller supplies labelled nodes and the
// ordinary path otherwise. Both end in runMethod, which carves the array from its first word, so
// nothing an earlier stage left there survives. Nested dissection therefore moves its separator
// numbers to NODSEP before handing over. Failures travel back as a RenumberingOutcome, which the
// driver turns into STATUS, trace and printed lines.
constexpr Int4 kMaxint = 2147483647;
constexpr int kConnectivityUnit = 13;

enum class Method { None, Mmd, MinfillExact, MinfillApprox, SepMmd, SepAmf, SepMmf };

ElementNodeLists listsOf(const RenumberingRequest& r) {
  return {r.NELEM, r.NNODE, r.NELNOD, r.XELNOD, r.ELNOD, r.XNODEL, r.NODEL, r.XNODES};
}

// Runs one minimum-degree or minimum-fill method with its twelve segments from IW(1).
void runMethod(Method m, const RenumberingRequest& r, Int4 WEIGHTED, Int4 NSEPN, Int4 NSEP) {
  const ElementNodeLists g = listsOf(r);
  const OrderingWork w = carveOrderingWork(r.IW, r.NELEM, r.NNODE, r.NELNOD, r.NEQ);
  // The driver refuses a problem whose NEQ + 1 exceeds Int4, so this sum cannot overflow.
  const Int4 NBUCKET = r.NEQ + 1;
  switch (m) {
    case Method::Mmd:
      QFX_MMD(g, r.NEQ, kMaxint, 0, WEIGHTED, r.PERM, w, r.unit);
      break;
    case Method::MinfillExact:
      QFX_MINFILL_EXACT(g, kMaxint, 0, WEIGHTED, r.PERM, w, r.unit, NBUCKET, 1);
      break;
    case Method::MinfillApprox:
      QFX_MINFILL_APPROX(g, kMaxint, 0, WEIGHTED, r.PERM, w, r.unit, NBUCKET, 2);
      break;
    case Method::SepMmd:
      QFX_SEP_MMD(g, r.NEQ, kMaxint, 0, WEIGHTED, r.PERM, w, 0, NSEPN, NSEP, r.NODSEP, r.unit);
      break;
    case Method::SepAmf:
      QFX_SEP_AMF(g, kMaxint, 0, WEIGHTED, r.PERM, w, 0, NSEPN, NSEP, r.NODSEP, r.unit, NBUCKET,
                  2);
      break;
    case Method::SepMmf:
      QFX_SEP_MMF(g, kMaxint, 0, WEIGHTED, r.PERM, w, NSEPN, NSEP, r.NODSEP, r.unit, NBUCKET);
      break;
    case Method::None:
      break;
  }
}

bool segmentsFit(const RenumberingRequest& r) {
  // Takes the same four counts as carveOrderingWork in runMethod; the two must stay in step, or a
  // method could write past IW.
  return r.IWLEN >= orderingWorkLength(r.NELEM, r.NNODE, r.NELNOD, r.NEQ);
}

// Carries neither callee nor lines, so the driver sets STATUS to -20 and prints nothing.
RenumberingOutcome workShort() { return {kRenumberingWorkShort, {}, 0, {}, false}; }

// Option 1007: the connectivity to unit 13, then the stop.
RenumberingOutcome dumpConnectivity(const RenumberingRequest& r) {
  connectDefaultUnitFile(kConnectivityUnit, true);
  OUTELN(r.NNODE, r.NELEM, r.NELNOD, r.XELNOD, r.ELNOD, kConnectivityUnit);
  // The driver stops the program after this returns, so the dump is flushed here first.
  flushUnit(kConnectivityUnit);
  RenumberingOutcome o;
  // Naming a callee makes the driver call QFX_ERROR_RETURN, although both flags stay 0 here.
  o.callee = "OUTELN";
  o.lines = {"", "", "*** Error - Program terminates QFXRNM",
             "    Element-Node Connectivity is written and we STOP here"};
  o.stop = true;
  return o;
}

// Option 1008: the order from unit 13, read into IW and checked before it replaces PERM.
RenumberingOutcome readPermutationFile(const RenumberingRequest& r) {
  if (r.IWLEN < r.NNODE) return workShort();
  Int4 flag = 0;
  PermutationFileFault fault;
  if (connectDefaultUnitFile(kConnectivityUnit, false) != 0) {
    flag = kPermutationFileShort;  // no file: no node numbers at all
  } else {
    INPERM(r.NNODE, r.IW, kConnectivityUnit, flag, &fault);
    // Runs only after a clean read, so flag and fault describe the first step that failed.
    if (flag == 0) checkPermutation(r.NNODE, r.IW, flag, fault);
  }
  if (flag == 0) {
    for (Int4 k = 0; k < r.NNODE; ++k) r.PERM[k] = r.IW[k];
    closeUnit(kConnectivityUnit);
    return {};
  }
  RenumberingOutcome o{kRenumberingPermutationFile, "INPERM", flag, {}, false};
  // A missing file also lands here with fault never filled in, so this branch must not read it.
  o.lines.push_back(flag == kPermutationFileShort
                        ? "    Number of nodes on the permutation file is wrong."
                        : permutationFaultLine(flag, fault, r.NNODE));
  return o;
}

RenumberingOutcome labelledPath(const RenumberingRequest& r, Int& ORDER) {
  if (ORDER == 1007) return dumpConnectivity(r);
  // The rewritten value reaches INFO(35) through the driver: an ORDER of 40, -1 or 1008 becomes 1
  // here, even if the next line then returns without ordering.
  if (ORDER != 0 && ORDER != 1 && ORDER != 2 && ORDER != 11) ORDER = 1;
  // With NNODE <= NSEPN there is no unlabelled node left to order, and PERM stays as it was.
  if (ORDER == 0 || r.NNODE <= r.NSEPN) return {};
  for (Int4 n = 1; n <= r.NNODE; ++n) {
    if (r.NODSEP[n - 1] > 1) {
      RenumberingOutcome o{kRenumberingLabelAboveOne, {}, 0, {}, false};
      o.lines.push_back("    Node " + std::to_string(n) + " carries separator number " +
                        std::to_string(r.NODSEP[n - 1]) + "; labelled nodes take 0 or 1.");
      return o;
    }
  }
  if (!segmentsFit(r)) return workShort();
  const Method m = ORDER == 1 ? Method::SepMmd : ORDER == 2 ? Method::SepMmf : Method::SepAmf;
  // The cast cannot lose digits: NSEPN is positive on this path and below NNODE, itself an Int4.
  runMethod(m, r, 0, static_cast<Int4>(r.NSEPN), 1);
  return {};
}

// Options 3, 30, 4, 40, 41, 410, 5 and 50: nested dissection, then for all but 3 and 30 the
// method around its separators.
RenumberingOutcome nestedDissectionPath(const RenumberingRequest& r, Int option) {
  const Int4 N = r.NNODE;
  Method after = Method::None;
  Int4 weighted = 0;
  switch (option) {
    case 4: after = Method::SepMmd; break;
    case 40: after = Method::SepMmd; weighted = -1; break;
    case 41: after = Method::SepAmf; break;
    case 410: after = Method::SepAmf; weighted = -1; break;
    case 5: after = Method::SepMmf; break;
    case 50: after = Method::SepMmf; weighted = -1; break;
    default: break;
  }
  Int4 options[9];
  fillDissectionOptions(options);
  // The neighbour count needs work space before NADJ, and with it the full length, is known; hence
  // two length checks.
  if (r.IWLEN < N) return workShort();
  Int4 NADJ = 0;
  QFX_COUNT_NEIGHBOURS(N, r.NELEM, r.NELNOD, r.XELNOD, r.ELNOD, r.XNODEL, r.NODEL, NADJ, r.IW);
  const Int A = NADJ;
  // The sum of five segments: XADJ N + 1, ADJNCY A, positions N, labels N + 1, weights N. With N =
  // 100 and A = 600 that is 1002 words: ADJNCY starts at offset 101, positions at 701, labels at
  // 801 and weights at 902.
  if (r.IWLEN < 4 * Int{N} + A + 2) return workShort();
  // Checked before the dissection, though needed only after it, so that a short array is refused
  // while PERM and NODSEP are still untouched.
  if (after != Method::None && !segmentsFit(r)) return workShort();
  Int4* XADJ = r.IW;
  Int4* ADJNCY = XADJ + N + 1;
  Int4* positions = ADJNCY + A;  // the graph builder's marker first
  QFX_BUILD_NODE_GRAPH(N, r.NELEM, r.NELNOD, r.XELNOD, r.ELNOD, r.XNODEL, r.NODEL, XADJ,
                       ADJNCY, positions);
  Int4* labels = positions + N;
  Int4* weights = labels + N + 1;
  QFX_NODE_WEIGHTS(N, r.XNODES, weights);
  // labels has N + 1 entries, hence the <=; the labelling below reads it from entry 1.
  for (Int4 i = 0; i <= N; ++i) labels[i] = 0;
  // A method around the separators orders the parts afresh: the dissection leaves them be.
  const auto dissection = after == Method::None ? QFX_WINND : nestedDissectionSeparators;
  if (dissection(N, XADJ, ADJNCY, weights, 1, options, r.PERM, positions, labels) != 0) {
    RenumberingOutcome o{kRenumberingDissectionFailed, {}, 0, {}, false};
    o.lines.push_back("    The nested dissection of the node graph failed.");
    return o;
  }
  if (after != Method::None) {
    Int4 NSEPN = 0, NSEP = 0;
    // Must precede runMethod: labels lies in IW, which runMethod carves up again, while NODSEP
    // lies outside it.
    QFX_LABEL_SEPARATORS(N, NSEPN, NSEP, r.NODSEP, labels + 1);
    runMethod(after, r, weighted, NSEPN, NSEP);
  }
  for (Int4 i = 0; i < N; ++i) r.NODSEP[i] = 0;
  return {};
}

RenumberingOutcome ordinaryPath(const RenumberingRequest& r, Int& ORDER) {
  // A local copy, so the fallback to option 1 for small problems is not reported: ORDER 40 with
  // one element runs plain minimum degree unweighted, and INFO(35) stays 40.
  Int option = ORDER;
  const bool small = r.NELEM <= 1 || r.INFO19 <= 1;
  if (small && (option == -1 || option == 3 || option == 4 || option == 5 || option == 40 ||
                option == 41 || option == 50 || option == 410))
    option = 1;
  switch (option) {
    case 1: case 10: case 2: case 20: case 11: case 110: {
      if (!segmentsFit(r)) return workShort();
      const Method m = (option == 1 || option == 10)   ? Method::Mmd
                       : (option == 2 || option == 20) ? Method::MinfillExact
                                                       : Method::MinfillApprox;
      runMethod(m, r, option >= 10 ? -1 : 0, 0, 0);
      return {};
    }
    case 3: case 30: case 4: case 40: case 41: case 410: case 5: case 50:
      return nestedDissectionPath(r, option);
    case -1: {
      // The one ordinary option that hands ORDER on to be rewritten. IWLEN goes along because no
      // length is checked here, and the returned flag becomes STATUS unchanged.
      const Int4 flag = automaticOrderingChoice(listsOf(r), r.NEQ, r.IWLEN, r.IW, r.PERM,
                                                r.NODSEP, ORDER, r.report, r.unit);
      return {flag, {}, 0, {}, false};
    }
    case 1000: {
      const Int LWORK = 5 * Int{r.NNODE} + 2 * (Int{r.NELNOD} + r.NELEM);
      // Two segments of NNODE words come before the LWORK words. With NNODE = 100, NELNOD = 400
      // and NELEM = 80, LWORK is 500 + 960 = 1460 and IW needs 1660.
      if (r.IWLEN < 2 * Int{r.NNODE} + LWORK) return workShort();
      Int4 flag = 0;
      MA56RD(r.NELEM, r.NNODE, r.NNODE, r.NELNOD, r.XELNOD, r.ELNOD, r.XNODEL, r.NODEL, r.PERM,
             r.IW, r.IW + r.NNODE, r.IW + 2 * Int{r.NNODE}, static_cast<Int4>(LWORK), flag);
      // STATUS becomes -50, while MA56RD's own flag goes only to the error trace.
      if (flag != 0) return {kRenumberingProfileFailed, "MA56RD", flag, {}, false};
      return {};
    }
    case 1007:
      return dumpConnectivity(r);
    case 1008:
      return readPermutationFile(r);
    default:
      return {};  // PERM keeps what the symbolic analysis put there
  }
}

}  // namespace

// The options -1, 1000 and 1008 take effect only without labelled nodes, since labelledPath turns
// them into 1.
RenumberingOutcome renumberByOption(const RenumberingRequest& r, Int& ORDER) {
  return r.NSEPN > 0 ? labelledPath(r, ORDER) : ordinaryPath(r, ORDER);
}

std::vector<std::string> emptyProblemWarning(Int NNODE, Int NEQ) {
  auto i2 = [](Int v) {
    char buf[24];
    // The width pads but never cuts, so a longer result means the number did not fit: 7 gives "
    // 7", 12 gives "12", and both 100 and -10 give "**".
    std::snprintf(buf, sizeof buf, "%2lld", static_cast<long long>(v));
    return std::string(buf).size() > 2 ? std::string("**") : std::string(buf);
  };
  return {"", "", "** Warning from QFXRNM", "Number of active nodes : " + i2(NNODE),
          "Number of equations    : " + i2(NEQ), "", ""};
}

}  // namespace pelmox
