// Equations of the retained freedoms (see the header).
#include "solver/substitution/supernode_equations.hpp"

#include "solver/calls/psl_trace_lines.hpp"
#include "solver/symbolic/symbolic_layout.hpp"

namespace pelmox {

// Walks the supernodes in ascending order and lists the pivot columns of those whose SUPSEP is at
// least 1, taking the tree from the shared solver state.
void QFX_SUPERNODE_EQUATIONS(QfxDataContext& DATA, Int4 WANTED, Int4& FOUND, Int4* LIST, Int4 UNIT,
                             Int4& STATUS) {
  (void)DATA;
  QfxSolverState& s = qfxState;
  FOUND = 0;
  STATUS = 0;
  const Int NS = s.INFO(11);
  if (NS < 1 || s.mtreeLength < 21 * NS + 6 || Int(s.mtree.size()) < s.mtreeLength) {
    if (UNIT > 0) writeQfxLine(UNIT, " *** QFX_SUPERNODE_EQUATIONS: no assembly tree");
    STATUS = -1;
    return;
  }
  const QfxTreeView t = qfxTreeView(s.mtree.data(), s.INFO);
  for (Int js = 1; js <= NS; ++js) {
    if (t.SUPSEP(Int4(js)) < 1) continue;
    for (Int4 j = t.XSUPER(Int4(js)); j < t.XSUPER(Int4(js + 1)); ++j) {
      // Counting goes on when LIST is full: with WANTED 2 and retained columns 7, 8, 9, LIST gets
      // 7 and 8, FOUND ends at 3 and STATUS at -2.
      if (FOUND < WANTED) LIST[FOUND] = j;
      ++FOUND;
    }
  }
  if (FOUND > WANTED) {
    if (UNIT > 0)
      writeQfxLine(UNIT, " *** QFX_SUPERNODE_EQUATIONS: retained equations" + rightAligned(FOUND, 10) +
                             " exceed the list of" + rightAligned(WANTED, 10));
    STATUS = -2;
  }
}

}  // namespace pelmox
