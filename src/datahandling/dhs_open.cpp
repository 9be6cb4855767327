// Opening of the data handling system: OPEN00 checks the sizes and lays out the control area
// (matrix-data blocks, save-file blocks, control-data blocks and directory) and the buffer
// pool; CDOP01 attaches the master file and the CD file, writing empty index records for a new
// run or finding the end of the pages and index records of an earlier run; MDLB02 writes the
// short label of files opened by unit number.
#include "datahandling/dhs_open.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/buffer_pool.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/control_page_index.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "shell/text_packing.hpp"
#include "shell/print_module.hpp"
#include "datahandling/save_file_open.hpp"

namespace pelmox {

namespace {

inline Int& P(Int k) { return cdPagePool.word(k); }
inline Int at(const Int* a, Int i) { return a ? a[i] : 0; }

std::string trimmed(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return std::string(s.substr(0, n));
}

// Values of an array, 20 of 6 digits a line, each line after five blanks.
void printArray(const Int* a, Int n) {
  for (Int i = 0; i < n; i += 20) {
    std::string line = "     ";
    for (Int j = i; j < std::min(n, i + 20); ++j) line += dhsInt(at(a, j), 6);
    dhsPrint(line);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Matrix-data control blocks
// ---------------------------------------------------------------------------------------

void MDOP00(Int NMDF, Int NWR, const Int* MNWS, const Int* MMDFU, Int* KMAX) {
  if (safe.IERR() < 0) return;
  auto fail = [&](Int flag) {
    safe.IERR() = flag;
    dhsPrint(" *** ERROR RETURN FROM MDOP00 ***");
    dhsPrint("     ERROR FLAG =" + dhsInt(flag, 4));
    ERTR00();
    controlData.MODECD = 2;
  };
  const Int lengt = storageControl.LENGT();
  if (NMDF < 0 || kBlockSpacing * NMDF + 1 > lengt || !clearCDPagePool()) {
    dhsPrint("     *** BUFFER AREA" + dhsInt(lengt, 8) + " WORDS TOO SMALL FOR BUFFER SIZE" +
             dhsInt(NWR + 5, 5) + " WORDS ***");
    return fail(-2);
  }
  storageControl.NWR() = NWR;
  storageControl.NMDF() = NMDF;
  storageControl.nextFree() = 1;
  transferState.LRUCLK = 1;
  transferState.dropStamp = 0;
  for (Int i = 1; i <= NMDF; ++i) {
    const Int indx = kBlockSpacing * i;
    const Int unit = at(MMDFU, i - 1);
    const Int code = at(MNWS, i - 1);
    if (unit == 0) {
      fillControlBlock(indx, -1, code, 0, 0);
      P(indx + kFcbPrecision) = dhsParameters.NIPRL;
      if (safe.IPSWMD() >= 0) {
        dhsPrint("     MD-FILE" + dhsInt(i, 5) + " RESERVED IO PACKET WITH INDEX" +
                 dhsInt(storageControl.nextFree(), 4));
      }
      if (KMAX) KMAX[i - 1] = 0;
    } else {
      // Opened by unit number: an unnamed scratch file with the file's sector size.
      const Int sector = code > 1 ? code : (code < 0 ? -code : NWR);
      Int mx = 0, istat = 5;
      if (NWR < 1 || ICAT00(indx - 18, sector, mx, unit < 0 ? -unit : unit, "", istat, 2) != 0) {
        dhsPrint("     *** MD-FILE" + dhsInt(i, 5) + " NOT OPENED. UNIT" + dhsInt(unit, 4));
        return fail(-1);
      }
      fillControlBlock(indx, 0, code == 0 ? 1 : code, mx, indx - 18);
      P(indx + kFcbPrecision) = dhsParameters.NIPRL;
      if (safe.IPSWMD() >= 0) {
        dhsPrint("     MD-FILE" + dhsInt(i, 5) + " OPENED ON UNIT" + dhsInt(unit, 4) +
                 " WITH INDEX" + dhsInt(indx - 18, 4));
      }
      if (KMAX) KMAX[i - 1] = mx;
    }
    storageControl.nextFree() += kBlockSpacing;
  }
  const Int room = lengt - storageControl.nextFree() + 1;
  const Int buffers = NWR >= 1 ? room / (NWR + 5) : 0;
  storageControl.bufferCount() = buffers;
  if (buffers <= 2) {
    dhsPrint("     *** BUFFER AREA" + dhsInt(room, 8) + " WORDS TOO SMALL FOR BUFFER SIZE" +
             dhsInt(NWR + 5, 5) + " WORDS ***");
    return fail(-2);
  }
  controlData.MODECD = 2;
}

// ---------------------------------------------------------------------------------------
// Control-data control blocks
// ---------------------------------------------------------------------------------------

void CDOP00(Int NCDA, Int NWR, const Int* MCDFU) {
  if (safe.IERR() < 0) return;
  const Int ncda = NCDA < 0 ? -NCDA : NCDA;
  if (at(MCDFU, 0) != 0 || at(MCDFU, 1) != 0) {
    // Units given: both control-data files become unnamed scratch files at once.
    CDOP01(ncda, NWR, MCDFU, "", "", "SCRATCH");
    return;
  }
  controlData.NXTIXR = ncda;
  controlData.NXTPAG = 0;
  controlData.entryLength = 4;
  controlData.MODECD = 2;
  storageControl.NWR() = NWR;
  if (storageControl.nextFree() == 0) {
    if (!clearCDPagePool()) {
      safe.IERR() = -2;
      return;
    }
    storageControl.nextFree() = 1;
  }
  const Int last = kBlockSpacing * (storageControl.NMDF() + storageControl.NSF()) + 1 +
                   2 * kBlockSpacing + 4 * ncda;
  if (last > storageControl.LENGT()) {
    safe.IERR() = -2;
    dhsPrint(" *** ERROR RETURN FROM CDOP00 ***");
    dhsPrint("     ERROR FLAG =" + dhsInt(-2, 4));
    ERTR00();
    return;
  }
  storageControl.NCDF() = 0;
  storageControl.nextFree() = last;
}

// ---------------------------------------------------------------------------------------
// Control-data files
// ---------------------------------------------------------------------------------------

void CDOP01(Int NCDA, Int NWR, const Int* MCDFU, std::string_view NAME1, std::string_view NAME2,
            std::string_view CSTAT) {
  if (safe.IERR() < 0) return;
  const std::string cstat = trimmed(CSTAT);
  auto errorLines = [&](Int flag) {
    safe.IERR() = flag;
    dhsBlankLines(3);
    dhsPrint(" *** ERROR RETURN FROM CDOP01 ***");
    dhsPrint("     ERROR FLAG =" + dhsInt(flag, 3));
    ERTR00();
  };
  if (NCDA <= 0) {
    storageControl.NCDF() = 2;
    return errorLines(-2);
  }
  // Pages need their three header words and at least one array word.
  if (NWR < 4) return errorLines(-5);
  const Int nmdf = storageControl.NMDF(), nsf = storageControl.NSF();
  const Int lastWord = kBlockSpacing * (nmdf + nsf + 2) + 1 + 4 * NCDA;
  if (lastWord > storageControl.LENGT()) return errorLines(-2);

  controlData.NXTIXR = NCDA;
  safe.NCDA() = NCDA;
  controlData.NXTPAG = 0;
  controlData.entryLength = 4;
  controlData.MODECD = 2;
  storageControl.NWR() = NWR;
  if (storageControl.nextFree() == 0) {
    if (!clearCDPagePool()) return errorLines(-2);
  }
  if (!ensureCDPagePool()) return errorLines(-2);
  storageControl.nextFree() = kBlockSpacing * (nmdf + nsf) + 1;
  storageControl.NCDF() = 2;

  Int code = 0;
  if (cstat == "NEW") code = 1;
  else if (cstat == "OLD" || cstat == "RESTART") code = 2;
  else if (cstat == "UNKNOWN") code = 3;
  else if (cstat == "SCRATCH") code = 5;
  else {
    dhsPrint("");
    dhsPrint("     UNKNOWN FILE STATUS KEYWORD: " + cstat);
    return errorLines(-2);
  }
  const bool old = code == 2;

  if (code == 1) {
    for (std::string_view name : {NAME1, NAME2}) {
      const Int r = DAOP00(name, 1);
      if (r != 0) {
        WRLINE(std::string_view("     RENAME failed, IER = " + dhsInt(r, 10)));
        return errorLines(-9);
      }
    }
  }

  const Int ifmast = kBlockSpacing * (nmdf + nsf + 1);
  const Int ifcdat = ifmast + kBlockSpacing;
  controlData.IFMAST = ifmast;
  controlData.IFCDAT = ifcdat;

  auto openFile = [&](Int indx, Int unit, std::string_view name, Int& kmax) {
    Int istat = code;
    const Int r = ICAT00(indx - 18, NWR, kmax, unit < 0 ? -unit : unit, name, istat, 2);
    if (r == 0) return true;
    errorLines(-1);
    dhsPrint("     ERROR OPENING    FILE ON UNIT" + dhsInt(unit, 4) + " WITH INDEX" +
             dhsInt(indx - 18, 4));
    dhsPrint("     ERROR STATUS" + dhsInt(r, 6) + " CSTAT " + cstat + " NAME:");
    dhsPrint("     " + trimmed(name));
    return false;
  };

  Int kmaxMaster = 0, kmaxCd = 0;
  if (!openFile(ifmast, at(MCDFU, 0), NAME1, kmaxMaster)) return;
  fillControlBlock(ifmast, 0, NWR, kmaxMaster, ifmast - 18);
  storageControl.nextFree() += kBlockSpacing;
  if (!openFile(ifcdat, at(MCDFU, 1), NAME2, kmaxCd)) return;
  if (kmaxMaster == kSequentialFileWords || kmaxCd == kSequentialFileWords)
    return errorLines(-4);
  fillControlBlock(ifcdat, 0, NWR, kmaxCd, ifcdat - 18);
  // Every array's chain starts empty: so does the index of their resident pages.
  resetControlPageIndex();
  for (Int ia = 1; ia <= NCDA; ++ia) {
    const Int indi = ifcdat + 4 * ia;
    P(indi - 2) = ifcdat - 18;
    P(indi - 1) = indi;
    P(indi) = indi;
    P(indi + 1) = 0;
    if (safe.IPSWCD() > 1) dhsPrint("     CD-ARRAY INDX=" + dhsInt(indi, 8));
  }
  storageControl.nextFree() += kBlockSpacing + 4 * NCDA;

  if (kmaxMaster < NCDA * NWR) return errorLines(-3);

  const Int masterUnit = ifmast - 18, cdUnit = ifcdat - 18;
  std::vector<Int> record(static_cast<std::size_t>(NWR), 0);
  if (old) {
    // Continue after everything on the files: the index records (primary and continuation)
    // and the pages that they and the files' lengths show, so that nothing in use is handed
    // out again.
    const Int masterWords = std::max<Int>(0, std::abs(P(masterUnit + kUnitFileEnd)));
    const Int cdWords = std::max<Int>(0, std::abs(P(cdUnit + kUnitFileEnd)));
    const Int records = std::max(NCDA, (masterWords + NWR - 1) / NWR);
    Int pages = (cdWords + NWR - 1) / NWR;
    const bool restart = cstat == "RESTART";
    for (Int r = 1; r <= records; ++r) {
      const Int k = IINP00(masterUnit, NWR, record.data(), (r - 1) * NWR, masterUnit);
      if (k == -3 && r > NCDA) break;
      if (restart && restartLengthChecks && k < NWR) {
        // A restart's master file holds every index record whole (the primary records and
        // the continuation records its length shows).
        const std::string line = " *** File " + trimmed(NAME1) + " (control data index) is cut short: index record" +
                                 dhsInt(r, 6) + " holds" + dhsInt(std::max<Int>(k, 0), 8) + " of its" +
                                 dhsInt(NWR, 8) + " words.";
        errorLines(-7);
        dhsPrint(line);
        WRLINE(std::string_view(line));
        return;
      }
      if (k < 1) return errorLines(-7);
      for (Int j = 3; j < std::min(k, NWR); ++j) {
        const Int addr = record[static_cast<std::size_t>(j)];
        // A restart's files were closed with every page they index written: a page past the
        // end of the control-data file is a file cut short (or a damaged index word).
        if (restart && addr > cdWords + 1 - NWR) {
          const std::string lines[2] = {
              " *** File " + trimmed(NAME2) + " (control data) is cut short or " + trimmed(NAME1) +
                  " damaged: index record" + dhsInt(r, 6) + " word" + dhsInt(j + 1, 6),
              "     of " + trimmed(NAME1) + " addresses the page at word" + dhsInt(addr, 20) +
                  ", past the" + dhsInt(cdWords, 20) + " words of " + trimmed(NAME2) + "."};
          errorLines(-7);
          for (const std::string& line : lines) {
            dhsPrint(line);
            WRLINE(std::string_view(line));
          }
          return;
        }
        if (addr > 0) pages = std::max(pages, (addr - 1) / NWR + 1);
      }
    }
    controlData.NXTIXR = records;
    controlData.NXTPAG = pages;
    P(ifmast + kFcbMRC) = records * NWR;
    P(ifcdat + kFcbMRC) = pages * NWR;
  } else {
    for (Int ia = 1; ia <= NCDA; ++ia) {
      if (IOUT00(masterUnit, NWR, record.data(), (ia - 1) * NWR, masterUnit) < 1)
        return errorLines(-7);
    }
    P(ifmast + kFcbMRC) = NCDA * NWR;
  }

  if (safe.IPSWCD() >= 0) {
    dhsPrint("     MASTER-FILE  OPENED ON UNIT" + dhsInt(at(MCDFU, 0), 4) + " WITH INDEX" +
             dhsInt(masterUnit, 4));
    dhsPrint("         CD-FILE  OPENED ON UNIT" + dhsInt(at(MCDFU, 1), 4) + " WITH INDEX" +
             dhsInt(cdUnit, 4) + " FOR" + dhsInt(NCDA, 5) + " CD-ARRAYS WITH BLOCKSIZE " +
             dhsInt(NWR, 6));
    dhsPrint("          ");
  }

  BUOP01();
  if (safe.IERR() < 0) return errorLines(safe.IERR());

  if (cstat == "RESTART" && NCDA > 10) {
    // The arrays' lengths come from their allocation pointers in array 10.
    const Int indi10 = ifcdat + 40;
    P(indi10 + 1) = NWR;
    const Int b = ICDR00(10, 10);
    if (safe.IERR() < 0) return errorLines(-1);
    if (b < 1) return;
    // The pointers and every array's words lie in the pages the file holds: a word read
    // from it beyond them is damage (and would send the page look-ups far past the files).
    const Int held = controlData.NXTPAG * NWR;
    auto damaged = [&](std::string_view what, Int word, Int value) {
      const std::string lines[2] = {
          " *** File " + trimmed(NAME2) + " (control data) is damaged: word" + dhsInt(word, 8) +
              " of array 10,",
          "     " + std::string(what) + ", is" + dhsInt(value, 20) + ", beyond the" +
              dhsInt(held, 12) + " words the files hold."};
      errorLines(-8);
      for (const std::string& line : lines) {
        dhsPrint(line);
        WRLINE(std::string_view(line));
      }
    };
    if (b + NCDA - 1 > held) return damaged("the place of the allocation pointers", 10, b);
    P(indi10 + 1) = std::max(NWR, b + NCDA - 1);
    std::vector<Int> pointers(static_cast<std::size_t>(NCDA));
    Int ip = b;
    NCDR01(10, ip, NCDA, pointers.data());
    if (safe.IERR() < 0) return errorLines(-1);
    for (Int ia = 1; ia <= NCDA; ++ia) {
      const Int pointer = pointers[static_cast<std::size_t>(ia - 1)];
      if (pointer - 1 > held) return damaged("the allocation pointer of an array", b + ia - 1, pointer);
      P(ifcdat + 4 * ia + 1) = std::max<Int>(0, pointer - 1);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Labels of files opened by unit number
// ---------------------------------------------------------------------------------------

void MDLB02() {
  if (safe.IERR() < 0) return;
  const Int files = safe.matrixFilesRequested();
  const Int nspi = dhsParameters.NSPI;
  for (Int i = 1; i <= files && i <= storageControl.NMDF(); ++i) {
    const Int indx = kBlockSpacing * i;
    if (P(indx + kFcbKMAX) == 0) continue;
    std::vector<Int4> words;
    // A label name as a packed text: its header word, then its eight characters.
    auto name = [&](std::string text) {
      std::array<Int4, kPackedTextWords> packedName{};
      Int nchar = 0, nword = 0;
      TXPK73(text, nchar, packedName.data(), nword, 1);
      words.insert(words.end(), packedName.begin(), packedName.begin() + nword);
    };
    name("SCRATCH ");
    words.insert(words.end(), {6, static_cast<Int4>(P(indx + kFcbMRC)),
                               static_cast<Int4>(P(indx + kFcbPrecision)),
                               static_cast<Int4>(nspi), 0, 0});
    // The allocation account, when array 10 holds one for this file.
    const Int cd = controlData.IFCDAT;
    const bool haveArray10 = safe.NCDA() >= 10 && cd >= kBlockSpacing &&
                             P(cd + 40 + 1) >= 10 * i + 10;
    if (haveArray10 && ICDR00(10, 10 * i + 1) > 0) {
      Int account[10] = {};
      Int ip = 10 * i + 1;
      NCDR01(10, ip, 10, account);
      name("ALLOCATE");
      words.push_back(static_cast<Int4>(nspi * 10 + 1));
      for (Int w : account) {
        Int4 half[2];
        std::memcpy(half, &w, 8);
        words.push_back(half[0]);
        if (nspi > 1) words.push_back(half[1]);
      }
    }
    name("IEND    ");
    words.insert(words.end(), {5, 0, 0, 0, 0});
    if (words.size() % 2) words.push_back(0);
    std::vector<Int> packed(words.size() / 2);
    std::memcpy(packed.data(), words.data(), words.size() * 4);
    Int ip = 1;
    if (IBWT02(indx, static_cast<Int>(packed.size()), packed.data(), ip) < 0) {
      if (safe.IERR() >= 0) safe.IERR() = -1;
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------
// OPEN00
// ---------------------------------------------------------------------------------------

void OPEN00(Int NCDA, Int NMDF, Int& NSF, Int& NWR, Int* MNWSR, const Int* MNWS,
            const Int* MCDFU, const Int* MMDFU, const Int* MSFU) {
  safe.IERR() = 0;
  const std::string version = LVER00();
  const bool restart = NSF < 0;
  if (restart) NSF = -NSF;
  const Int ipswal = safe.IPSWAL();

  auto enteringTrace = [&] {
    dhsPrint("");
    dhsPrint("     ENTERING OPEN00 : NCDA=" + dhsInt(NCDA, 4) + " NMDF=" + dhsInt(NMDF, 4) +
             " NSF=" + dhsInt(NSF, 4) + " NWR=" + dhsInt(NWR, 5));
    auto array = [&](const char* label, const Int* a, Int n) {
      dhsPrint("");
      dhsPrint(std::string("     ") + label);
      printArray(a, n);
    };
    const Int nsf = std::clamp<Int>(NSF, 0, 25), nmdf = std::clamp<Int>(NMDF, 0, 25);
    if (nsf > 0) array(" MNWSR=", MNWSR, nsf);
    if (nmdf > 0) array(" MNWS=", MNWS, nmdf);
    if (NCDA > 0) array(" MCDFU=", MCDFU, 2);
    if (nmdf > 0) array(" MMDFU=", MMDFU, nmdf);
    if (nsf > 0) array(" MSFU=", MSFU, nsf);
  };
  auto leaving = [&] {
    if (ipswal > 2) {
      dhsPrint("");
      dhsPrint("     LEAVING OPEN00");
    }
  };
  auto fail = [&](Int flag) {
    safe.IERR() = flag;
    dhsBlankLines(3);
    dhsPrint(" *** ERROR RETURN FROM OPEN00 ***");
    dhsPrint("");
    dhsPrint("     ERROR FLAG =" + dhsInt(flag, 3));
    enteringTrace();
    ERTR00();
    leaving();
  };

  if (ipswal >= 0) {
    dhsPrint("1    CONTROL INFORMATION FROM KELDAT DATA HANDLING SYSTEM.");
    dhsPrint("     " + std::string(53, '*'));
    dhsPrint("");
    dhsPrint("     Subroutine library version : " + version);
  }
  if (ipswal > 2) enteringTrace();

  safe.NCDA() = NCDA;
  safe.matrixFilesRequested() = NMDF;
  safe.saveFilesRequested() = NSF;
  storageControl.nextFree() = 0;
  storageControl.NMDF() = 0;
  storageControl.NSF() = 0;
  storageControl.NCDF() = 0;
  if (safe.NMPMAR() < 3) safe.NMPMAR() = 3;
  if (NWR > 1) storageControl.NWR() = NWR;
  else NWR = storageControl.NWR();
  const Int nwr = storageControl.NWR();
  if (ipswal >= 0) dhsPrint("     ");

  if (NCDA < 0 || NCDA > 200) return fail(-2);
  if (NMDF < 0 || NMDF > 25) return fail(-3);
  if (NSF < 0 || NSF > 25) return fail(-4);
  bool anyBuffered = NCDA > 0;
  for (Int i = 0; i < NMDF; ++i) anyBuffered = anyBuffered || at(MNWS, i) > 0;
  // Control data need pages of at least four words (three header words and one datum).
  if (anyBuffered && (nwr <= 0 || nwr >= storageControl.LENGT() || (NCDA > 0 && nwr < 4)))
    return fail(-5);
  for (Int i = 0; i < NSF; ++i) {
    const Int s = at(MNWSR, i);
    if (s <= 0 || s > (safe.NIWORK() - 111) / 2) return fail(-6);
  }
  if (NCDA > 0 && (at(MCDFU, 0) < 0 || at(MCDFU, 1) < 0)) return fail(-8);
  bool anyUnit = false;
  for (Int i = 0; i < NMDF; ++i) anyUnit = anyUnit || at(MMDFU, i) > 0;
  if (anyUnit && NCDA < 10) return fail(-2);

  resetBufferPool();
  std::vector<Int> kmax(static_cast<std::size_t>(NMDF), 0);
  if (NMDF > 0) {
    MDOP00(NMDF, nwr, MNWS, MMDFU, kmax.data());
    if (safe.IERR() < 0) return fail(-1);
  }
  NWR = storageControl.NWR();
  if (NSF > 0) {
    SAOP00(NSF, MNWSR, MSFU);
    if (safe.IERR() < 0) return fail(-1);
  }
  if (NCDA > 0) {
    CDOP00(restart ? -NCDA : NCDA, nwr, MCDFU);
    if (safe.IERR() < 0) return fail(-1);
  }
  // The buffer pool needs the control area in place: with nothing laid out yet, the pool is
  // cleared and the area starts after word 1.
  if (storageControl.nextFree() <= 0) {
    if (!clearCDPagePool()) return fail(-1);
    storageControl.nextFree() = 1;
  }
  // Control-data files opened by unit have had the pool laid out behind their directory.
  if (bufferPoolLayout.firstFrame == 0) BUOP01();
  if (safe.IERR() < 0) return fail(-1);
  if (NCDA > 0) {
    // Control-data files opened by unit hold the allocation accounts of the files opened by
    // unit (their unit numbers flag them, their size limits bound them).
    if (at(MCDFU, 0) > 0 && at(MCDFU, 1) > 0) {
      std::vector<Int> flags(static_cast<std::size_t>(NMDF));
      for (Int i = 0; i < NMDF; ++i) flags[static_cast<std::size_t>(i)] = at(MMDFU, i);
      if (restart) ALRE03(nwr, flags.data(), kmax.data());
      else ALOP03(nwr, flags.data(), kmax.data());
      if (safe.IERR() < 0) return fail(-1);
    }
    if (!restart) {
      MDLB02();
      if (safe.IERR() < 0) return fail(-1);
    }
  }
  leaving();
}

}  // namespace pelmox
