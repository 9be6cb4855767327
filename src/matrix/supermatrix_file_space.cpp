// File space of supermatrices: ALSM03, ALSZ03, MALL03, RESM03 and REFM03. No block data is
// read or written here; entries of MA move in pieces through the control-data routines and
// every block gets an allocation of its own on the file's allocation account.
#include "matrix/supermatrix_file_space.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/incore_to_supermatrix.hpp"
#include "matrix/matrix_messages.hpp"
#include "matrix/supermatrix_block_entries.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "datahandling/work_arrays.hpp"

namespace pelmox {

namespace {

Int nmdf() { return storageControl.NMDF(); }

// Words of every stored block of the MDI copy, in block order, into SIZES.
void fillBlockSizes(const MdiCopy& mdi, std::vector<Int>& sizes) {
  sizes.clear();
  sizes.reserve(static_cast<std::size_t>(std::max<Int>(0, storedBlockCount(mdi.type(), mdi.NRP(), mdi.NCP()))));
  forEachStoredBlock(mdi.type(), mdi.NRP(), mdi.NCP(), [&](Int m, Int l) {
    sizes.push_back(mdi.blockWords(m, l));
    return true;
  });
}
std::vector<Int> blockSizes(const MdiCopy& mdi) {
  std::vector<Int> sizes;
  fillBlockSizes(mdi, sizes);
  return sizes;
}

// Reads (WRITE false) or writes the COUNT block entries of an MA in pieces of 300 words.
void moveEntries(Int iama, Int ipma, std::vector<Int>& entries, bool write) {
  constexpr Int kPiece = 300;
  const Int count = static_cast<Int>(entries.size());
  for (Int k = 0; k < count && safe.IERR() >= 0; k += kPiece) {
    Int ip = ipma + 2 + k;
    const Int n = std::min(kPiece, count - k);
    if (write)
      NCDW01(iama, ip, n, entries.data() + k);
    else
      NCDR01(iama, ip, n, entries.data() + k);
  }
}

// The error report of the file-space routines: the heading, the flag, the entering line and,
// when DUMP, the attempted dump with option 2 (IERR held at 0 during it).
void fileSpaceError(const char* name, Int flag, const std::string& entering, bool dump, Int MDI,
                    Int IPMDI) {
  writeIW("(A)", {std::string(" *** ERROR RETURN FROM ") + name + " ***"});
  writeIW("(1X,'ERROR FLAG =',I6)", {flag});
  writeIWLine(entering);
  if (dump) {
    writeIW("(1X,'DUMP OF MDI OF THE SUPERMATRIX IS ATTEMPTED')");
    const Int held = safe.IERR();
    safe.IERR() = 0;
    DMCD03(MDI, IPMDI, 2);
    safe.IERR() = held;
  }
}

// The warning report of RESM03 / REFM03: the heading, the flag, the storage statistics.
void releaseWarning(const char* name, const char* flagText, Int MDI, Int IPMDI) {
  if (safe.IPSWAL() < 0) return;
  const Int warning = safe.IERR();
  writeIW("(A)", {std::string(" *** WARNING FROM ") + name + " ***"});
  writeIW("(1X,A,I6)", {std::string(flagText), warning});
  writeIW("(1X,'DUMP OF MDI OF THE SUPERMATRIX IS ATTEMPTED')");
  safe.IERR() = 0;
  Int stored = 0, reserved = 0;
  PSMS05(MDI, IPMDI, 3, stored, reserved);
  safe.IERR() = warning;
}

// Text of the entering line (the format engine writes into a string of the given length).
std::string formatLine(std::string_view fmt, std::initializer_list<FmtItem> items) {
  std::string line(132, ' ');
  writeText(fmt, std::span<const FmtItem>(items.begin(), items.size()), line);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

void ALSM03(Int MDI, Int IPMDI, Int& IFILE) {
  if (safe.IERR() < 0) return;
  // The entering line with the arguments as given, made only where it is printed (a trace or an
  // error): a retracking allocates a small supermatrix for every element.
  const Int givenFile = IFILE;
  auto entering = [&] {
    return formatLine("(1X,'ENTERING ALSM03 : MDI=',I4,' IPMDI=',I10,' IFILE=',I4)",
                      {MDI, IPMDI, givenFile});
  };
  if (safe.IPSWAL() > 0) writeIWLine(entering());
  const Int absFile = std::llabs(IFILE);
  Int flag = 0;
  Int fileUsed = absFile;
  auto finish = [&]() {
    if (flag != 0) {
      safe.IERR() = flag;
      fileSpaceError("ALSM03", flag, entering(), flag != -2, MDI, IPMDI);
      if (flag != -2)
        writeIW("(1X,'VALUES OF ELEMENTS MAXSUB AND NCDA OF COMMON/SAFE/ :',2I8)",
                {safe.MAXSUB(), safe.NCDA()});
    } else if (safe.IPSWAL() > 1) {
      DMCD03(MDI, IPMDI, 2);
    }
    if (safe.IPSWAL() > 0) writeIW("(1X,'LEAVING ALSM03 : IFILE=',I4)", {IFILE});
  };
  if (absFile < 1 || absFile > nmdf() || !validArray(MDI) || IPMDI < 1) {
    flag = -2;
    return finish();
  }
  std::vector<Int> words;
  if (!readMdi(MDI, IPMDI, words)) {
    flag = safe.IERR() < 0 ? -1 : -3;
    return finish();
  }
  const MdiCopy mdi{words.data()};
  const Int it = mdi.type();
  if (it < 0 || it > 5) {
    flag = -3;
    return finish();
  }
  if (it <= 1) {
    IFILE = absFile;
    return finish();
  }
  if (!mdiConsistent(mdi)) {
    flag = -3;
    return finish();
  }
  const std::vector<Int> sizes = blockSizes(mdi);
  std::vector<Int> entries(sizes.size());
  moveEntries(mdi.IAMA(), mdi.IPMA(), entries, false);
  if (safe.IERR() < 0) {
    flag = -1;
    return finish();
  }

  // First the space of every block is taken, one allocation per block; MA changes only when
  // all of them succeeded, so that a failure leaves the supermatrix as it was.
  std::vector<Int> address(sizes.size(), 0);
  const bool mayMove = IFILE < 0;
  auto giveBack = [&](std::size_t upTo) {
    for (std::size_t k = 0; k < upTo; ++k)
      if (address[k] > 0) {
        REMD03(fileUsed, address[k], sizes[k]);
        if (safe.IERR() > 0) safe.IERR() = 0;
        address[k] = 0;
      }
  };
  bool restart = true;
  while (restart && flag == 0) {
    restart = false;
    for (std::size_t k = 0; k < sizes.size(); ++k) {
      if (entries[k] == 0) continue;
      Int f = mayMove ? -fileUsed : fileUsed;
      const Int a = IAMD03(f, sizes[k]);
      if (safe.IERR() == -3) {
        // No room: what this call took is given back.
        safe.IERR() = 0;
        giveBack(k);
        flag = -4;
        break;
      }
      if (safe.IERR() < 0 || f < fileUsed || a < 1) {
        const Int keep = safe.IERR();
        safe.IERR() = 0;
        giveBack(k);
        safe.IERR() = keep;
        flag = -1;
        break;
      }
      if (f > fileUsed) {
        // The block went to a later file: start again there, giving back the space taken on
        // the file before.
        REMD03(f, a, sizes[k]);
        if (safe.IERR() > 0) safe.IERR() = 0;
        giveBack(k);
        if (safe.IERR() < 0) {
          flag = -1;
          break;
        }
        fileUsed = f;
        restart = true;
        break;
      }
      address[k] = a;
    }
  }
  if (flag != 0) return finish();

  // Entries: reserved blocks keep the sign of their old entry (-1 and temporary zeros become
  // negative, blocks with data positive).
  for (std::size_t k = 0; k < sizes.size(); ++k)
    if (entries[k] != 0) entries[k] = entries[k] > 0 ? address[k] : -address[k];
  moveEntries(mdi.IAMA(), mdi.IPMA(), entries, true);
  if (safe.IERR() >= 0) {
    Int ip = mdi.IPMA();
    SCDW00(mdi.IAMA(), ip, fileUsed);
  }
  if (safe.IERR() < 0) {
    flag = -1;
    return finish();
  }
  IFILE = fileUsed;
  finish();
}

void ALSZ03(Int MDI, Int IPMDI, Int& IFILE) {
  if (safe.IERR() < 0) return;
  const std::string entering =
      formatLine("(1X,'ENTERING ALSZ03 : MDI=',I4,' IPMDI=',I10,' IFILE=',I4)", {MDI, IPMDI, IFILE});
  if (safe.IPSWAL() > 0) writeIWLine(entering);
  const Int absFile = std::llabs(IFILE);
  auto fail = [&](Int flag) {
    safe.IERR() = flag;
    fileSpaceError("ALSZ03", flag, entering, true, MDI, IPMDI);
  };
  if (absFile < 1 || absFile > nmdf() || !validArray(MDI) || IPMDI < 1) return fail(-2);
  std::vector<Int> words;
  if (!readMdi(MDI, IPMDI, words)) return fail(safe.IERR() < 0 ? -1 : -3);
  const MdiCopy mdi{words.data()};
  const Int it = mdi.type();
  if (it < 0 || it > 5) return fail(-3);
  if (it >= 2) {
    if (!mdiConsistent(mdi)) return fail(-3);
    std::vector<Int> entries(static_cast<std::size_t>(storedBlockCount(it, mdi.NRP(), mdi.NCP())));
    moveEntries(mdi.IAMA(), mdi.IPMA(), entries, false);
    for (Int& e : entries)
      if (e == -1) e = 0;
    moveEntries(mdi.IAMA(), mdi.IPMA(), entries, true);
    Int ip = mdi.IPMA();
    SCDW00(mdi.IAMA(), ip, absFile);
    ip = IPMDI + 1;
    SCDW00(MDI, ip, absFile);
    if (safe.IERR() < 0) return fail(-1);
  }
  IFILE = absFile;
  if (safe.IPSWAL() > 1) DMCD03(MDI, IPMDI, 2);
  if (safe.IPSWAL() > 0) writeIW("(1X,'LEAVING ALSZ03 : IFILE=',I4)", {IFILE});
}

void MALL03(Int IAMDA, Int IPA, Int IAMDL, Int IPL, Int IAMDB, Int& IPB, Int IAMAB, Int& IFILE,
            Int INDEX, Int LIWORK, Int IPRT, Int& IFLAG) {
  IFLAG = 0;
  if (IPRT > 0) {
    writeIW("(' ENTERING MALL03 ')");
    writeIW("(1X,12I10)", {IAMDA, IPA, IAMDL, IPL, IAMDB, IPB, IAMAB, IFILE, INDEX, LIWORK, IPRT,
                           IFLAG});
  }
  auto fail = [&](Int flag) {
    IFLAG = flag;
    writeErrorReturn("MALL03", flag);
  };
  if (safe.IERR() < 0) return fail(-5);
  if (IPA < 1 || IPL < 1) {
    fail(-3);
    writeIW("('     POINTER TO MDI OF A OR(AND) L IS OUT OF RANGE.')");
    writeIW("('     POINTER TO MDI OF A IS',I10)", {IPA});
    writeIW("('     POINTER TO MDI OF L IS',I10)", {IPL});
    return;
  }
  std::vector<Int> a, l;
  const bool readA = readMdi(IAMDA, IPA, a);
  const bool readL = readA && readMdi(IAMDL, IPL, l);
  if (safe.IERR() < 0) return fail(-5);
  const Int typeA = a.size() >= 3 ? a[2] : -1;
  if (!readA || typeA < 2 || typeA > 5) {
    fail(-4);
    writeIW("('     MATRIX A IS NOT OF TYPE 2,3,4 OR 5, TYPE',I6)", {typeA});
    return;
  }
  const Int typeL = l.size() >= 3 ? l[2] : -1;
  if (!readL || typeL != 5) {
    fail(-4);
    writeIW("('     MATRIX L IS NOT OF TYPE 5, TYPE',I6)", {typeL});
    return;
  }
  const MdiCopy ma{a.data()}, ml{l.data()};
  const Int NRP = ma.NRP(), NCP = ml.NCP();
  if (INDEX < 1 || INDEX + NRP + NCP + 9 > LIWORK + 1 || LIWORK > safe.NIWORK()) return fail(-1);
  // Every partition must fit a block.
  for (Int p = 1; p <= NRP; ++p)
    if (ma.rows(p) > safe.MAXSUB() || ma.rows(p) < 1) return fail(-2);
  for (Int p = 1; p <= NCP; ++p)
    if (ml.cols(p) > safe.MAXSUB() || ml.cols(p) < 1) return fail(-2);

  const Int nBlocks = NRP * NCP;
  const Int IPMA = IACD03(IAMAB, nBlocks + 2);
  if (safe.IERR() < 0) return fail(-5);
  Int* b = IWORK() + (INDEX - 1);
  fillMdiHead(b, 5, IAMAB, IPMA, NRP, NCP);
  std::copy(a.begin() + 7, a.begin() + 7 + NRP + 1, b + 7);
  std::copy(l.begin() + 7 + ml.NRP() + 1, l.begin() + 7 + ml.NRP() + 1 + NCP + 1, b + 7 + NRP + 1);
  IPB = IACD03(IAMDB, NRP + NCP + 9);
  if (safe.IERR() >= 0) {
    Int ip = IPB;
    NCDW01(IAMDB, ip, NRP + NCP + 9, b);
    ip = IPMA;
    CDAC01(IAMAB, ip, nBlocks + 2, -1);
  }
  if (safe.IERR() < 0) return fail(-5);
  ALSM03(IAMDB, IPB, IFILE);
  if (IPRT > 1) DMCD03(IAMDB, IPB, 2);
  if (IPRT == 1) DMCD03(IAMDB, IPB, 1);
  if (IPRT > 0) writeIW("(' LEAVING MALL03 , IPB =',I10)", {IPB});
}

namespace {

// Whether a release may read its control words straight from their pages
// (releaseReadsMdiInPage): no flag set, no trace of the control data, reads that stay reads.
bool inPageReadsServe() {
  return releaseReadsMdiInPage && safe.IERR() == 0 && safe.IPSWCD() <= 0 && controlData.MODECD != 1 &&
         !controlData.inPageTransfersOff;
}

// readMdi of the description at IPMDI of array MDI, straight from its page where one page in
// memory holds the whole description of a type 2 to 5 and no trace is asked: the page is used
// as readMdi's reads, each from that page, use it. Elsewhere readMdi itself.
bool readMdiOfRelease(Int MDI, Int IPMDI, std::vector<Int>& words) {
  if (inPageReadsServe()) {
    if (const Int* head = controlWordsInPage(MDI, IPMDI, 7, false)) {
      const Int it = head[2], nrp = head[5], ncp = head[6];
      constexpr Int kMostPartitions = std::numeric_limits<Int>::max() / 4;
      if (it >= 2 && it <= 5 && nrp >= 1 && ncp >= -1 && nrp <= kMostPartitions && ncp <= kMostPartitions) {
        const Int length = nrp + ncp + 9;
        if (const Int* all = controlWordsInPage(MDI, IPMDI, length, false)) {
          words.assign(all, all + length);
          return true;
        }
      }
    }
  }
  return readMdi(MDI, IPMDI, words);
}

// Shared body of RESM03 (RELEASE true) and REFM03.
void releaseSpace(Int MDI, Int IPMDI, bool release) {
  if (safe.IERR() < 0) return;
  // A matrix stored under an open write batch is on its files before it is read and released.
  if (!flushInCoreWritesOf(MDI, IPMDI)) return;
  const char* name = release ? "RESM03" : "REFM03";
  // The entering line is made only where it is printed (a trace or an error).
  auto entering = [&] {
    return formatLine("(1X,'ENTERING ',A6,' : MDI=',I4,' IPMDI=',I10)", {std::string(name), MDI, IPMDI});
  };
  if (safe.IPSWAL() >= 2) writeIWLine(entering());
  if (safe.IPSWAL() >= 1)
    writeIW("('     RELEASE OF MATRIX WITH POINTER TO MDI =',I10)", {IPMDI});
  // A warning the caller left in IERR must not pass for a warning of the release.
  const Int entryWarning = safe.IERR();
  safe.IERR() = 0;
  Int flag = 0;
  bool warned = false;
  auto leave = [&]() {
    if (flag != 0) {
      safe.IERR() = flag;
      fileSpaceError(name, flag, entering(), flag != -2, MDI, IPMDI);
    } else if (!warned && safe.IERR() == 0) {
      safe.IERR() = entryWarning;
    }
    if (safe.IPSWAL() >= 2) {
      const Int held = safe.IERR();
      DMCD03(MDI, IPMDI, 2);
      safe.IERR() = held;
      writeIW("(1X,'LEAVING ',A6)", {std::string(name)});
    }
  };
  if (!validArray(MDI) || IPMDI < 1) {
    flag = -2;
    return leave();
  }
  // The description and its block sizes, in areas kept between releases (a run releases many
  // matrices, one after the other; nothing a release calls releases another): filled before
  // they are read.
  static thread_local std::vector<Int> words, sizes;
  if (!readMdiOfRelease(MDI, IPMDI, words)) {
    flag = safe.IERR() < 0 ? -1 : -3;
    return leave();
  }
  const MdiCopy mdi{words.data()};
  const Int it = mdi.type();

  // Gives back NW words at ADDR of FILE; false (the walk stops) on a warning or an error.
  auto giveBack = [&](Int file, Int addr, Int nw) {
    REMD03(file, addr, nw);
    if (safe.IERR() > 0) {
      warned = true;
      releaseWarning(name, release ? "STATUS FLAG =" : "ERROR FLAG =", MDI, IPMDI);
      return false;
    }
    if (safe.IERR() < 0) {
      flag = -1;
      return false;
    }
    return true;
  };
  // Sets the NW words from IP of array IA to 0 and gives them back.
  auto dropWords = [&](Int ia, Int ip, Int nw) {
    Int p = ip;
    CDAC01(ia, p, nw, 0);
    if (safe.IERR() >= 0) RECD03(ia, ip, nw);
    if (safe.IERR() < 0) flag = -1;
  };

  if (!release) {
    if (it == 0 || it == 1 || it >= kSingleBlock) return leave();
    if (it < 0 || it > 5) {
      flag = -3;
      return leave();
    }
  }
  if (it == 0 || it == 1) {
    dropWords(MDI, IPMDI, 3);
    return leave();
  }
  if (it == kSingleBlock) {
    const Int file = mdi.word(4);
    if (file > nmdf()) return leave();
    // A single block without a file has no space to give back.
    if (file >= 1 && !giveBack(file, mdi.word(5), mdi.word(6) * mdi.word(7))) return leave();
    dropWords(MDI, IPMDI, 7);
    return leave();
  }
  if (it < 2 || it > 5 || !mdiConsistent(mdi)) {
    flag = -3;
    return leave();
  }
  fillBlockSizes(mdi, sizes);
  const Int blocks = static_cast<Int>(sizes.size());
  // A release whose MA (file word, a word, the entries) lies in one page in memory reads it
  // there at once, the page used as the file word's read and the entries' read use it; the
  // entries are copied, since giving space back may replace the page.
  constexpr Int kOnePiece = 300;
  const Int* inPage = release && blocks >= 1 && blocks <= kOnePiece && inPageReadsServe()
                          ? controlWordsInPage(mdi.IAMA(), mdi.IPMA(), blocks + 2, false)
                          : nullptr;
  if (inPage) {
    const Int file = inPage[0];
    if (file > nmdf() || file < 0) return leave();
    Int entries[kOnePiece];
    std::copy_n(inPage + 2, blocks, entries);
    for (Int k = 0; k < blocks && file > 0; ++k) {
      const Int entry = entries[k];
      if (entry == 0 || entry == -1) continue;
      if (!giveBack(file, std::llabs(entry), sizes[static_cast<std::size_t>(k)])) return leave();
    }
  } else {
    const Int file = ICDR00(mdi.IAMA(), mdi.IPMA());
    if (safe.IERR() < 0) {
      flag = -1;
      return leave();
    }
    if (file > nmdf() || file < 0) return leave();
    if (file > 0) {
      MaWalker walker(mdi.IAMA(), mdi.IPMA(), blocks);
      Int entry = 0;
      for (std::size_t k = 0; k < sizes.size(); ++k) {
        if (!walker.next(entry)) {
          flag = -1;
          return leave();
        }
        if (release) {
          if (entry == 0 || entry == -1) continue;
          if (!giveBack(file, std::llabs(entry), sizes[k])) return leave();
        } else if (entry < 0) {
          // A block never given space (-1) has nothing to give back; it becomes a zero block.
          if (entry != -1 && !giveBack(file, -entry, sizes[k])) {
            walker.flush();
            return leave();
          }
          walker.set(0);
        }
      }
      walker.flush();
      if (safe.IERR() < 0) {
        flag = -1;
        return leave();
      }
    }
  }
  if (release) {
    RECD03(mdi.IAMA(), mdi.IPMA(), static_cast<Int>(sizes.size()) + 2);
    if (safe.IERR() >= 0) dropWords(MDI, IPMDI, static_cast<Int>(words.size()));
    if (safe.IERR() < 0 && flag == 0) flag = -1;
  }
  leave();
}

}  // namespace

void RESM03(Int MDI, Int IPMDI) { releaseSpace(MDI, IPMDI, true); }

void REFM03(Int MDI, Int IPMDI) { releaseSpace(MDI, IPMDI, false); }

}  // namespace pelmox
