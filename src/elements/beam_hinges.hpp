// Hinges and flexible ends of the 2-node beam: HING81 reads an element's hinge data and fills
// the hinge tables and the end transformations, FLIN80 turns an element matrix into the hinge
// systems, classifies the end freedoms as rigid or spring-connected and has the spring freedoms
// condensed exactly (FLMO81 for the stiffness and the mass, FLLO82 for load matrices).
// The tables describe one element at a time: HING81 starts an element, FLIN80 with IMOD 1 lays
// out the condensation that the element's IMOD 2 and 3 calls reuse; an IMOD 2 or 3 call that
// finds no layout of the current element is refused. The classification reads the hinge data
// as HING81 left them, so a repeated IMOD 1 call for the same element classifies alike.
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

// The shared hinge tables (see the banner).
struct HingeTables {
  std::array<Int, 10> IHIN{};   // options per end; after FLIN80 IMOD 1 the condensation layout
  std::array<Int, 10> ITRA{};   // transformation reference per end, -1 for an end without hinge
  std::array<Int, 12> IELTO{};  // the involution putting the rigid freedoms first
  std::array<Real, 150> RHIN{}; // hinge values, then spring stiffnesses, then SG and GK
  std::array<Int, 2> option{};  // hinge option per end as HING81 read it (1 without hinge)
  std::array<Real, 12> value{}; // the six hinge values per end as HING81 read them
  Int element = 0;              // ISE of the element HING81 last started
  Int superelement = 0;         // its IELT
  bool layoutReady = false;     // FLIN80 IMOD 1 has run for that element
};
inline HingeTables hingeTables;
// Clears the tables.
void resetHingeTables();

// Hinge data of element ISE of superelement IELT from GELM (NGELM words) and the hinge and
// transformation records; EC (NEC words) gives the element axes; TRAN (3x6, NTRAN words) the
// end transformations. IFIX 1 when a hinge is effective. IERR 0, -1 data handling, -2 fetch
// failed, -3 hinge record missing, -4 transformation record missing, -5 a node without six
// freedoms, -6 GELM word 2 not ISE.
void HING81(Int IELT, Int ISE, const Real* GELM, Int NGELM, const Real* EC, Int NEC, Real* TRAN,
            Int NTRAN, Int& IFIX, Int& IERR);
// Modifies A ((NENOD NNDOF) x NCOL) for the hinges: IMOD 1 stiffness, 2 mass, 3 load matrix.
// T (NDIM x NENOD NDIM) the end transformations, W an NDIM x NDIM scratch, WORK NARR2 words.
// IERR 0, -1 sizes, -2 work or tables too small, -3 no layout of this element for IMOD 2 or 3,
// -4 condensation failed (singular spring block), -5 transformation failed.
void FLIN80(Int NENOD, Int NNDOF, Int& NCOL, Int NDIM, const Real* T, Int IMOD, Real* W, Real* WORK,
            Int NARR2, Real* A, Int& IERR);
// Condensation of the square matrix A (order NEDOF, NBDOF spring freedoms; NFDOF becomes the
// rigid count) with the spring stiffnesses SPR and the blocks SG, GK, C, P, KB, D of FLIN80's
// layout. IERR 0, 2 singular spring block (A left permuted), or -1, -3 .. -6 failed products.
void FLMO81(const Real* SPR, Int NEDOF, Int NBDOF, Int& NFDOF, Int IMOD, Real* A, Real* SG,
            Real* GK, Real* C, Real* P, Real* KB, Real* D, Int& IERR);
// Load matrix R (NEDOF x NCOL) := T^T R with T from the stiffness condensation; W1 an n x n and
// W2 an n x NCOL scratch. IERR 0 or -1.
void FLLO82(Int NEDOF, Int NBDOF, Int NCOL, Real* R, Real* W1, Real* W2, Int& IERR);

}  // namespace pelmox
