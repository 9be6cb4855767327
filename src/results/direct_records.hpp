// Records of direct-access (".ZUN") interface files: writing a record into the pointer table
// of its data group, writing part of one or growing it, deleting one, reading one by its
// reference values (whole or from a given word), counting the records of a data group, and
// walking a data group record by record. Single-precision groups keep 4-byte words on the
// file, double-precision groups 8-byte words, staged through a buffer of 1056 values.
#pragma once
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// PRES73 on a Keldat output file (see record_access.hpp).
// SINGLE_TWIN: the single-precision twin, which refuses to chain a record of a double-precision
// group (7307). The Real overload is the double-precision twin's.
void writeDirectRecord(std::string_view NAME, Int NWG, const Real4* REC, Int& NREC, Int& ISTAT,
                       bool singleTwin = false);
void writeDirectRecord(std::string_view NAME, Int NWG, const Real* REC, Int& NREC, Int& ISTAT);
// PRES73 on a Keldat output file by the short way, for a new record of a data group that the
// writer stored a new record of before under the same directory: two references, neither
// chained nor in double precision, inside a table on file whose slot for them the writer read
// ahead as empty, NREC at least NWG. True, with what PRES73 gives, where it wrote it; false,
// having changed nothing, where the long way must write it.
bool writeKnownNewRecord(std::string_view NAME, Int NWG, const Real4* REC, Int NREC, Int& ISTAT);
// PREM73 on a Keldat output file.
void continueDirectRecord(std::string_view NAME, Int NWG, const Int* IREF, Int NIREF, Int IPREC,
                          const Real4* REC, Int NREC, Int& ISTAT);
void continueDirectRecord(std::string_view NAME, Int NWG, const Int* IREF, Int NIREF, Int IPREC,
                          const Real* REC, Int NREC, Int& ISTAT);
// GREC73 on a Keldat input file: the next record of data group NAME.
// ROUTINE names the reader in its messages.
void walkDirectRecord(std::string_view NAME, Int& NWG, Real4* REC, Int& MAXW, Int& ISTAT,
                      std::string_view routine = "GREC73");
void walkDirectRecord(std::string_view NAME, Int& NWG, Real* REC, Int& MAXW, Int& ISTAT);
// While one lasts, the walk reads the slots of a pointer table ahead in runs of up to 512 (one
// transfer a run instead of one a slot) as long as transfers are neither traced nor counted.
// For a whole-file copy, which never writes its input file; nothing else may write the tables
// walked meanwhile. One at a time; the slots held are forgotten at its end.
class SlotReadAhead {
 public:
  SlotReadAhead();
  ~SlotReadAhead();
  SlotReadAhead(const SlotReadAhead&) = delete;
  SlotReadAhead& operator=(const SlotReadAhead&) = delete;
};
// GREM73 on a Keldat input file: words IPNT on of the record of NAME with references IREF.
void readDirectPart(std::string_view NAME, Int& NWG, const Int* IREF, Int NREF, Int IPNT,
                    Real4* REC, Int MAXW, Int& ISTAT);
void readDirectPart(std::string_view NAME, Int& NWG, const Int* IREF, Int NREF, Int IPNT,
                    Real* REC, Int MAXW, Int& ISTAT);

// Deletes the record of NAME with references IREF(1..NIREF) from the input file's group (the
// slot is cleared first, then the space is given back); NWG returns the words given back.
// ISTAT 0, 7305, 7306, 7309 or an error (-7308, -7324, -7325, -7328).
void DREC73(std::string_view NAME, Int& NWG, const Int* IREF, Int NIREF, Int& ISTAT);
// Reads the whole record of NAME with references IREF(1..NREF) from the input file into REC
// (MAXW words of room, at least 6): NWG its words. ISTAT 0, 7304 (cut to MAXW), 7305, 7306,
// 7309, 7351/7352 (class-5 chains) or an error (-7308, -7324, -7325, -7356).
void GRES73(std::string_view NAME, Int& NWG, const Int* IREF, Int NREF, Real4* REC, Int MAXW,
            Int& ISTAT);
// The precision twins of GRES73: the record into 4-byte (_R) or 8-byte (_D) reals, whatever the
// precision it is stored in (converted in pieces through a staging buffer when they differ).
void GRES73_R(std::string_view NAME, Int& NWG, const Int* IREF, Int NREF, Real4* REC, Int MAXW,
              Int& ISTAT);
void GRES73_D(std::string_view NAME, Int& NWG, const Int* IREF, Int NREF, Real* REC, Int MAXW,
              Int& ISTAT);
// Number of records NREC of data group NAME, the extents in use IREF (up to three) and its
// number of references NREF. ISTAT 0, 7309, 7331 or -7308, -7324.
void GNRC73(std::string_view NAME, Int& NREC, Int* IREF, Int& NREF, Int& ISTAT);
// Sets data group NAME back to its first record for GREC73 and, when IORDER is not 0, its
// reading order (and the layer's default). ISTAT 0, 7303 (nothing written) or 7309.
void SFIR73(std::string_view NAME, Int IORDER, Int& ISTAT);
// OUT(k) = IN(k) in double precision for k < N, four values at a time in the compiler's vector
// types, two to a register (the widening is exact: each value as one at a time).
void widen(const Real4* in, Int n, Real* out);

}  // namespace pelmox
