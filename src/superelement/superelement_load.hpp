// Loading records of a save file back into the data handling system: LTYP04 loads an
// element-type record (element entry, MPLCD, local arrays, supermatrices, retrack index and
// retrack matrices, superelement parts), LSES09 the superelement parts (mask codes 101 to 107),
// LIAS09 one entry of the superelement table IAS, LSPM04 one supermatrix, LMAC04 the
// matrix-data administration and LCMD09 a data directory with the data it lists. Every word
// comes through LOAD04 in the order the writers of superelement_save.cpp put it; every count
// read from the file is checked before anything is taken for it, so that a damaged record is
// refused with a flag, never followed out of bounds. A record that fails leaves no element
// entry, IAS entry or retrack entry of its own registered. All routines report through IERR of
// /SAFE/ and return at once while it is negative; messages go to IW.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Loads the element-type record whose control block LCON04 left in IWORK (NMASK in word 2,
// the mask from word 3). IELT positive: that element; negative: a sequence of elements, each
// under its saved number, up to a saved number 0. IAF receives attached arrays of first-level
// types, IFILE is the matrix-data file of the submatrices, IFLAG the load mode (1, -3, -4).
// IERR -1 a failure below, -2 a non-data block, -3 out of sequence or a supermatrix read
// failure, -4 a bad supermatrix code or partition, -5 a mask item below 1, -6 a negative saved
// element number or reference, -7 a missing MPLCD or retrack index, -8 a saved number, item
// word or count that differs from the mask or lies outside the record, -9 another entry length.
void LTYP04(Int IELT, Int IAF, Int IFILE, Int IFLAG);
// Loads the superelement part ITEM (code and arguments) of element IELT; IAMASK the mask words
// the item takes. IERR -1, -2 non-data block, -3 out of sequence, -4 a length that differs.
void LSES09(Int IELT, const Int* ITEM, Int& IAMASK, Int IFLAG);
// Loads one IAS entry of element IELT: IPIAS its position in the IAS array. IER 0, 1 (a
// trans-element whose parent is not loaded, left out), -1 data handling, -2 read failure, -3
// another entry length, -4 another element, -5 entry longer than 10 words, -6 the element
// number is used by another superelement.
void LIAS09(Int IELT, Int& IPIAS, Int& IER);
// Loads one supermatrix item: IARR (41) and IP receive its MDI; IFILE the matrix-data file of
// its blocks. IERR -5 a bad marker, type or partition, -3 a read failure, -1 other failures.
void LSPM04(Int& IARR, Int& IP, Int IFILE);
// Loads the matrix-data administration in load mode IFLAG. IERR -3 a block fault or a count
// outside the record, -10 to -13 a data handling system of another layout, -1.
void LMAC04(Int IFLAG);
// Loads a data directory into array IA (ISTYP 1 control data, 2 matrix data) and the data it
// lists; IPA and NWA receive its position and length; IFLAG the load mode. IERR -2 bad
// arguments, -3 a block fault or a count outside the record, -1.
void LCMD09(Int IA, Int ISTYP, Int& IPA, Int& NWA, Int IFLAG);

}  // namespace pelmox
