// The layered shells' hand-over from their stresses to their laminate forces (see the header).
#include "retracking/layered_shell_hand_over.hpp"

#include <algorithm>
#include <cstring>

#include "datahandling/safe_parameters.hpp"
#include "elements/loop_lookup_caches.hpp"

namespace pelmox {

// One global slot carries a layered shell's node coordinates, axes and sorted layer data from the
// stress routines to the force routines. A keep overwrites whatever the slot held. A lookup offers
// the slot only when generation, superelement, element, node count and element record all agree.
// Both sides test the same condition first, so tracing switched on in between, or the end of the
// kept lookups, disables the slot without clearing it.
bool layeredShellHandOverPossible() {
  return loopLookupCaches.on && safe.IERR() >= 0 && safe.IPSW03() < 1 && safe.IPSW08() < 1;
}

void keepLayeredShellHandOver(Int IELT, Int ISE, const Real* GELM, Int NGELM, Int NNOD, const Real* X,
                              const Real* Y, const Real* Z, const Real* XLAMBI, Int NLAY, const Int* SORTED,
                              const Real* ARR) {
  LayeredShellHandOver& h = layeredShellHandOver;
  // Dropped before the checks, so that a refused keep leaves no earlier element's data on offer.
  h.held = false;
  if (!layeredShellHandOverPossible() || NNOD < 1 || NNOD > 8 || NLAY < 1 || NGELM < 1) return;
  h.generation = loopLookupCaches.generation;
  h.IELT = IELT, h.ISE = ISE, h.nnod = NNOD, h.NLAY = NLAY;
  h.gelm.assign(GELM, GELM + NGELM);
  std::copy_n(X, NNOD, h.X.begin()), std::copy_n(Y, NNOD, h.Y.begin()), std::copy_n(Z, NNOD, h.Z.begin());
  std::copy_n(XLAMBI, 9 * NNOD, h.XLAMBI.begin());
  h.sorted.assign(SORTED, SORTED + 10 * NLAY);
  h.arr.assign(ARR, ARR + 60 * NLAY);
  h.held = true;
}

const LayeredShellHandOver* layeredShellHandOverFor(Int IELT, Int ISE, const Real* GELM, Int NGELM, Int NNOD) {
  const LayeredShellHandOver& h = layeredShellHandOver;
  if (!h.held || !layeredShellHandOverPossible() || h.generation != loopLookupCaches.generation) return nullptr;
  // The record lengths must agree before the compare below, which reads NGELM words from both
  // sides.
  if (h.IELT != IELT || h.ISE != ISE || h.nnod != NNOD || static_cast<Int>(h.gelm.size()) != NGELM) return nullptr;
  // Word for word as stored: the same bits, not merely equal values.
  if (std::memcmp(h.gelm.data(), GELM, sizeof(Real) * static_cast<std::size_t>(NGELM)) != 0) return nullptr;
  // The pointer is to the global slot itself, so the next keep changes what the caller sees.
  return &h;
}

void resetLayeredShellHandOver() {
  layeredShellHandOver.held = false;
  layeredShellHandOver.generation = 0;
}

}  // namespace pelmox
