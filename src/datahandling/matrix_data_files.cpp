// Opening of matrix-data files by name (MAOP02) with their chain of label records, and the
// "ALLOCATE" record with the file's allocation account (ALMD03). Labels are written and read
// as 4-byte words through the single-precision transfers; a file read with the other byte
// order has the text words of its labels repaired by BSWP73 after each read.
#include "datahandling/matrix_data_files.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/packed_text_order.hpp"
#include "datahandling/buffer_pool.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/dhs_open.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "shell/text_packing.hpp"
#include "shell/message_buffer.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

void packLabel(std::string_view label, Int4* words) {
  char text[8];
  std::memset(text, ' ', sizeof text);
  std::memcpy(text, label.data(), std::min<std::size_t>(label.size(), 8));
  words[0] = 8 * 256 + 3;
  std::memcpy(words + 1, text, 8);
}

namespace {

inline Int& P(Int k) { return cdPagePool.word(k); }
inline Int absv(Int v) { return v < 0 ? -v : v; }
constexpr Int kFileNumberModulus = Int(1) << 30;

std::string trimmed(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return std::string(s.substr(0, n));
}

// Open status code of a keyword: 1 NEW, 2 OLD/RESTART/EXTEND, 3 ANY/UNKNOWN, 5 SCRATCH or
// EMPTY, 6 READ; 0 for a keyword the file layer does not know.
Int statusCode(const std::string& key) {
  if (key == "NEW") return 1;
  if (key == "OLD" || key == "RESTART" || key == "EXTEND") return 2;
  if (key == "ANY" || key == "UNKNOWN") return 3;
  if (key == "SCRATCH" || key == "EMPTY") return 5;
  if (key == "READ") return 6;
  return 0;
}

Int nspi() { return dhsParameters.NSPI; }

// The head of a label record at single-word address A: its label (8 characters, blank when
// the header is not a packed text), the count n of label words and the record length RL.
struct LabelHead {
  std::string label;
  Int n = 0;
  Int rl = 0;
  bool read = false;  // the six words could be read
};

LabelHead readHead(Int L, Int A) {
  LabelHead h;
  std::array<Int4, kPackedTextWords> w{};
  Int ip = A;
  MARS02(L, ip, 6, w.data());
  if (safe.IERR() < 0) return h;
  h.read = true;
  BSWP73(L, w.data(), 6);
  h.n = w[0] % 256;
  if (h.n < 1 || h.n > 4) {
    h.label = "";
    return h;
  }
  std::string text(8, ' ');
  Int nchar = 0, nword = 0;
  TXPK73(text, nchar, w.data(), nword, 2);
  h.label = nchar > 0 ? trimmed(text) : "";
  h.rl = w[static_cast<std::size_t>(h.n)];
  return h;
}

// Reads the RL words of the record whose length word lies at address A into DATA.
bool readRecord(Int L, Int A, Int rl, std::vector<Int4>& data) {
  // At least the ten words of the longest type record, so that a short (damaged) record
  // reads as zeros beyond its end instead of past the buffer.
  data.assign(static_cast<std::size_t>(std::max<Int>(rl, 10)), 0);
  Int ip = A;
  MARS02(L, ip, rl, data.data());
  return safe.IERR() >= 0;
}

// Writes a record: the packed LABEL and the words DATA (length word first); A moves on.
bool writeRecord(Int L, Int& A, std::string_view label, const Int4* data, Int n) {
  Int4 head[kLabelWords];
  packLabel(label, head);
  MAWS02(L, A, kLabelWords, head);
  if (n > 0) MAWS02(L, A, n, data);
  return safe.IERR() >= 0;
}

// The type record ("KELDAT" or the keyword of a scratch file): length 7, then 0, the real
// precision, NSPI, the current length as an 8-byte integer (low word first), a reserved 0.
bool writeTypeRecord(Int L, Int& A, std::string_view label) {
  const Int indx = kBlockSpacing * L;
  Int prec = P(indx + kFcbPrecision) % 1000;
  if (prec < 1) prec = dhsParameters.NIPRL;
  const Int mrc = P(indx + kFcbMRC);
  Int4 half[2];
  std::memcpy(half, &mrc, 8);
  const Int4 data[7] = {7, 0, static_cast<Int4>(prec), static_cast<Int4>(nspi()), half[0],
                        half[1], 0};
  P(indx + kFcbPrecision) = 1000 * nspi() + prec;
  return writeRecord(L, A, label, data, 7);
}

bool writeEndRecord(Int L, Int& A) {
  const Int4 data[5] = {5, 0, 0, 0, 0};
  return writeRecord(L, A, "IEND", data, 5);
}

bool writeNameRecord(Int L, Int& A, const std::string& name) {
  std::array<Int4, kPackedTextWords + 1> data{};
  const Int n = packText(trimmed(name), data.data() + 1);
  data[0] = static_cast<Int4>(n + 1);
  return writeRecord(L, A, "FILENAME", data.data(), n + 1);
}

void errorReturn(Int code) {
  safe.IERR() = code;
  dhsBlankLines(3);
  dhsPrint(" *** ERROR RETURN FROM MAOP02 ***");
  dhsPrint("     ERROR FLAG =" + dhsInt(code, 8));
}

// Reports a type record that this library cannot process.
void integerTypeError(Int L, Int IFILE, std::string& CSTAT) {
  CSTAT = "ERROR";
  errorReturn(-204);
  dhsPrint(" *** Integer data type in file:" + dhsInt(L, 8) +
           " cannot be processed by this library version.");
  WRLINE(std::string_view(" *** Integer data type in file:" + dhsInt(IFILE, 8) +
                          " cannot be processed by this library version."));
}

// Reports the label chain of matrix-data file IFILE (name NAME) as damaged at its record
// LABEL (blank: no label could be read) at word AT: WHAT says what is wrong there. Error -205
// on the maintenance file, the line also on the print file.
void damagedRecord(Int IFILE, const std::string& NAME, std::string_view LABEL, Int AT,
                   const std::string& WHAT, std::string& CSTAT) {
  CSTAT = "ERROR";
  errorReturn(-205);
  const std::string line = " *** File " + trimmed(NAME) + " (MD-FILE" + dhsInt(IFILE, 4) +
                           ") is damaged: label record " +
                           (LABEL.empty() ? std::string("(none)") : std::string(LABEL)) +
                           " at word" + dhsInt(AT, 8) + ": " + WHAT + ".";
  dhsPrint(line);
  WRLINE(std::string_view(line));
}

// Reports working file NAME (matrix-data file IFILE) as cut short: it holds HELD words of
// the LENGTH its label records give. Error -205 as for a damaged label.
void cutShort(Int IFILE, const std::string& NAME, Int HELD, Int LENGTH, std::string& CSTAT) {
  CSTAT = "ERROR";
  errorReturn(-205);
  const std::string line = " *** File " + trimmed(NAME) + " (MD-FILE" + dhsInt(IFILE, 4) +
                           ") is cut short: it holds" + dhsInt(std::max<Int>(HELD, 0), 20) +
                           " words of the" + dhsInt(LENGTH, 20) + " its label records give.";
  dhsPrint(line);
  WRLINE(std::string_view(line));
}

// Reports working file NAME (matrix-data file IFILE) as damaged: it holds BYTES bytes, neither
// the LENGTH words its label records give nor whole blocks of BLOCK words up to them. Error
// -205 as for a damaged label.
void notAsClosed(Int IFILE, const std::string& NAME, Int BYTES, Int LENGTH, Int BLOCK,
                 std::string& CSTAT) {
  CSTAT = "ERROR";
  errorReturn(-205);
  const std::string lines[2] = {
      " *** File " + trimmed(NAME) + " (MD-FILE" + dhsInt(IFILE, 4) + ") is damaged: it holds" +
          dhsInt(BYTES, 20) + " bytes,",
      "     neither the" + dhsInt(LENGTH, 20) + " words its label records give nor blocks of" +
          dhsInt(BLOCK, 8) + " words up to them."};
  for (const std::string& line : lines) {
    dhsPrint(line);
    WRLINE(std::string_view(line));
  }
}

// Whether the account that a restart took back for file L (name NAME) from its ALLOCATE
// record at word AT hands out no space past the LENGTH words the file holds (as the close
// wrote them); a damaged one would send the next allocation far beyond the file's end,
// which then grows by the gap. Reports the damage otherwise.
bool restoredAccountFits(Int L, Int IFILE, const std::string& NAME, Int AT, Int LENGTH,
                         std::string& CSTAT) {
  Int account[10] = {};
  Int ip = 10 * L + 1;
  NCDR01(kAccountArray, ip, 10, account);
  if (safe.IERR() < 0) return false;
  if (account[kAccKind] != 2 || account[kAccIPL1] - 1 <= LENGTH) return true;
  damagedRecord(IFILE, NAME, "ALLOCATE", AT,
                "its space ends at word" + dhsInt(account[kAccIPL1], 20) +
                    ", past the file's length" + dhsInt(LENGTH, 20),
                CSTAT);
  return false;
}

bool openMatrixFile(Int IFILE, Int& NWS, Int IU, std::string& NAME, std::string& CSTAT,
                    int depth);

// Reads (or, with RESTORE, restores from) the label chain of file L; false after an error.
bool readLabelChain(Int L, Int IFILE, Int& NWS, Int IU, std::string& NAME, std::string& CSTAT,
                    bool restore, std::string& marker, int depth) {
  const Int indx = kBlockSpacing * L;
  const Int nwr = storageControl.NWR();
  const std::string key = trimmed(CSTAT);
  P(indx + kFcbMRC) = nwr;
  Int A = 1;
  Int foundMrc = -1;
  bool typeFound = false;  // the chain's type record has been read
  std::vector<Int4> data;
  // Whatever ends the walk, the file keeps the length its records gave.
  struct ApplyLength {
    Int indx;
    Int& found;
    ~ApplyLength() {
      if (found >= 0) P(indx + kFcbMRC) = found;
    }
  } applyLength{indx, foundMrc};
  for (int records = 0; records < 4096; ++records) {
    const LabelHead h = readHead(L, A);
    if (!h.read) {
      // The labels cannot be read: the chain ends with what was found.
      if (safe.IERR() < 0) return false;
      break;
    }
    const std::string& lab = h.label;
    const Int rl = h.rl;
    const Int lengthWord = A + h.n;
    const bool typeRecord =
        lab == "KELDAT" || lab == "SCRATCH" || lab == "UNKNOWN" || lab == "EMPTY";
    if (typeRecord) {
      if (rl < 3 || rl > 10) {
        if (restore) {
          damagedRecord(IFILE, NAME, lab, A, "record length" + dhsInt(rl, 12), CSTAT);
        } else {
          integerTypeError(L, IFILE, CSTAT);
        }
        return false;
      }
      if (!readRecord(L, lengthWord, rl, data)) return false;
      Int mrc = data[1];
      Int prec = data[2];
      if (rl == 3) {
        // Older files: the length in 4-byte units; the file holds 4-byte integers.
        if (nspi() == 2) {
          prec = data[2] + 1000;
          mrc = (data[1] + 1) / nspi();
        }
      } else {
        if (data[3] != nspi()) {
          // A working file taken back by a restart was written by this program: another
          // integer type is damage, not a foreign file.
          if (restore) {
            damagedRecord(IFILE, NAME, lab, A, "integer type" + dhsInt(data[3], 12), CSTAT);
          } else {
            integerTypeError(L, IFILE, CSTAT);
          }
          return false;
        }
        // (The short label of a file opened by unit number holds the whole precision code.)
        if (rl > 4 && data[3] == 2) {
          prec = 2000 + data[2] % 1000;
          std::memcpy(&mrc, &data[4], 8);
        } else if (data[3] == 1) {
          prec = 1000 + data[2] % 1000;
        }
      }
      // A working file taken back by a restart holds items of one word, as this program
      // writes them; any file's precision is 1 to 4. Another value is a damaged type record,
      // whose items would overrun the callers' arrays.
      if (restore ? prec % 1000 != 1 : (prec % 1000 < 1 || prec % 1000 > 4)) {
        damagedRecord(IFILE, NAME, lab, A, "real precision" + dhsInt(prec % 1000, 12), CSTAT);
        return false;
      }
      // The length found takes effect when the chain has been read, so that the records
      // after this one stay readable whatever length it gives.
      foundMrc = mrc;
      P(indx + kFcbPrecision) = prec;
      A = lengthWord + rl;
      if (restore && mrc <= A) {
        // Every working file holds its allocation record behind the type record.
        damagedRecord(IFILE, NAME, lab, A, "file length" + dhsInt(mrc, 20), CSTAT);
        return false;
      }
      if (key == "OLD" && (mrc <= A || mrc <= nwr)) CSTAT = "EMPTY";
      typeFound = true;
      continue;
    }
    if (lab == "FILENAME") {
      if (restore && (rl < 2 || rl > kPackedTextWords + 1)) {
        // The packed name and its length word, as this program writes them.
        damagedRecord(IFILE, NAME, lab, A, "record length" + dhsInt(rl, 12), CSTAT);
        return false;
      }
      A = lengthWord + rl;
      continue;
    }
    if (lab == "ALLOCATE") {
      if (restore && rl != 10 * nspi() + 1) {
        // The account of ten words and its length word, as this program writes it.
        damagedRecord(IFILE, NAME, lab, A, "record length" + dhsInt(rl, 12), CSTAT);
        return false;
      }
      if (IU > 0) {
        const Int before = P(indx + kFcbMRC);
        const Int at = A;
        ALMD03(L, nwr, IU, P(indx + kFcbKMAX), key == "EXTEND" ? "OLD" : key, A);
        if (safe.IERR() < 0) {
          // On a restart ALMD03 fails only on an account that does not hold together.
          if (restore) damagedRecord(IFILE, NAME, lab, at, "its allocation account is unsound", CSTAT);
          return false;
        }
        if (P(indx + kFcbMRC) != before) foundMrc = P(indx + kFcbMRC);
        P(indx + kFcbMRC) = before;
        if (restore && !restoredAccountFits(L, IFILE, NAME, A, std::max(foundMrc, nwr), CSTAT))
          return false;
      } else {
        A = lengthWord + rl;
      }
      if (restore) return true;
      continue;
    }
    if (restore) {
      // A restart's working file: type record, file name, then its allocation record.
      damagedRecord(IFILE, NAME, lab, A,
                    typeFound ? "where the ALLOCATE record belongs"
                              : "where the type record belongs",
                    CSTAT);
      return false;
    }
    if (lab == "RESULTS") {
      if (safe.IPSWMD() > 0) dhsPrint("     MD-FILE" + dhsInt(L, 5) + " Is Keldat direct access Results file.");
      marker = "RESULTS";
      A = lengthWord + rl;
      continue;
    }
    if (lab == "EXTEND") {
      if (rl < 5 || rl > 5 + kPackedTextWords || !readRecord(L, lengthWord, rl, data)) {
        if (safe.IERR() >= 0) integerTypeError(L, IFILE, CSTAT);
        return false;
      }
      Int limit = data[1];
      if (key == "READ" || P(indx + kFcbKMAX) < 0) limit = -absv(limit);
      P(indx + kFcbKMAX) = limit;
      std::array<Int4, kPackedTextWords> packed{};
      std::copy(data.begin() + 5, data.end(), packed.begin());
      BSWP73(L, packed.data(), rl - 5);
      std::string text(kPackedTextChars, ' ');
      Int nchar = 0, nword = 0;
      TXPK73(text, nchar, packed.data(), nword, 2);
      NAME = trimmed(text);
      const Int link = P(indx + kFcbContinuation);
      if (link >= 0 || (-link) % kBlockSpacing != 0 ||
          (-link) / kBlockSpacing > storageControl.NMDF() || depth > 24) {
        safe.IERR() = -7;
        dhsPrint("");
        dhsPrint("     Extension file control packet not defined.");
        dhsPrint("     Unable to open Extension file:" + NAME);
        errorReturn(-7);
        return false;
      }
      P(indx + kFcbContinuation) = -link;
      std::string ext = "EXTEND";
      Int nws = NWS;
      if (!openMatrixFile(-link / kBlockSpacing, nws, IU, NAME, ext, depth + 1)) return false;
      A = lengthWord + rl;
      continue;
    }
    if (lab == "IEXT") {
      if (rl < 3 || rl > 64 || !readRecord(L, lengthWord, rl, data)) return safe.IERR() >= 0;
      Int next = data[2];
      if (P(indx + kFcbPrecision) / 1000 == 2 && rl >= 4) std::memcpy(&next, &data[2], 8);
      if (next < 1) break;
      A = next;
      continue;
    }
    break;  // "IEND" or any other label ends the chain
  }
  if (restore) {
    // The chain ended before the allocation record that every working file holds.
    damagedRecord(IFILE, NAME, "", A, "no ALLOCATE record before the chain ends", CSTAT);
    return false;
  }
  return true;
}

bool openMatrixFile(Int IFILE, Int& NWS, Int IU, std::string& NAME, std::string& CSTAT,
                    int depth) {
  std::string marker = "        ";
  const Int L = IFILE % kFileNumberModulus;
  // Words read from the file before it was opened anew are not its words now.
  noteMatrixDataChange(L, 1, 0);
  const Int nmdf = storageControl.NMDF();
  if (L < 1 || L > nmdf || kBlockSpacing * L + 1 > cdPagePool.length()) {
    safe.IERR() = -202;
    dhsPrint("");
    dhsPrint(" *** FILE NUMBER IS WRONG" + dhsInt(L, 8) + " MAXIMUM" + dhsInt(nmdf, 8));
    errorReturn(-202);
    return false;
  }
  const std::string key = trimmed(CSTAT);
  const Int istat0 = statusCode(key);
  const Int indx = kBlockSpacing * L;
  if (P(indx + kFcbMRC) != 0 && (P(indx + kFcbKMAX) != 0 || key == "EXTEND")) {
    dhsPrint("");
    dhsPrint(" *** File is open, IFILE:" + dhsInt(L, 8));
    errorReturn(-208);
    return false;
  }
  const Int nwr = storageControl.NWR();
  Int bs = 0;
  if (NWS < 0) bs = -NWS;
  else if (NWS == 0) {
    dhsPrint("     *** NWS=0 I=" + dhsInt(L, 8) + " ILLEGAL FOR STANDARD VERSION ***");
    errorReturn(-206);
    return false;
  } else bs = NWS == 1 ? nwr : NWS;
  if (key == "NEW") {
    const Int st = DAOP00(NAME, 1);
    if (st < 0) {
      WRLINE(std::string_view("     RENAME failed, IER = " + dhsInt(st, 10)));
      errorReturn(-205);
      return false;
    }
  }
  Int mx = 0, istat = istat0;
  const Int unitIndex = kBlockSpacing * (L - 1) + 1;
  const Int r = ICAT00(unitIndex, bs, mx, absv(IU), NAME, istat, 2);
  auto nameLines = [&]() {
    dhsPrint(std::string(17, ' ') + " NAME   " + trimmed(NAME));
    dhsPrint(std::string(17, ' ') + " STATUS " + key);
  };
  if (r != 0) {
    safe.IERR() = r;
    if (safe.IPSWMD() != -1) {
      dhsPrint(" *** MD-FILE" + dhsInt(L, 5) + " NOT OPENED. UNIT" + dhsInt(absv(IU), 4) +
               " INDEX" + dhsInt(unitIndex, 4) + " STATUS:" + dhsInt(r, 8));
      nameLines();
      static const char* texts[] = {"File space not available.", "", "",
                                    "File locked by another user.", "File not found.",
                                    "File already exist.", "File could not be created.",
                                    "File specification in error.", "File protection violation.",
                                    "File rename failed.", "File name too long.",
                                    "File is protected or read only."};
      if (r <= -7 && r >= -18 && texts[-r - 7][0] != '\0') dhsPrint(std::string("     ") + texts[-r - 7]);
    }
    CSTAT = "ERROR";
    for (Int k = indx - 5; k <= indx + 1; ++k) P(k) = 0;
    return false;
  }
  if (safe.IPSWMD() >= 0) {
    dhsPrint("     MD-FILE" + dhsInt(L, 5) + " OPENED ON UNIT" + dhsInt(absv(IU), 4) +
             " WITH INDEX" + dhsInt(unitIndex, 4) + " MAX LENGTH=" + dhsInt(mx, 15) + " WORDS" +
             " AND BLOCKSIZE=" + dhsInt(bs, 6));
    nameLines();
  }
  if (NWS > 1) NWS = bs;
  else if (NWS < 0) NWS = -bs;
  fillControlBlock(indx, -1, NWS, mx, unitIndex);
  if (mx == kSequentialFileWords) {
    dhsPrint("");
    dhsPrint(" *** ADDRESSABLE FILE ON MAGNETIC TAPE ILLEGAL FOR STANDARD VERSION ***");
    errorReturn(-203);
    return false;
  }
  if (key == "READ" || istat == 6) P(indx + kFcbKMAX) = -mx;
  if (istat == 6 && (key == "OLD" || key == "RESTART" || key == "EXTEND") &&
      messageBuffer.initialised) {
    MSGPUT("Only Reading is allowed from existing file ");
    MSGUSE(2);
  }
  // A unit slot forced to "swapped" has its file read with every 4-byte group reversed.
  // Such a file is only read: writes through the handle would not be reversed.
  if (ISWP00(0, L) == 1) {
    CioSetSwap(P(unitIndex + kUnitHandle), 1);
    P(indx + kFcbKMAX) = -mx;
  }
  if (NWS < 0) return true;  // a direct file of its own block size has no labels

  Int A = 1;
  if (key == "OLD" || key == "EXTEND" || key == "READ" || key == "RESTART") {
    if (!readLabelChain(L, IFILE, NWS, IU, NAME, CSTAT, key == "RESTART", marker, depth)) {
      if (safe.IERR() < 0 && trimmed(CSTAT) != "ERROR" && safe.IERR() != -204) {
        errorReturn(safe.IERR());
      }
      return false;
    }
    // A restart's working file was closed holding every word its labels count (the close
    // lengthens a file whose last words were allocated and never written): a shorter one has
    // lost words that the restored run would read as zeros. It holds either exactly those
    // words or the whole blocks that the buffers wrote them in (the last one reaching past
    // them): any other length is bytes put in, which shift every word behind them. (Older
    // files of 4-byte words are left to the checks of their labels.)
    if (key == "RESTART" && restartLengthChecks) {
      const Int held = unitFileWords(unitIndex);
      const Int mrc = P(indx + kFcbMRC);
      if (held < mrc) {
        cutShort(IFILE, NAME, held, mrc, CSTAT);
        return false;
      }
      const Int wordBytes = static_cast<Int>(sizeof(Int));
      const Int bytes = unitFileBytes(unitIndex);
      const Int blockBytes = bs * wordBytes;
      const Int blocksBytes = (mrc + bs - 1) / bs * blockBytes;
      const bool asClosed = bytes == mrc * wordBytes || (bytes % blockBytes == 0 && bytes <= blocksBytes);
      if (P(indx + kFcbPrecision) / 1000 == 2 && !asClosed) {
        notAsClosed(IFILE, NAME, bytes, mrc, bs, CSTAT);
        return false;
      }
    }
  } else if (key == "NEW") {
    if (!writeTypeRecord(L, A, "KELDAT") || !writeNameRecord(L, A, NAME)) return false;
    if (IU > 0) {
      ALMD03(L, nwr, IU, P(indx + kFcbKMAX), key, A);
      if (safe.IERR() < 0) return false;
    }
    if (!writeEndRecord(L, A)) return false;
    CSTAT = "EMPTY";
  } else if (key == "SCRATCH" || key == "UNKNOWN" || key == "EMPTY") {
    if (!writeTypeRecord(L, A, key)) return false;
    if (IU > 0) {
      ALMD03(L, nwr, IU, P(indx + kFcbKMAX), key, A);
      if (safe.IERR() < 0) return false;
    }
    if (!writeEndRecord(L, A)) return false;
    CSTAT = "EMPTY";
  }
  if (trimmed(marker) == "RESULTS") CSTAT = "RESULTS";
  // Labels this run wrote, or a restart's checked ones, give a length the close may make whole.
  if (key != "OLD" && key != "EXTEND" && key != "READ") ownRecordedLength(unitIndex);
  return true;
}

}  // namespace

void MAOP02(Int IFILE, Int& NWS, Int IU, std::string& NAME, std::string& CSTAT) {
  settleEndReserve();
  if (safe.IERR() < 0) return;
  openMatrixFile(IFILE, NWS, IU, NAME, CSTAT, 0);
  controlData.MODECD = 2;
}

// ---------------------------------------------------------------------------------------
// The "ALLOCATE" record
// ---------------------------------------------------------------------------------------

namespace {

// Converts an account read as ten 4-byte values of a file of 4-byte integers to word
// addresses.
void convertFourByteAccount(const Int4* v, Int* w) {
  for (int i = 0; i < 10; ++i) w[i] = v[i];
  w[kAccIPSL1] = v[kAccIPSL1] / 2 + 1;
  w[kAccIPSL2] = (v[kAccIPSL2] + 1) / 2;
  w[kAccIPL1] = v[kAccIPL1] / 2 + 1;
  w[kAccIPL2] = (v[kAccIPL2] - 1) / 2;
  w[kAccIPLU] = (v[kAccIPLU] + 1) / 2;
}

}  // namespace

void ALMD03(Int L, Int NWR, Int IU, Int KMAX, std::string_view CSTAT, Int& A) {
  if (safe.IERR() < 0) return;
  const std::string key = trimmed(CSTAT);
  // Without control-data array 10 there are no accounts to open or restore.
  if (safe.NCDA() < 10 || L < 1 || L > storageControl.NMDF()) return;
  const Int indx = kBlockSpacing * L;
  const Int len = NWR - 3;
  const Int n = safe.matrixFilesRequested() > 0 ? safe.matrixFilesRequested() : storageControl.NMDF();
  const Int pointerWord = 10 * n + 20;  // allocation pointer of array 10 itself
  auto fail = [&](Int code) {
    safe.IERR() = code;
    dhsBlankLines(3);
    dhsPrint(" *** ERROR RETURN FROM ALMD03 ***");
    dhsPrint("");
    dhsPrint("     ERROR FLAG =" + dhsInt(code, 3));
  };
  if (len < 7) return fail(-1);
  const Int firstBlock = ((safe.NCDA() + 10 * n + 9) / len) * len + NWR - 2;
  // Every new account takes a block of its own behind the blocks handed out so far.
  Int N = firstBlock;
  const Int cd = controlData.IFCDAT;
  if (cd >= kBlockSpacing && P(cd + 4 * kAccountArray + 1) >= pointerWord) {
    const Int p = ICDR00(kAccountArray, pointerWord);
    if (safe.IERR() < 0) return fail(-1);
    if (p > N) N = p;
  }
  const Int N0 = N;
  // The free-area block that this file number's account already owns from an earlier opening
  // in this run, emptied for the new account (the blocks chained behind it too, links kept);
  // 0 when it owns none. A file opened and closed again and again thus keeps one block instead
  // of taking a new one from array 10 each time.
  auto ownBlock = [&]() -> Int {
    if (cd < kBlockSpacing || P(cd + 4 * kAccountArray + 1) < pointerWord) return 0;
    auto inRange = [&](Int b) { return b >= firstBlock && b + len <= N0; };
    const Int first = ICDR00(kAccountArray, 10 * L + 1 + kAccIPRFI);
    if (safe.IERR() < 0 || !inRange(first)) return 0;
    for (Int k = 1; k <= storageControl.NMDF(); ++k) {
      if (k != L && ICDR00(kAccountArray, 10 * k + 1 + kAccIPRFI) == first) return 0;
    }
    const Int zero = 0;
    Int b = first;
    for (Int n = 0; b > 0 && n <= N0 / len; ++n) {
      Int ip = b + 1;
      NCDW01(kAccountArray, ip, 1, &zero);
      const Int next = ICDR00(kAccountArray, b);
      if (safe.IERR() < 0) return 0;
      if (next != 0 && (!inRange(next) || next == b)) {
        ip = b;
        NCDW01(kAccountArray, ip, 1, &zero);
        break;
      }
      b = next;
    }
    return safe.IERR() < 0 ? 0 : first;
  };
  // The free-area block of a new account: its own from before, else the next one of array 10.
  auto takeBlock = [&]() -> Int {
    const Int own = ownBlock();
    if (own > 0) return own;
    const Int b = N;
    N += len;
    return b;
  };
  const Int w2 = nspi() * 10;  // single words of the account in the file
  Int account[10] = {};
  bool store = false, opened = false;

  Int accountAddress = 0;  // where the account read from the file lies in it
  auto readAllocateRecord = [&](Int words, std::vector<Int4>& v) -> bool {
    const LabelHead h = readHead(L, A);
    if (!h.read || h.label != "ALLOCATE") return false;
    v.assign(static_cast<std::size_t>(std::max<Int>(words, 20)), 0);
    Int ip = A + h.n + 1;
    accountAddress = ip;
    MARS02(L, ip, words, v.data());
    if (safe.IERR() < 0) return false;
    A = A + h.n + h.rl;
    return true;
  };
  // The account as read from the file: ten 8-byte words, or ten 4-byte values converted.
  auto accountFromFile = [&](const std::vector<Int4>& v, Int type) {
    if (type == 1 && nspi() == 2) {
      convertFourByteAccount(v.data(), account);
    } else {
      std::memcpy(account, v.data(), sizeof account);
    }
  };
  // A kept account read from the file must point back to where it was read and hold its
  // addresses in order; a damaged one would send the close's refresh and every new record
  // anywhere in the file (far beyond its end).
  auto damagedAccount = [&]() -> bool {
    if (account[kAccKind] != 2) return false;
    const bool sound = account[kAccISAV] == accountAddress && account[kAccIPLU] >= 1 &&
                       account[kAccIPLU] <= account[kAccIPL1] && account[kAccIPSL1] >= 0 &&
                       account[kAccIPSL2] >= account[kAccIPSL1] &&
                       account[kAccIPSL2] <= account[kAccIPL1];
    if (sound) return false;
    dhsPrint("");
    dhsPrint("     MD-FILE" + dhsInt(L, 5) + " ALLOCATION ACCOUNT DAMAGED, ADDRESS" +
             dhsInt(account[kAccISAV], 12) + " RECORD AT" + dhsInt(accountAddress, 12));
    fail(-1);
    return true;
  };
  auto writeLabelAndLength = [&]() -> bool {
    Int4 head[kLabelWords];
    packLabel("ALLOCATE", head);
    const Int4 rl = static_cast<Int4>(w2 + 1);
    MAWS02(L, A, kLabelWords, head);
    MAWS02(L, A, 1, &rl);
    return safe.IERR() >= 0;
  };

  if (key == "SCRATCH" || key == "UNKNOWN" || key == "ANY") {
    if (IU >= 1) {
      account[kAccKind] = 1;
      account[kAccIPL1] = account[kAccIPLU] = NWR + 1;
      account[kAccIPL2] = KMAX + 1;
      account[kAccIPRFI] = takeBlock();
      if (safe.IERR() < 0) return fail(-1);
      if (!writeLabelAndLength()) return fail(-1);
      MAWS02(L, A, w2, account);
      if (safe.IERR() < 0) return fail(-1);
    }
    store = opened = true;
  } else if (key == "NEW" || key == "EMPTY") {
    if (IU >= 1) {
      if (A == 1) {
        const LabelHead h = readHead(L, A);
        if (safe.IERR() < 0) return fail(-1);
        if (h.read && (h.label == "KELDAT" || h.label == "SCRATCH")) A = A + h.n + h.rl;
      }
      if (!writeLabelAndLength()) return fail(-1);
      account[kAccKind] = 2;
      account[kAccISAV] = A;
      account[kAccIPL1] = account[kAccIPLU] = NWR + 1;
      account[kAccIPL2] = KMAX + 1;
      MAWS02(L, A, w2, account);
      if (safe.IERR() < 0) return fail(-1);
      account[kAccIPRFI] = takeBlock();
      if (safe.IERR() < 0) return fail(-1);
    }
    store = opened = true;
  } else if (key == "OLD" || key == "READ") {
    std::vector<Int4> v;
    const Int type = P(indx + kFcbPrecision) / 1000;
    const Int words = 10 * (type < 1 ? 1 : type);
    if (readAllocateRecord(words, v)) {
      accountFromFile(v, type);
      if (damagedAccount()) return;
      if (key == "READ") {
        account[kAccKind] = 3;
        account[kAccIPRFI] = 0;
        store = true;
      } else if (account[kAccKind] == 2) {
        account[kAccIPRFI] = takeBlock();
        if (safe.IERR() < 0) return fail(-1);
        account[kAccIPL2] = absv(KMAX) + 1;
        store = true;
      } else if (account[kAccKind] != 1) {
        std::fill(account, account + 10, 0);
        store = true;
      }
    } else {
      if (safe.IERR() < 0) safe.IERR() = 0;
      std::fill(account, account + 10, 0);
      store = key == "OLD";
    }
    opened = true;
  } else if (key == "RESTART") {
    std::vector<Int4> v;
    if (!readAllocateRecord(w2, v)) {
      if (safe.IERR() < 0) safe.IERR() = 0;
      return;
    }
    accountFromFile(v, nspi());
    if (damagedAccount()) return;
    // A kept account names its block of free areas in array 10: one of the blocks handed
    // out there (each LEN words from FIRSTBLOCK on, before the allocation pointer).
    const Int block = account[kAccIPRFI];
    if (account[kAccKind] == 2 &&
        (block < firstBlock || (block - firstBlock) % len != 0 || block + len > N0)) {
      dhsPrint("");
      dhsPrint("     MD-FILE" + dhsInt(L, 5) + " ALLOCATION ACCOUNT DAMAGED, FREE-AREA BLOCK" +
               dhsInt(block, 20) + " RECORD AT" + dhsInt(accountAddress, 12));
      return fail(-1);
    }
    if (account[kAccKind] == 1) {
      Int ip = 10 * L + 6;
      const Int limit = KMAX + 1;
      NCDW01(kAccountArray, ip, 1, &limit);
      controlData.MODECD = 2;
      ip = 10 * L + 1;
      NCDR01(kAccountArray, ip, 10, account);
      if (safe.IERR() < 0) return fail(-1);
      if (account[kAccKind] != 2) P(indx + kFcbMRC) = account[kAccIPL1] - 1;
    } else if (account[kAccKind] == 2) {
      account[kAccIPL2] = absv(KMAX) + 1;
      Int ip = 10 * L + 1;
      NCDW01(kAccountArray, ip, 10, account);
      if (safe.IERR() < 0) return fail(-1);
    } else {
      return;
    }
    if (safe.IPSWAL() >= 0)
      dhsPrint("     MD-FILE" + dhsInt(L, 5) + " ALLOCATION ACCOUNT MODIFIED");
    return;
  } else {
    safe.IERR() = -2;
    dhsPrint("");
    dhsPrint("     UNKNOWN FILE STATUS KEYWORD:" + key);
    return fail(-2);
  }
  if (store) {
    Int ip = 10 * L + 1;
    NCDW01(kAccountArray, ip, 10, account);
    if (safe.IERR() < 0) return fail(-1);
    if (N > N0) {
      // The new block starts empty; the blocks of the other accounts are left alone.
      ip = N0;
      CDAC01(kAccountArray, ip, N - N0, 0);
      if (safe.IERR() < 0) return fail(-1);
    }
    ip = pointerWord;
    NCDW01(kAccountArray, ip, 1, &N);
    if (safe.IERR() < 0) return fail(-1);
  }
  if (opened && safe.IPSWAL() >= 0)
    dhsPrint("     MD-FILE" + dhsInt(L, 5) + " ALLOCATION ACCOUNT OPENED");
}

}  // namespace pelmox
