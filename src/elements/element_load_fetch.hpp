// Element load records as the element load drivers and load routines reach them: LPRE80 finds
// out per basic element whether it carries records of the driver's kinds and whether the
// superelement has accelerations, and reserves and clears the element's scratch area for its
// load vectors; FILI80 counts an element's records of one kind in the element-load copy table
// LCOP (control-data array 68) and delivers one record at a time with the load-matrix columns
// of its real and imaginary parts. Messages go to IW.
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

// Kinds ITYPEV (NTYPEV data-group numbers) of element ISE: IELOA 1 when it has a record of one
// of them, INACC 1 when the superelement has gravity, nodal or rigid-body accelerations (type
// words of the data-group directory from IP57). When either is 1 a cleared scratch area of
// NEDOF x NLC load words (+ NBSV x NLC initial-strain words with temperature records at
// IPMSRE, + NEDOF x NLC acceleration words at IPMSAC) is reserved on IFMDSR from IPMDSR; else
// all four are 0. BUFFER is handed to FILI80. IERR 0, -1 data handling, -2 FILI80 failed.
// Where it can, the cleared area is held in memory (holdZeroedMatrixDataArea) until a transfer
// that passes its edge, or the caller's releaseHeldArea, writes it to the file.
// With COUNTS (NTYPEV words) it also hands back the record count of each kind as its FILI80
// call answered it, -1 where that call gave a warning or was not made (a failure before): the
// element load drivers take their counts from there instead of asking FILI80 again.
void LPRE80(Int ISE, Int NEDOF, Int NBSV, Int NLC, Int IP57, Int IPLOAD, Int IPLCOP,
            const Int* ITYPEV, Int NTYPEV, Real* BUFFER, Int& IELOA, Int& INACC, Int& IFMDSR,
            Int& IPMDSR, Int& IPMSRE, Int& IPMSAC, Int& IERR, Int* COUNTS = nullptr);

// Records of kind IGROUP (43, 76, 45, 46 or 63) of element ISE: NLISE their number; with ILISE
// >= 1 record ILISE into BUFFER (NOUT words) and the columns ILT1 (real part) and ILT2
// (imaginary part, 0 for a real record). IERR 0; 1 IGROUP not served (warning, no record); -1
// data handling; -2 ILISE > NLISE; -3 copy table inconsistent; -4 record longer than NOUT; -5
// record fails its checks or its load case lies outside the load-case column table.
void FILI80(Int ISE, Int IGROUP, Int ILISE, Int IPLCOP, Int IPLOAD, Int NOUT, Int& ILT1,
            Int& ILT2, Int& NLISE, Real* BUFFER, Int IPSW, Int& IERR);

// Records of one kind of an element as FILI80 delivers them from the words it keeps (see
// ElementLoadRecordScope), handed back in place instead of copied: for record FIRST + k (k <
// COUNT) the address of its first word among the kept words, its word count and its load-case
// column (ILT1; ILT2 is 0); NLISE the element's record count.
struct KeptRecordRun {
  Int first = 1, count = 0, NLISE = 0;
  // Entries from COUNT on are not set.
  std::array<const Real*, 8> words;
  std::array<Int, 8> lengths, columns;
};

// The records of kind IGROUP of element ISE from record FIRST on that FILI80 (same arguments,
// ILISE FIRST, FIRST + 1, ...) would deliver from the kept words without a transfer, a trace line
// or a failure, into RUN (at most its room, in list order, ending before the first that FILI80
// would not deliver so); their count, 0 where record FIRST is not so delivered. The addresses hold
// until the next FILI80 call. FILI80 delivers nothing from the kept words while IERR of SAFE is
// negative: a caller that meets a data-handling failure between the records asks FILI80 for the
// rest.
Int keptRecords(Int ISE, Int IGROUP, Int FIRST, Int IPLCOP, Int IPLOAD, Int NOUT, Int IPSW,
                KeptRecordRun& RUN);

// While one is open, FILI80 keeps the words it read of the copy table and of the records, so
// that the driver, its load-kind search and the load routine read each list and record once: for
// the calls of one element, whose tables and records do not change meanwhile. A record found
// among the words read behind an earlier record's count word is taken from them, without another
// transfer. While the element loop's caches are on the words are kept from one element to the
// next as well (the copy table and the records do not change while the loop runs), so that the
// lists and records of neighbouring elements come from one transfer; otherwise closing the scope
// forgets them.
struct ElementLoadRecordScope {
  ElementLoadRecordScope();
  ~ElementLoadRecordScope();
  ElementLoadRecordScope(const ElementLoadRecordScope&) = delete;
  ElementLoadRecordScope& operator=(const ElementLoadRecordScope&) = delete;
};

}  // namespace pelmox
