// ALLP81, ALLP80 and the block writer they share with ADDP81. The block is read whole into
// memory and written by MRIT82 with MAXSUB partitions in both directions.
#include "elements/element_load_matrices.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/allocate_stiffness.hpp"
#include "matrix/incore_to_supermatrix.hpp"
#include "matrix/supermatrix_file_space.hpp"

namespace pelmox {

namespace {

// Asks the cache for the word OFFSET words past the word at AT (before it where negative): the
// words an element loop records the next element's matrices in, touched once a pass, would
// otherwise come from memory then. Only a hint: nothing is read there, and an address outside
// the page reads nothing either.
inline void askWordAhead(const Int* at, Int offset) {
  const auto bytes = static_cast<std::uintptr_t>(offset) * sizeof(Int);
  __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(at) + bytes));
}

// The distance at most of two elements' MPLCD blocks at which the next one's words are asked for.
constexpr Int kBlockStepAhead = 4096;

// The target word of matrix IOP of element IELTBA: (array, word); array 0 when IOP is not
// served or a read failed.
std::pair<Int, Int> targetWord(Int IELTBA, Int IOP) {
  if (IOP == 1) return {11, 14 * (IELTBA - 1) + 7};
  // The MPLCD base (entry word 13), read as controlWordAtHand reads it; where it lies in place,
  // the next element's entry words 7 and 13 (an entry has 14 words) asked for.
  const Int* const in = controlWordInPlace(11, 14 * IELTBA - 1);
  if (in != nullptr) {
    askWordAhead(in, 8);
    askWordAhead(in, 14);
  }
  const Int b = in != nullptr ? *in : ICDR00(11, 14 * IELTBA - 1);
  if (safe.IERR() < 0) return {0, 0};
  // The step from the MPLCD block of the element recorded before: the blocks of an element
  // loop's elements follow one another at one distance.
  static thread_local Int previousBase = 0;
  const Int step = b - previousBase;
  previousBase = b;
  const Int offset = IOP == 2 ? 7 : 6;
  Int m[2] = {0, 0};  // m1 and m2, in one read (in place where their page is in memory)
  if (const Int* at = controlWordsInPage(12, b + 1, 2, false)) {
    m[0] = at[0], m[1] = at[1];
    // The next element's m1, m2 and target word, where its block lies that step further on.
    if (step > 0 && step <= kBlockStepAhead) {
      askWordAhead(at, step);
      askWordAhead(at, step + m[0] + 3 * m[1] + offset - 1);
    }
  } else {
    Int ip = b + 1;
    NCDR01(12, ip, 2, m);
    if (safe.IERR() < 0) return {0, 0};
  }
  return {12, b + m[0] + 3 * m[1] + offset};
}

// The two lines of input parameters of ALLP81 and ALLP80.
void writeInputs(Int IELTBA, Int IOP, Int NBGLOB, Int NLC, Int IFMDSR, Int IPMDSR, Int IFILE) {
  writeMessage("     IELTBA =" + intField(IELTBA, 8) + " IOP =" + intField(IOP, 3) +
               " NBGLOB =" + intField(NBGLOB, 6) + " NLC =" + intField(NLC, 6));
  writeMessage("     IFMDSR =" + intField(IFMDSR, 4) + " IPMDSR =" + intField(IPMDSR, 10) +
               " IFILE =" + intField(IFILE, 4));
}

// storeLoadBlock's block of more than one partition either way, or printed: MRIT82 with MAXSUB
// partitions both ways (storeTwoBlockMatrix where it stores the block); PRINT its IPRINT.
[[gnu::hot]] void storePartitioned(Int NBGLOB, Int NLC, const Real* BLOCK, Int IFILE, Int maxsub, Int print,
                      Int& IPMDI, Int& IERR) {
  Int ip42 = 0, e = 0;
  // Two blocks (an element's initial strains) whose words an open batch keeps: stored without
  // the general path's partition tables and work areas.
  if (print == 0 && storeTwoBlockMatrix(NBGLOB, NLC, maxsub, IFILE, 41, 42, IPMDI, ip42, BLOCK, e)) {
    if (e < 0) IERR = safe.IERR() < 0 ? -1 : -2;
    return;
  }
  // Work areas kept between calls: filled before they are read.
  static thread_local std::vector<Real> wsub;
  static thread_local std::vector<Int> part, iwk;
  // The row starts, then the column starts, of partitions of at most MAXSUB, as the element
  // matrices' partitions are made (one partition each way where both fit): for a few partitions
  // each way (an element's load matrices) they and the integer work lie on the stack.
  constexpr Int kFew = 4;
  Int few[2 * kFew + 2], fewWork[kFew * kFew + 2 * kFew + 16];
  const Int nrp = (NBGLOB + maxsub - 1) / maxsub, ncp0 = (NLC + maxsub - 1) / maxsub;
  Int ncp = ncp0;
  const Int* starts = few;
  Int* work = fewWork;
  if (nrp <= kFew && ncp <= kFew) {
    Int k = 0;
    for (Int s = 1; s <= NBGLOB; s += maxsub) few[k++] = s;
    few[k++] = NBGLOB + 1;
    for (Int s = 1; s <= NLC; s += maxsub) few[k++] = s;
    few[k] = NLC + 1;
  } else {
    part.clear();
    appendPartitionStarts(part, NBGLOB, maxsub);
    appendPartitionStarts(part, NLC, maxsub);
    starts = part.data();
    iwk.resize(static_cast<std::size_t>(nrp * ncp + nrp + ncp + 16));
    work = iwk.data();
  }
  wsub.resize(static_cast<std::size_t>(nrp * ncp0 + 2 + maxsub * maxsub));
  MRIT82(5, nrp, ncp, starts, IFILE, 41, 42, IPMDI, ip42, BLOCK, work, wsub.data(), print, e);
  if (e < 0) IERR = safe.IERR() < 0 ? -1 : -2;
}

// storeLoadBlock, expanded where the element loops store their two matrices per element: the
// common case of one partition each way stored at once, the others by storePartitioned.
[[gnu::always_inline]] inline void storeBlock(Int NBGLOB, Int NLC, const Real* BLOCK, Int IFILE,
                                              Int& IPMDI, Int& IERR) {
  IERR = 0;
  IPMDI = 0;
  const Int maxsub = safe.MAXSUB();
  if (NBGLOB < 1 || NLC < 1 || maxsub < 1) {
    IERR = -2;
    return;
  }
  const Int print = safe.IPSW08() > 4 ? 2 : 0;
  if (NBGLOB <= maxsub && NLC <= maxsub && print == 0) [[likely]] {
    // One partition each way, the common case of an element's load vectors.
    Int ip42 = 0, e = 0;
    storeOneBlockMatrix(NBGLOB, NLC, IFILE, 41, 42, IPMDI, ip42, BLOCK, e);
    if (e < 0) IERR = safe.IERR() < 0 ? -1 : -2;
    return;
  }
  storePartitioned(NBGLOB, NLC, BLOCK, IFILE, maxsub, print, IPMDI, IERR);
}

// writeLoadBlock's block once its sizes are checked and the hold was asked for it (HELD, null
// where the block is not held): the block held in memory is written from there in place (only
// read here; the hold counts the words as written, which the driver's block is), else read
// from its file first.
[[gnu::always_inline]] inline void writeCheckedBlock(const Real* held, Int NBGLOB, Int NLC, Int IFMDSR,
                                                     Int IPMDSR, Int IFILE, Int& IPMDI, Int& IERR) {
  if (held != nullptr) {
    storeBlock(NBGLOB, NLC, held, IFILE, IPMDI, IERR);
    return;
  }
  // Kept between calls (two calls per element): filled before it is read.
  static thread_local std::vector<Real> block;
  block.resize(static_cast<std::size_t>(NBGLOB * NLC));
  Int at = IPMDSR;
  MARD02(IFMDSR, at, NBGLOB * NLC, block.data());
  if (safe.IERR() < 0) {
    IERR = -1;
    return;
  }
  storeBlock(NBGLOB, NLC, block.data(), IFILE, IPMDI, IERR);
}

// writeLoadBlock, expanded in recordBlock.
[[gnu::always_inline]] inline void writeBlock(Int NBGLOB, Int NLC, Int IFMDSR, Int IPMDSR,
                                              Int IFILE, Int& IPMDI, Int& IERR) {
  IERR = 0;
  IPMDI = 0;
  if (NBGLOB < 1 || NLC < 1 || safe.MAXSUB() < 1) {
    IERR = -2;
    return;
  }
  writeCheckedBlock(heldItems(IFMDSR, IPMDSR, NBGLOB * NLC), NBGLOB, NLC, IFMDSR, IPMDSR, IFILE, IPMDI, IERR);
}

// The error-return lines of routine NAME with flag FLAG and its input parameters; kept out of
// the callers' way.
[[gnu::noinline, gnu::cold]] void reportRecordFailure(const char* name, Int flag, Int IELTBA, Int IOP,
                                                      Int NBGLOB, Int NLC, Int IFMDSR, Int IPMDSR,
                                                      Int IFILE) {
  writeMessage(std::string(" *** ERROR RETURN FROM ") + name);
  writeMessage("     ERROR FLAG =" + intField(flag, 5));
  writeMessage("     WITH INPUT PARAMETERS:");
  writeInputs(IELTBA, IOP, NBGLOB, NLC, IFMDSR, IPMDSR, IFILE);
}

// recordBlock's failure: IERR := FLAG and the error-return lines.
[[gnu::noinline, gnu::cold]] void recordFailure(const char* name, Int flag, Int IELTBA, Int IOP, Int NBGLOB,
                                                Int NLC, Int IFMDSR, Int IPMDSR, Int IFILE, Int& IERR) {
  IERR = flag;
  reportRecordFailure(name, flag, IELTBA, IOP, NBGLOB, NLC, IFMDSR, IPMDSR, IFILE);
}

// The entry lines of recordBlock (trace above 3) and, when LEAVING, the leaving lines.
[[gnu::noinline, gnu::cold]] void recordTraceLines(const char* name, bool leaving, Int trace, Int IELTBA,
                                                   Int IOP, Int NBGLOB, Int NLC, Int IFMDSR, Int IPMDSR,
                                                   Int IFILE, Int IERR) {
  if (!leaving) {
    writeMessage(std::string(" ENTERING ") + name);
    if (trace > 4) {
      writeMessage("     WITH INPUT PARAMETERS:");
      writeInputs(IELTBA, IOP, NBGLOB, NLC, IFMDSR, IPMDSR, IFILE);
    }
    return;
  }
  writeMessage(std::string(" LEAVING ") + name);
  if (trace > 4) {
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IERR =" + intField(IERR, 5));
  }
}

// ALLP81 and ALLP80 with routine name NAME. Expanded in each: the element loops call ALLP81
// twice per element.
[[gnu::always_inline]] inline void recordBlock(const char* name, Int IELTBA, Int IOP, Int NBGLOB, Int NLC,
                                               Int IFMDSR, Int IPMDSR, Int IFILE, Int& IERR) {
  IERR = 0;
  const Int trace = safe.IPSW08();
  if (trace > 3) [[unlikely]]
    recordTraceLines(name, false, trace, IELTBA, IOP, NBGLOB, NLC, IFMDSR, IPMDSR, IFILE, IERR);
#define PELMOX_RECORD_FAILS(flag) \
  return recordFailure(name, flag, IELTBA, IOP, NBGLOB, NLC, IFMDSR, IPMDSR, IFILE, IERR)
  if (IOP < 1 || IOP > 3) PELMOX_RECORD_FAILS(-3);
  Int ip41 = 0, e = 0;
  // writeBlock with its sizes checked once: a held block of one partition each way, the
  // element loops' case, goes straight to storeOneBlockMatrix.
  const Int maxsub = safe.MAXSUB();
  if (NBGLOB < 1 || NLC < 1 || maxsub < 1) PELMOX_RECORD_FAILS(-2);
  const Real* held = heldItems(IFMDSR, IPMDSR, NBGLOB * NLC);
  if (held != nullptr && NBGLOB <= maxsub && NLC <= maxsub && trace <= 4) [[likely]] {
    Int ip42 = 0;
    storeOneBlockMatrix(NBGLOB, NLC, IFILE, 41, 42, ip41, ip42, held, e);
    if (e < 0) e = safe.IERR() < 0 ? -1 : -2;
  } else {
    writeCheckedBlock(held, NBGLOB, NLC, IFMDSR, IPMDSR, IFILE, ip41, e);
  }
  if (e < 0) PELMOX_RECORD_FAILS(e);
  auto [array, word] = targetWord(IELTBA, IOP);
  if (array == 0) PELMOX_RECORD_FAILS(-1);
  // The pointer it replaces and the new one, in place in the word's page where it is in memory
  // and ICDR00 and SCDW00 would print nothing (no control-data trace).
  Int old = 0;
  if (Int* at = safe.IPSWCD() <= 0 ? controlWordsInPage(array, word, 1, true) : nullptr) {
    // The element load matrix (entry word 7): the next element's entry words 7 and 13 asked for.
    if (array == 11) {
      askWordAhead(at, 14);
      askWordAhead(at, 20);
    }
    old = *at;
    *at = ip41;
  } else {
    old = ICDR00(array, word);
    if (safe.IERR() < 0) PELMOX_RECORD_FAILS(-1);
    SCDW00(array, word, ip41);
  }
  if (safe.IERR() < 0) PELMOX_RECORD_FAILS(-1);
  // The matrix replaced is no longer reachable from anywhere: give its space back.
  if (old > 0) RESM03(41, old);
  if (safe.IERR() > 0) safe.IERR() = 0;
  if (safe.IERR() < 0) PELMOX_RECORD_FAILS(-1);
#undef PELMOX_RECORD_FAILS
  if (trace > 3) [[unlikely]]
    recordTraceLines(name, true, trace, IELTBA, IOP, NBGLOB, NLC, IFMDSR, IPMDSR, IFILE, IERR);
}

}  // namespace

void writeLoadBlock(Int NBGLOB, Int NLC, Int IFMDSR, Int IPMDSR, Int IFILE, Int& IPMDI,
                    Int& IERR) {
  writeBlock(NBGLOB, NLC, IFMDSR, IPMDSR, IFILE, IPMDI, IERR);
}

void storeLoadBlock(Int NBGLOB, Int NLC, const Real* BLOCK, Int IFILE, Int& IPMDI, Int& IERR) {
  storeBlock(NBGLOB, NLC, BLOCK, IFILE, IPMDI, IERR);
}

[[gnu::hot]] void ALLP81(Int IELTBA, Int IOP, Int NBGLOB, Int NLC, Int IFMDSR, Int IPMDSR, Int IFILE,
            Int& IERR) {
  recordBlock("ALLP81", IELTBA, IOP, NBGLOB, NLC, IFMDSR, IPMDSR, IFILE, IERR);
}

void ALLP80(Int IELTBA, Int NBGLOB, Int NLC, Int IFMDSR, Int IPMDSR, Int IFILE, Int& IERR) {
  recordBlock("ALLP80", IELTBA, 1, NBGLOB, NLC, IFMDSR, IPMDSR, IFILE, IERR);
}

}  // namespace pelmox
