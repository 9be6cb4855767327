// The processing phase's steps of the matrix interface file: MATR91 writes the structure's
// matrices (internal freedoms of the top level) and MATL91 a reduced superelement's (its
// retained freedoms) when their MATR command asks for any of stiffness, damping, mass or loads;
// RDSP91 reads the structure's displacements, computed elsewhere, back from the file.
// The file services live above this floor and are reached through MatrixFileActions, which the
// program registers at start-up; without them a request fails as a file that cannot be opened.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// The file services the steps call (see matrixfile/): open, write, read back, close, the report
// box, and the abandon of a cycle that failed.
struct MatrixFileActions {
  void (*MINI68)(Int IELT, std::string_view CSTAT, Int& IERL) = nullptr;
  void (*MATR88)(Int IELT, const Int* IVAL, Int& NNOD, Int MODE, Int& IERD) = nullptr;
  void (*RDSP88)(Int IELT, const Int* MATR, Int& NNODR, Int& IERD) = nullptr;
  void (*MFIN68)(std::string_view CSTAT, Int& IERL) = nullptr;
  void (*PERR88)(std::string_view NAME, std::string_view LINE1, std::string_view LINE2,
                 std::span<const std::string> LABELS, const Int* VALUES, Int NVAL, Int IERR) = nullptr;
  void (*abandon)() = nullptr;
  // The rigid-body checks by node blocks and by supermatrix product.
  void (*RIGD88)(Int IELT, const Real* PAR, Int MODE, Int& NNOD, Int& IERR) = nullptr;
  void (*RIGM88)(Int IELT, const Real* PAR, Int MODE, Int& NNOD, Int& IERR) = nullptr;
  // The pile-head exchange: the writers of the storing run and the reading of the answer.
  void (*PILE88)(Int& NODPIL, Int IELT, Int& IERD) = nullptr;
  void (*CONL88)(Int NODPIL, Int IELT, Int& IERD) = nullptr;
  void (*INEQ88)(Int IELT, Int& IERD) = nullptr;
  void (*readPileHeadDisplacements)(Int IELT, Int& IPV, Int& NODPIL, Int& IERD) = nullptr;
};
inline MatrixFileActions matrixFileActions;

// A PERR88 box of ROUTINE through the registered service, its texts and labels blank-padded to
// the 60 characters of the matrix routines' boxes.
void matrixFileReport(std::string_view routine, std::string_view l1, std::string_view l2,
                      const std::vector<std::string>& labels, const std::vector<Int>& values, Int flag);
// MPAR words 1 to 22 of IELT into WORDS; false on a failed read or a missing block.
bool readMparWords(Int IELT, Int* WORDS);

// Words of the request array IMATR: the 12 card values, then MPAR words 1 to 22.
inline constexpr Int kMatrixRequestWords = 34;

// Writes the structure's matrices (MODE 2) when the global MATR card asks for them and its
// first value is not 2. IERD 0, 1 (refused with the pile option), -1 lookup or data handling,
// -5 the file could not be opened, -6 not closed; a failure of the writer gives -1.
void MATR91(Int IELT, Int& IERD);
// Writes reduced superelement IELT's matrices (MODE 1) when its own MATR card asks for them.
// Flags as MATR91.
void MATL91(Int IELT, Int& IERD);
// Reads the structure's displacements back from its matrix interface file when the global MATR
// card's first value (to the nearest integer) is 2, and prints the step's timing line. IERD 0;
// -1 lookup, data handling or a failed read-back; -2 refused with the pile option; -5 the file
// could not be opened; -6 not closed.
void RDSP91(Int IELT, Int& IERD);

}  // namespace pelmox
