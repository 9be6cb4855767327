// secbProperties. A record that the previous node used is not fetched again.
#include "elements/solid_section_beam_properties.hpp"

#include <cmath>
#include <span>

#include "elements/control_words.hpp"
#include "elements/property_lookup.hpp"

namespace pelmox {

// Gathers one beam's data by following the references in its element record. The steps share one
// buffer, rec, which each fetch clears and refills, so values must be copied out before the next
// fetch. The places of the per-node lists are settled first, since each depends on the lists
// before it. A failure returns at once and may leave p partly filled.
Int secbProperties(Int IELT, const Real* GELM, Int NGELM, const std::array<Real, 9>& coord,
                   SecbProperties& p) {
  p = {};
  auto word = [&](Int k) { return k >= 1 && k <= NGELM ? elements::nearestInteger(GELM[k - 1]) : 0; };
  Int next = 21;
  // Each -1 claims three words in turn: with -1 in words 17 and 19 only, sections are in 21-23 and
  // eccentricities in 24-26, so NGELM must be at least 26. The list of word 18 is not read here,
  // but its space still shifts the later ones.
  auto perNode = [&](Int w, Int& first) {
    first = 0;
    if (word(w) != -1) return true;
    first = next;
    next += 3;
    return next - 1 <= NGELM;
  };
  Int sectionList = 0, fixationList = 0, eccentricityList = 0, axisList = 0;
  if (!perNode(17, sectionList) || !perNode(18, fixationList) || !perNode(19, eccentricityList) ||
      !perNode(20, axisList))
    return -4;
  std::array<Real, 8> rec{};
  auto fetch = [&](Int type, Int ref, Int n, Int expected) -> Int {
    rec.fill(0.0);
    Int idtype = 0, e = 0;
    FREF80(IELT, type, ref, n, std::span<Real>(rec.data(), static_cast<std::size_t>(n)), idtype, e);
    if (e < 0) return -3;
    return idtype == expected ? 0 : -4;
  };
  const auto at = [](Int k) { return static_cast<std::size_t>(k); };

  const Int section = word(17);
  if (section < 1 && section != -1) return -4;
  for (Int k = 0; k < 3; ++k) {
    if (section > 0 && k > 0) {
      p.th[at(2 * k)] = p.th[0], p.th[at(2 * k + 1)] = p.th[1];
      continue;
    }
    if (const Int f = fetch(9, section > 0 ? section : word(sectionList + k), 4, 16); f < 0) return f;
    p.th[at(2 * k)] = rec[2], p.th[at(2 * k + 1)] = rec[1];
  }
  const Int material = word(10);
  if (material == 0) return -4;
  if (const Int f = fetch(1, material, 8, 18); f < 0) return f;
  p.E = rec[1], p.NY = rec[2], p.RO = rec[3];

  const Int eccentricity = word(19);
  if (eccentricity < -1) return -4;
  Int fetched = 0;
  for (Int k = 0; k < 3 && eccentricity != 0; ++k) {
    const Int ref = eccentricity > 0 ? eccentricity : word(eccentricityList + k);
    // When the reference repeats, rec still holds the previous node's record. The first node
    // always fetches, since rec then holds a record of another type.
    if (k == 0 || ref != fetched) {
      if (const Int f = fetch(7, ref, 4, 55); f < 0) return f;
      fetched = ref;
    }
    p.rex[at(2 * k)] = rec[2], p.rex[at(2 * k + 1)] = rec[3];
  }
  const Int axis = word(20);
  if (axis < 1 && axis != -1) return -4;
  Real L2 = 0.0;
  for (Int c = 0; c < 3; ++c) L2 += (coord[at(6 + c)] - coord[at(c)]) * (coord[at(6 + c)] - coord[at(c)]);
  const Real L = std::sqrt(L2);
  fetched = 0;
  for (Int k = 0; k < 3; ++k) {
    const Int ref = axis > 0 ? axis : word(axisList + k);
    if (k == 0 || ref != fetched) {
      if (const Int f = fetch(8, ref, 8, 56); f < 0) return f;
      fetched = ref;
    }
    // With L = 4 and the vector (0, 0, 1), a node at (1, 0, 0) gets the aid point (1, 0, 4).
    for (Int c = 0; c < 3; ++c) p.aid[at(3 * k + c)] = coord[at(3 * k + c)] + L * rec[at(1 + c)];
  }
  return 0;
}

}  // namespace pelmox
