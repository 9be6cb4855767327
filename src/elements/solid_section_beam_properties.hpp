// Property data of the 3-node solid-section beam SECB gathered from its element record: the
// section heights, material, eccentricities and the aid points of its nodal axes. The stiffness
// driver, the stress routine and the geometric-stiffness routine read them alike, so that the
// three see one and the same beam.
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

struct SecbProperties {
  std::array<Real, 6> th{};   // THY, THZ of each node (GBARM words 3 and 2)
  std::array<Real, 6> rex{};  // eccentricity along local y and z of each node (GECCEN 3, 4)
  std::array<Real, 9> aid{};  // each node plus L times its GUNIVEC vector (L: node 1 to 3)
  Real E = 0.0, NY = 0.0, RO = 0.0;
};

// From GELM (NGELM words) of a SECB of superelement IELT whose node coordinates are COORD (x, y,
// z of each node in turn): the references of words 17 (section), 10 (material), 19
// (eccentricity, 0: none) and 20 (orientation), a reference -1 taking three per-node references
// from word 21 on in the order section, word 18, eccentricity, orientation. 0; -3 a record
// not found; -4 a reference 0 where one is needed, a reference below -1, a per-node list past
// GELM or a record of another type.
Int secbProperties(Int IELT, const Real* GELM, Int NGELM, const std::array<Real, 9>& coord,
                   SecbProperties& p);

}  // namespace pelmox
