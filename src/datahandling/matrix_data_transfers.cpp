// Matrix-data transfers: the three roads (buffered through the frames of the buffer pool,
// direct in whole sectors, in memory in the CD page pool) for double-precision items,
// single-precision values, integers and fills. Requests are checked whole before a word
// moves, so a transfer that fails on an argument, the written length or the size limit moves
// nothing, and a failed write gives back the length MRC the file had before it.
#include "datahandling/matrix_data_transfers.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/asynchronous_transfers.hpp"
#include "datahandling/buffer_pool.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"

namespace pelmox {

namespace {

inline Int& P(Int k) { return cdPagePool.word(k); }
inline Int absv(Int v) { return v < 0 ? -v : v; }

// Whether IFILE names a matrix-data file whose control block lies in the pool.
bool validFile(Int IFILE) {
  return IFILE >= 1 && IFILE <= storageControl.NMDF() &&
         kBlockSpacing * IFILE + 1 <= cdPagePool.length();
}

// Whether LINK is the INDX of a matrix-data file's control block.
bool validLink(Int link) {
  return link > 0 && link % kBlockSpacing == 0 && validFile(link / kBlockSpacing);
}

void modeRead() { controlData.MODECD = 2; }

// Values per file word of the single-precision transfers: 1 or 2.
Int valuesPerWord() { return dhsParameters.NSPI <= 1 ? 1 : 2; }

// Fills the trace columns of a matrix-data transfer and calls IOTR00.
void mdTrace(Int kind, Int code, Int indx, Int n, Int ip, Int ist) {
  setTraceColumns(kind, indx, n, ip, ist);
  transferState.LAD = 0;
  IOTR00(code);
}

// ---------------------------------------------------------------------------------------
// Words of a buffered file and its continuation files
// ---------------------------------------------------------------------------------------

// A segment of a logical word range that lies in one physical file.
struct Segment {
  Int indx;  // control block of the physical file
  Int x;     // first word (1-based) in that file
  Int n;     // words
};

// Splits the N words from logical word X (1-based) of file INDX into segments of the physical
// files: word KMAX + k of a file is word NWR + k of its continuation file. With FOR_WRITE
// every segment must fit below the files' limits, else the answer is -4 (or -218 when the file
// that should take words is not open); reading needs every segment within the written length
// MRC, else -3. Returns the number of segments, or the negative code.
Int splitRange(Int indx, Int X, Int N, bool forWrite, bool followLinks,
               std::array<Segment, 26>& segments) {
  Int count = 0, f = indx, x = X, n = N;
  const Int nwr = storageControl.NWR();
  while (n > 0) {
    const Int kmax = P(f + kFcbKMAX);
    const Int klim = absv(kmax);
    const Int mrc = P(f + kFcbMRC);
    const Int end = forWrite ? kmax : std::min(mrc, klim);
    if (x <= end) {
      const Int k = std::min(n, end - x + 1);
      if (count >= static_cast<Int>(segments.size())) return forWrite ? -4 : -3;
      segments[static_cast<std::size_t>(count++)] = Segment{f, x, k};
      x += k;
      n -= k;
      if (n == 0) break;
    }
    // Words remain beyond what this file gives.
    if (!forWrite && x <= klim) return -3;  // the file is not full: the data end here
    if (forWrite && kmax < 0) return -4;     // a continuation file protected against writing
    const Int link = P(f + kFcbContinuation);
    if (!followLinks || !validLink(link) || count >= static_cast<Int>(segments.size()) - 1) {
      if (forWrite) return kmax == 0 ? -218 : -4;
      return -3;
    }
    x = x + nwr - klim;
    f = link;
  }
  return count;
}

// Reads the segments into DST through the buffer pool; 0 or -1.
Int readSegments(const std::array<Segment, 26>& segments, Int count, char* dst) {
  for (Int i = 0; i < count; ++i) {
    const Segment& pc = segments[static_cast<std::size_t>(i)];
    Int ip = pc.x;
    if (IBRD02(pc.indx, pc.n, dst, ip) <= 0) return -1;
    dst += pc.n * 8;
  }
  return 0;
}

// Writes SRC to the segments through the buffer pool; 0, -7 (a file cannot grow) or -1.
Int writeSegments(const std::array<Segment, 26>& segments, Int count, const char* src) {
  for (Int i = 0; i < count; ++i) {
    const Segment& pc = segments[static_cast<std::size_t>(i)];
    Int ip = pc.x;
    const Int r = IBWT02(pc.indx, pc.n, src, ip);
    if (r <= 0) return r == -7 ? -7 : -1;
    src += pc.n * 8;
  }
  return 0;
}

// The MRC of a file and of its continuation files, kept before a write so that a failed
// write can give them back.
struct LengthSnapshot {
  std::array<Int, 27> indx{};
  std::array<Int, 27> mrc{};
  Int n = 0;
  void take(Int first) {
    n = 0;
    for (Int f = first; validLink(f) && n < static_cast<Int>(indx.size());
         f = P(f + kFcbContinuation)) {
      indx[static_cast<std::size_t>(n)] = f;
      mrc[static_cast<std::size_t>(n)] = P(f + kFcbMRC);
      ++n;
    }
  }
  void restore() const {
    for (Int i = 0; i < n; ++i) P(indx[static_cast<std::size_t>(i)] + kFcbMRC) = mrc[static_cast<std::size_t>(i)];
  }
};

// ---------------------------------------------------------------------------------------
// Direct files
// ---------------------------------------------------------------------------------------

// Outcome of the settling of an earlier direct transfer before a new one.
struct DirectRecord {
  Int rec = 0;    // control block or spare transfer record whose counter the transfer uses
  Int spare = 0;  // the spare record taken (0: none)
  Int status = 0; // negative status of a failed completion check
};

// Settles the pending count of direct file INDX before a transfer of N words: without LMASY
// the earlier transfer is collected (a warning when its count differs), with LMASY the new
// transfer runs on a spare transfer record. The record used gets the pending count N.
DirectRecord settlePending(Int indx, Int n, const char* routine, Int IFILE) {
  DirectRecord d;
  d.rec = indx;
  const Int unit = P(indx + kFcbUnit);
  const Int w = P(indx + kFcbPending);
  if (w > 0) {
    Int x = 0;
    if (dhsParameters.LMASY) x = IXTR02(indx);
    if (x > 0) {
      d.rec = d.spare = x;
      // The copy of the control block brought the unit's counter along: this record counts
      // only its own transfer.
      P(x - 12) = P(unit + kUnitCounter) >= 0 ? 0 : -1;
    } else {
      const Int st = ICHK00(unit, indx - 18);
      if (st < 0) {
        d.status = st;
        return d;
      }
      if (st != w) {
        dhsBlankLines(3);
        dhsPrint(std::string(" *** WARNING FROM ") + routine + " ***");
        dhsPrint("");
        dhsPrint("      Incomplete asynchronous transfer from MD-file" + dhsInt(IFILE, 4) +
                 " FILE IDENTIFIER" + dhsInt(indx - 18, 8) + " STATUS=" + dhsInt(st, 10) +
                 " NWTR=" + dhsInt(w, 10));
      }
      P(indx + kFcbPending) = 0;
    }
  }
  if (P(d.rec + kFcbPending) >= 0) P(d.rec + kFcbPending) = n;
  return d;
}

// Ends a direct transfer on record D: its pending count is cleared, the words it counted are
// collected, and a spare record is given back.
void finishDirect(Int indx, const DirectRecord& d) {
  const Int unit = P(indx + kFcbUnit);
  if (P(d.rec + kFcbPending) > 0) P(d.rec + kFcbPending) = 0;
  if (unit >= 1 && P(unit + kUnitCounter) >= 0) ICHK00(unit, d.rec - 18);
  if (d.spare > 0) IARL02(d.spare);
}

// Moves N words between BUF and direct file INDX at 0-based word address A (a sector start),
// reading or writing, in as many low-level calls as the counts ask. MRC grows to the last
// word moved. Returns 0, or the low-level status of the failed call (below 1).
Int moveDirect(Int indx, bool write, Int a, Int n, char* buf, Int rec, Int& after) {
  const Int unit = P(indx + kFcbUnit);
  Int& mrc = P(indx + kFcbMRC);
  Int p = 0;
  while (n > 0) {
    const Int c = write ? IOUT00(unit, n, buf + p * 8, a, rec - 18)
                        : IINP00(unit, n, buf + p * 8, a, rec - 18);
    mdTrace(write ? 4 : 5, 5, indx, n, a + 1, c);
    if (c < 1) return c < 0 ? c : -1;
    const Int k = std::min(c, n);  // a write is extended to whole sectors
    p += k;
    a += k;
    n -= k;
    if (a > mrc) mrc = a;
    if (P(rec + kFcbPending) > 0) P(rec + kFcbPending) = n;
  }
  after = a;
  return 0;
}

// The item address that starts the sector after the 0-based word address A (A > 0), for
// sector S words and Q words per item.
Int nextSectorItem(Int a, Int s, Int q) { return (s * ((a - 1) / s + 1)) / q + 1; }

// The direct road of a transfer: settles the file's earlier transfer, moves the N words at
// 0-based word address A (a sector start) between BUF and direct file INDX, and ends the
// transfer; AFTER receives the word address after the last word moved. Returns 0, or -6 (-7
// when the file cannot grow) with STATUS the failing low-level status.
Int transferDirect(Int IFILE, Int indx, bool write, Int a, Int n, char* buf, const char* routine,
                   Int& after, Int& status) {
  const DirectRecord d = settlePending(indx, n, routine, IFILE);
  if (d.status < 0) {
    status = d.status;
    return d.status == -7 ? -7 : -6;
  }
  after = a;
  const Int st = moveDirect(indx, write, a, n, buf, d.rec, after);
  finishDirect(indx, d);
  if (st < 0) {
    status = st;
    return st == -7 ? -7 : -6;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------------

// The step messages of the transfers.
std::string stepMessage(Int code) {
  switch (code) {
    case -2: return "     Error in input argument.";
    case -8: return "     Error in file control information.";
    case -5: return "     Pointer is not a sector boundary on direct transfer.";
    case -3: return "     Attempt to read outside written data.";
    case -4: return "     Attempt to write outside file limit.";
    case -9: return "     Unable to convert integer data.";
    default: return "";
  }
}

std::string argumentLine(std::string_view head, Int IFILE, Int IPT, Int NW) {
  return "     " + std::string(head) + dhsInt(IFILE, 4) + "  IPT=" + dhsInt(IPT, 12) +
         "  NW=" + dhsInt(NW, 10);
}

// Error exit of a reading routine: the step's message after an empty line, the error-return
// block with the entering line, a trace with operation kind 3, the error hook.
void readingError(const char* routine, Int code, Int status, Int IFILE, Int IPT, Int NW,
                  Int indx) {
  if (safe.IERR() >= 0 || code != -1) safe.IERR() = code;
  const std::string msg = stepMessage(code);
  if (!msg.empty()) {
    dhsPrint("");
    dhsPrint(msg);
  } else if (code == -6 || code == -7) {
    dhsPrint("");
    dhsPrint("     Error status from direct transfer routine." + dhsInt(status, 10));
  }
  dhsBlankLines(3);
  dhsPrint(std::string(" *** ERROR RETURN FROM ") + routine + " ***");
  dhsPrint("");
  dhsPrint("     ERROR FLAG =" + dhsInt(safe.IERR(), 5));
  dhsPrint(argumentLine(std::string("ENTERING ") + routine + " : IFILE=", IFILE, IPT, NW));
  if (safe.IPSWMD() > 0 && validFile(IFILE)) mdTrace(3, 5, indx, NW, IPT, code);
  ERTR00();
}

// Error exit of a writing routine: the error-return head, the step's message, the flag and
// the input arguments with MRC, a trace with operation kind 3, the error hook and the leaving
// line.
void writingError(const char* routine, Int code, Int status, Int IFILE, Int IPT, Int NW,
                  Int indx) {
  safe.IERR() = code;
  dhsBlankLines(2);
  dhsPrint(std::string(" *** ERROR RETURN FROM ") + routine + " ***");
  const std::string msg = stepMessage(code);
  const bool fileOk = validFile(IFILE);
  const Int mrc = fileOk ? P(indx + kFcbMRC) : 0;
  if (!msg.empty()) {
    dhsPrint(msg);
  } else if (code == -7) {
    const Int unit = fileOk ? P(indx + kFcbUnit) : 0;
    dhsPrint("     Unable to increase file size. IST=" + dhsInt(status, 8) + " INDF=" +
             dhsInt(unit, 8) + " MRC=" + dhsInt(mrc, 14) + "KMAX=" +
             dhsInt(fileOk ? P(indx + kFcbKMAX) : 0, 14));
  } else if (code == -6) {
    dhsPrint("     Error status from direct transfer routine." + dhsInt(status, 10));
  } else if (code == -219) {
    dhsPrint("     File is protected against writing. IFILE=" + dhsInt(IFILE, 4));
  } else if (code == -218) {
    dhsPrint("     File is not open. IFILE" + dhsInt(IFILE, 4));
  }
  dhsPrint("     ERROR FLAG =" + dhsInt(code, 5));
  dhsPrint("     Input arguments: IFILE=" + dhsInt(IFILE, 4) + "  IPT=" + dhsInt(IPT, 12) +
           "  NW=" + dhsInt(NW, 10) + "  MRC=" + dhsInt(mrc, 14));
  if (safe.IPSWMD() > 0 && fileOk) mdTrace(3, 4, indx, NW, IPT, code);
  ERTR00();
}

// ---------------------------------------------------------------------------------------
// The held area
// ---------------------------------------------------------------------------------------

// Words of a buffered file held in memory (holdMatrixDataArea): FILE 0 while none is.
// An area held cleared is cleared lazily: its words from unsetFrom to unsetTo (offsets in DATA)
// stand for zeros not yet stored. A caller that sets a run of them at the front of that span
// (heldItemsToSet) writes them itself; every other use of the words clears the span first.
struct HeldArea {
  Int file = 0;
  Int first = 0;  // its first item
  Int words = 0;
  bool written = false;
  Int unsetFrom = 0, unsetTo = 0;
  std::vector<Real> data;  // kept between holds: no allocation per hold
  // Stores the zeros that the unset words stand for: one comparison where there are none (the
  // driver's steps ask for held words many times an element), the clearing out of line.
  void settle() {
    if (unsetFrom < unsetTo) [[unlikely]] storeUnsetZeros();
  }
  [[gnu::noinline]] void storeUnsetZeros() {
    std::memset(data.data() + unsetFrom, 0, static_cast<std::size_t>(unsetTo - unsetFrom) * sizeof(Real));
    unsetFrom = unsetTo = 0;
  }
};
HeldArea held;

// The watched span of each file (by file number; empty when LOW > HIGH) and its count.
struct ItemWatch {
  Int low = 1, high = 0, count = 0;
};
std::vector<ItemWatch> itemWatches;
bool anyItemWatch = false;
Int watchEnds = 0;  // times the watches ended

Int writeItems(Int IFILE, Int& IPT, Int NW, const char* arr, const char* routine, Int& status);

// Where items IPT .. IPT+NW-1 of IFILE lie against the held area.
enum class Held { Apart, Inside, Across };
Held againstHeld(Int IFILE, Int IPT, Int NW) {
  if (held.file == 0 || IFILE != held.file || NW < 1) return Held::Apart;
  const Int end = held.first + held.words;
  if (IPT + NW <= held.first || IPT >= end) return Held::Apart;
  return IPT >= held.first && IPT + NW <= end ? Held::Inside : Held::Across;
}

// Ends the hold, writing the words back first where they were written to; 0 or the error code
// of the write (STATUS its low-level status).
Int endHold(Int& status) {
  if (held.file == 0) return 0;
  const Int file = held.file;
  held.file = 0;
  if (!held.written) return 0;
  held.settle();
  Int ip = held.first;
  return writeItems(file, ip, held.words, reinterpret_cast<const char*>(held.data.data()),
                    "MAWT02", status);
}

// An 8-byte transfer of items IPT .. IPT+NW-1 of IFILE against the held area: inside it, the
// words move in memory (into INTO when reading, from FROM when writing), IPT moves on and the
// answer is true; across its edge, the hold ends first (CODE the write-back's error code).
bool servedByHold(Int IFILE, Int& IPT, Int NW, char* into, const char* from, Int& code, Int& status) {
  code = 0;
  const Held where = againstHeld(IFILE, IPT, NW);
  if (where == Held::Across) code = endHold(status);
  if (where != Held::Inside) return false;
  held.settle();
  Real* at = held.data.data() + (IPT - held.first);
  if (from != nullptr) {
    std::memcpy(at, from, static_cast<std::size_t>(NW) * 8);
    held.written = true;
  } else {
    std::memcpy(into, at, static_cast<std::size_t>(NW) * 8);
  }
  IPT += NW;
  return true;
}

// Ends the hold before a transfer of IFILE that would pass it by; the write's error code.
Int endHoldFor(Int IFILE, Int& status) { return held.file != 0 && IFILE == held.file ? endHold(status) : 0; }

// ---------------------------------------------------------------------------------------
// Items of 8 bytes (MARD02, MAWT02 and the 8-byte integer roads of MARI02, MAWI02)
// ---------------------------------------------------------------------------------------

// Reads NW items of 8 bytes; returns 0 or the error code, with STATUS the low-level status of
// a failed direct read. IPT moves on success.
Int readItems(Int IFILE, Int& IPT, Int NW, char* arr, const char* routine, Int& status) {
  if (!validFile(IFILE) || NW < 0) return -2;
  if (NW == 0) return 0;
  if (Int code = 0; servedByHold(IFILE, IPT, NW, arr, nullptr, code, status) || code < 0) return code;
  const Int indx = kBlockSpacing * IFILE;
  const Int q = P(indx + kFcbPrecision) % 1000;
  if (q < 1) return -8;
  if (IPT < 1) return -2;
  const Int a = (IPT - 1) * q;
  const Int n = NW * q;
  const Int mode = P(indx + kFcbBlockMode);
  if (mode < 0) {
    const Int s = -mode;
    if (a % s != 0) return -5;
    if (a + n > P(indx + kFcbMRC) + 1) return -3;
    Int after = a;
    const Int code = transferDirect(IFILE, indx, false, a, n, arr, routine, after, status);
    if (code < 0) return code;
    IPT = nextSectorItem(after, s, q);
    return 0;
  }
  if (mode == 0) {
    const Int pos = P(indx - 1);
    if (a + n > P(indx + kFcbMRC) || pos < 1 || pos + a + n - 1 > cdPagePool.length())
      return -3;
    std::memcpy(arr, cdPagePool.at(pos + a), static_cast<std::size_t>(n) * 8);
    IPT += NW;
    return 0;
  }
  if (a + n <= P(indx + kFcbMRC)) {
    Int ip = a + 1;
    if (IBRD02(indx, n, arr, ip) <= 0) return -1;
  } else {
    std::array<Segment, 26> segments;
    const Int count = splitRange(indx, a + 1, n, false, true, segments);
    if (count < 0) return count;
    if (readSegments(segments, count, arr) < 0) return -1;
  }
  IPT = (a + n) / q + 1;
  return 0;
}

// Writes NW items of 8 bytes; returns 0 or the error code (STATUS as for readItems). A failed
// write gives back the file's MRC.
Int writeItems(Int IFILE, Int& IPT, Int NW, const char* arr, const char* routine, Int& status) {
  if (IPT < 1 || !validFile(IFILE) || NW < 0) return -2;
  if (NW == 0) return 0;
  noteMatrixDataChange(IFILE, IPT, NW);
  if (Int code = 0; servedByHold(IFILE, IPT, NW, nullptr, arr, code, status) || code < 0) return code;
  const Int indx = kBlockSpacing * IFILE;
  const Int q = P(indx + kFcbPrecision) % 1000;
  if (q < 1) return -8;
  const Int a = (IPT - 1) * q;
  const Int n = NW * q;
  if (a + n > P(indx + kFcbKMAX)) return -4;
  const Int mode = P(indx + kFcbBlockMode);
  const Int mrc0 = P(indx + kFcbMRC);
  if (mode < 0) {
    const Int s = -mode;
    if (a % s != 0) return -5;
    Int after = a;
    const Int code =
        transferDirect(IFILE, indx, true, a, n, const_cast<char*>(arr), routine, after, status);
    if (code < 0) {
      P(indx + kFcbMRC) = mrc0;
      return code;
    }
    IPT = nextSectorItem(after, s, q);
    return 0;
  }
  if (mode == 0) {
    const Int pos = P(indx - 1);
    if (pos < 1 || pos + a + n - 1 > cdPagePool.length()) return -4;
    std::memcpy(cdPagePool.at(pos + a), arr, static_cast<std::size_t>(n) * 8);
    P(indx + kFcbMRC) = std::max(mrc0, a + n);
    IPT = (a + n) / q + 1;
    return 0;
  }
  Int ip = a + 1;
  const Int r = IBWT02(indx, n, arr, ip);
  if (r <= 0) {
    P(indx + kFcbMRC) = mrc0;
    status = r;
    return r == -7 ? -7 : -1;
  }
  IPT = (a + n) / q + 1;
  return 0;
}

// ---------------------------------------------------------------------------------------
// Values of 4 bytes (MARS02, MAWS02)
// ---------------------------------------------------------------------------------------

// Reads the NF file words from word X (1-based) of buffered or in-memory file INDX into DST,
// all of them within the written data (checked by the caller).
Int readFileWords(Int indx, Int x, Int nf, char* dst) {
  if (nf <= 0) return 0;
  if (P(indx + kFcbBlockMode) == 0) {
    std::memcpy(dst, cdPagePool.at(P(indx - 1) + x - 1), static_cast<std::size_t>(nf) * 8);
    return 0;
  }
  std::array<Segment, 26> segments;
  const Int count = splitRange(indx, x, nf, false, true, segments);
  if (count < 0) return count;
  return readSegments(segments, count, dst);
}

// Writes NF file words of SRC to word X of buffered or in-memory file INDX (room checked by
// the caller).
Int writeFileWords(Int indx, Int x, Int nf, const char* src) {
  if (nf <= 0) return 0;
  if (P(indx + kFcbBlockMode) == 0) {
    std::memcpy(cdPagePool.at(P(indx - 1) + x - 1), src, static_cast<std::size_t>(nf) * 8);
    Int& mrc = P(indx + kFcbMRC);
    mrc = std::max(mrc, x + nf - 1);
    return 0;
  }
  std::array<Segment, 26> segments;
  const Int count = splitRange(indx, x, nf, true, true, segments);
  if (count < 0) return count;
  return writeSegments(segments, count, src);
}

// Whether logical file word X of file INDX holds written data.
bool wordWritten(Int indx, Int x) {
  if (P(indx + kFcbBlockMode) == 0) return x <= P(indx + kFcbMRC);
  std::array<Segment, 26> segments;
  return splitRange(indx, x, 1, false, true, segments) == 1;
}

// Where NW values from value address IPT lie: V values to a file word, in file words F1..FL
// (NF of them, 1-based); WHOLE when they fill their words (two to a word from a low half).
struct ValueWords {
  Int v, f1, fl, nf;
  bool whole;
};
ValueWords valueWords(Int IPT, Int NW) {
  const Int v = valuesPerWord();
  const Int f1 = (IPT - 1) / v + 1;
  const Int fl = (IPT + NW - 2) / v + 1;
  return {v, f1, fl, fl - f1 + 1, v == 2 && IPT % 2 == 1 && NW % 2 == 0};
}

// Puts NW 4-byte values of SRC into the zeroed file words WORDS, V to a word (with V 1 each
// value in the low half of its word).
void packValues(const char* src, Int NW, Int v, Int* words) {
  if (v == 2) {
    std::memcpy(words, src, static_cast<std::size_t>(NW) * 4);
  } else {
    for (Int k = 0; k < NW; ++k) std::memcpy(words + k, src + 4 * k, 4);
  }
}

// Takes NW 4-byte values out of the file words WORDS into DST, V to a word (packValues undone).
void unpackValues(const Int* words, Int NW, Int v, char* dst) {
  if (v == 2) {
    std::memcpy(dst, words, static_cast<std::size_t>(NW) * 4);
  } else {
    for (Int k = 0; k < NW; ++k) std::memcpy(dst + 4 * k, words + k, 4);
  }
}

// Reads NW single values from value address IPT; 0 or the error code.
Int readValues(Int IFILE, Int& IPT, Int NW, char* arr, Int& status) {
  if (!validFile(IFILE) || NW < 0 || IPT < 1) return -2;
  if (NW == 0) return 0;
  if (const Int code = endHoldFor(IFILE, status); code < 0) return code;
  const Int indx = kBlockSpacing * IFILE;
  const auto [v, f1, fl, nf, whole] = valueWords(IPT, NW);
  const Int mode = P(indx + kFcbBlockMode);
  if (mode < 0) {
    const Int s = -mode;
    if ((f1 - 1) % s != 0 || (v == 2 && IPT % 2 == 0)) return -5;
    if (f1 - 1 + nf > P(indx + kFcbMRC) + 1) return -3;
    Int after = f1 - 1, code = 0;
    if (whole) {
      code = transferDirect(IFILE, indx, false, f1 - 1, nf, arr, "MARS02", after, status);
    } else {
      std::vector<Int> tmp(static_cast<std::size_t>(nf));
      code = transferDirect(IFILE, indx, false, f1 - 1, nf, reinterpret_cast<char*>(tmp.data()),
                            "MARS02", after, status);
      if (code == 0) unpackValues(tmp.data(), NW, v, arr);
    }
    if (code < 0) return code;
    IPT = (s * ((after - 1) / s + 1)) * v + 1;
    return 0;
  }
  if (mode == 0) {
    const Int pos = P(indx - 1);
    if (fl > P(indx + kFcbMRC) || pos < 1 || pos + fl - 1 > cdPagePool.length()) return -3;
  } else {
    std::array<Segment, 26> segments;
    const Int c = splitRange(indx, f1, nf, false, true, segments);
    if (c < 0) return c;
  }
  Int st = 0;
  if (v == 1) {
    // One value in the low half of each file word.
    std::vector<Int> tmp(static_cast<std::size_t>(nf));
    st = readFileWords(indx, f1, nf, reinterpret_cast<char*>(tmp.data()));
    if (st == 0) unpackValues(tmp.data(), NW, v, arr);
  } else if (whole) {
    st = readFileWords(indx, f1, nf, arr);
  } else {
    // The file words that hold the values, read at once, then the values cut out of them: a
    // value that starts in the high half of a word (IPT even) is 4 bytes in.
    constexpr Int kOnStack = 64;
    Int onStack[kOnStack];
    std::vector<Int> onHeap;
    Int* words = onStack;
    if (nf > kOnStack) {
      onHeap.resize(static_cast<std::size_t>(nf));
      words = onHeap.data();
    }
    st = readFileWords(indx, f1, nf, reinterpret_cast<char*>(words));
    if (st == 0)
      std::memcpy(arr, reinterpret_cast<const char*>(words) + (IPT % 2 == 0 ? 4 : 0),
                  static_cast<std::size_t>(NW) * 4);
  }
  if (st < 0) return -1;
  IPT += NW;
  return 0;
}

// File words of a single-precision write that does not fill its words whole which are put
// together in memory and written at once; a longer write goes in three pieces.
constexpr Int kMergedWords = 256;

// Writes NW single values at value address IPT; 0 or the error code. The other half of a
// shared file word keeps what the file holds there (0 when nothing is written yet); the
// caller's array is never read beyond its NW values.
Int writeValues(Int IFILE, Int& IPT, Int NW, const char* arr, Int& status) {
  if (!validFile(IFILE) || NW < 0 || IPT < 1) return -2;
  const Int indx = kBlockSpacing * IFILE;
  if (P(indx + kFcbKMAX) < 0) return -219;
  if (NW == 0) return 0;
  noteMatrixDataChange(IFILE, 1, 0);
  if (const Int code = endHoldFor(IFILE, status); code < 0) return code;
  const auto [v, f1, fl, nf, whole] = valueWords(IPT, NW);
  const Int mode = P(indx + kFcbBlockMode);
  const Int kmax = P(indx + kFcbKMAX);
  if (mode <= 0 && fl > kmax) return kmax == 0 ? -218 : -4;
  if (mode < 0) {
    const Int s = -mode;
    if ((f1 - 1) % s != 0 || (v == 2 && IPT % 2 == 0)) return -5;
    const Int mrc0 = P(indx + kFcbMRC);
    Int after = f1 - 1, code = 0;
    if (whole) {
      code = transferDirect(IFILE, indx, true, f1 - 1, nf, const_cast<char*>(arr), "MAWS02", after,
                            status);
    } else {
      std::vector<Int> tmp(static_cast<std::size_t>(nf), 0);
      packValues(arr, NW, v, tmp.data());
      code = transferDirect(IFILE, indx, true, f1 - 1, nf, reinterpret_cast<char*>(tmp.data()),
                            "MAWS02", after, status);
    }
    if (code < 0) {
      P(indx + kFcbMRC) = mrc0;
      return code;
    }
    IPT = (s * ((after - 1) / s + 1)) * v + 1;
    return 0;
  }
  if (mode == 0) {
    const Int pos = P(indx - 1);
    if (pos < 1 || pos + fl - 1 > cdPagePool.length()) return -4;
  } else {
    std::array<Segment, 26> segments;
    const Int c = splitRange(indx, f1, nf, true, true, segments);
    if (c < 0) return c;
  }
  LengthSnapshot snap;
  snap.take(indx);
  Int st = 0;
  if (v == 1) {
    std::vector<Int> tmp(static_cast<std::size_t>(nf), 0);
    packValues(arr, NW, v, tmp.data());
    st = writeFileWords(indx, f1, nf, reinterpret_cast<const char*>(tmp.data()));
  } else if (whole) {
    st = writeFileWords(indx, f1, nf, arr);
  } else if (nf <= kMergedWords) {
    // The file words that the values cover, put together in memory (a half word that another
    // value shares keeps what the file holds there, 0 where nothing is written yet) and
    // written with one transfer.
    std::array<Int, kMergedWords> words;
    words[0] = 0;
    words[static_cast<std::size_t>(nf - 1)] = 0;
    if (IPT % 2 == 0 && wordWritten(indx, f1)) st = readFileWords(indx, f1, 1, reinterpret_cast<char*>(words.data()));
    if (st == 0 && (IPT + NW - 1) % 2 == 1 && wordWritten(indx, fl))
      st = readFileWords(indx, fl, 1, reinterpret_cast<char*>(words.data() + (nf - 1)));
    if (st == 0) {
      std::memcpy(reinterpret_cast<char*>(words.data()) + (IPT % 2 == 0 ? 4 : 0), arr, static_cast<std::size_t>(NW) * 4);
      st = writeFileWords(indx, f1, nf, reinterpret_cast<const char*>(words.data()));
    }
  } else {
    const char* in = arr;
    Int left = NW, x = f1;
    Int tmp = 0;
    if (IPT % 2 == 0) {
      tmp = 0;
      if (wordWritten(indx, x)) st = readFileWords(indx, x, 1, reinterpret_cast<char*>(&tmp));
      std::memcpy(reinterpret_cast<char*>(&tmp) + 4, in, 4);
      if (st == 0) st = writeFileWords(indx, x, 1, reinterpret_cast<const char*>(&tmp));
      in += 4;
      --left;
      ++x;
    }
    const Int full = left / 2;
    if (st == 0 && full > 0) st = writeFileWords(indx, x, full, in);
    in += full * 8;
    x += full;
    left -= 2 * full;
    if (st == 0 && left == 1) {
      tmp = 0;
      if (wordWritten(indx, x)) st = readFileWords(indx, x, 1, reinterpret_cast<char*>(&tmp));
      std::memcpy(&tmp, in, 4);
      if (st == 0) st = writeFileWords(indx, x, 1, reinterpret_cast<const char*>(&tmp));
    }
  }
  if (st < 0) {
    snap.restore();
    status = st;
    return st == -7 ? -7 : -1;
  }
  IPT += NW;
  return 0;
}

// Runs reading routine ROUTINE of NW items or values of file IFILE from IPT: nothing but MODECD
// 2 while IERR is negative; the entering line (SEP between its fields) and the leaving line
// while IPSWMD is positive; READ(STATUS) moves the data and gives 0 or the error code, which
// takes the error exit with the low-level STATUS.
template <typename Read>
void readingRoutine(const char* routine, const char* sep, Int IFILE, Int& IPT, Int NW,
                    Read read) {
  if (safe.IERR() < 0) {
    modeRead();
    return;
  }
  if (safe.IPSWMD() > 0)
    dhsPrint(std::string("     ENTERING ") + routine + " : IFILE=" + dhsInt(IFILE, 4) + sep +
             "IPT=" + dhsInt(IPT, 12) + sep + "NW=" + dhsInt(NW, 10));
  const Int ipt0 = IPT;
  Int status = 0;
  const Int code = read(status);
  if (code < 0) readingError(routine, code, status, IFILE, ipt0, NW, kBlockSpacing * IFILE);
  if (safe.IPSWMD() > 0)
    dhsPrint(std::string("     LEAVING ") + routine + " : IPT=" + dhsInt(IPT, 12));
  modeRead();
}

// Runs writing routine ROUTINE of NW items of file IFILE from IPT as readingRoutine does, with
// the entering line from IPSWMD 2 on, the note of a large transfer from IPSWMD 1 on, and the
// leaving line from IPSWMD 2 on or after an error (with SHOW_IPV the pool word reached on a
// file held in memory).
template <typename Write>
void writingRoutine(const char* routine, Int IFILE, Int& IPT, Int NW, bool showIpv,
                    Write write) {
  if (safe.IERR() < 0) {
    modeRead();
    return;
  }
  const Int indx = kBlockSpacing * IFILE;
  if (safe.IPSWMD() >= 2)
    dhsPrint(argumentLine(std::string("ENTERING ") + routine + ": IFILE=", IFILE, IPT, NW) +
             "  MRC=");
  if (safe.IPSWMD() >= 1 && NW > 9999) {
    dhsPrint(argumentLine("Large MD transfer:  IFILE=", IFILE, IPT, NW));
    ERTR00();
  }
  const Int ipt0 = IPT;
  Int status = 0;
  const Int code = write(status);
  if (code < 0) writingError(routine, code, status, IFILE, ipt0, NW, indx);
  if (safe.IPSWMD() >= 2 || code < 0) {
    std::string line = std::string("     LEAVING ") + routine + " : IPT=" + dhsInt(IPT, 12);
    if (showIpv && code == 0 && validFile(IFILE) && P(indx + kFcbBlockMode) == 0)
      line += " IPV=" + dhsInt(P(indx - 1) + (IPT - 1) * (P(indx + kFcbPrecision) % 1000), 12);
    dhsPrint(line);
  }
  modeRead();
}

}  // namespace

namespace {

// Whether the fast paths below may serve NW words of IFILE from IP on: no error pending, no
// transfer traced or counted, a blocked matrix-data file, a request of at least one word.
[[gnu::hot]] bool untracedBlockedRequest(Int IFILE, Int IP, Int NW) {
  return safe.IERR() >= 0 && safe.IPSWMD() == 0 && safe.IPSWCD() == 0 && validFile(IFILE) &&
         NW >= 1 && IP >= 1 && P(kBlockSpacing * IFILE + kFcbBlockMode) >= 1;
}

// Whether NW words of IFILE from IP on may be held: nothing held yet, an untraced request of a
// blocked double-precision file, the words within the file's word LIMIT (kFcbMRC for words
// written, kFcbKMAX for the file's room).
[[gnu::always_inline]] inline bool holdable(Int IFILE, Int IP, Int NW, Int limit) {
  if (held.file != 0 || !untracedBlockedRequest(IFILE, IP, NW)) return false;
  const Int indx = kBlockSpacing * IFILE;
  return P(indx + kFcbPrecision) % 1000 == 1 && IP - 1 + NW <= P(indx + limit);
}

}  // namespace

[[gnu::hot]] bool holdMatrixDataArea(Int IFILE, Int IP, Int NW) {
  // Another area held (often the caller's own, already held cleared): nothing more to look at.
  if (held.file != 0 || !holdable(IFILE, IP, NW, kFcbMRC)) return false;
  held.data.resize(static_cast<std::size_t>(NW));
  held.unsetFrom = held.unsetTo = 0;
  Int ip = IP;
  MARD02(IFILE, ip, NW, held.data.data());
  if (safe.IERR() < 0) return false;
  held.file = IFILE;
  held.first = IP;
  held.words = NW;
  held.written = false;
  return true;
}

[[gnu::hot]] bool holdZeroedMatrixDataArea(Int IFILE, Int IP, Int NW) {
  if (!holdable(IFILE, IP, NW, kFcbKMAX)) return false;
  noteMatrixDataChange(IFILE, IP, NW);
  // The zeros are stored where the words are first used, unless a caller sets them first.
  if (held.data.size() < static_cast<std::size_t>(NW)) held.data.resize(static_cast<std::size_t>(NW));
  held.unsetFrom = 0;
  held.unsetTo = NW;
  held.file = IFILE;
  held.first = IP;
  held.words = NW;
  held.written = true;
  return true;
}

bool releaseHeldArea() {
  if (held.file == 0) return true;
  if (safe.IERR() < 0) {
    held.file = 0;
    return false;
  }
  const Int file = held.file, first = held.first, words = held.words;
  Int status = 0;
  const Int code = endHold(status);
  if (code < 0) writingError("MAWT02", code, status, file, first, words, kBlockSpacing * file);
  modeRead();
  return code == 0;
}

void dropHeldArea() { held.file = 0; }

[[gnu::hot]] bool dropHeldAreaWithin(Int IFILE, Int IP, Int NW) {
  if (held.file == 0 || held.file != IFILE || held.first < IP || held.first + held.words > IP + NW)
    return false;
  held.file = 0;
  return true;
}

[[gnu::hot]] Real* heldItems(Int IFILE, Int IPT, Int NW) {
  // The drivers ask for a few columns at a time: the held area's own bounds first, and the
  // watches only where one is set.
  const Int first = held.first;
  if (held.file == 0 || IFILE != held.file || NW < 1 || IPT < first || IPT + NW > first + held.words ||
      safe.IERR() < 0 || safe.IPSWMD() > 0)
    return nullptr;
  modeRead();
  held.written = true;
  held.settle();
  if (anyItemWatch) noteMatrixDataChange(IFILE, IPT, NW);
  return held.data.data() + (IPT - first);
}

[[gnu::hot]] Real* heldItemsToSet(Int IFILE, Int IPT, Int NW) {
  const Int at = IPT - held.first;
  if (held.file == 0 || IFILE != held.file || NW < 1 || at < held.unsetFrom ||
      at + NW > held.unsetTo || safe.IERR() < 0 || safe.IPSWMD() > 0)
    return nullptr;
  modeRead();
  // The unset words before them are cleared; those behind them stay unset.
  const Int to = held.unsetTo;
  held.unsetTo = at;
  held.settle();
  held.unsetFrom = at + NW;
  held.unsetTo = to;
  if (anyItemWatch) noteMatrixDataChange(IFILE, IPT, NW);
  return held.data.data() + at;
}

void watchMatrixDataItems(Int IFILE, Int LOW, Int HIGH) {
  if (IFILE < 1 || LOW > HIGH) return;
  const auto f = static_cast<std::size_t>(IFILE);
  if (itemWatches.size() <= f) itemWatches.resize(f + 1);
  ItemWatch& w = itemWatches[f];
  if (w.low > w.high) {
    w.low = LOW, w.high = HIGH;
  } else {
    w.low = std::min(w.low, LOW), w.high = std::max(w.high, HIGH);
  }
  anyItemWatch = true;
}

Int matrixDataWatchCount(Int IFILE) {
  const auto f = static_cast<std::size_t>(IFILE);
  return IFILE >= 1 && f < itemWatches.size() ? itemWatches[f].count : 0;
}

void endMatrixDataWatches() {
  for (ItemWatch& w : itemWatches) w.low = 1, w.high = 0;
  anyItemWatch = false;
  ++watchEnds;
}

Int matrixDataWatchEnds() { return watchEnds; }

[[gnu::hot]] void noteMatrixDataChange(Int IFILE, Int IPT, Int NW) {
  if (!anyItemWatch) return;
  if (IFILE == 0) {
    for (ItemWatch& w : itemWatches)
      if (w.low <= w.high) ++w.count;
    return;
  }
  if (IFILE < 1 || static_cast<std::size_t>(IFILE) >= itemWatches.size()) return;
  ItemWatch& w = itemWatches[static_cast<std::size_t>(IFILE)];
  if (w.low > w.high) return;
  if (NW < 1 || (IPT <= w.high && IPT + NW - 1 >= w.low)) ++w.count;
}

[[gnu::hot]] Int readItemsInFrame(Int IFILE, Int IPT, Int NW, Real* ARR) {
  if (!untracedBlockedRequest(IFILE, IPT, NW)) return 0;
  const Int indx = kBlockSpacing * IFILE;
  const Int nwr = storageControl.NWR();
  if (P(indx + kFcbPrecision) % 1000 != 1 || nwr < 1) return 0;
  // Up to the end of the frame of item IPT and of the words written: never a frame more than
  // the count word itself needs.
  const Int a = IPT - 1;
  const Int n = std::min({NW, nwr - a % nwr, P(indx + kFcbMRC) - a});
  if (n < 1 || againstHeld(IFILE, IPT, n) != Held::Apart) return 0;
  if (const char* at = frameWordsToRead(indx, IPT, n)) {
    std::memcpy(ARR, at, static_cast<std::size_t>(n) * 8);
  } else {
    Int ip = IPT;
    if (IBRD02(indx, n, ARR, ip) <= 0) return 0;
  }
  modeRead();
  return n;
}

Int readValuesInFrameAt(Int IFILE, Int IPT, Int NW, void* ARR, const Real4** AT) {
  if (!untracedBlockedRequest(IFILE, IPT, NW) || valuesPerWord() != 2 || held.file == IFILE)
    return 0;
  const Int indx = kBlockSpacing * IFILE;
  const Int nwr = storageControl.NWR();
  if (nwr < 1) return 0;
  // File word A (0-based) holds value IPT, in its high half when IPT is even; the words read
  // end with the frame of word A and with the words written.
  constexpr Int kMostWords = 520;
  const Int a = (IPT - 1) / 2, skip = (IPT - 1) % 2;
  const Int words = std::min({kMostWords, nwr - a % nwr, P(indx + kFcbMRC) - a, (skip + NW + 1) / 2});
  if (words < 1) return 0;
  const Int n = std::min(NW, 2 * words - skip);
  if (const char* at = frameWordsToRead(indx, a + 1, words)) {
    *AT = reinterpret_cast<const Real4*>(at + 4 * skip);
  } else {
    std::array<Int, kMostWords> buffer;
    Int ip = a + 1;
    if (IBRD02(indx, words, buffer.data(), ip) <= 0) return 0;
    std::memcpy(ARR, reinterpret_cast<const char*>(buffer.data()) + 4 * skip, static_cast<std::size_t>(n) * 4);
    *AT = static_cast<const Real4*>(ARR);
  }
  modeRead();
  return n;
}

Int readValuesInFrame(Int IFILE, Int IPT, Int NW, void* ARR) {
  const Real4* at = nullptr;
  const Int n = readValuesInFrameAt(IFILE, IPT, NW, ARR, &at);
  if (n > 0 && at != ARR) std::memcpy(ARR, at, static_cast<std::size_t>(n) * 4);
  return n;
}

namespace {

// The NW 8-byte items of ARR written into the buffer frame that holds items IPT on of file
// IFILE (control block at INDX), its checks made; false, nothing changed, where no frame does.
[[gnu::always_inline]] inline bool itemsIntoFrame(Int IFILE, Int indx, Int IPT, Int NW, const void* ARR) {
  char* at = frameWordsToWrite(indx, IPT, NW);
  if (at == nullptr) return false;
  noteMatrixDataChange(IFILE, IPT, NW);
  std::memcpy(at, ARR, static_cast<std::size_t>(NW) * 8);
  modeRead();
  return true;
}

// The NW 4-byte values of ARR written into the buffer frame that holds value address IPT on of
// file IFILE (control block at INDX, two values a word), its checks made; false, nothing
// changed, where no frame does.
[[gnu::always_inline]] inline bool valuesIntoFrame(Int IFILE, Int indx, Int IPT, Int NW, const void* ARR) {
  // File words A + 1 .. A + WORDS hold the values, the first in its high half when SKIP is 1.
  const Int a = (IPT - 1) / 2, skip = (IPT - 1) % 2, words = (skip + NW + 1) / 2;
  const Int mrc = P(indx + kFcbMRC);
  char* at = frameWordsToWrite(indx, a + 1, words);
  if (at == nullptr) return false;
  noteMatrixDataChange(IFILE, 1, 0);  // as every 4-byte write: any item of the file
  // A half word that another value shares keeps what the file holds there, 0 where nothing was
  // written yet: MAWS02's rule.
  if (skip == 1 && a + 1 > mrc) std::memset(at, 0, 4);
  if ((skip + NW) % 2 == 1 && a + words > mrc) std::memset(at + 8 * (words - 1) + 4, 0, 4);
  std::memcpy(at + 4 * skip, ARR, static_cast<std::size_t>(NW) * 4);
  modeRead();
  return true;
}

}  // namespace

Int writeItemsInFrame(Int IFILE, Int IPT, Int NW, const void* ARR) {
  if (!untracedBlockedRequest(IFILE, IPT, NW) || held.file == IFILE) return 0;
  const Int indx = kBlockSpacing * IFILE;
  if (P(indx + kFcbPrecision) % 1000 != 1) return 0;
  return itemsIntoFrame(IFILE, indx, IPT, NW, ARR) ? NW : 0;
}

Int writeValuesInFrame(Int IFILE, Int IPT, Int NW, const void* ARR) {
  if (!untracedBlockedRequest(IFILE, IPT, NW) || valuesPerWord() != 2 || held.file == IFILE)
    return 0;
  return valuesIntoFrame(IFILE, kBlockSpacing * IFILE, IPT, NW, ARR) ? NW : 0;
}

Int writeItemAndValuesInFrame(Int IFILE, Int IPS, Int ITEM, Int IPT, Int NW, const void* ARR) {
  // The checks of both in-frame writes, made once: they read no frame and change nothing.
  if (!untracedBlockedRequest(IFILE, IPS, 1) || NW < 1 || IPT < 1 || valuesPerWord() != 2 || held.file == IFILE)
    return 0;
  const Int indx = kBlockSpacing * IFILE;
  const Int precision = P(indx + kFcbPrecision);
  if (precision % 1000 != 1 || precision / 1000 == 1) return 0;
  // The item as writeItemsInFrame writes it; a look-up that finds no frame changes nothing.
  if (!itemsIntoFrame(IFILE, indx, IPS, 1, &ITEM)) return 0;
  // The values as writeValuesInFrame writes them (its checks above hold for them too: nothing
  // since has set a flag, traced or held anything).
  return valuesIntoFrame(IFILE, indx, IPT, NW, ARR) ? 2 : 1;
}

bool holdsFourByteIntegers(Int IFILE) {
  if (!validFile(IFILE)) return false;
  return P(kBlockSpacing * IFILE + kFcbPrecision) / 1000 == 1 && dhsParameters.NSPI != 1;
}

// ---------------------------------------------------------------------------------------
// Double-precision items
// ---------------------------------------------------------------------------------------

void MARD02(Int IFILE, Int& IPT, Int NW, void* ARR) {
  readingRoutine("MARD02", "  ", IFILE, IPT, NW, [&](Int& status) {
    return readItems(IFILE, IPT, NW, static_cast<char*>(ARR), "MARD02", status);
  });
}

void MAWT02(Int IFILE, Int& IPT, Int NW, const void* ARR) {
  writingRoutine("MAWT02", IFILE, IPT, NW, true, [&](Int& status) {
    return writeItems(IFILE, IPT, NW, static_cast<const char*>(ARR), "MAWT02", status);
  });
}

// ---------------------------------------------------------------------------------------
// Single-precision values
// ---------------------------------------------------------------------------------------

void MARS02(Int IFILE, Int& IPT, Int NW, void* ARR) {
  readingRoutine("MARS02", " ", IFILE, IPT, NW, [&](Int& status) {
    return readValues(IFILE, IPT, NW, static_cast<char*>(ARR), status);
  });
}

void MAWS02(Int IFILE, Int& IPT, Int NW, const void* ARR) {
  if (safe.IERR() < 0) {
    modeRead();
    return;
  }
  const Int indx = kBlockSpacing * IFILE;
  if (safe.IPSWMD() > 0)
    dhsPrint("     ENTERING MAWS02 : IFILE=" + dhsInt(IFILE, 4) + " IPT=" + dhsInt(IPT, 12) +
             " NW=" + dhsInt(NW, 10));
  const Int ipt0 = IPT;
  Int status = 0;
  const Int code = writeValues(IFILE, IPT, NW, static_cast<const char*>(ARR), status);
  if (code < 0) {
    safe.IERR() = code;
    const bool fileOk = validFile(IFILE);
    const std::string msg = stepMessage(code);
    if (!msg.empty()) dhsPrint(msg);
    else if (code == -219) dhsPrint("     File is protected against writing. IFILE=" + dhsInt(IFILE, 4));
    else if (code == -218) dhsPrint("     File is not open. IFILE" + dhsInt(IFILE, 4));
    else if (code == -6 || code == -7)
      dhsPrint("     Error status from direct transfer routine." + dhsInt(status, 10));
    dhsBlankLines(3);
    dhsPrint(" *** ERROR RETURN FROM MAWS02 ***");
    dhsPrint("     ERROR FLAG =" + dhsInt(code, 5));
    dhsPrint("     ENTERING MAWS02 : IFILE=" + dhsInt(IFILE, 4) + " IPT=" + dhsInt(ipt0, 12) +
             " NW=" + dhsInt(NW, 10) + " MRC=" + dhsInt(fileOk ? P(indx + kFcbMRC) : 0, 14));
    if (fileOk) mdTrace(3, 4, indx, NW, ipt0, code);
    ERTR00();
  }
  if (safe.IPSWMD() > 0) {
    std::string line = "     LEAVING MAWS02 : IPT=" + dhsInt(IPT, 12);
    if (code == 0 && validFile(IFILE) && P(indx + kFcbBlockMode) == 0)
      line += " IPV=" + dhsInt(P(indx - 1), 12);
    dhsPrint(line);
  }
  modeRead();
}

// ---------------------------------------------------------------------------------------
// Integers
// ---------------------------------------------------------------------------------------

void MARI02(Int IFILE, Int& IPT, Int NW, Int* ARR) {
  readingRoutine("MARI02", " ", IFILE, IPT, NW, [&](Int& status) -> Int {
    if (!holdsFourByteIntegers(IFILE) || NW <= 0)
      return readItems(IFILE, IPT, NW, reinterpret_cast<char*>(ARR), "MARI02", status);
    if (NW > 1024) return -9;
    std::array<Int4, 1024> tmp;
    const Int code = readValues(IFILE, IPT, NW, reinterpret_cast<char*>(tmp.data()), status);
    if (code == 0)
      for (Int k = 0; k < NW; ++k) ARR[k] = tmp[static_cast<std::size_t>(k)];
    return code;
  });
}

void MAWI02(Int IFILE, Int& IPT, Int NW, const Int* ARR) {
  writingRoutine("MAWI02", IFILE, IPT, NW, false, [&](Int& status) -> Int {
    if (!holdsFourByteIntegers(IFILE) || NW <= 0)
      return writeItems(IFILE, IPT, NW, reinterpret_cast<const char*>(ARR), "MAWI02", status);
    if (NW > 1024) return -9;
    std::array<Int4, 1024> tmp;
    for (Int k = 0; k < NW; ++k) tmp[static_cast<std::size_t>(k)] = static_cast<Int4>(ARR[k]);
    return writeValues(IFILE, IPT, NW, reinterpret_cast<const char*>(tmp.data()), status);
  });
}

// ---------------------------------------------------------------------------------------
// Fills
// ---------------------------------------------------------------------------------------

namespace {

// Writes NW copies of the 8-byte pattern WORD from item IP on with WRITER, in chunks of whole
// sectors: up to 1024 items, or up to NWORK items for fills of more than 10 x NWORK items
// (from a chunk buffer of its own: the caller's work array is never touched). Returns false
// when a write failed.
template <typename Writer>
bool fillChunks(Int IFILE, Int& IP, Int NW, Int word, Int chunkCap, Writer write) {
  Int s = validFile(IFILE) ? absv(NWSI02(IFILE)) : 1;
  if (safe.IERR() < 0) return false;
  if (s < 1) s = 1;
  Int chunk;
  if (NW > 10 * safe.NWORK() && safe.NWORK() > 0) {
    chunk = (safe.NWORK() / s) * s;
    if (chunk < s) chunk = s;
  } else {
    chunk = (1024 / s) * s;
    if (chunk < 1) chunk = s;  // a sector larger than 1024 items: one sector at a time
  }
  if (chunkCap > 0 && chunk > chunkCap) chunk = std::max<Int>(1, (chunkCap / s) * s);
  chunk = std::min(chunk, std::max<Int>(NW, 1));
  std::vector<Int> buffer(static_cast<std::size_t>(chunk), word);
  Int left = NW;
  while (left > 0 && safe.IERR() >= 0) {
    const Int k = std::min(left, chunk);
    write(IP, k, buffer.data());
    left -= k;
  }
  return safe.IERR() >= 0;
}

void fillError(const char* routine, Int IFILE, Int IP, Int NW, const std::string& value) {
  safe.IERR() = -1;
  dhsBlankLines(3);
  dhsPrint(std::string(" *** ERROR RETURN FROM ") + routine + " ***");
  dhsPrint("");
  dhsPrint("     ERROR FLAG =" + dhsInt(-1, 5));
  dhsPrint(std::string("     ENTERING ") + routine + " : IFILE=" + dhsInt(IFILE, 4) + " IP=" +
           dhsInt(IP, 12) + " NW=" + dhsInt(NW, 10) + value);
}

// Runs fill routine ROUTINE (VALUE the text of the value in its lines): the entering and leaving
// lines from IPSWMD 3 on, the chunks of fillChunks, and IERR -1 when a write failed.
template <typename Writer, typename ValueText>
void fillRoutine(const char* routine, ValueText value, Int IFILE, Int& IP, Int NW, Int word,
                 Int chunkCap, Writer write) {
  // The value's text is made only for a line that is printed.
  if (safe.IPSWMD() > 2)
    dhsPrint(std::string("     ENTERING ") + routine + " : IFILE=" + dhsInt(IFILE, 4) + " IP=" +
             dhsInt(IP, 12) + " NW=" + dhsInt(NW, 10) + value());
  const Int ip0 = IP;
  if (!fillChunks(IFILE, IP, NW, word, chunkCap, write)) fillError(routine, IFILE, ip0, NW, value());
  if (safe.IPSWMD() > 2)
    dhsPrint(std::string("     LEAVING ") + routine + " : IP=" + dhsInt(IP, 12));
}

std::string exponentForm(Real e) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%14.6E", e);
  return buf;
}

}  // namespace

void MDAC02(Int IFILE, Int& IP, Int NW, Real E) {
  if (safe.IERR() < 0) return;
  Int word;
  std::memcpy(&word, &E, 8);
  fillRoutine("MDAC02", [E] { return " E =" + exponentForm(E); }, IFILE, IP, NW, word, 0,
              [&](Int& ip, Int k, const Int* buf) { MAWT02(IFILE, ip, k, buf); });
}

void MDCI02(Int IFILE, Int& IP, Int NW, Int I) {
  if (safe.IERR() < 0) return;
  // A file of 4-byte integers takes at most 1024 integers per write.
  fillRoutine("MDCI02", [I] { return " I =" + dhsInt(I, 12); }, IFILE, IP, NW, I,
              holdsFourByteIntegers(IFILE) ? 1024 : 0,
              [&](Int& ip, Int k, const Int* buf) { MAWI02(IFILE, ip, k, buf); });
}

}  // namespace pelmox
