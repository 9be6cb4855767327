// Balancing inertia loads of the elements of a first-level superelement after inertia relief:
// INAB80 turns the relief accelerations into span-load records of every 2-node beam and enters
// them in the element-load copy table (LCOP82); INRE80 walks the elements and adds their inertia
// loads to the superelement's load matrix and load sums: INRL80 the mass matrix times the nodal
// accelerations, INRB80 the consistent load vectors of a beam's span-load records.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Span-load records of the relief accelerations for the 2-node beams of IELT; IAIRLO (2) and
// IPIRLO (1) locate the per-beam record addresses. IERR 0; -1 data handling; -2 a called
// routine; -3 no acceleration words; -4 INRF card without fields; -5 more span-load words than
// reserved; -6 no acceleration records.
void INAB80(Int IELT, Int& IAIRLO, Int& IPIRLO, Int& IERR);
// Enters the input BELOAD1 records and the inertia span-load records of IELT in its element-load
// copy table. IERR 0, -1, -2 LCOP81 failed.
void LCOP82(Int IELT, Int& IERR);
// Inertia-relief loads of every element of IELT. IERR 0; 1 an element skipped (unknown type, or
// a type without inertia loads that has a stored mass); -1 data handling; -2 a called routine;
// -3 an element record above 100 words; -4 or -7 a GELMNT1 or GELREF1 record past its group;
// -5 records of different elements; -6 both records above 100 words; -8 an axisymmetric or
// matrix element; -9 no load columns.
void INRE80(Int IELT, Int IAIRLO, Int IPIRLO, Int& IERR);
// Inertia-relief loads M·a of element ISE (record GELM of NGELM words) over NLC columns. IERR 0;
// -1; -2 a called routine; -3 GELM word 2 not ISE, a node outside 1..NIG or without GCOORD
// record, or a type without a node count.
void INRL80(Int IELT, Int ISE, const Real* GELM, Int NGELM, Int NLC, Int& IERR);
// Inertia-relief loads of 2-node beam ISE from its span-load records; IADEC (file, address of
// the beam's record, words left) moves on by 35 words. IERR 0; -1; -2 a called routine; -3
// GELM word 2 not ISE, a missing beam record or GCOORD record, work array too small; -4 a
// record outside the span-load area; -5 MAXSUB below 12; -6 a record of another beam or a load
// case outside 1..IHLC; -7 an imaginary column above NLT.
void INRB80(Int IELT, Int ISE, const Real* GELM, Int NGELM, Int* IADEC, Int IAIRLO, Int IPIRLO,
            Int& IERR);

}  // namespace pelmox
