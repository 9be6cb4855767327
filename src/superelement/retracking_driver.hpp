// The retracking driver: one solution IPL of a structure ITNS is carried down its subelement
// tree. RETR71 builds the retrack table (INST71), finds or creates the MPMARS entry with its
// MARS column and marks the selected rows (LOST71), then retracks the marked rows in table order
// (GORE71), each subelement by the multifrontal kernel QFXS71 or, when it declines, by
// substitution (DELE71). Selection: IPMPAI < 0 every row; 0 row 1 (NAR < 1) or row 1 and its
// children; > 0 the path of MAI index IPMPAI and its children (NAR < 1) or the paths of NAR
// indices.
#pragma once
#include <functional>

#include "platform/types.hpp"

namespace pelmox {

// The multifrontal retracking kernel (IFILE, ISUB, NSUB, IPBASE, MACDM, MACD, IERR), registered
// at start-up by the solver layer; while none is registered every subelement is answered 2 (not
// handled) and retracked by substitution.
inline std::function<void(Int, Int, Int, Int, Int*, Int*, Int&)> multifrontRetracking;

// Retracks solution IPL of ITNS for the selection; new result matrices on IFR. IERR -1 flag
// set on entry, -2 INST71, -3 LOST71, -4 first print, -5 GORE71, -6 data handling, -7 print.
void RETR71(Int IFR, Int ITNS, Int IPL, Int IPMPAI, Int NAR, Int& IERR);
// The entry's column IPMAR and the table's NROW, creating what is missing and marking the
// selection. IERR -1 flag set on entry, -2 SEEK70 failed, -3 a mark failed, -5 data handling.
void LOST71(Int ITNS, Int IPL, Int IPMPAI, Int NAR, Int& IPMAR, Int& NROW, Int& IERR);
// Retracks every marked row of the column IPMAR. IERR -1 flag set on entry, -2 data handling,
// -3 kernel error, -4 no record to reuse.
void GORE71(Int IFR, Int ITNS, Int IPL, Int IPMAR, Int NROW, Int& IERR);
// Reads (writes) the NMACD words of the MACD record at word POS of array 40.
void readMacdRecord(Int pos, Int* rec);
void writeMacdRecord(Int pos, const Int* rec);
// Whether row IROW is an ancestor of row JROW in the table of ITNS (follows MPM upwards).
bool ANCR71(Int ITNS, Int IROW, Int JROW);

}  // namespace pelmox
