// Reaction records of a superelement on the results interface file. CBOC74 tables the
// superelement's constrained nodes (JBOC) from its boundary-condition list and writes the
// description records that the reaction records refer to: "RDNODREA" (which force components a
// record holds; DREA74) and "RDNODBOC" (their boundary-condition codes; DBOC74), each known by
// a small reference number. MREA74 then writes one "RVNODREA" record per constrained node and
// result case from the superelement's reaction supermatrix.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Tables the constrained nodes of superelement IELT in control-data array IANBOC: IPOUT its
// first word (NBOC there, then per node: node, IRREA, IRBOC, the negated positions of its
// constrained freedoms; six zero words last), 0 when the boundary-condition list is empty.
// IERR 0; -1 data handling, or a list entry that is empty or runs past the list; -2 a
// description record failed or a node has more than six constrained freedoms; -3 the table's
// allocation did not start at IPOUT.
void CBOC74(Int IELT, Int IANBOC, Int& IPOUT, Int& IERR);

// Reference number IREFNO of the NFOR components whose numbers are the digits of ICOMP
// (ascending), writing its "RDNODREA" record unless IXDREA (63 flags) marks it written.
// IERR 0; -3 NFOR or ICOMP out of range; -4 no such set; -2 the record write failed; -1 the
// data handling system failed.
void DREA74(Int NFOR, Int ICOMP, Int* IXDREA, Int& IREFNO, Int& IERR);

// Reference number IREFNO of the NCOMP codes that are the digits of ICOMP, writing its
// "RDNODBOC" record: 1..36 for a repeated digit (written once, flag in IXDBOC), else the next
// number from 37 on (IXDBOC word 37 the last given). IERR as for DREA74 (-3 out of range).
void DBOC74(Int NCOMP, Int ICOMP, Int* IXDBOC, Int& IREFNO, Int& IERR);

// Writes the "RVNODREA" records of every node of the table at IPNBOC of IANBOC and every column
// of the type-5 reaction matrix at IPMDI of array 41; the column's result cases from word
// IPMRES + 1 of array 80 (a negative word after a column makes it a real half); the nodes'
// rows from IPMSFI of array 15; transformed nodes among NIGT words from IPMIGT of array 20.
// IERR 0; -1 data handling (IPNBOC 0 too); -2 a transfer, search or record write failed; -3
// not rectangular or a column partition wider than MAXSUB; -4 WORK or IWORK too small; -5 a
// node with more than six freedoms; -6 fewer freedoms than the table names.
void MREA74(Int IPMDI, Int IANBOC, Int IPNBOC, Int IPMRES, Int IPMSFI, Int IPMIGT, Int NIGT,
            Int& IERR);

}  // namespace pelmox
