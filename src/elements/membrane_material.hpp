// Material data of membranes and flat shells: the shared material block /MATDAT/ of the element
// being processed (one block with the element material array ELPROP: word k of /MATDAT/ is
// ELPROP's W(k-1)), ELAS86 the in-plane elasticity matrix in element axes from an isotropic or
// anisotropic material record, EREF80 an element's own record of a material-transformation
// group, EXEN86 an element's user number.
#pragma once
#include <array>
#include <span>

#include "platform/types.hpp"

namespace pelmox {

// /MATDAT/: 13 words; the element driver sets word 1 (material number), ELAS86 words 2 to 13.
// Word 2 is the kind marker (-1.1 isotropic, +1.1 anisotropic); readers test it against 1.0.
struct MATDAT {
  std::array<Real, 13> words{};
  // Word K (1..13); a scratch word outside.
  Real& word(Int k) {
    static Real scratch;
    scratch = 0.0;
    return k >= 1 && k <= 13 ? words[static_cast<std::size_t>(k - 1)] : scratch;
  }
};
inline MATDAT matdat;
// The in-plane data of the current membrane or flat-shell element that its load routines read:
// D (3x3, column-major, element axes) as ELAS86 last formed it and L (3x3, column-major, rows
// the element's x, y, z axes in superelement components) as COPL80 last set it up.
struct PlaneElementData {
  std::array<Real, 9> D{};
  std::array<Real, 9> L{};
};
inline PlaneElementData planeElementData;
// Clears the block and the plane element data.
void resetMatdat();

// D (3x3, stresses and strains xx, yy, xy) in the axes of the element ISE of superelement IELT
// from the material numbered by /MATDAT/ word 1: plane stress for IOP 0, plane strain else.
// DELTA the angle from the element x axis to the material x axis. XG, YG, ZG the first three
// nodes. IERR 0, -1 product failed, -2 Q perpendicular to the element, -3 record not fetched,
// -4 material of another type, -5 element axes undefined.
void ELAS86(Real* D, Real& DELTA, Int IELT, Int ISE, Int IOP, const Real* XG, const Real* YG,
            const Real* ZG, Int4 IWR, Int IPSW, Int& IERR);
// The record of group IGROUP (69..71) of element ISE into ARR (capacity NARR); IPDAT its
// address, 0 when the element has none. IERR 0, -1 data handling, -2 bad group, -3 record longer
// than NARR.
void EREF80(Int IELT, Int ISE, Int IGROUP, Int NARR, std::span<Real> ARR, Int& IPDAT, Int& IERR);
// The user element number of element ISE of superelement IELT (0 when it cannot be read).
Int EXEN86(Int IELT, Int ISE);

}  // namespace pelmox
