// Householder method driver: GENE25 solves B x = lambda C x (C unit, diagonal or symmetric
// positive definite) by reducing it to standard form with the square root or Cholesky factor of
// C, storing A packed (REST25), letting HEIG25 tridiagonalise it and find the wanted eigenpairs,
// sorting them (SORT25), turning them into the eigenvalue and eigenvector supermatrices (RRST25)
// and transforming the vectors back. A and the tridiagonal matrix stay for a restart.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The driver on the parameter block JPAR (40 words), CONST (15) and the error record IERR (word
// 1 the flag). IERR(1) 0; 1 warning, no eigenvalue found, nothing stored; -1 descriptions not
// readable; -2 inconsistent input or work arrays too small; -3 a scratch matrix of the wrong
// type; -4 C neither unit, diagonal nor symmetric; -5 a step failed; -10 a diagonal C with an
// element below CONST(2); below -1000 the factorisation's code, passed on.
void GENE25(Int* JPAR, Real* CONST, Int* IERR);

// Converts the symmetric supermatrix S (IARS, IPS) into a new packed package matrix A (type 107)
// whose HMDI goes to array IARA (first word in IPA) and whose data go to file IFILE. IERR 0; -1
// S's description not readable; -2 S not symmetric or empty, or WORK too small; -4 allocation or
// transfer.
void REST25(Int IARS, Int IPS, Int IARA, Int& IPA, Int IFILE, Int& IERR);

// Sorts the eigenvalue vector L (type 102 at IARL, IPL) ascending (IOP >= 0) or descending and
// permutes the columns of X (type 105 at IARX, IPX) alike, on file, with the work arrays A (MAXA
// reals) and IA (MAXIA integers); MM in the number of pairs to order (0 all), out the number
// kept. Values already in order are not written. IERR 0; -1 a description not readable; -2 a
// wrong type; -3 sizes; -4 a permutation that does not close; -5 a transfer.
void SORT25(Int IARX, Int IPX, Int IARL, Int IPL, Real* A, Int MAXA, Int* IA, Int MAXIA, Int& MM,
            Int IOP, Int& IERR);

// Turns X (type 105) and L (type 102) into the eigenvector supermatrix FI (type 5, rows
// partitioned like B, columns in MAXSUB; MDI in IARFI, first word returned in IPFI, MA in
// IAMAFI, data on IFFI) and the eigenvalue supermatrix OM (type 2, the same partitions; IAROM,
// IPOM, IAMAOM, IFOM). IERR 0; -1 a description not readable; -2 types, sizes or work arrays;
// -4 allocation or transfer.
void RRST25(Int IARX, Int IPX, Int IARB, Int IPB, Int IARFI, Int& IPFI, Int IAMAFI, Int IFFI,
            Int IARL, Int IPL, Int IAROM, Int& IPOM, Int IAMAOM, Int IFOM, Int& IERR);

}  // namespace pelmox
