// Shared services of the supermatrix block routines: address entries of an MA through an MDI
// copy, the block length, superblock width and layout, the traces and the common error headers.
#include "matrix/supermatrix_block_entries.hpp"

#include <cmath>
#include <string>

#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "matrix/matrix_messages.hpp"

namespace pelmox {

// Two words precede the entries, so with IPMA = 100 entry 1 is word 102 of the array.
Int maEntry(const MdiCopy& mdi, Int pos) { return ICDR00(mdi.IAMA(), mdi.IPMA() + 1 + pos); }

void setMaEntry(const MdiCopy& mdi, Int pos, Int value) {
  Int ip = mdi.IPMA() + 1 + pos;
  SCDW00(mdi.IAMA(), ip, value);
}

Int maFile(const MdiCopy& mdi) { return ICDR00(mdi.IAMA(), mdi.IPMA()); }

Int blockLength(Int sector) {
  if (sector < 1) sector = 1;
  const Int words = safe.MAXSUB() * safe.MAXSUB();
  // Integer division rounds up to whole sectors: 10000 words with a sector of 4096 give 3 sectors,
  // or 12288 words.
  return (words + sector - 1) / sector * sector;
}

Int superblockWidth(Int NW, Int LBUF) {
  if (LBUF < 1) return 0;
  const Int n = NW / LBUF;
  // Even K = 1 needs 1 + 1 + 1 = 3 buffers.
  if (n < 3) return 0;
  // This solves K² + K + 1 = n. For n = 13, sqrt(12.25) - 0.5 gives 3, which uses all 13 buffers;
  // n = 12 gives 2.85, cut to 2. The loop below corrects a result that rounding made too large.
  Int k = static_cast<Int>(std::sqrt(static_cast<float>(n) - 0.75f) - 0.5f);
  while (k > 0 && (k * k + k + 1) > n) --k;
  return k;
}

Int superblockLayout(Int sector, Int iwords, std::string_view heading, Int& LBUF, Int& K) {
  LBUF = blockLength(sector);
  K = superblockWidth(safe.NWORK(), LBUF);
  // WORK is checked before IWORK, so -6 wins when both are short. LBUF and K are set even when a
  // flag is returned.
  if (K < 1 || (K * K + K + 1) * LBUF > safe.NWORK()) {
    writeIW(heading);
    writeIW("(7X,'Common WORK must be increased ')");
    return -6;
  }
  // For K = 2 this asks for 4 table entries and 8 * 7 = 56 descriptor words, 60 beyond IWORDS.
  if (safe.NIWORK() < iwords + K * K + 8 * (K * K + K + 1)) {
    writeIW(heading);
    writeIW("(7X,'Common IWORK must be increased ')");
    return -5;
  }
  return 0;
}

void traceEntering(std::string_view name, Real (&timer)[3]) {
  writeIW("(/,' ENTERING ',A)", {std::string(name)});
  TIMR00(timer[0], timer[1], timer[2], 2);
}

void traceLeaving(std::string_view name, Real (&timer)[3]) {
  writeIW("(/,' LEAVING ',A)", {std::string(name)});
  TIMR00(timer[0], timer[1], timer[2], 3);
}

void writeErrorReturn(std::string_view name, Int flag) {
  writeIW("(' *** ERROR RETURN FROM ',A,' ***')", {std::string(name)});
  writeIW("('     ERROR FLAG =',I6)", {flag});
}

void writeErrorHeader(std::string_view name, Int flag) {
  const std::string text(name);
  writeIW("(/,/,/,' *** ERROR RETURN FROM ',A,' ***')", {text});
  writeIW("(/,'     ERROR FLAG =',I3)", {flag});
}

}  // namespace pelmox
