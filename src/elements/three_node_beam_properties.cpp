// BTIN80 (see the header). The per-node reference lists follow word NNOD + 18 of GELM in the
// order of the option words NNOD + 14 to NNOD + 17, each present only when its option is -1.
#include "elements/three_node_beam_properties.hpp"

#include <algorithm>
#include <span>
#include <string>

#include "datahandling/safe_parameters.hpp"
#include "elements/control_words.hpp"
#include "elements/element_warnings.hpp"
#include "elements/property_lookup.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "platform/format_engine.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// BTIN80 turns the reference numbers in GELM into property arrays by fetching four kinds of record
// into the shared work array ARR, in the order material, section, eccentricities, axes. Each fetch
// overwrites ARR, so its words are copied out before the next one. An early return leaves the
// arrays of the later steps unset, so the caller must test IERR before using them. The lambdas
// share irefty, igroup and idtype, which hold the key of the latest fetch for the error trace.
constexpr Int kMaterial = 1, kSection = 12, kEccentricity = 7, kAxes = 8;

// Prints LINE on the print file and on the maintenance unit IW.
void bothLines(std::string_view line) {
  WRLINE(line);
  zorvu::traceLine(safe.IW(), line);
}

std::string elementLine(std::string_view text, Int number) {
  const std::string a(text);
  const FmtItem items[] = {FmtItem(a), FmtItem(number)};
  return zorvu::formatLine("(A,I8)", items);
}

}  // namespace

void BTIN80(Int IELT, const Real* GELM, Int NGELM, Int NNOD, Real* ARR, Int NARR, Real* EPM,
            Int NEPM, Real* EPC, Int NEPC, Real* ECC, Real* XP, Int& IERR) {
  IERR = 0;
  const Int iw = safe.IW();
  // An index outside GELM reads as 0, the same as "no reference": a missing section or material
  // then ends in notFound, a missing eccentricity in a zero offset.
  auto g = [&](Int k) { return k >= 1 && k <= NGELM ? elements::nearestInteger(GELM[k - 1]) : 0; };
  const Int iex = g(1);
  Int irefty = 0, igroup = 0, idtype = 0;
  auto finish = [&](Int code) {
    IERR = code;
    zorvu::traceInt(iw, "IREFTY =", irefty);
    zorvu::traceInt(iw, "IGROUP =", igroup);
    zorvu::traceInt(iw, "IDTYPE =", idtype);
    zorvu::traceLine(iw, "*** ERROR RETURN FROM BTIN80");
    zorvu::traceInt(iw, "ERROR FLAG =", IERR);
    const Real v[] = {static_cast<Real>(IELT), static_cast<Real>(NGELM), static_cast<Real>(NNOD),
                      static_cast<Real>(NARR)};
    zorvu::traceReals(iw, "     IELT, NGELM, NNOD, NARR:", v);
    PRRM30(GELM, 1, NGELM, "GELM", iex);
    if (NEPC >= 9) PRRM30(EPC, 1, 9, "EPC ", iex);
  };
  auto notFound = [&](Int kind) {
    const char* what = kind == kMaterial       ? "Material data was not found for 3 noded beam BTSS."
                       : kind == kSection      ? "Geometry data (GBEAMG) was not found for 3 noded beam BTSS."
                       : kind == kEccentricity ? "Eccentricities were not found for 3 noded beam BTSS."
                                               : "Def. of local axes (GUNIVEC) was not found for 3 noded beam BTSS.";
    CHGLIN(2);
    bothLines(elementLine("*** ERROR failed to read Input Interface File for element", iex));
    bothLines(what);
    finish(-4);
  };
  auto refused = [&](std::string_view reason) {
    CHGLIN(2);
    bothLines(elementLine("*** ERROR in Input Interface File for element", iex));
    bothLines(reason);
    finish(-7);
  };
  // Fetches record REF of reference type TYPE (at most N words) into ARR; false on failure.
  auto fetch = [&](Int type, Int group, Int ref, Int n, Int& found) {
    irefty = type;
    igroup = group;
    Int e = 0;
    // The request is capped at NARR words so that the record cannot overrun ARR. found receives
    // the type of the record read, which callers compare with the type they need.
    FREF80(IELT, type, ref, std::min(n, NARR), std::span<Real>(ARR, static_cast<std::size_t>(NARR)), found, e);
    idtype = found;
    return e >= 0;
  };
  if (safe.IPSW08() > 2) zorvu::traceLine(iw, " ENTERING BTIN80");
  // These sizes are checked before the first fetch because the code below reads up to ARR[13] and
  // writes EPM[3] and EPC[8] without further tests.
  if (NARR < 16 || NEPM < 4 || NEPC < 9 || NNOD < 1) return finish(-5);
  const Int w17 = g(NNOD + 14), w18 = g(NNOD + 15), w19 = g(NNOD + 16), w20 = g(NNOD + 17);
  Int next = NNOD + 18;
  const Int secList = w17 == -1 ? next : 0;
  if (w17 == -1) next += NNOD;
  // This list is stepped over and not read, but it must be counted or the later lists would start
  // too early. With NNOD = 3 and the option words -1, -1, -1 and a positive number, the lists
  // start at words 21, 24 and 27.
  if (w18 == -1) next += NNOD;
  const Int eccList = w19 == -1 ? next : 0;
  if (w19 == -1) next += NNOD;
  const Int axList = w20 == -1 ? next : 0;

  // Material: isotropic only.
  const Int mat = g(NNOD + 7);
  Int found = 0;
  if (mat == 0) return notFound(kMaterial);
  if (!fetch(kMaterial, 18, mat, 8, found)) return notFound(kMaterial);
  // A material that exists but is of another type gives -7, while one that cannot be fetched gives
  // -4.
  if (found != 18) return refused("Only allowed material is isotropic (MISOSEL) for 3 noded beam BTSS.");
  EPM[0] = ARR[1];
  // Shear modulus E / (2 (1 + nu)): E = 208000 and nu = 0.3 give 80000.
  EPM[1] = ARR[1] / ((1.0 + ARR[2]) * 2.0);
  EPM[2] = ARR[3];
  EPM[3] = ARR[5];

  // Cross-section: one for the whole element.
  Int sec = w17;
  if (sec == 0) return notFound(kSection);
  if (sec < 0) {
    // A per-node section list is accepted when its entries all equal the first one, since EPC has
    // room for one section.
    sec = g(secList);
    for (Int k = 1; k < NNOD; ++k)
      if (g(secList + k) != sec) return refused("Varying cross sectional data is not allowed for 3 noded beam BTSS.");
  }
  if (!fetch(kSection, 10, sec, 16, found) || found != 10) return notFound(kSection);
  for (int k = 0; k < 5; ++k) EPC[k] = ARR[2 + k];
  for (int k = 0; k < 4; ++k) EPC[5 + k] = ARR[10 + k];
  const Int ids[3] = {g(2), IELT, 0}, lval[3] = {iex, IELT, 0};
  Int e = 0;
  // Tiny or negative area or inertias give a warning and the values stay as read. Iyz in EPC[4] is
  // not tested, because a product of inertia may rightly be zero or negative.
  if (EPC[0] < 1.0e-12 || EPC[1] < 1.0e-12 || EPC[2] < 1.0e-12 || EPC[3] < 1.0e-12) {
    CWAR80(12, ids, iw, e);
    if (e < 0) return finish(-2);
    LWAR80(12, 1, lval, {EPC, 4});
  }
  bool replaced = false;
  for (int k : {5, 6})
    if (EPC[k] < 1.0e-12) {
      // A vanishing shear area becomes 100 times the area, which makes the shear flexibility small
      // without a division by zero: area 0.02 gives 2.0.
      EPC[k] = 100.0 * EPC[0];
      replaced = true;
    }
  if (replaced) {
    CWAR80(11, ids, iw, e);
    if (e < 0) return finish(-2);
    LWAR80(11, 1, lval, {EPC + 5, 2});
  }

  // Eccentricities and local-axis vectors per node. A record the previous fetch of its kind
  // read is taken from that node again, not looked up once more (unless the trace would show
  // every lookup).
  const bool reuse = safe.IPSW08() <= 2;
  for (Int k = 0; k < 3 * NNOD; ++k) ECC[k] = 0.0;
  for (Int node = 0, fetched = 0, from = 0; node < NNOD; ++node) {
    const Int ref = w19 > 0 ? w19 : (w19 == -1 ? g(eccList + node) : 0);
    if (ref == 0) continue;
    if (reuse && fetched == ref) {
      // The copy comes from node "from", not from the node before, because nodes without a
      // reference are skipped: for references 5, 0, 5 the third node copies the first.
      for (int c = 0; c < 3; ++c) ECC[3 * node + c] = ECC[3 * from + c];
      continue;
    }
    if (!fetch(kEccentricity, 55, ref, 4, found) || found != 55) return notFound(kEccentricity);
    for (int c = 0; c < 3; ++c) ECC[3 * node + c] = ARR[1 + c];
    fetched = ref, from = node;
  }
  for (Int node = 0, fetched = 0; node < NNOD; ++node) {
    const Int ref = w20 > 0 ? w20 : (w20 == -1 ? g(axList + node) : 0);
    // Unlike an eccentricity, an axis vector is required at each node. The previous node therefore
    // always holds the vector fetched last, and the copy below can use it directly.
    if (ref <= 0) return notFound(kAxes);
    if (reuse && fetched == ref) {
      for (int c = 0; c < 3; ++c) XP[3 * node + c] = XP[3 * node - 3 + c];
      continue;
    }
    if (!fetch(kAxes, 56, ref, 8, found) || found != 56) return notFound(kAxes);
    for (int c = 0; c < 3; ++c) XP[3 * node + c] = ARR[1 + c];
    fetched = ref;
  }
  if (safe.IPSW08() > 2) zorvu::traceLine(iw, " LEAVING BTIN80");
}

}  // namespace pelmox
