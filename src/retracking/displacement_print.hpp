// Displacement recovery and print of one superelement: the displacements (velocities,
// accelerations) of all its freedoms for every result case are recovered, written as nodal
// result records, and printed node by node from the records read back, so that the print shows
// exactly what the results file holds.
#pragma once
#include <string>

#include "platform/types.hpp"

namespace pelmox {

// PRID78's flag for a recovered value that is not finite or too large for the results file.
inline constexpr Int kResultNotFinite = -8;

// PRID78 writes each printed value and coordinate straight into its place in the line; off,
// each goes through a text of its own first (the same characters).
inline bool displacementFieldsInPlace = true;

// Recovers, stores and (IPRINT above 0) prints the nodal results of superelement MACD(1) for
// quantity IARB (0 displacements, 2 velocities, 4 accelerations) and result-case kind ILOOP;
// IPMRES is its result-case block in array 80; ISTORE 0 stores nothing unless the print needs
// it. IELTS, IPL and IPMPAI are only traced. IERR 0, -1 data handling, -2 a called routine or
// a record that cannot be read back, -5 a result case without its frequency or time, -6 a
// node coordinate record not led by 4, -7 a node of more than 6 freedoms or a record of
// another component count, kResultNotFinite a value that is not finite or beyond what the
// results file holds (the node named on the print file; nothing of the results is usable).
// Line 7 of the displacement table's heading; GAP blanks before the velocity and acceleration
// titles.
std::string displacementNodeHeader(Int IARB, bool axi, int gap);
// Line 8 of the displacement table's heading: the coordinate and component columns (R, Z, TH of
// an axisymmetric superelement, else X, Y, Z), with DDVECTOR for a response kind ILOOP 2 to 4.
std::string displacementColumnHeader(Int ILOOP, bool axi);

void PRID78(Int IELTS, Int IPL, Int* MACD, Int IPMPAI, Int IPRINT, Int ISTORE, Int ILOOP,
            Int IARB, Int IPMRES, Int& IERR);

}  // namespace pelmox
