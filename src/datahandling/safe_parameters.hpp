// Parameters of the data handling system: the global record /SAFE/ (50 words that every
// subsystem reads directly), the storage control record that follows it, and the internal
// parameter record that only the data handling system reads. IDHS00 sets or gets any of these
// values by name and confirms the sizes that shape the storage on the print unit IW. The same
// layer gives the memory report MEMR00, the superblock site check SBLK00 and the library's
// version record KELVER with the version text LVER00.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// /SAFE/: 50 words addressed by word number (1..50), with named accessors in word order.
// Words without a name in the record get descriptive accessors; the owners of words 10, 24 and
// 30 to 50 are other layers, which only keep their values here.
struct SAFE {
  static constexpr Int kWords = 50;
  // The initial contents: IW 6, MAXSUB 36, NWORK and NIWORK 1,000,000, NMPCD 14, NMPAR 36,
  // NMACD 15, NMPMAR 6, everything else 0.
  static constexpr std::array<Int, kWords> initialWords() {
    std::array<Int, kWords> w{};
    w[1] = 6;
    w[2] = 36;
    w[3] = 1000000;
    w[7] = 1000000;
    w[29] = 14;
    w[30] = 36;
    w[32] = 15;
    w[33] = 6;
    return w;
  }
  std::array<Int, kWords> words = initialWords();

  // Word N (1..50). A number outside the record gives a scratch word that reads 0 and whose
  // writes are discarded, so a bad word number never touches memory outside the record.
  Int& word(Int n);
  Int word(Int n) const;

  Int& IERR() { return words[0]; }      // 1: error flag, 0 success, <0 error, >0 warning
  Int& IW() { return words[1]; }        // 2: print unit of messages and traces
  Int& MAXSUB() { return words[2]; }    // 3: largest submatrix row/column count
  Int& NWORK() { return words[3]; }     // 4: size of the real work array WORK in words
  Int& NCDA() { return words[4]; }      // 5: number of control-data arrays (set by the open)
  Int& matrixFilesRequested() { return words[5]; }  // 6: matrix-data files asked at the open
  Int& saveFilesRequested() { return words[6]; }    // 7: save files asked at the open
  Int& NIWORK() { return words[7]; }    // 8: size of the integer work array IWORK in words
  Int& reductionWord() { return words[9]; }  // 10: set by the reduction, read by products
  // 11..19: print switches IPSW01..IPSW09 (K = 1..9); IPSW09 is the program's print level.
  Int& IPSW(Int k) { return word(k >= 1 && k <= 9 ? 10 + k : 0); }
  Int& IPSW01() { return words[10]; }
  Int& IPSW02() { return words[11]; }
  Int& IPSW03() { return words[12]; }
  Int& IPSW04() { return words[13]; }
  Int& IPSW05() { return words[14]; }
  Int& IPSW06() { return words[15]; }
  Int& IPSW07() { return words[16]; }
  Int& IPSW08() { return words[17]; }
  Int& IPSW09() { return words[18]; }
  Int& IPSWCD() { return words[19]; }   // 20: print switch of the control-data storage
  Int& IPSWMD() { return words[20]; }   // 21: print switch of the matrix-data files
  Int& IPSWAL() { return words[21]; }   // 22: print switch of allocation and of the open
  Int& IPSWSA() { return words[22]; }   // 23: print switch of the save files
  Int& elementMatrixPrintWord() { return words[23]; }  // 24: read by element-matrix print
  Int& NMPCD() { return words[29]; }    // 30: length of an element entry
  Int& NMPAR() { return words[30]; }    // 31: record length of the superelement layer
  Int& NMARS() { return words[31]; }    // 32: retrack matrices of the current superelement
  Int& NMACD() { return words[32]; }    // 33: record length of the superelement layer
  Int& NMPMAR() { return words[33]; }   // 34: record length (the open raises it to >= 3)
  Int& retrackWord(Int k) { return word(k >= 1 && k <= 3 ? 35 + k : 0); }  // 36..38
  Int& axisymmetricHarmonics() { return words[38]; }   // 39: 1 after harmonic set-up
  Int& lastElementNumber() { return words[39]; }       // 40: last internal element number
  Int& matrixTableOption() { return words[40]; }       // 41: detail of the matrix table BEMS05
  Int& superblockChol() { return words[47]; }          // 48: superblock size, CHOL
  Int& superblockSubs() { return words[48]; }          // 49: superblock size, SUBS
  Int& superblockMult() { return words[49]; }          // 50: superblock size, MULT
};
inline SAFE safe;

// The storage control record that follows /SAFE/ (8 fields, 1-based); not cleared at start-up.
struct StorageControl {
  static constexpr Int kFields = 8;
  // LENGT 1,000,000 and NWR 1024, everything else 0.
  std::array<Int, kFields> fields = {1000000, 0, 0, 1024, 0, 0, 0, 0};

  // Field N (1..8); outside the record a scratch field as SAFE::word.
  Int& field(Int n);
  Int field(Int n) const;

  Int& LENGT() { return fields[0]; }        // 1: words of the CD page pool
  Int& nextFree() { return fields[1]; }     // 2: last word of the pool used by its control area
  Int& bufferPoolWord() { return fields[2]; }  // 3: set by the buffer-pool open
  Int& NWR() { return fields[3]; }          // 4: buffer size in words
  Int& bufferCount() { return fields[4]; }  // 5: buffers that fit into the CD page pool
  Int& NMDF() { return fields[5]; }         // 6: matrix-data file control blocks
  Int& NSF() { return fields[6]; }          // 7: save-file control blocks
  Int& NCDF() { return fields[7]; }         // 8: control-data files (2 on files, 0 in memory)
};
inline StorageControl storageControl;

// The internal parameter record of the data handling system.
struct DhsParameters {
  Int NWS = 1;          // block size code of the first matrix-data file (1: NWR)
  Int DIRTRA = 16000;   // transfers of at least this many words bypass the buffers
  Int LENEXT = 0;       // words of the extended buffer area
  Int NBYIN = 8;        // bytes per integer word
  Int NIPRL = 1;        // default real precision of a matrix-data file (1, 2, 3)
  bool LMASY = false;   // asynchronous matrix-data transfers
  bool LASY = false;    // asynchronous buffer transfers
  bool LZERO = true;    // clear new file space in the buffer transfers
  Int IZERO = 0;        // value used with LZERO
  Int NSPI = 2;         // 4-byte storage units per integer word
  Int FSAVE = 0;        // final-save request of the run
  Int MEMA = 0;         // available physical memory in words
  Int MEMH = 0;         // memory figures kept for callers
  Int MEMR = 0;
  Int MEMP = 0;
  Int MEMV = 0;         // available address space in words
};
inline DhsParameters dhsParameters;

// Gives /SAFE/ its initial contents (SAFE::initialWords).
void resetSafe();
// Gives the storage control record its initial contents (LENGT 1,000,000, NWR 1024, rest 0).
void resetStorageControl();
// Gives the internal parameter record its initial contents.
void resetDhsParameters();
// Resets all three records.
void resetSafeParameters();

// Sets (IOP 1) or gets (IOP 2) the parameter named CPAR (trailing blanks ignored) from or into
// IPAR, printing the confirmation line of a storage size on unit IW. A name that cannot be
// set or got, or another IOP, is reported by printed lines only; IERR is not touched.
void IDHS00(std::string_view CPAR, Int& IPAR, Int IOP);
// Setting form that takes the value directly (IOP other than 1 behaves as above).
void IDHS00(std::string_view CPAR, Int&& IPAR, Int IOP);

// Memory report: available and total physical memory, page-file size and available address
// space, all in words of NBYIN bytes; prints them on IW unless IPSWCD is negative.
void MEMR00(Int& MEMAVL, Int& MEMTOT, Int& MEMPAG, Int& MEMVIR);

// The memory status in bytes that MEMR00 reports in words.
struct MemoryStatus {
  long long available = 0, total = 0, pageFile = 0, addressSpace = 0;
};
// Test hook: fixes the memory status that MEMR00 reads (an empty optional restores the
// operating system's).
void overrideMemoryStatus(std::optional<MemoryStatus> status);

// Site check of the superblock sizes in /SAFE/ words 48..50: accepts them all, sets ISTAT to
// 0 and leaves IERR and MAXMEM alone.
void SBLK00(Int& IERR, Int& MAXMEM, Int& ISTAT);

// Version record of the data library: name, title, version, implementation update, a further
// text and release date. Each result is blank-padded (or cut) to the length the caller gave
// it; a result passed empty receives the text at its own length.
void KELVER(std::string& NAME, std::string& TITLE, std::string& VERS, std::string& UPDATE,
            std::string& EXTRA, std::string& DATE);

// The library version text of 30 characters: name (7), version (7), "/", release date (11),
// "/SP", blank-padded.
std::string LVER00();

}  // namespace pelmox
