// Result record output: PREC74 stores one record of any length, given in double precision, on
// the current output interface file (single precision, values too small for it as 0.0, in
// pieces of at most 100 words); BLOC74 writes the basic load combination of every result case
// of a retrack set ("RBLODCMB") and has every case named.
#pragma once
#include <functional>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// When set, PREC74 hands every record to this writer (name, references, NREF, words, NWG,
// IERR) instead of the record layer; tests use it to capture records. Empty: the record layer.
inline std::function<void(std::string_view, const Int*, Int, const Real*, Int, Int&)> prec74Writer;

// Stores record DATA(1..NWG) of data group IDGR (word 1 the word count, the references in their
// fixed words; IREF(1..NREF) the same references for the further pieces). IERR 0, -1 data
// handling, -2 the record layer failed, -3 matrix-data file 1 of another precision than 1 or 2.
void PREC74(std::string_view IDGR, const Int* IREF, Int NREF, const Real* DATA, Int NWG, Int& IERR);
// Writes "RBLODCMB" for every result case of the retrack set whose numbering list is at IPMRES
// of array 80 (NLR load columns) from the L* matrix of MACD(2), then names every case (RENRES).
// IERR 0, -1 data handling, -2 a record or a column of L*, -3 L* of another type than 0, 1, 5,
// -4 more basic load cases than a quarter of WORK, -5 a count of defined cases other than the
// list's, -6/-7 a unit L* with NRES other than NLR / the basic load cases, -8 a unit L* with an
// undefined case.
void BLOC74(const Int* MACD, Int NLR, Int IPMRES, Int& IERR);

}  // namespace pelmox
