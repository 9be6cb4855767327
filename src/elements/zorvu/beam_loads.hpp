// Consistent load vectors of the 2-node beam BEAS in global axes (12 terms: forces and moments at
// node 1, then node 2): BEAS33 for a span load varying linearly over a stretch, in the three
// local directions, on a line offset from the axis, possibly reaching over the rigid links;
// BELS33 and BELP33 the local vectors of a load over the whole or part of the flexible length;
// BEAS34 and BELS34 the vector of an initial strain varying linearly over the section.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Span-load vector FP (12, global). P (6: x, y, z intensities at start and end of the stretch)
// may be overwritten for loads reaching a rigid link. D (2) the load position from the ends
// (LLOSW 0) or from the nodes (LLOSW 1). IERR 0, a positive warning code (the vector is zero for
// 10, 100, 110, 120, 210, 220), -1 for a beam failing the length test, -2 for an illegal LLOSW.
void BEAS33(Real* FP, Real* P, const Real* D, const Real* X, const Real* Y, const Real* Z,
            const Real* EP, const Real* CA, const Real* XS, const Real* XP, const Real* XN,
            Int LLOSW, Int ID, Int IW, Int IPSW, Int& IERR);

// What BEAS33 takes from the end and guiding-point coordinates alone, formed once for all the
// span loads of a beam: the length test, the flexible length BL (0 for a beam too short) and
// the axes T of BAXS30 (formed for every beam).
struct BeamLineGeometry {
  bool tooShort = true;
  Real BL = 0.0;
  Real T[9] = {};
};
// The geometry of the beam X, Y, Z (3 each: end 1, end 2, guiding point).
BeamLineGeometry beamLineGeometry(const Real* X, const Real* Y, const Real* Z);
// BEAS33 for the beam X, Y, Z whose geometry G (beamLineGeometry of the same X, Y, Z) is formed:
// the same vector, flag and lines, without forming the geometry again.
void beamSpanLoad(const BeamLineGeometry& G, Real* FP, Real* P, const Real* D, const Real* X,
                  const Real* Y, const Real* Z, const Real* EP, const Real* CA, const Real* XS,
                  const Real* XP, const Real* XN, Int LLOSW, Int ID, Int IW, Int IPSW, Int& IERR);
// Local vector F (12) of a load over the whole flexible length BL.
void BELS33(Real* F, const Real* P, Real BL, const Real* EP, const Real* CA, const Real* XS,
            const Real* XP);
// Local vector F (12) of a load over the stretch from DL(1) after end 1 to DL(2) before end 2.
void BELP33(const Real* P, const Real* DL, Real BL, const Real* EP, const Real* CA,
            const Real* XS, const Real* XP, Real* F);
// Initial-strain vector FE (12, global) of E0 (axial strain, gradients along local y and z).
// A beam failing the length test gets zeros.
void BEAS34(Real* FE, const Real* E0, const Real* X, const Real* Y, const Real* Z, const Real* EP,
            const Real* XN, Int ID, Int IW, Int IPSW);
// Local initial-strain vector F (12); L is not used.
void BELS34(Real* F, const Real* E0, Real L, const Real* EP);

}  // namespace pelmox
