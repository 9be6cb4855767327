// Task pool of a split run and its administration file: the pool SHPOOL of 11000 records of
// 26 words that every process of the run agrees on, its one accessor WRPO01, the file
// "A<n>.ADM" that holds it between processes and runs (SAVS85) and the diagnostic prints of
// the pool and of the parallel steering data (DUMP85). Records are numbered from 1; the file
// holds one pool record per 208-byte record as 8-byte little-endian words.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "parallel/named_variables.hpp"
#include "platform/types.hpp"

namespace pelmox {

inline constexpr Int kPoolRecords = 11000;  // records of the pool
inline constexpr Int kPoolWords = 26;       // words of a record (NWIREC)

// Header words of pool record 1 (record 2 has the same words in file numbering).
inline constexpr Int kHeadNrec = 1, kHeadNwrec = 2, kHeadIpsel = 3, kHeadIphis = 4,
                     kHeadIpbck = 5, kHeadIprs = 6, kHeadIpre = 7, kHeadListEnd = 11,
                     kHeadLoadSums = 12, kHeadGrfFirst = 13, kHeadGrfLast = 14,
                     kHeadRestart = 15, kHeadTopValue = 19, kHeadCreated = 24, kHeadIrcp = 25,
                     kHeadNlev = 26;
inline constexpr Int kPoolMarker = 9999;  // Ircp
// Header word 15 of a restarted run whose retracking had begun: 1 its retracking is to be
// prepared anew by the first process that asks for work, 2 that process is preparing it (no
// retracking task is handed out meanwhile), 0 otherwise.
inline constexpr Int kRetrackToPrepare = 1, kRetrackPreparing = 2;

// The task pool of this process.
struct SHPOOL {
  std::array<Int, kPoolRecords * kPoolWords> words{};
  // Word K (1..26) of record R (1..11000); a scratch word reading 0 outside the pool.
  Int& word(Int R, Int K);
};
inline SHPOOL shpool;
// Empties the pool (all words 0), as at process start.
void resetTaskPool();

// Moves NWIREC ("MAILBX1+NWIREC") words per record between BUF and pool records IREC to
// IREC + NREC - 1: MODE "W" into the pool, "R" out of it, any other mode nothing. An IREC of 0
// or less, a record beyond 11000 or an NWIREC above 26 is reported on "PARCOM+IUPRINT" and
// nothing is transferred.
void WRPO01(std::string_view MODE, Int IREC, Int NREC, Int* BUF);

// Record R of the pool, read through WRPO01; writes it back.
std::array<Int, kPoolWords> poolRecord(Int R);
void storePoolRecord(Int R, std::array<Int, kPoolWords>& r);
// Record R in the pool itself, for walks that read or change many records: null when the
// records are narrower than the pool's ("MAILBX1+NWIREC" below 26) or R lies outside the pool,
// where the caller goes through WRPO01 and its checks.
inline Int* poolRecordInPlace(Int R) {
  if (steering.MAILBX1[0] != kPoolWords || R < 1 || R > kPoolRecords) return nullptr;
  return &shpool.words[static_cast<std::size_t>((R - 1) * kPoolWords)];
}

// Administration file operation OP: "OPEN+NEW", "OPEN+OLD", "DUMP" (writes the pool's
// sections), "READ" (rebuilds the pool from the file; a file of another record length or
// layout is refused before any record of the pool changes) or "CLOSE". IERR 0, or -1, -2, -4,
// -5, -6, -7, -9 with their lines on "PARCOM+IUPRINT".
void SAVS85(std::string_view OP, Int& IERR);

// The full name of the administration file: ADMDIR1, "A", "PARCOM+ADMNAM", ".ADM".
std::string administrationFilePath();
// Reads the pool back as the open administration file holds it now: SAVS85 "READ" without
// marking a restart of the retracking (the processes of a run share the pool through it).
void reloadPool(Int& IERR);

// Prints on "PARCOM+IUPRINT": KIND "POOL" the pool's sections chosen by MODE (0 all, 1 the
// header records, 2 task records, 3 retracking records, 4 subelement lists, 5 GRF records),
// KIND "PARCOM" the parallel steering data; LABEL is printed with them. Changes nothing.
void DUMP85(std::string_view KIND, Int MODE, std::string_view LABEL);

// Stores VALUE as word 19 of both header records and rewrites the administration file (in a
// split run on the pool the file holds, under its lock); does nothing for run kind 5.
void TOPS00(Int VALUE);

}  // namespace pelmox
