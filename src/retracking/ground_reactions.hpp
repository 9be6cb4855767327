// Reactions that ground springs and matrix elements pass to the ground: W = -K V for every
// result case, referred to the superelement's coordinates. Ground springs are kept on a scratch
// file and printed together with their sum; a matrix element is reduced at once to its force
// and moment about the origin. Both add into the superelement's 6 x NRH reaction sums.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// W = -K V of ground spring ISE (element control block at IPMACD of array 40) for every
// result case, on the file of IDAT(4); fills IDAT(5..7) (address, rows, columns). MSSM the room
// of one block. IERR 0, -1 data handling, -2 product, -3 K or V not in one row block of at most
// MAXSUB rows, -4 a column partition larger than MSSM, -5 work area below 3 MSSM + 1.
void REGS78(Int ISE, Int IPMACD, Int MSSM, Int NIDAT, Int* IDAT, Int& IERR);
// Reactions of matrix element ISE of IELT: W = -K V reduced to force and moment about the
// origin, added to the reaction sums IPMDIF (created when 0 or less) and printed. IERR 0, -1,
// -2 a product failed, -3 a node table entry of another node, -5 work area below MAXSUB^2 + 47.
void REGM78(Int IELT, Int ISE, Int IPMACD, Int& IPMDIF, Int NRH, Int& IERR);
// Prints the NGSPRI ground springs of the records from IPSCRA of IASCRA (8 words each) when
// "CPRI" field 2 is above 0, their sum per result case, and adds the sums with their moments
// about the origin to the reaction sums MACD(8) (created when 0 or less; MACD(16) = -11).
// IFCOOR, IPCOOR, NWCOOR: the node table. IERR 0, -1, -2 "CPRI" or a transfer, -3 another
// case count, -4 more than 6 freedoms, -5 a code above 6, -6 a node outside the table, -8 a
// reaction-sum matrix of another case count.
void PRGS78(Int IASCRA, Int IPSCRA, Int NGSPRI, Int IFCOOR, Int IPCOOR, Int NWCOOR, Int* MACD,
            Int& IERR);

}  // namespace pelmox
