// What the formatted and unformatted interface-file forms have in common: record layouts by
// record type, bounded text packing inside record arrays, definition records and the state of
// a record cut at the end of the caller's array.
#include "results/sequential_records.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "datahandling/safe_parameters.hpp"
#include "platform/io_status.hpp"
#include "results/data_group_table.hpp"
#include "results/record_access.hpp"
#include "results/status_texts.hpp"
#include "shell/text_packing.hpp"
#include "shell/direct_access_files.hpp"

namespace pelmox {

// Writes and reads result records as a chain of cards on a formatted or unformatted file: a first
// card with the name and up to four values, then continuation cards, value blocks or text lines as
// the record type demands. The layout of a record is chosen once from its name and type, and
// writer and reader branch on it. When the caller's array is too small, a call stops at a card,
// block or line boundary with status 7304 and the slot remembers where. The matching continue or
// rest call must then follow before another record is handled on that slot. The slot also carries
// the record size, the field width and a card read ahead, which the next read takes before it
// touches the file.
bool isFormatName(std::string_view NAME) { return NAME.substr(0, 6) == "FORMAT"; }

// The names are tested before the type, so IEND, IRECSIZE and the FORMAT names are count-first
// whatever IREC says. With IREC 4 and NREF above 1 the result depends on the caller: the readers
// pass true and get Counted, while the writers pass true only for an unformatted file, so on a
// formatted one the layout is None and no card goes out.
SequentialLayout sequentialLayout(std::string_view NAME, Int IREC, Int NREF,
                                  bool allowCountedText) {
  const std::string name = name8(NAME);
  if (name == "IEND    " || name == "IRECSIZE" || isFormatName(name))
    return SequentialLayout::CountFirst;
  switch (IREC) {
    case 0:
    case 1:
      return SequentialLayout::CountFirst;
    case 4:
      if (NREF == 0) return SequentialLayout::DateText;
      if (NREF == 1) return SequentialLayout::TextGroup;
      return allowCountedText ? SequentialLayout::Counted : SequentialLayout::None;
    default:
      return SequentialLayout::Counted;
  }
}

// Returns the number of words the packed text takes, or 0 when it is not wholly inside REC, and
// callers use that 0 as the sign of a cut record. TEXT is blanked first and so stays blank on a 0.
// Example: K = 6 and NREC = 10 leave 5 words, so a 72-character line of 19 words gives 0.
template <class T>
Int unpackFromRecord(const T* REC, Int NREC, Int K, std::string& TEXT) {
  std::fill(TEXT.begin(), TEXT.end(), ' ');
  if (K < 1 || K > NREC) return 0;
  Int4 words[kPackedTextWords] = {};
  const Int avail = std::min<Int>(NREC - K + 1, kPackedTextWords);
  // The packed words are integers, so their bytes are copied and not converted as numbers. A text
  // of n words counts as n elements of REC in either precision; in a double array its bytes fill
  // the first half of them.
  std::memcpy(words, REC + (K - 1), static_cast<std::size_t>(avail) * 4);
  // The low byte of the first word holds the word count of the text. A negative first word gives a
  // remainder of zero or less and is rejected by the next test, as is a count that runs past the
  // end of the record.
  const Int n = words[0] % 256;
  if (n < 1 || n > avail) return 0;
  Int nchar = 0, nword = 0;
  TXPK73(TEXT, nchar, words, nword, 2);
  return n;
}

// Returns the words used, by which the caller moves its position, or 0 with REC untouched when the
// text would pass MAXW. readTexts works out the length beforehand and asks for a text only when it
// fits.
template <class T>
Int packIntoRecord(T* REC, Int MAXW, Int K, std::string_view TEXT) {
  Int4 words[kPackedTextWords];
  const Int n = packText(TEXT, words);
  if (K < 1 || K + n - 1 > MAXW) return 0;
  std::memcpy(REC + (K - 1), words, static_cast<std::size_t>(n) * 4);
  return n;
}

// The template bodies stand in this source file, so other files can link only to the two
// precisions instantiated here.
template Int unpackFromRecord<Real4>(const Real4*, Int, Int, std::string&);
template Int unpackFromRecord<Real>(const Real*, Int, Int, std::string&);
template Int packIntoRecord<Real4>(Real4*, Int, Int, std::string_view);
template Int packIntoRecord<Real>(Real*, Int, Int, std::string_view);

// NTAB carries the number of references in its last digit and the precision in its hundreds.
// Example: NTAB = 202 gives nref 2 and double precision, so the words are -5, 202, ITAB[0],
// ITAB[1], 24.16 and 5 is returned. NTAB = 2 gives -4, 2, ITAB[0], ITAB[1]. The first word is
// negative because the reader knows a definition by that sign.
Int definitionRecord(Int NTAB, const Int* ITAB, std::array<Real, 8>& WORDS) {
  WORDS.fill(0.0);
  const Int nref = NTAB % 10;
  // The remainder keeps the sign of NTAB, hence the absolute value. NTAB = -2 gives -3 as first
  // word, from which the reader gets code 2 back as 3 - 1.
  if (NTAB < 0) {
    WORDS[0] = static_cast<Real>(-1 - std::llabs(nref));
    WORDS[1] = static_cast<Real>(ITAB[0]);
    return 4;
  }
  const Int precision = std::max<Int>(NTAB / 100, 1);
  const bool twice = precision >= 2;
  const Int nw = std::max<Int>(4, nref + (twice ? 3 : 2));
  WORDS[0] = static_cast<Real>(-nw);
  WORDS[1] = static_cast<Real>(twice ? NTAB : NTAB % 100);
  // Without references the third word is free for the precision mark, so a double precision
  // definition still fits on one card of four values.
  if (nref == 0) {
    WORDS[2] = twice ? 24.16 : static_cast<Real>(ITAB[0]);
    return nw;
  }
  for (Int k = 0; k < nref && k < 3; ++k) WORDS[static_cast<std::size_t>(2 + k)] = static_cast<Real>(ITAB[k]);
  if (twice) WORDS[static_cast<std::size_t>(nref + 2)] = 24.16;
  return nw;
}

// The position is kept as floats in the slot and getPendingText rounds it back. A next above last
// means that no line is left, and length 0 stands for lines of 72 characters.
void setPendingText(ResultsFileSlot& s, Int next, Int last, Int length) {
  s.pendingValues[1] = static_cast<Real4>(length);
  s.pendingValues[2] = static_cast<Real4>(next);
  s.pendingValues[3] = static_cast<Real4>(last);
}

void getPendingText(const ResultsFileSlot& s, Int& next, Int& last, Int& length) {
  length = nearest(s.pendingValues[1]);
  next = nearest(s.pendingValues[2]);
  last = nearest(s.pendingValues[3]);
}

void printIoError(std::string_view text, int status) {
  layerPrint(text);
  layerPrint("     Fortran I/O Status value:" + fmtInt(status, 6));
}


// ---------------------------------------------------------------------------------------
// The algorithms on a sequential slot
// ---------------------------------------------------------------------------------------

namespace {

// Words FIRST..FIRST+N-1 of REC (0 beyond NREC) as doubles in V.
template <class T>
void gather(const T* REC, Int NREC, Int first, Int n, Real* v) {
  for (Int i = 0; i < n; ++i) v[i] = getWord(REC, NREC, first + i);
}

// Writes words FIRST..LAST of REC as continuation cards of four values.
template <class T>
int writeContinuations(SequentialForm& f, const T* REC, Int NREC, Int first, Int last) {
  // Only the last card may be short: words 5 to 10 go out as 5 to 8 and then 9 to 10. The first
  // failed write ends the loop and its status is returned.
  for (Int k = first; k <= last; k += 4) {
    Real v[4];
    const Int n = std::min<Int>(4, last - k + 1);
    gather(REC, NREC, k, n, v);
    if (int st = f.writeContinuation(v, n)) return st;
  }
  return 0;
}

// Words a text of LENGTH characters takes when packed.
Int packedWords(Int length) { return (std::min<Int>(std::max<Int>(length, 0), 80) - 1) / 4 + 2; }

// Replaces whatever ISTAT held, including a 7304 set earlier in the same call, so a failed write
// is not taken for a record that can be continued.
void writeFailure(SequentialForm& f, int io, Int& ISTAT, std::string_view routine,
                  std::string_view name) {
  ISTAT = f.formatted() ? -7316 : -7317;
  printIoError(f.formatted() ? "     Error writing to formatted results file."
                             : "     Error writing to unformatted results file.",
               io);
  std::string line = " *** ERROR RETURN FROM ";
  line += routine;
  line += ", ERROR FLAG =" + fmtInt(ISTAT, 6) + fmtInt(safe.IERR(), 6);
  layerPrint(line);
  if (recordLayer.printSwitch >= 0) layerPrint("     Pointer table error. IDGR:" + name8(name));
}

// The text lines of a DATE/TEXT record or text data group from word K of REC, lines NEXT..LAST
// of LENGTH characters (0: lines of 72). Stops with 7304 and the pending text position when
// the next line is not wholly in REC.
template <class T>
int writeTextLines(SequentialForm& f, const T* REC, Int& NREC, Int& k, Int next, Int last,
                   Int length, Int& ISTAT) {
  const bool group = length > 0;
  std::string text(static_cast<std::size_t>(group ? std::min<Int>(length, 64) : 72), ' ');
  for (Int l = next; l <= last; ++l) {
    const Int w = unpackFromRecord(REC, NREC, k, text);
    if (w == 0) {
      ISTAT = kLongerThanBuffer;
      NREC = k - 1;
      setPendingText(f.slot(), l, last, length);
      return 0;
    }
    if (int st = f.writeText(text, group)) return st;
    if (recordLayer.printSwitch > 2) layerPrint("     " + text);
    k += w;
  }
  // Storing last + 1 marks the text as finished, so a later continuation finds nothing to do.
  setPendingText(f.slot(), last + 1, last, length);
  return 0;
}

void readFailure(SequentialForm& f, int io, Int& ISTAT, std::string_view routine) {
  std::string text(72, ' ');
  IOSTXT(static_cast<Int4>(io), text);
  if (f.formatted()) {
    ISTAT = -7326;
    layerPrint("     Error reading formatted results file.");
    layerPrint("     Fortran I/O Status value:" + fmtInt(io, 6) + " Unit" + fmtInt(f.unit(), 4));
  } else {
    ISTAT = -7327;
    layerPrint("     Error reading unformatted results file.");
    layerPrint("     Status" + fmtInt(io, 6) + " Unit" + fmtInt(f.unit(), 4) + " Record length" +
               fmtInt(f.slot().recordSize, 8));
  }
  layerPrint("     " + text);
  printLayerErrorReturn(routine, ISTAT);
}

// A record whose counts cannot be: "Damaged record on results file." with the name and the
// counts, then the reader's error (-7326 formatted, -7327 unformatted).
void damagedRecord(SequentialForm& f, std::string_view NAME, Int first, Int second,
                   Int& ISTAT) {
  ISTAT = f.formatted() ? -7326 : -7327;
  layerPrint("     Damaged record on results file. IDGR: " + std::string(NAME) + " Counts:" +
             fmtInt(first, 20) + fmtInt(second, 20) + " Unit" + fmtInt(f.unit(), 4));
  printLayerErrorReturn("GREC73", ISTAT);
}

// The end of the file itself gives the negative code, while an IEND record gives the positive one,
// so callers can tell the two apart.
void endOfFile(Int& ISTAT) {
  ISTAT = -kEndOfResultFile;
  layerPrint("     End of result file data.");
}

// Keeps a card read ahead as the first card of the next record.
void keepPending(ResultsFileSlot& s, const std::string& name, const std::array<Real, 4>& v,
                 Int count) {
  s.pendingName = name8(name);
  s.pendingDoubles = v;
  s.pendingCardCount = count;
}

// The end of file was met while looking for more cards of a record that is itself complete. It is
// stored as a card named ENDFILE, which the next read turns into the end-of-file status. The name
// is padded to eight characters to match that test, and the zero first value keeps it from being
// taken for a definition.
void keepEndOfFile(ResultsFileSlot& s) {
  s.pendingName = "ENDFILE ";
  s.pendingDoubles = {0.0, 0.0, 0.0, 0.0};
  s.pendingCardCount = 0;
}

}  // namespace

namespace {

// NWG is the length of the whole record, NREC the number of words present in REC, and NW the
// length that the record states in its first word. On a cut, ISTAT is 7304 and NREC comes back as
// the last word written, so the caller goes on with word NREC + 1 as the first word of its next
// portion.
template <class T>
void writeSequentialRecordT(SequentialForm& f, std::string_view NAME, Int NWG, T* REC,
                            Int& NREC, Int& ISTAT) {
  ISTAT = 0;
  ResultsFileSlot& slot = f.slot();
  const std::string name = name8(NAME);
  const bool control = name == "IEND    " || isFormatName(name);
  Int NW = 0;
  SequentialLayout layout = SequentialLayout::CountFirst;
  if (!f.formatted() && name == "IRECSIZE") {
    // A limit below 1 would leave the values after a record's first four nowhere to go.
    const Int size = nearest(getWord(REC, NREC, 2));
    if (size < 1) {
      ISTAT = -7339;
      layerPrint("     Record size must be positive. IDGR: " + name + fmtInt(size, 12));
      printLayerErrorReturn("PRES73", ISTAT);
      return;
    }
    // The new limit is in the slot before the record itself goes out, and later count-first
    // records are split by it.
    slot.recordSize = size;
    NW = nearest(getWord(REC, NREC, 1));
  } else if (!f.formatted() && control) {
    // The first word of these records is a code and not a length, so the length is set to one card
    // and no blocks follow.
    NW = 4;
  } else {
    Int idgr, nref, irec, st;
    IDGR73(name, idgr, nref, irec, st);
    NW = nearest(getWord(REC, NREC, 1));
    layout = sequentialLayout(name, irec, nref, !f.formatted());
  }
  // Writing drops a card read ahead earlier, so that a later read on this slot does not deliver
  // it.
  slot.pendingName = std::string(8, ' ');
  int io = 0;
  Real v[4];
  switch (layout) {
    case SequentialLayout::CountFirst: {
      if (f.formatted()) {
        Int n = std::min(NREC, NWG);
        if (NREC < NW) {
          ISTAT = kLongerThanBuffer;
          // A cut record ends on a whole card, so that the continuation starts a new one. With
          // NREC = 10 and a longer record, 8 words are written and word 9 comes first in the next
          // portion.
          n = (n / 4) * 4;
          NREC = n;
        }
        if (n < 5) {
          gather(REC, NREC, 1, std::max<Int>(n, 0), v);
          io = f.writeFirst(name, v, std::max<Int>(n, 0), control ? (sizeof(T) == 8 ? 2 : 1) : 0);
        } else {
          gather(REC, NREC, 1, 4, v);
          io = f.writeFirst(name, v, 4, 0);
          if (io == 0) io = writeContinuations(f, REC, NREC, 5, n);
        }
      } else {
        gather(REC, NREC, 1, 4, v);
        io = f.writeFirst(name, v, 4, 0);
        // After the first four words the rest goes out in blocks of at most R words, with k the
        // next word and m the words left. The reader derives the same block lengths from the total
        // count and R, so both sides must cut alike.
        const Int R = slot.recordSize;
        Int m = std::min(NREC, NW) - 4;
        Int k = 5;
        while (io == 0 && m > 0) {
          if (R >= 1) {
            const Int c = std::min(m, R);
            io = f.writeChunk(REC + (k - 1), c);
            k += c;
            m -= c;
            // A short block may only end the record, so the tail of a cut portion waits for the
            // continuation. Example: R = 100, NREC = 250 and a record of 400 words start with m =
            // 246; two blocks leave m = 46, and NREC comes back as 204.
            if (m < R && NREC < NWG) break;
          } else {
            // Record size 0: cards of four values; a cut record keeps whole cards only.
            if (m < 4 && NREC < NWG) break;
            const Int c = std::min<Int>(m, 4);
            gather(REC, NREC, k, c, v);
            io = f.writeContinuation(v, c);
            k += c;
            m -= c;
          }
        }
        if (io == 0 && NREC < NWG) {
          ISTAT = kLongerThanBuffer;
          NREC = k - 1;
        }
      }
      // The slot takes the new field width only after the record has been written without error.
      if (io == 0 && isFormatName(name)) {
        const Int w = nearest(getWord(REC, NREC, 2));
        if (w == 16 || w == 24) slot.fieldWidth = w;
      }
      break;
    }
    // Word 1, the length, is not on the file: the card carries words 2 to 5 and the reader works
    // the length out again. Word 4 is the number of lines, and the packed lines start at word 6.
    case SequentialLayout::DateText: {
      gather(REC, NREC, 2, 4, v);
      io = f.writeFirst(name, v, 4, 0);
      Int k = 6;
      if (io == 0) io = writeTextLines(f, REC, NREC, k, 1, nearest(getWord(REC, NREC, 4)), 0, ISTAT);
      break;
    }
    case SequentialLayout::TextGroup: {
      // On a formatted file the length goes out as 4, the values of the card alone without the
      // texts. This changes the caller's array as well.
      if (f.formatted() && NREC >= 1) REC[0] = static_cast<T>(4.0);
      gather(REC, NREC, 1, 4, v);
      io = f.writeFirst(name, v, 4, 0);
      // Each of the two words holds lines times 100 plus characters per line: 348 means 3 lines of
      // 48 characters. A length of 0 is raised to 1, because writeTextLines takes 0 as the sign
      // for lines of 72.
      const Int x = nearest(getWord(REC, NREC, 3)), y = nearest(getWord(REC, NREC, 4));
      Int k = 5;
      if (io == 0 && x / 100 > 0)
        io = writeTextLines(f, REC, NREC, k, 1, x / 100, std::max<Int>(x % 100, 1), ISTAT);
      if (io == 0 && ISTAT == 0)
        io = writeTextLines(f, REC, NREC, k, 1, y / 100, std::max<Int>(y % 100, 1), ISTAT);
      break;
    }
    case SequentialLayout::Counted: {
      Int n = std::min(NREC, NWG);
      if (NREC < NW) {
        ISTAT = kLongerThanBuffer;
        // The length in word 1 is not written, so whole cards end at words 5, 9, 13 and so on.
        // NREC = 12 of a longer record gives 11 / 4 * 4 + 1 = 9: the first card takes words 2 to
        // 5, one continuation takes 6 to 9, and word 10 starts the next portion.
        n = n >= 1 ? ((n - 1) / 4) * 4 + 1 : 0;
        NREC = n;
      }
      // A short record fills only part of the card: 3 words leave 2 values after the length. The
      // clamp gives 0 values for an empty record.
      const Int first = std::clamp<Int>(n - 1, 0, 4);
      gather(REC, NREC, 2, first, v);
      io = f.writeFirst(name, v, first, 0);
      if (io == 0 && n >= 6) io = writeContinuations(f, REC, NREC, 6, n);
      break;
    }
    case SequentialLayout::None:
      break;
  }
  if (io != 0) {
    writeFailure(f, io, ISTAT, "PRES73", name);
    return;
  }
  if (recordLayer.printSwitch > 2)
    layerPrint("     PRES73, IDGR: " + name + fmtInt(NWG, 10));
}

// REC(1) is here the first word not yet written and NWG the number of words still to write, not
// the length of the record. The layout is worked out again from the name, so NAME must be that of
// the record that was cut.
template <class T>
void continueSequentialRecordT(SequentialForm& f, std::string_view NAME, Int NWG, T* REC,
                               Int& NREC, Int& ISTAT) {
  ISTAT = 0;
  ResultsFileSlot& slot = f.slot();
  const std::string name = name8(NAME);
  if (!f.formatted() && name == "IRECSIZE") {
    ISTAT = -7339;
    layerPrint("     Impossible data group type. IDGR: " + name);
    printLayerErrorReturn("PREM73", ISTAT);
    return;
  }
  Int idgr, nref, irec, st;
  IDGR73(name, idgr, nref, irec, st);
  slot.pendingName = std::string(8, ' ');
  const SequentialLayout layout = sequentialLayout(name, irec, nref, !f.formatted());
  int io = 0;
  if (layout == SequentialLayout::DateText || layout == SequentialLayout::TextGroup) {
    Int next, last, length;
    // The line to go on with comes from the slot, where the cut write left it; REC must start with
    // that same line.
    getPendingText(slot, next, last, length);
    Int k = 1;
    io = writeTextLines(f, REC, NREC, k, next, last, length, ISTAT);
  } else if (layout == SequentialLayout::CountFirst && !f.formatted() && slot.recordSize >= 1) {
    const Int R = slot.recordSize;
    Int m = NWG;
    if (NREC < NWG) {
      // Only whole blocks are written while the rest is incomplete: R = 100, NREC = 250 and NWG =
      // 300 write 200 words and return NREC = 200.
      m = (NREC / R) * R;
      if (m == 0) {
        // Less than one record of the rest fits into the buffer: nothing can be written.
        ISTAT = -kLongerThanBuffer;
        layerPrint("     Record is too long to fit in record array.");
        printLayerErrorReturn("PREM73", ISTAT);
        return;
      }
      ISTAT = kLongerThanBuffer;
      NREC = m;
    }
    for (Int k = 1; io == 0 && k <= m; k += R) io = f.writeChunk(REC + (k - 1), std::min(R, m - k + 1));
  } else if (layout != SequentialLayout::None) {
    Int m = NWG;
    if (NREC < NWG) {
      ISTAT = kLongerThanBuffer;
      m = (NREC / 4) * 4;
      NREC = m;
    }
    io = writeContinuations(f, REC, NREC, 1, m);
  }
  if (io != 0) {
    writeFailure(f, io, ISTAT, "PREM73", name);
    return;
  }
  if (recordLayer.printSwitch > 2) layerPrint("     PREM73, IDGR: " + name + fmtInt(NWG, 10));
}

}  // namespace

void writeSequentialRecord(SequentialForm& f, std::string_view NAME, Int NWG, Real4* REC,
                           Int& NREC, Int& ISTAT) {
  writeSequentialRecordT(f, NAME, NWG, REC, NREC, ISTAT);
}
void writeSequentialRecord(SequentialForm& f, std::string_view NAME, Int NWG, Real* REC,
                           Int& NREC, Int& ISTAT) {
  writeSequentialRecordT(f, NAME, NWG, REC, NREC, ISTAT);
}
void continueSequentialRecord(SequentialForm& f, std::string_view NAME, Int NWG, Real4* REC,
                              Int& NREC, Int& ISTAT) {
  continueSequentialRecordT(f, NAME, NWG, REC, NREC, ISTAT);
}
void continueSequentialRecord(SequentialForm& f, std::string_view NAME, Int NWG, Real* REC,
                              Int& NREC, Int& ISTAT) {
  continueSequentialRecordT(f, NAME, NWG, REC, NREC, ISTAT);
}

// Writes the words from definitionRecord, the first four on a named card and the others on a
// continuation card. ISTAT is set only when a write fails.
void writeSequentialDefinition(SequentialForm& f, std::string_view NAME, const Int* ITAB,
                               Int NTAB, Int& ISTAT) {
  const std::string name = name8(NAME);
  const Int precision = std::max<Int>(NTAB / 100, 1);
  // On a formatted file a single precision definition is left out when the group table already has
  // a positive type for the name; ISTAT is not touched.
  if (f.formatted() && precision == 1 && dataGroupType(name) > 0) return;
  std::array<Real, 8> def;
  const Int nw = definitionRecord(NTAB, ITAB, def);
  int io = f.writeFirst(name, def.data(), 4, 0);
  if (io == 0 && nw > 4) io = f.writeContinuation(def.data() + 4, nw - 4);
  // A double precision definition is followed by a precision record, and the slot goes over to the
  // 24-character width only when that record has been written.
  if (io == 0 && precision == 2) {
    io = f.writeFormat24(def);
    if (io == 0) f.slot().fieldWidth = 24;
  }
  if (io != 0) {
    ISTAT = f.formatted() ? -7316 : -7317;
    printIoError(f.formatted() ? "     Error writing to formatted results file."
                               : "     Error writing to unformatted results file.",
                 io);
    printLayerErrorReturn("PTAB73", ISTAT);
    return;
  }
  if (recordLayer.printSwitch >= 2) {
    std::string line = "     Pointer table information stored. IDGR: " + name + fmtInt(NTAB, 6);
    for (Int k = 0; k < std::clamp<Int>(std::llabs(NTAB % 10), 1, 3); ++k) line += fmtInt(ITAB[k], 10);
    layerPrint(line);
  }
}

namespace {

// What reading a card that may continue a record gave.
enum class CardStep { Stored, Full, Ended, Named, Failed };

// Reads the card that may continue a record into REC(K..K+3), its value count into N. Before
// that, a card that would pass word MAXW stops with 7304 (MAXW becomes K-1); the end of the
// file and a named card are kept for the next record; a read failure is reported as ROUTINE's.
template <class T>
CardStep readContinuationCard(SequentialForm& f, T* REC, Int& MAXW, Int k, Int& n,
                              Int& ISTAT, std::string_view routine) {
  // The test comes before the read, so a card that does not fit stays on the file for the
  // continuation. Room for four values is needed even if the card holds fewer, because all four
  // are stored. With MAXW = 16 and k = 14 the card would reach word 17, so MAXW becomes 13.
  if (k + 3 > MAXW) {
    ISTAT = kLongerThanBuffer;
    MAXW = k - 1;
    return CardStep::Full;
  }
  std::string name;
  std::array<Real, 4> v;
  const int io = f.readCard(name, v, n);
  if (io == ios::kEndOfFile) {
    keepEndOfFile(f.slot());
    return CardStep::Ended;
  }
  if (io != 0) {
    readFailure(f, io, ISTAT, routine);
    return CardStep::Failed;
  }
  // A record read card by card has no end mark of its own; the name on a card shows that the next
  // record has begun.
  if (!blankText(name)) {
    keepPending(f.slot(), name, v, n);
    return CardStep::Named;
  }
  for (Int i = 0; i < 4; ++i) REC[k - 1 + i] = static_cast<T>(v[static_cast<std::size_t>(i)]);
  return CardStep::Stored;
}

// Reads the REMAINING words of a count-first record into REC from word K, in records of at
// most the slot's record size; stops with 7304 before a record that would pass word MAXW.
// K and REMAINING advance past what was read; returns the status of a failed read, else 0.
template <class T>
int readChunks(SequentialForm& f, T* REC, Int MAXW, Int& k, Int& remaining, Int& ISTAT) {
  const Int R = f.slot().recordSize;
  // The record size must be at least 1, or the loop would not advance; both callers take another
  // path for smaller sizes. A block is read whole or not at all, so remaining still matches the
  // file position after a cut.
  while (remaining > 0) {
    const Int chunk = std::min(R, remaining);
    if (k + chunk - 1 > MAXW) {
      ISTAT = kLongerThanBuffer;
      return 0;
    }
    if (int io = f.readChunk(REC + (k - 1), chunk)) return io;
    k += chunk;
    remaining -= chunk;
  }
  return 0;
}

// Count-first record after its first card (N words in all).
template <class T>
void readCountFirst(SequentialForm& f, Int N, Int& NWG, T* REC, Int& MAXW, Int& ISTAT) {
  ResultsFileSlot& slot = f.slot();
  const Int R = slot.recordSize;
  // Without blocks the record is a run of cards of four values, so the cut falls on a multiple of
  // four. N = 50 with MAXW = 30 delivers 28 words and leaves a pending count of 22 for the rest
  // call.
  if (f.formatted() || R < 1) {
    Int M = N;
    setPendingCount(slot, 0);
    if (N > MAXW) {
      ISTAT = kLongerThanBuffer;
      M = (std::max<Int>(MAXW, 0) / 4) * 4;
      setPendingCount(slot, N - M);
      NWG = M;
    }
    if (f.formatted()) {
      if (M <= 4) return;
      const int io = f.readValues(REC + 4, M - 4);
      if (io == ios::kEndOfFile) {
        // The file ends inside the record: its words are not there to deliver or continue.
        setPendingCount(slot, 0);
        readFailure(f, io, ISTAT, "GREC73");
        return;
      }
      // A value out of range is reported but ISTAT stays as it was, so the record is still
      // delivered.
      if (io == ios::kInputOverflow) {
        layerPrint("     Overflow or Underflow occurred when reading formatted results file.");
        layerPrint("     Fortran I/O Status value:" + fmtInt(io, 6));
        return;
      }
      if (io != 0) readFailure(f, io, ISTAT, "GREC73");
      return;
    }
    // Unformatted cards of four values after the first record.
    for (Int k = 5;; k += 4) {
      Int count = 0;
      if (readContinuationCard(f, REC, MAXW, k, count, ISTAT, "GREC73") != CardStep::Stored) return;
      // The length ends the loop, so a record of more than four words needs no card read ahead:
      // for 10 words the cards at 5 and 9 are read, and 9 + 3 passes 10.
      if (k + 3 >= NWG) return;
    }
  }
  Int remaining = N - 4;
  if (remaining <= 0) {
    setPendingCount(slot, 0);
    return;
  }
  Int k = 5;
  const int io = readChunks(f, REC, MAXW, k, remaining, ISTAT);
  // NWG is what was delivered, not the full length. With N = 400, R = 100 and MAXW = 250, two
  // blocks bring k to 205, and the next one would end at word 304. NWG is then 204 and 196 words
  // stay pending.
  NWG = k - 1;
  if (io != 0) {
    // The rest of the record cannot be read (or the file ends inside it): leave nothing for a
    // continuation, which would otherwise take its words from whatever follows (or from an
    // earlier record's count).
    setPendingCount(slot, 0);
    readFailure(f, io, ISTAT, "GREC73");
    return;
  }
  setPendingCount(slot, remaining);
}

// Counted record: the first card is in REC(2..5) with COUNT values; continuation cards follow
// until a named card, which is kept for the next record.
template <class T>
void readCounted(SequentialForm& f, Int count, Int& NWG, T* REC, Int& MAXW, Int& ISTAT) {
  // The length is not on the file. It is built up in word 1 after each card, so it also matches
  // the delivered words when the record is cut.
  NWG = 1 + count;
  putWord(REC, MAXW, 1, static_cast<T>(NWG));
  for (Int k = 6;; k += 4) {
    Int n = 0;
    if (readContinuationCard(f, REC, MAXW, k, n, ISTAT, "GREC73") != CardStep::Stored) return;
    NWG = k - 1 + n;
    REC[0] = static_cast<T>(NWG);
  }
}

// Reads texts FIRST..LAST of LENGTH characters (0: lines of 72) and packs them into REC from
// word K; stops with 7304 and the pending position before a text that would pass MAXW.
template <class T>
int readTexts(SequentialForm& f, T* REC, Int& MAXW, Int& k, Int first, Int last, Int length,
              Int& ISTAT) {
  const bool group = length > 0;
  const Int len = group ? std::min<Int>(length, 64) : 72;
  std::string text;
  for (Int l = first; l <= last; ++l) {
    // The room is checked before the line is read, so a line that does not fit stays on the file.
    // A 72-character line takes 19 words: at k = 25 it needs words up to 43, and with MAXW = 40
    // reading stops and MAXW becomes 24.
    if (k + packedWords(len) - 1 > MAXW) {
      ISTAT = kLongerThanBuffer;
      MAXW = k - 1;
      setPendingText(f.slot(), l, last, length);
      return 0;
    }
    if (int io = f.readText(len, group, text)) return io;
    if (recordLayer.printSwitch >= 1) layerPrint("     " + text);
    k += packIntoRecord(REC, MAXW, k, text);
  }
  setPendingText(f.slot(), last + 1, last, length);
  return 0;
}

// Loops until there is a record, an end or an error to hand over. Definitions, record sizes,
// nameless cards and precision records that suit T are used up inside the loop, and ISTAT is
// cleared on every pass. NWG returns the word count and MAXW may be lowered to the words used when
// the record is cut.
template <class T>
void readSequentialRecordT(SequentialForm& f, std::string& NAME, Int& NWG, T* REC, Int& MAXW,
                           Int& ISTAT) {
  constexpr bool kDouble = sizeof(T) == 8;
  ResultsFileSlot& slot = f.slot();
  for (;;) {
    ISTAT = 0;
    std::array<Real, 4> v;
    Int count = 4;
    // A card read ahead comes before anything on the file. Its name is blanked as it is taken, or
    // it would be delivered again by the next call.
    if (!blankText(slot.pendingName)) {
      NAME = slot.pendingName;
      slot.pendingName = std::string(8, ' ');
      v = slot.pendingDoubles;
      count = slot.pendingCardCount;
    } else {
      const int io = f.readFirst(NAME, v, count);
      if (io == ios::kEndOfFile) {
        endOfFile(ISTAT);
        return;
      }
      if (io != 0) {
        readFailure(f, io, ISTAT, "GREC73");
        return;
      }
    }
    NAME = name8(NAME);
    // The values are first placed as for a count-first record, from word 1. The layouts without a
    // length on the file store them again from word 2 further down.
    for (Int i = 0; i < 4; ++i) putWord(REC, MAXW, i + 1, static_cast<T>(v[static_cast<std::size_t>(i)]));
    if (recordLayer.printSwitch > 1) layerPrint("     GREC73, IDGR: " + NAME);
    const Int N = nearest(v[0]);
    NWG = N;

    if (N < 0) {
      // Words of the definition (at most 8 are meaningful; a damaged count is kept small
      // enough to negate).
      const Int words = std::min<Int>(-std::max<Int>(N, -1000), 1000);
      // A data-group definition: it establishes the group's table on the output file.
      Int code = 0;
      Int maxima[3] = {0, 0, 0};
      std::array<Real, 8> def{};
      for (Int i = 0; i < 4; ++i) def[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(i)];
      // The short form has no code word, so the code comes from the count: -3 gives code 2, with
      // both maxima in the next two words. It matches what definitionRecord writes for NTAB = -2.
      if (N >= -3) {
        code = -N - 1;
        maxima[0] = nearest(v[1]);
        maxima[1] = nearest(v[2]);
      } else {
        code = nearest(v[1]);
        maxima[0] = nearest(v[2]);
        maxima[1] = nearest(v[3]);
        // Words beyond the first card are read at once, before the next record begins. For N = -5
        // that is one value, which goes to def[4] and is also taken as the third maximum.
        if (N < -4) {
          std::array<Real, 4> extra{};
          const Int more = std::min<Int>(words - 4, 4);
          const int io = f.readValues(extra.data(), more);
          if (io != 0 && io != ios::kEndOfFile) {
            readFailure(f, io, ISTAT, "GREC73");
            return;
          }
          for (Int i = 0; i < more; ++i) def[static_cast<std::size_t>(4 + i)] = extra[static_cast<std::size_t>(i)];
          maxima[2] = nearest(extra[0]);
        }
        // The word behind the maxima may hold the precision mark. With code 2 and five words,
        // def[4] = 24.16 rounds to 24 and the code becomes 202; a code of 200 or more already
        // states the precision and is left alone.
        const Int nref = code % 10;
        if (nref >= 0 && words > nref + 2 && nref + 2 < 8 &&
            nearest(def[static_cast<std::size_t>(nref + 2)]) == 24 &&
            code < 200)
          code += 200;
      }
      Int st = 0;
      PTAB73(NAME, maxima, code, st);
      if (st < 0) {
        ISTAT = st;
        printLayerErrorReturn("GREC73", ISTAT);
        return;
      }
      continue;
    }
    // The first value tells which end this is: 0, 2 or 4 ends the results and 1 ends a
    // superelement. Another count returns the record with ISTAT 0.
    if (NAME == "IEND    ") {
      if (N == 0 || N == 2 || N == 4) {
        ISTAT = kEndOfResultFile;
        if (recordLayer.printSwitch >= 1) layerPrint("     End of result file data.");
      } else if (N == 1) {
        ISTAT = kEndOfSuperelement;
        if (recordLayer.printSwitch >= 1) layerPrint("     End of superelement results.");
      }
      return;
    }
    if (NAME == "ENDFILE ") {
      endOfFile(ISTAT);
      return;
    }
    if (NAME == "IRECSIZE") {
      // A size of 0 or less selects cards of four values instead of blocks for the count-first
      // records that follow.
      slot.recordSize = std::max<Int>(nearest(v[1]), 0);
      continue;
    }
    if (isFormatName(NAME)) {
      // A precision record: the reader of the new precision reads on, the other one stops
      // with 7354 so that its caller switches to its twin.
      bool toWide = false;
      bool known = true;
      if (NAME == "FORMAT16") {
        slot.fieldWidth = 16;
      } else if (NAME == "FORMAT24") {
        slot.fieldWidth = 24;
        toWide = true;
      } else {
        const Int t2 = static_cast<Int>(v[1]);
        const Int w = static_cast<Int>(v[0]);
        known = t2 <= 16 || t2 == 24;
        if (known && (w == 16 || w == 24)) slot.fieldWidth = w;
        toWide = t2 == 24;
      }
      // An unknown width, such as 20 in the second value, falls through, and the record is
      // delivered like any other count-first one.
      if (known) {
        if (toWide == kDouble) continue;
        ISTAT = kPrecisionChanged;
        NWG = 0;
        return;
      }
    }
    if (blankText(NAME)) {
      layerPrint("     Unsupported data type ignored." + NAME);
      continue;
    }
    // Both names have the line count in their third value. Word 1 gets its final value after the
    // lines are read, so on a cut it gives the words present in REC.
    if (NAME == "TEXT    " || NAME == "DATE    ") {
      NWG = 5;
      putWord(REC, MAXW, 1, static_cast<T>(5.0));
      for (Int i = 0; i < 4; ++i) putWord(REC, MAXW, i + 2, static_cast<T>(v[static_cast<std::size_t>(i)]));
      if (recordLayer.printSwitch >= 1) layerPrint("     " + NAME);
      Int k = 6;
      const int io = readTexts(f, REC, MAXW, k, 1, nearest(v[2]), 0, ISTAT);
      NWG = k - 1;
      putWord(REC, MAXW, 1, static_cast<T>(NWG));
      if (ISTAT == kLongerThanBuffer) MAXW = NWG;
      if (io != 0 && io != ios::kEndOfFile) readFailure(f, io, ISTAT, "GREC73");
      return;
    }
    if (NAME == "BNWALO  " || NAME == "BEWALO1 ") {
      for (Int i = 0; i < 4; ++i) putWord(REC, MAXW, i + 2, static_cast<T>(v[static_cast<std::size_t>(i)]));
      const Int c = nearest(v[2]), d = nearest(v[3]);
      // The counts come from the file: a negative or impossibly large one is a damaged card.
      constexpr Int kMaxCount = 100000000;
      if (c < 0 || d < 0 || c > kMaxCount || d > kMaxCount) {
        damagedRecord(f, NAME, c, d, ISTAT);
        return;
      }
      // The length follows from the two counts. With c = 2 and d = 10, BNWALO has 5 + 10 * 3 = 35
      // words and BEWALO1 has 6 + 10 * 10 = 106. At the limits BEWALO1 comes to about 3e16, which
      // fits a 64-bit integer.
      Int nw = NAME == "BNWALO  " ? 5 + d * (c + 1) : 6 + d * (3 * c + 4);
      // Word 1 receives the full length even when the array is smaller, while NWG returns the
      // words delivered.
      putWord(REC, MAXW, 1, static_cast<T>(nw));
      if (nw > MAXW) {
        ISTAT = kLongerThanBuffer;
        nw = MAXW;
      }
      NWG = nw;
      if (nw > 5) {
        const int io = f.readValues(REC + 5, nw - 5);
        if (io != 0 && io != ios::kEndOfFile) readFailure(f, io, ISTAT, "GREC73");
      }
      return;
    }
    Int idgr, nref, irec;
    IDGR73(NAME, idgr, nref, irec, ISTAT);
    const SequentialLayout layout = sequentialLayout(NAME, irec, nref, true);
    if (layout == SequentialLayout::TextGroup) {
      const Int x = nearest(v[2]), y = nearest(v[3]);
      Int k = 5;
      int io = readTexts(f, REC, MAXW, k, 1, x / 100, std::max<Int>(x % 100, 1), ISTAT);
      if (io == 0 && ISTAT != kLongerThanBuffer)
        io = readTexts(f, REC, MAXW, k, 1, y / 100, std::max<Int>(y % 100, 1), ISTAT);
      if (ISTAT != kLongerThanBuffer) {
        NWG = k - 1;
        putWord(REC, MAXW, 1, static_cast<T>(NWG));
      }
      if (io != 0 && io != ios::kEndOfFile) readFailure(f, io, ISTAT, "GREC73");
      return;
    }
    if (layout == SequentialLayout::CountFirst) {
      readCountFirst(f, N, NWG, REC, MAXW, ISTAT);
      return;
    }
    for (Int i = 0; i < 4; ++i) putWord(REC, MAXW, i + 2, static_cast<T>(v[static_cast<std::size_t>(i)]));
    readCounted(f, count, NWG, REC, MAXW, ISTAT);
    return;
  }
}

// What NWG returns depends on the layout: texts add their words to the value passed in,
// count-first records give the words of this portion, and counted records give the length so far,
// worked out from IPNT.
template <class T>
void readSequentialRestT(SequentialForm& f, std::string_view NAME, Int& NWG, Int IPNT, T* REC,
                         Int& MAXW, Int& ISTAT) {
  ResultsFileSlot& slot = f.slot();
  const std::string name = name8(NAME);
  Int idgr, nref, irec;
  IDGR73(name, idgr, nref, irec, ISTAT);
  if (recordLayer.printSwitch > 3) layerPrint("     GREM73, IDGR: " + name);
  const SequentialLayout layout = sequentialLayout(name, irec, nref, true);
  // Used when not even one card or block fits. The negative status tells the caller that nothing
  // was read and that a larger array is needed, while the pending count stays as it was.
  auto tooLong = [&](Int rest) {
    ISTAT = -kLongerThanBuffer;
    if (recordLayer.printSwitch >= 1) {
      std::string sizes;
      for (const ResultsFileSlot& s : recordLayer.slots) sizes += fmtInt(s.recordSize, 6);
      layerPrint("     Record is too long to fit in record array.");
      layerPrint("     IDGR: " + name + " NWR: " + fmtInt(rest, 8) + " NREC:" + fmtInt(MAXW, 8) +
                 " LENREC:" + sizes);
    }
    printLayerErrorReturn("GREM73", ISTAT);
  };
  if (layout == SequentialLayout::DateText || layout == SequentialLayout::TextGroup ||
      name == "DATE    " || name == "TEXT    ") {
    Int next, last, length;
    getPendingText(slot, next, last, length);
    // The text was already complete, so NWG and the file position are left alone.
    if (next > last) return;
    Int k = 1;
    const Int before = NWG;
    const int io = readTexts(f, REC, MAXW, k, next, last, length, ISTAT);
    NWG = before + (k - 1);
    if (ISTAT == kLongerThanBuffer) MAXW = k - 1;
    if (io != 0 && io != ios::kEndOfFile) readFailure(f, io, ISTAT, "GREM73");
    return;
  }
  if (layout == SequentialLayout::CountFirst) {
    const Int S = pendingCount(slot);
    const Int R = slot.recordSize;
    if (f.formatted() || R < 1) {
      Int u = S;
      // As in the first portion, a cut falls on a multiple of four: 22 pending words with MAXW =
      // 10 give 8 words now and leave 14.
      if (MAXW < S) {
        if (MAXW < 4) {
          tooLong(S);
          return;
        }
        ISTAT = kLongerThanBuffer;
        u = (MAXW / 4) * 4;
      }
      setPendingCount(slot, S - u);
      NWG = u;
      if (u <= 0) return;
      const int io = f.readValues(REC, u);
      if (io != 0) {
        // A file that ends inside the record leaves nothing to continue.
        setPendingCount(slot, 0);
        readFailure(f, io, ISTAT, "GREM73");
      }
      return;
    }
    // The next block has the smaller of S and R words, so reading can go on if either of them
    // fits.
    if (MAXW < S && MAXW < R) {
      tooLong(S);
      return;
    }
    Int remaining = S;
    Int k = 1;
    const int io = readChunks(f, REC, MAXW, k, remaining, ISTAT);
    NWG = k - 1;
    // After a failed read nothing of the record is left to continue.
    setPendingCount(slot, io != 0 ? 0 : remaining);
    if (io != 0) readFailure(f, io, ISTAT, "GREM73");
    return;
  }
  // Counted records: continuation cards of four values until a named card.
  for (Int k = 1;; k += 4) {
    Int n = 0;
    const CardStep step = readContinuationCard(f, REC, MAXW, k, n, ISTAT, "GREM73");
    // A named card straight away means that the record had no further cards. The card itself is
    // kept, so the next read still delivers its record.
    if (step == CardStep::Named && k == 1) ISTAT = 7332;
    if (step != CardStep::Stored) return;
    // IPNT is the place of REC(1) in the whole record. With IPNT = 10, a first card of four values
    // gives 9 + 4 = 13 words so far.
    NWG = IPNT - 1 + (k - 1 + n);
  }
}

}  // namespace

void readSequentialRecord(SequentialForm& f, std::string& NAME, Int& NWG, Real4* REC, Int& MAXW,
                          Int& ISTAT) {
  readSequentialRecordT(f, NAME, NWG, REC, MAXW, ISTAT);
}
void readSequentialRecord(SequentialForm& f, std::string& NAME, Int& NWG, Real* REC, Int& MAXW,
                          Int& ISTAT) {
  readSequentialRecordT(f, NAME, NWG, REC, MAXW, ISTAT);
}
void readSequentialRest(SequentialForm& f, std::string_view NAME, Int& NWG, Int IPNT, Real4* REC,
                        Int& MAXW, Int& ISTAT) {
  readSequentialRestT(f, NAME, NWG, IPNT, REC, MAXW, ISTAT);
}
void readSequentialRest(SequentialForm& f, std::string_view NAME, Int& NWG, Int IPNT, Real* REC,
                        Int& MAXW, Int& ISTAT) {
  readSequentialRestT(f, NAME, NWG, IPNT, REC, MAXW, ISTAT);
}

}  // namespace pelmox
