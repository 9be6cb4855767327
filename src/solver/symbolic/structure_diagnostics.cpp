// Structure diagnostics (see the header).
#include "solver/symbolic/structure_diagnostics.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/units.hpp"
#include "shell/orderly_stop.hpp"
#include "solver/calls/psl_trace_lines.hpp"

namespace pelmox {

namespace {

// Opens UNIT on FILE in the working folder, replacing an earlier file.
bool openReplacing(int unit, const std::string& file) {
  // Unit 16 serves two of the routines below, so a connection left on the unit is closed before
  // the new file is opened.
  if (inquireUnit(unit).open) closeUnit(unit);
  UnitOpen spec;
  spec.file = file;
  spec.status = OpenStatus::Unknown;
  return openUnit(unit, spec) == 0;
}

// One list-directed record of N integers.
void listRecord(int unit, const Int4* v, Int n) {
  std::string r;
  for (Int k = 0; k < n; ++k) r += " " + std::to_string(v[k]);
  writeLine(unit, r);
}

}  // namespace

// A doubles as result and stamp: 0 untouched, -j last met as a neighbour of element j, above 0
// absorbed. Each unabsorbed j first marks its nodes and gathers neighbours with lists no longer
// than its own, then tests them, because the test needs all marks of j. With element 1 = {1, 2}
// and element 2 = {1, 2, 3}, turn 1 passes over element 2 as longer and turn 2 sets A(1) = 2.
void QFX_ELEMENT_ABSORPTION(const Int4* XEL, const Int4* EL, const Int4* XNEL, const Int4* NEL,
                            Int NE, Int NN, Int4* A, Int& COUNT, Int4* CAND, Int4* MARK, Int UNIT) {
  std::fill(MARK, MARK + NN, 0);
  std::fill(A, A + NE, 0);
  COUNT = 0;
  for (Int j = 1; j <= NE; ++j) {
    // Of two elements with equal lists the lower number absorbs the other, which then gets no turn
    // of its own.
    if (A[j - 1] > 0) continue;
    A[j - 1] = Int4(-j);
    Int ncand = 0;
    const Int size = XEL[j] - XEL[j - 1];
    for (Int p = XEL[j - 1]; p < XEL[j]; ++p) {
      const Int v = EL[p - 1];
      if (MARK[v - 1] == j) continue;
      MARK[v - 1] = Int4(j);
      for (Int q = XNEL[v - 1]; q < XNEL[v]; ++q) {
        const Int k = NEL[q - 1];
        if (A[k - 1] > 0 || -A[k - 1] == j) continue;
        A[k - 1] = Int4(-j);
        if (XEL[k] - XEL[k - 1] <= size) CAND[ncand++] = Int4(k);
      }
    }
    for (Int c = 0; c < ncand; ++c) {
      const Int k = CAND[c];
      bool inside = true;
      for (Int p = XEL[k - 1]; p < XEL[k] && inside; ++p) inside = MARK[EL[p - 1] - 1] == j;
      // An absorber can itself be absorbed in a later turn, so A may form a chain, such as A(2) =
      // 1 and A(1) = 5; it ends at an element whose entry is not above 0.
      if (inside) A[k - 1] = Int4(j), ++COUNT;
    }
  }
  if (UNIT > 0) {
    writeQfxLine(UNIT, "");
    writeQfxLine(UNIT, "=== Element Absorbtion - Number of absorbed elements: " + rightAligned(COUNT, 10));
  }
}

void QFX_STRUCT_DUMP(Int C1, Int C2, Int C3, Int C4, Int C5, const Int4* P1, const Int4* L1,
                     const Int4* P2, const Int4* L2, const Int4* P3, const Int4* L3) {
  constexpr int unit = 92;
  // The end pointer gives the length of L3: P3 = 1, 4, 6 with C5 = 2 makes C6 = 5.
  const Int C6 = C5 >= 1 ? P3[C5] - 1 : 0;
  if (openReplacing(unit, "struct_out.txt")) {
    const Int4 counts[6] = {Int4(C1), Int4(C2), Int4(C3), Int4(C4), Int4(C5), Int4(C6)};
    listRecord(unit, counts, 6);
    listRecord(unit, P1, C3 + 1);
    listRecord(unit, L1, C4);
    listRecord(unit, P2, C1 + 1);
    listRecord(unit, L2, C2);
    if (C5 >= 1) {
      listRecord(unit, P3, C5 + 1);
      listRecord(unit, L3, C6);
      for (Int k = 0; k < C6; ++k) writeLine(unit, " 0");
    }
    closeUnit(unit);
  }
  // Stands outside the test, so the run ends even when the file could not be opened.
  PGSTOP(0);
}

Int QFXT16(Int N, const Int4* NODES, const Int4* ENDMARK, const Int4* MARKED, Int4* SEPNUM,
           Int SEPSIZE, Int& NMARKED, Int4& FLAG, Int UNIT) {
  FLAG = 0;
  NMARKED = 0;
  Int closed = 0;
  bool inMarked = false;
  for (Int i = 1; i <= N; ++i) {
    const Int v = NODES[i - 1];
    // Within one separator the marked nodes must come last. NODES 4, 2, 5, 1, 3 with 2, 5 and 3
    // marked, and ENDMARK at or below 0 at positions 3 and 5 only, give nodes 2 and 5 number 1 and
    // node 3 number 2; NMARKED is 3 and the result 2.
    if (MARKED[v - 1] > 0) {
      SEPNUM[v - 1] = Int4(closed + 1);
      ++NMARKED;
      inMarked = true;
    } else if (inMarked) {
      if (UNIT > 0) {
        writeQfxLine(UNIT, "*** Error from QFXT16");
        writeQfxLine(UNIT, "Node should have been in separator " + rightAligned(v, 10));
      }
      FLAG = -1;
      return closed;
    }
    // ENDMARK goes by position in the list, MARKED and SEPNUM by node number. The closing node
    // still belongs to the separator it closes.
    if (ENDMARK[i - 1] <= 0) ++closed, inMarked = false;
  }
  if (NMARKED != SEPSIZE) {
    if (UNIT > 0) {
      writeQfxLine(UNIT, "*** Error from QFXT16");
      writeQfxLine(UNIT, "SEPSZE and NSIZE shall be equal " + rightAligned(SEPSIZE, 10) + rightAligned(NMARKED, 10));
    }
    FLAG = -2;
  }
  return closed;
}

void QFX_ELEMENT_CHECK(std::string_view NAME, Int NEL, Int NELACT, Int NX, const Int4* X,
                       const Int4* L) {
  constexpr int unit = 16;
  if (!openReplacing(unit, std::string(NAME))) return;
  const std::string routine(NAME.substr(0, std::min<std::size_t>(6, NAME.size())));
  if (NELACT != NEL) {
    writeLine(unit, "*** Error from " + routine);
    writeLine(unit, "Number of active elements does not match NEL");
    writeLine(unit, "NEL    = " + rightAligned(NEL, 10));
    writeLine(unit, "NELACT = " + rightAligned(NELACT, 10));
  }
  std::vector<Int> seen(std::size_t(std::max<Int>(NEL, 0)) + 1, 0);
  for (Int p = X[0]; p < X[NX]; ++p) {
    const Int e = L[p - 1];
    // Numbers outside 1 to NEL are passed over, as the counter array has no place for them.
    if (e < 1 || e > NEL) continue;
    if (++seen[std::size_t(e)] > 1) {
      writeLine(unit, "*** Error from " + routine);
      writeLine(unit, "Element no. " + rightAligned(e, 10));
      writeLine(unit, "Is repeated " + rightAligned(seen[std::size_t(e)], 10));
    }
  }
  closeUnit(unit);
}

void QFX_BLOCK_DUMP(Int NSUPER, Int MAXFRT, Int MAXSUP, const Int4* V1, const Int4* V2) {
  constexpr int unit = 16;
  if (!openReplacing(unit, "BLOCKTEST.blk")) return;
  writeLine(unit, "   NSUPER      MAXFRT      MAXSUP   ");
  writeLine(unit, rightAligned(NSUPER, 12) + rightAligned(MAXFRT, 12) + rightAligned(MAXSUP, 12));
  for (Int js = 1; js <= NSUPER; ++js)
    writeLine(unit, rightAligned(js, 12) + rightAligned(V1[js - 1], 12) + rightAligned(V2[js - 1], 12));
  closeUnit(unit);
}

}  // namespace pelmox
