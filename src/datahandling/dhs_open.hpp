// Opening of the data handling system: the control area of the CD page pool (control blocks
// of the matrix-data files, the save files, the master file and the CD file, the control-data
// directory), the attachment of the two control-data files, new or restarted from disk, and
// the lay-out of the buffer pool. All routines return at once while IERR is negative (except
// OPEN00, which clears it) and report through IERR.
#pragma once
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// The checks that a restart makes of the working files it takes back beyond their labels and
// index records: each file holds every word its labels and the administration blocks give it,
// and the run that saved them finished its save. On by default; a benchmark turns them off to
// weigh them against the restart.
inline bool restartLengthChecks = true;

// Opens the data handling system for NCDA control-data arrays (0..200), NMDF matrix-data files
// (0..25) and NSF save files (0..25; negative for a restart, made positive), with buffer size
// NWR (taken when above 1; returns the size in force), save-file block sizes MNWSR(NSF),
// matrix-data block-size codes MNWS(NMDF), control-data units MCDFU(2), matrix-data units
// MMDFU(NMDF) and save-file units MSFU(NSF); a unit 0 reserves the file's block. A null array
// counts as all zeros. IERR: -1 a called routine failed, -2 .. -8 bad arguments.
void OPEN00(Int NCDA, Int NMDF, Int& NSF, Int& NWR, Int* MNWSR, const Int* MNWS,
            const Int* MCDFU, const Int* MMDFU, const Int* MSFU);
// Clears the pool and lays out the control blocks of NMDF matrix-data files with buffer size
// NWR, codes MNWS and units MMDFU (0: reserved; otherwise an unnamed scratch file); KMAX
// receives their size limits. IERR -2 when two buffers or fewer fit.
void MDOP00(Int NMDF, Int NWR, const Int* MNWS, const Int* MMDFU, Int* KMAX);
// Reserves the control blocks of the master file and the CD file and the directory of NCDA
// arrays (NCDA negative on a restart); nonzero units MCDFU open both as scratch files.
void CDOP00(Int NCDA, Int NWR, const Int* MCDFU);
// Opens the master file NAME1 and the CD file NAME2 on units MCDFU(2) for NCDA arrays with
// block size NWR, by keyword CSTAT ("NEW", "OLD", "RESTART", "UNKNOWN", "SCRATCH"), and lays
// out the buffer pool. "OLD" and "RESTART" continue after the pages and index records on the
// files; "RESTART" with NCDA above 10 also takes the arrays' lengths from the allocation
// pointers of array 10. IERR -1 .. -9 on failure.
void CDOP01(Int NCDA, Int NWR, const Int* MCDFU, std::string_view NAME1, std::string_view NAME2,
            std::string_view CSTAT);
// Writes the short label ("SCRATCH ", "ALLOCATE" when the file has an allocation account,
// "IEND    ") at the head of every matrix-data file that was opened by unit number.
void MDLB02();

}  // namespace pelmox
