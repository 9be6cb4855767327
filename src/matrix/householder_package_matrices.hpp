// Package matrices of the Householder method: one contiguous area on a matrix-data file with a
// seven-word description HMDI in a control-data array (0, 0, TYPE, IFILE, IADR, NROW, NCOL).
// TYPE 102 is a vector of NROW values, 105 an NROW x NCOL matrix by columns, 106 a tridiagonal
// matrix (NROW diagonal values, then NROW - 1 signed squares of the off-diagonal), 107 a
// symmetric matrix packed by rows of its upper triangle (NCOL -1). PRHM25 prints one, RRSM25
// turns a type-105 matrix into a rectangular supermatrix of MAXSUB x MAXSUB blocks.
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

inline constexpr Int kPackageVector = 102;
inline constexpr Int kPackageRectangular = 105;
inline constexpr Int kPackageTridiagonal = 106;
inline constexpr Int kPackageSymmetric = 107;

// The seven words of an HMDI, word K at w[K-1].
struct Hmdi {
  std::array<Int, 7> w{};
  Int type() const { return w[2]; }
  Int file() const { return w[3]; }
  Int address() const { return w[4]; }
  Int rows() const { return w[5]; }
  Int cols() const { return w[6]; }
  // Words of data the description stands for (0 for an unknown type).
  Int dataWords() const;
};

// Reads the HMDI at word IP of control-data array IA; false when the data handling system
// fails (its flag stays set) or IA/IP are out of range.
bool readHmdi(Int IA, Int IP, Hmdi& h);
// Allocates seven words in array IA, writes (0, 0, TYPE, IFILE, IADR, NROW, NCOL) there and
// returns their first word; 0 when the data handling system fails.
Int writeHmdi(Int IA, Int TYPE, Int IFILE, Int IADR, Int NROW, Int NCOL);

// Prints the package matrix whose HMDI is at (IA, IP) on unit IW: MODE 1 the description, 2
// the data, 3 both. Errors go to IERR of /SAFE/: -1 the description cannot be read, -2 MODE
// outside 1..3, IP negative, IA outside the arrays or an unknown TYPE.
void PRHM25(Int IA, Int IP, Int MODE);

// Turns the type-105 package matrix A (HMDI at IAMDIA, IPMDIA) into a rectangular supermatrix
// S (type 5, partitions of MAXSUB rows and columns) with its MDI in array IAMDIS (first word
// returned in IPMDIS), its MA in IAMAS and its data on file IFILS. IERR 0; -1 A's description
// not readable; -2 A of another type, empty, or work arrays too small; -4 a transfer failed.
void RRSM25(Int IAMDIA, Int IPMDIA, Int IAMDIS, Int& IPMDIS, Int IAMAS, Int IFILS, Int& IERR);

}  // namespace pelmox
