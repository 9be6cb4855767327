// What the stresses of a layered curved shell (SSQU78, SSCT78) found of their element that its
// laminate forces (FSQU78, FSCT78) would find again: the node coordinates, the nodal axes and
// the layer data sorted through the laminate. The forces take it instead of reading and forming
// it anew only while the same run of the element loop's kept lookups lasts (the node and
// property records do not change while it runs), for the same superelement and the same element
// record word for word, while nothing is traced, and only when every step that formed it ran
// clean: skipping those steps then skips neither a line nor a different answer.
#pragma once
#include <array>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

struct LayeredShellHandOver {
  bool held = false;
  Int generation = 0;  // of the kept lookups it was formed in
  Int IELT = 0, ISE = 0, nnod = 0, NLAY = 0;
  std::vector<Real> gelm;
  std::array<Real, 8> X{}, Y{}, Z{};
  std::array<Real, 72> XLAMBI{};  // (NNOD, 3, 3)
  std::vector<Int> sorted;        // SLAY80's table, 10 words a layer
  std::vector<Real> arr;          // LCIN80's layer data, 60 words a layer
};
inline LayeredShellHandOver layeredShellHandOver;

// True while the steps that form a hand-over would write no trace lines (IPSW03 and IPSW08 of
// /SAFE/ below 1) and the loop's lookups are kept.
bool layeredShellHandOverPossible();

// Keeps what element ISE (GELM, NGELM) of superelement IELT found: NNOD node coordinates X, Y,
// Z, nodal axes XLAMBI, NLAY layers with sorted table SORTED and data ARR (60·NLAY words). Does
// nothing unless a hand-over is possible.
void keepLayeredShellHandOver(Int IELT, Int ISE, const Real* GELM, Int NGELM, Int NNOD, const Real* X,
                              const Real* Y, const Real* Z, const Real* XLAMBI, Int NLAY, const Int* SORTED,
                              const Real* ARR);

// The hand-over for element ISE (GELM, NGELM) of superelement IELT with NNOD nodes, or nullptr
// when none holds for it.
const LayeredShellHandOver* layeredShellHandOverFor(Int IELT, Int ISE, const Real* GELM, Int NGELM, Int NNOD);

// Forgets the hand-over.
void resetLayeredShellHandOver();

}  // namespace pelmox
