// The layer data of a layered curved shell (LCTS, LCQS): its layers' descriptors (ten integers
// a layer) and data blocks (sixty reals a layer) gathered from the GSLAYER list and each layer's
// GSLPLATE or GSLSTIFF record with their eccentricities, thickness or stiffener section and
// material, for the element drivers, stress recovery and load routines.
//
// Descriptor words: 1 layer type (1 plate, 2 stiffener), 2 ANISTR, 5 address of the block's
// ELMAIN (word 1), 6 of its ELI (word 7), 7 1 when the thickness was found, 8 address of the
// thickness (word 28), 9 eccentricity kind (0 none, -1 one value, 3·n n vectors, 3 one vector
// for all nodes), 10 address of the eccentricities (word 36). Block words: 1-6 ELMAIN, 7-27 ELI
// (ELI(1) the layer's share of the total thickness in per cent), 28 thickness, 36-59 eight
// nodal eccentricity triples.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The layers of element GELM (NGELM words) of superelement IELT into IARR (NIARR words, ten a
// layer) and ARR (NARR words, at least 61·NLAY + 31); INEXT, NEXT the first free words; NLAY the
// layer count. ISTRES 1 from stress or force recovery (stiffener material unsmeared). IERR 0;
// 1 two or more layers without eccentricity (warning printed); -2 a layer failed; -4 absent
// BNTRCOS or GSLAYER record or no layers in it; -5 NARR too small; -6 NIARR too small; -7 a layer
// without thickness or a total thickness of zero.
void LCIN80(Int IELT, const Real* GELM, Int NGELM, Int* IARR, Int NIARR, Int& INEXT, Real* ARR,
            Int NARR, Int& NEXT, Int& NLAY, Int ISTRES, Int& IERR);

// Layer ILAY (number LAYNO) of element ISE (user number IEXNO): its descriptor IARR (NIARR words)
// and data block ARRL (NARRL words), with ARR (NARR words) as record work space; QVEC the
// reference direction. IERR 0; 1 a GBARM warning; -2 material failed; -4 absent record; -5
// wrong layer data (message printed); -6 NARRL below 59; -7 NIARR below 10.
void LCLI80(Int IELT, Int ISE, Int IEXNO, Int ILAY, Int LAYNO, const Real* QVEC, Int* IARR,
            Int NIARR, Real* ARRL, Int NARRL, Real* ARR, Int NARR, Int ISTRES, Int& IERR);

// The material words ELMAIN(6) and ELI(21) of a layer of type LAYTYP (1 plate, 2 stiffener) with
// material MATNO, shear factor SHEAR (replaced by 1.2 when nearly 0), smearing factors DFACT(2),
// angle ANGLE and reference direction QVEC; ARR (NARR words) record work space. ANISTR -1
// isotropic record kept whole, 0 layer matrix in ELI, 1 turned. IERR 0; -2 record not fetched;
// -4 bad MTRSEL option; -5 MORSSEL on a stiffener; -6 another material type.
void LMAT80(Int IELT, Int ISE, Int LAYTYP, Int MATNO, Real& SHEAR, const Real* DFACT, Real ANGLE,
            const Real* QVEC, Real* ARR, Int NARR, Int& ANISTR, Real* ELMAIN, Real* ELI, Int& IERR);

}  // namespace pelmox
