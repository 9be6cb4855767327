// The record layer's entry points that serve all three forms of interface file: writing a
// record (PRES73) or the rest of one (PREM73), establishing a data group's pointer table or
// its definition record (PTAB73), and reading the next record (GREC73) or the rest of a cut
// one (GREM73). Each routine looks at the form word of the current output or input slot and
// hands the work to the direct-access (".ZUN") or the sequential (".ZUF", ".ZUU") layer.
// Records are arrays of single-precision words whose word 1 is their number of words. Each
// operation has two precision twins, _R on 4-byte and _D on 8-byte reals, served by the same
// code: a file may be written and read through any mix of them. Records stored in the other
// precision are converted word by word in pieces through a fixed staging buffer.
#pragma once
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Writes record REC (NWG words in all; NREC of them usable in REC) of data group NAME to the
// current output file. ISTAT 0, 7304 (part written; NREC gives the words written on a
// sequential file), 7305 (table extended), 7307 (record exists, nothing written) or negative.
void PRES73(std::string_view NAME, Int NWG, Real4* REC, Int& NREC, Int& ISTAT);
// Twins of PRES73; PRES73_R refuses to chain a record of a double-precision group (7307).
void PRES73_R(std::string_view NAME, Int NWG, Real4* REC, Int& NREC, Int& ISTAT);
void PRES73_D(std::string_view NAME, Int NWG, Real* REC, Int& NREC, Int& ISTAT);
// Writes REC(1..NREC) into the record of NAME with references IREF(1..NIREF) from word IPREC
// on (direct access; the record grows to NWG words), or the next NWG words of a record cut on
// a sequential file. Statuses 0, 7304, 7305, 7306, 7309, 7332 or negative.
void PREM73(std::string_view NAME, Int NWG, const Int* IREF, Int NIREF, Int IPREC, Real4* REC,
            Int& NREC, Int& ISTAT);
// Twins of PREM73 (IPREC below 1 or beyond the record: 7332, nothing written).
void PREM73_R(std::string_view NAME, Int NWG, const Int* IREF, Int NIREF, Int IPREC, Real4* REC,
              Int& NREC, Int& ISTAT);
void PREM73_D(std::string_view NAME, Int NWG, const Int* IREF, Int NIREF, Int IPREC, Real* REC,
              Int& NREC, Int& ISTAT);
// Establishes or extends the pointer table of data group NAME with sizes ITAB (one per
// reference; ITAB holds max(1, NREF) values) and type code NTAB on the current output file;
// writes the definition record on a sequential file. Statuses 0, 7310, 7333 or negative.
void PTAB73(std::string_view NAME, const Int* ITAB, Int NTAB, Int& ISTAT);
// The next record: of data group NAME on a direct-access input file, or whatever record comes
// next on a sequential one (NAME then receives its name). MAXW is REC's capacity and may come
// back lowered to the words delivered of a cut record.
void GREC73(std::string& NAME, Int& NWG, Real4* REC, Int& MAXW, Int& ISTAT);
// Twins of GREC73. On a sequential file GREC73_R stops with 7354 at a "FORMAT24" record and
// reads on after "FORMAT16"; GREC73_D the other way round.
void GREC73_R(std::string& NAME, Int& NWG, Real4* REC, Int& MAXW, Int& ISTAT);
void GREC73_D(std::string& NAME, Int& NWG, Real* REC, Int& MAXW, Int& ISTAT);
// Words from IPNT on of the record of NAME with references IREF(1..NREF) (direct access), or
// the rest of a record GREC73 cut (sequential).
void GREM73(std::string_view NAME, Int& NWG, const Int* IREF, Int NREF, Int IPNT, Real4* REC,
            Int& MAXW, Int& ISTAT);
// Twins of GREM73.
void GREM73_R(std::string_view NAME, Int& NWG, const Int* IREF, Int NREF, Int IPNT, Real4* REC,
              Int& MAXW, Int& ISTAT);
void GREM73_D(std::string_view NAME, Int& NWG, const Int* IREF, Int NREF, Int IPNT, Real* REC,
              Int& MAXW, Int& ISTAT);

}  // namespace pelmox
