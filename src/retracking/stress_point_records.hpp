// Stress-point records of the results interface file, built word by word in the caller's
// buffer (8-byte reals, integers as whole numbers) and stored through PREC74: RDPOINTS (an
// element's stress points on a grid of NOI x NOJ x NOK positions, four words a point and -1
// for an empty position, then NSPTRA transformation matrices), RVSTRESS / RVFORCES (NSV values
// per point in the order of the point numbers; complex: real and imaginary parts alternating)
// and RVELNFOR (an element's nodal forces). The writers never write outside the record: point
// numbers must lie in 1..NSP and entries inside the point area. TRFD78 shares stored
// transformation matrices between the points of an element.
#pragma once
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Result case IRES and complex flag ICPLX of result column J (columns taken in order) from the
// numbering list at IPMRES of array 80: a column followed by a negative entry is a real part
// (-1) and the next column its imaginary part (1, the same case); REALPART carries that
// between the calls. A failed read is left in IERR of /SAFE/.
void columnCase(Int IPMRES, Int J, bool& REALPART, Int& IRES, Int& ICPLX);
// Builds and stores the RDPOINTS record. IERR -1 data handling, -2 PREC74, -3 NREC below the
// length, -4 a point number or entry outside the record.
void DPOI74(Int ISE, Int IELTYP, Int NOI, Int NOJ, Int NOK, Int NSP, Int NSPTRA, Int NCUT,
            Int ICOREF, const Int* IPOINT, const Int* IXPOS, const Real* XYZSP, const Real* TRANSF,
            Int NREC, Real* RECORD, Int& IERR);
// Places the values SINPUT of all points (ISP -1, NSV by NSP) or of point ISP in the record NAME
// and stores it when complete. ICPLX < 0 real parts (never stored), > 0 imaginary parts. IERR
// -1, -2, -3 as DPOI74, -4 ISP 0, below -1 or above NSP, or a point number outside 1..NSP.
void VSTR74(std::string_view NAME, Int IRES, Int ISE, Int IELTYP, Int ICPLX, Int ISP, Int NSP,
            Int NSV, const Int* IPOINT, const Real* SINPUT, Int NREC, Real* RECORD, Int& IERR);
// Builds and stores the RVELNFOR record of NNOD nodes of NFV values (FINPUT NFV by NNOD).
// IERR -1, -2, -3 as DPOI74.
void VNFO74(std::string_view NAME, Int IRES, Int ISE, Int IRTRA, Int IRELNF, Int ICPLX, Int NNOD,
            Int NFV, const Real* FINPUT, Int NREC, Real* RECORD, Int& IERR);
// INDEX: number of the stored matrix equal (within 1e-4) to TRANSF(ICAND..ICAND+8), or the new
// one appended to IPTR (NTRA grows). MAXTRA the room of IPTR: a full table gives INDEX 0.
void TRFD78(Int& INDEX, Int& NTRA, const Real* TRANSF, Int ICAND, Int* IPTR, Int MAXTRA);

// Stress-point position tables: for the i-th computed point its number IPOINT(i) and the word
// offset IXPOS(i) of its entry in the point area, NCUT empty positions.
// Membranes and axisymmetric elements (types 6, 8, 9, 42, 43, 44). IERR -2 INTPAR not 1, -3
// MAXINT too small, -4 another type.
void POMB74(Int ISE, Int IELTYP, Int INTPAR, Int MAXINT, Int& ICOREF, Int& NCUT, Int* IPOINT,
            Int* IXPOS, Int& IERR);
// Flat triangular shells (8 points on two surfaces). IERR -2, -3 as POMB74.
void POFT74(Int ISE, Int INTPAR, Int MAXINT, Int& ICOREF, Int& NCUT, Int* IPOINT, Int* IXPOS,
            Int& IERR);
// Flat quadrilateral shells (10 points on two surfaces). IERR -2, -3 as POMB74.
void POFQ74(Int ISE, Int INTPAR, Int MAXINT, Int& ICOREF, Int& NCUT, Int* IPOINT, Int* IXPOS,
            Int& IERR);
// Triangle rules by INTPAR; the packed default layout (NOI = points, NOJ = 1) with the warning
// 1 for rules the results file cannot picture. IERR -1 flag set on entry, -3 MAXINT below 7,
// -4 INTPAR outside 1..10.
void TRIC74(Int INTPAR, Int MAXINT, Int* IPOINT, Int* IXPOS, Int& NCUT, Int& NOJ, Int& NOI,
            Int& IERR);
// Prisms (types 30, 32): a triangle rule repeated over NZE levels. INTPAR, NZE in and out. IERR
// -2 TRIC74 failed, -3 MAXINT too small, -4 type, NZE or rule.
void POVP74(Int ISE, Int IELTYP, Int& INTPAR, Int& NZE, Int MAXINT, Int& NOI, Int& NOJ, Int& NCUT,
            Int* IPOINT, Int* IXPOS, Int& IERR);

}  // namespace pelmox
