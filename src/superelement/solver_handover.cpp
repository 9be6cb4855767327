// QFXE58, QFXS68, PSLS62, PSLW23, PSLR62 and PSLV62.
#include "superelement/solver_handover.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/dense_matrix_print.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "superelement/element_data_for_solver.hpp"
#include "superelement/host_providers.hpp"
#include "superelement/kept_control_words.hpp"
#include "superelement/partition_access.hpp"
#include "superelement/reduction_lines.hpp"
#include "superelement/solver_result_transfers.hpp"
#include "superelement/submatrix_access.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

namespace {
constexpr Int kMdi = 41, kMa = 42;

// A timer slot of TIMR00 accumulating over calls. Its times are printed only with IPSW06 at 1
// or more; otherwise the process clocks are not read (a reading costs more than the fetch of a
// small element's data, and the fetch runs once per subelement).
struct Timer {
  Real clock = 0, cpu = 0, channel = 0;
  void tick() { TIMR00(clock, cpu, channel, 1); }
};
// Runs TIMER from here to the end of the scope when its times will be printed.
struct Running {
  Timer& t;
  // Decided once at construction, so that the starting and the stopping tick stay paired even if
  // IPSW06 changes inside the scope.
  const bool on = safe.IPSW06() > 0;
  explicit Running(Timer& timer) : t(timer) {
    if (on) t.tick();
  }
  ~Running() {
    if (on) t.tick();
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
};

// What the fetch and the store keep besides SEHAND.
struct HandoverState {
  // The kinds are remembered between calls: a call without subelements or blocks can set them, and
  // later calls take the matrix kind from here. NIDX is the length of the freedom list now lying
  // at KLIST.
  Int fetchKind = 0, storeKind = 0;
  bool listPlaced = false, openWarned = false;
  Int NIDX = 0, MAXIDX = 0;
  Timer index, matrix, load, constraint, store;
};
HandoverState hs;

// Descriptor reads of the store, kept per pointer until the next open or close.
struct KeptMdi {
  Int pointer = 0;
  std::vector<Int> words;
  // Pointer 0 means that nothing is kept yet, and null is returned when the read fails. The
  // address returned points into words, so it must not be used after a get for another pointer or
  // after a reset.
  const Int* get(Int p) {
    if (p != pointer) {
      words.clear();
      if (!readMdi(kMdi, p, words)) return nullptr;
      pointer = p;
    }
    return words.data();
  }
};
// One keeper for each family of stored matrices, so that a caller alternating between reduced
// stiffness, loads and eigenvalue data does not force a new descriptor read at every store.
KeptMdi keptSchur, keptRect, keptEigen;

// Positions and word numbers both count from 1, hence the - 1: with KPLC at 500, slot 102 is IWORK
// word 601. The result is a reference into IWORK, so assigning to it changes the copy and not the
// data-handling array.
Int& copyWord(Int pos, Int w) { return iworkWord(pos + w - 1); }
Int plc(Int slot) { return copyWord(sehand.KPLC, slot); }
Int par(Int w) { return copyWord(sehand.KPAR, w); }
Int pcd(Int w) { return copyWord(sehand.KPCD, w); }

// Stores VALUE as element-entry word W of IELT (array 11 and the copy).
void setEntryWord(Int IELT, Int W, Int value) {
  // Entries lie one after another, NMPCD words each: with 40 words per entry, word 5 of element 3
  // is 40 * 2 + 5 = 85. Array and copy must change together, since later code of the same open
  // reads the copy.
  Int ip = safe.NMPCD() * (IELT - 1) + W;
  noteControlWordWritten(kMpcdArray, ip, value);
  SCDW00(kMpcdArray, ip, value);
  copyWord(sehand.KPCD, W) = value;
}
// Stores VALUE as MPLCD slot S of the open superelement (array 12 and the copy).
void setSlotWord(Int S, Int value) {
  // The slot's place comes from the copied element entry, so this needs an open superelement with
  // valid copies in IWORK.
  Int ip = pcd(mpcdWord::IPMPLC) + S - 1;
  noteControlWordWritten(kMplcdArray, ip, value);
  SCDW00(kMplcdArray, ip, value);
  copyWord(sehand.KPLC, S) = value;
}

std::string subelementLine(Int J, Int MODE) {
  return "     Subelement" + seField(J, 8) + "  " + fetchKindName(MODE) + " in Superelement" +
         seField(sehand.IELTH, 8);
}

// Releases the merge arrays, restores the limits and forgets the open superelement.
void closeOpen(bool printFetchTimes) {
  auto& s = sehand;
  if (s.IELTH != 0) {
    // The lengths and slots are read through the copies in IWORK, so this has to come before
    // sehand is cleared and the limits are raised again. Zeroing the slots makes the next open
    // find no merge array and obtain a new one.
    const Int n = par(mparWord::NSF) + par(mparWord::NIF) + par(mparWord::NRF);
    for (Int ia : {7, 8}) {
      const Int slot = plc(ia);
      if (n > 0 && slot > 0) RECD03(ia, slot, n);
      if (slot != 0) setSlotWord(ia, 0);
    }
  }
  if (printFetchTimes && safe.IPSW06() > 0) {
    const std::array<std::pair<const char*, Timer*>, 4> timers = {
        {{"     Time used to fetch element indices.", &hs.index},
         {"     Time used to fetch element matrices.", &hs.matrix},
         {"     Time used to fetch element load matrices.", &hs.load},
         {"     Time used to fetch element constraint matrices.", &hs.constraint}}};
    for (std::size_t k = 0; k < timers.size(); ++k) {
      if (timers[k].second->cpu == 0) continue;
      writeMessageBlanks(1);
      writeMessage(timers[k].first);
      TIMR00(timers[k].second->clock, timers[k].second->cpu, timers[k].second->channel, -2);
    }
  }
  // A saved limit of zero means that no open got far enough to lower it, and then the present
  // limit must be left alone.
  if (s.savedNWORK > 0) safe.NWORK() = s.savedNWORK;
  if (s.savedNIWORK > 0) safe.NIWORK() = s.savedNIWORK;
  // IDD and IDRES are carried over the clearing, so a caller need not set them again for the next
  // superelement.
  const Int idd = s.IDD, idres = s.IDRES, idsol = s.IDSOL;
  s = {};
  s.IDD = idd;
  s.IDRES = idres;
  (void)idsol;
  hs.fetchKind = hs.storeKind = 0;
  hs.listPlaced = false;
  resetElementDataForSolver();
  keptSchur = {};
  keptRect = {};
  keptEigen = {};
}

// Copies descriptor P to the top of IWORK (NIWORK lowered below it when it is of type 5);
// returns its position, 0 for another type (TYPE out).
Int topCopy(Int P, Int& type) {
  Int pos = safe.NIWORK(), next = 0;
  if (!copyMdi(kMdi, P, pos, next)) return -1;
  type = copyWord(pos, 3);
  if (type != 5) return 0;
  if (next - 1 >= safe.NIWORK()) safe.NIWORK() = pos - 1;
  return pos;
}

// The open of the fetch and of the store: IERR 1 without L matrix, -4 no room.
void openSuperelement(Int IELT, bool storeTexts, bool copyQ, Int& IERR) {
  auto& s = sehand;
  // Opening another superelement closes the one still open, without printing its times. This must
  // come before the limits are saved, or the lowered limits of the old one would be taken for the
  // full lengths.
  if (s.IELTH != 0) closeOpen(false);
  resetElementDataForSolver();
  // The superelement's topology and its subelement types' entries are read once per page
  // from here to the close.
  beginKeptControlWords();
  s.savedNWORK = safe.NWORK();
  s.savedNIWORK = safe.NIWORK();
  // Both work arrays obtained at their full lengths before the limits are lowered, so that
  // the areas kept above the lowered limits are part of them.
  WORK();
  IWORK();
  const Int maxsub2 = safe.MAXSUB() * safe.MAXSUB();
  // The submatrix buffer is cut from the top of WORK. With NWORK 10000 and MAXSUB 50 it starts at
  // word 7500 and takes 2500 words, and NWORK drops to 7499. A start below 2 would leave no word
  // under the buffer and is refused.
  s.KWSUB = safe.NWORK() - maxsub2;
  if (s.KWSUB < 2) {
    IERR = -4;
    writeMessage("     Work array WORK is too small for a submatrix. NWORK" +
                 seField(safe.NWORK(), 10));
    s.KWSUB = 0;
    return;
  }
  safe.NWORK() = s.KWSUB - 1;
  s.IELTH = IELT;
  s.JSUBH = 0;
  s.KPCD = safe.NIWORK();
  CDIN50(IELT, s.KPCD, s.KPLC, s.KPAR);
  if (safe.IERR() < 0) {
    IERR = safe.IERR() - 10;
    return;
  }
  // The limit ends just below the KPAR copy, so that lists and descriptors placed later under
  // NIWORK do not overwrite the control words.
  safe.NIWORK() = s.KPAR - 1;
  // These three words serve as a fingerprint of the copies; checkCopies compares them on later
  // calls to notice that IWORK was changed in between.
  s.NSECHK = pcd(mpcdWord::NSE);
  s.KIICHK = plc(107);
  s.NIFCHK = par(mparWord::NIF);
  s.KTOP = s.KPTR = 1;
  s.KLIST = 0;
  s.KQMDI = s.KDMDI = s.KSMDI = s.KGMDI = 0;
  s.NCOLX = 0;
  s.solutionWords2[8] = 0;
  hs.listPlaced = false;
  hs.NIDX = hs.MAXIDX = 0;
  const std::string pre = storeTexts ? "QFXS68" : "QFXE58";
  auto warningBlock = [&](Int flag) {
    if (storeTexts) writeMessageBlanks(3);
    else writeMessageBlanks(1);
    writeMessage(" *** Warning from " + pre + " ***");
    writeMessage("     Error flag =" + seField(flag, 5));
  };
  // IERR 1 is a warning and the open is still completed. QFXE58 then returns without fetching,
  // while QFXS68 clears the flag for kinds from 136 up and goes on to store.
  if (plc(102) < 1) {
    IERR = 1;
    if (safe.IPSW06() > 0) {
      warningBlock(1);
      writeMessage("     L-matrix is not present. Loads from subelements are not assembled.");
      writeMessageBlanks(1);
    }
  }
  // The copy of descriptor P at the top of IWORK; another type than 5 is reported and gives 0.
  auto descriptorCopy = [&](Int P, const char* letter, const char* consequence) -> Int {
    Int type = 0;
    const Int pos = topCopy(P, type);
    if (pos == 0) {
      warningBlock(IERR);
      writeMessage(std::string("     ") + letter + "-matrix is not of type 5. IT" + letter + ":" +
                   seField(type, 5) + " IP" + letter + ":" + seField(P, 8));
      writeMessage(consequence);
    }
    return pos;
  };
  // A Q descriptor of another type switches the concentrated loads off by clearing IDQ, and the
  // open carries on. The fetch asks for this copy just when it opens with MODE 0; the store always
  // does.
  s.IDQ = plc(103);
  if (s.IDQ >= 1 && copyQ) {
    s.KQMDI = descriptorCopy(s.IDQ, "Q", "     Concentrated loads are not merged.");
    if (s.KQMDI == 0) s.IDQ = 0;
  }
  if (s.KQMDI < 0 || s.KTOP >= safe.NIWORK()) {
    IERR = -4;
    return;
  }
  const Int D = plc(223);
  if (D >= 1) s.KDMDI = descriptorCopy(D, "D", "     Prescribed Displacements are not applied.");
  if (s.KDMDI < 0) {
    IERR = -4;
    return;
  }
  hs.index = hs.matrix = hs.load = hs.constraint = hs.store = Timer{};
}

// The check of the copies on a later call: copies them again when a key word changed.
void checkCopies(Int MODE) {
  auto& s = sehand;
  if (pcd(mpcdWord::NSE) == s.NSECHK && plc(107) == s.KIICHK && par(mparWord::NIF) == s.NIFCHK)
    return;
  const Int nmpcd = safe.NMPCD();
  // The order matters: the element entry gives the place and length of the MPLCD words, and those
  // give the place of the MPAR words. The call then continues with the fresh copies; the messages
  // do not set an error flag.
  Int ip = nmpcd * (s.IELTH - 1) + 1;
  NCDR01(kMpcdArray, ip, nmpcd, &iworkWord(s.KPCD));
  ip = pcd(mpcdWord::IPMPLC);
  NCDR01(kMplcdArray, ip, pcd(mpcdWord::NMPLCD), &iworkWord(s.KPLC));
  ip = plc(mplcdSlot::IPMPAR);
  NCDR01(kMparArray, ip, safe.NMPAR(), &iworkWord(s.KPAR));
  beginKeptControlWords();
  writeMessage("     Contents of common IWORK is changed.");
  writeMessage(subelementLine(s.JSUBH, MODE));
}

const char* const kFetchNames[17] = {"Prescribed", "Constraint", "Load      ", "Stiffness ",
                                     "Mass      ", "Damping   ", "Geometric ", "", "", "", "",
                                     "", "", "", "Shift     ", "", "Shift gsm "};
}  // namespace

std::string fetchKindName(Int MODE) {
  // MODE starts at -2, so MODE + 3 counts from 1: MODE 1 gives entry 4, Stiffness, and MODE 12
  // gives entry 15, Shift. Values outside the table, and its empty entries, give ten blanks, which
  // keeps the printed columns aligned.
  const Int k = MODE + 3;
  std::string n = k >= 1 && k <= 17 ? kFetchNames[k - 1] : "";
  n.resize(10, ' ');
  return n;
}

std::string storeKindName(Int KIND) {
  static const char* const names[11] = {"Constraint", "Load      ", "Stiffness ", "Mass      ",
                                        "Damping   ", "Geometric ", "          ", "Schur     ",
                                        "Loadmatrix", "Solution  ", "Excitation"};
  return KIND >= -1 && KIND <= 9 ? names[KIND + 1] : std::string(10, ' ');
}

void resetSolverHandover() {
  // This just forgets the state: unlike closeOpen it neither releases the merge arrays nor puts
  // NWORK and NIWORK back, so an open superelement has to be closed first if those are still
  // needed.
  sehand = {};
  hs = {};
  keptSchur = {};
  keptRect = {};
  keptEigen = {};
  resetPslp53();
  resetElementDataForSolver();
}

// The arguments select the action: IELT and NSUB both 0 close, an IELT other than the open one
// opens it, and NSUB 0 on the open one sets kind and shift. With NSUB above 0 the fetch follows,
// also in the call that opened. Freedom lists go one after another into LIND, and the values one
// after another into A.
void QFXE58(Int IELT, Int MODE, Int NSUB, const Int* LSUB, Int* LPTR, Int* LIND, Real* A,
            Int& NCOL, Int& IERR, Int LINDROOM, Int AROOM) {
  IERR = 0;
  auto& s = sehand;
  HandoverCall call("QFXE58", [&] {
    return seField(IELT, 8) + seField(NSUB, 8) + "  " + fetchKindName(MODE) +
           seField(s.IELTH, 8) + seField(IERR, 8);
  }, 1);
  auto leave = [&] { call.leave(); };
  auto errorBlock = [&](Int f) { call.error(IERR, f); };
  // Close.
  if (IELT == 0 && NSUB == 0) {
    if (s.IELTH != 0) closeOpen(true);
    return leave();
  }
  if (IELT != 0 && IELT != s.IELTH) {
    hs.fetchKind = MODE;
    openSuperelement(IELT, false, MODE == 0, IERR);
    if (IERR < 0) {
      const Int f = IERR;
      closeOpen(false);
      errorBlock(f);
      return leave();
    }
    // For the shifted kinds A is also an input: its first word must hold the shift at this call,
    // before a fetch overwrites it with matrix values.
    s.SHIFT = (MODE == 12 || MODE == 14) ? A[0] : 0.0;
    // Merge array 7 exists from the open on.
    const Int n = par(mparWord::NSF) + par(mparWord::NIF) + par(mparWord::NRF);
    if (n > 0 && plc(7) == 0) {
      const Int base = IACD03(7, n);
      Int ip = base;
      CDAC01(7, ip, n, 0);
      setSlotWord(7, base);
    }
    NCOL = pcd(mpcdWord::NLOAD);
    if (IERR == 1 || NSUB == 0) return leave();
  } else if (s.IELTH == 0) {
    errorBlock(-7);
    writeMessage("     No superelement is open.");
    return leave();
  } else {
    checkCopies(MODE);
    if (NSUB == 0) {
      if (MODE != 0) hs.fetchKind = MODE;
      s.SHIFT = (MODE == 12 || MODE == 14) ? A[0] : 0.0;
      return leave();
    }
  }
  // Fetch.
  if (!hs.listPlaced) {
    // The list area is placed once per open, from the NSUB of the first fetch: with KPTR 1 and
    // NSUB 4 it starts at word 1 + 8 + 1 = 10. The close clears the mark so that the next open
    // places it anew.
    s.KLIST = s.KPTR + 2 * std::max<Int>(1, NSUB) + 1;
    s.JSUBH = 0;
    hs.listPlaced = true;
  }
  const Int kind = hs.fetchKind;
  Real* wsub = WORK() + s.KWSUB - 1;
  // LPTR and K count from 1. Two subelements with 3 and 6 freedoms give LPTR 1, 4, 10, and since
  // their triangles take 6 and 21 words, the second matrix starts at word 7 of A.
  LPTR[0] = 1;
  Int K = 1;
  Int& NIDX = hs.NIDX;
  // A negative AROOM means that the caller gave no length, and the check is skipped.
  auto roomA = [&](Int words) { return AROOM < 0 || K - 1 + words <= AROOM; };
  // The timer of the fetch's kind runs around the whole call (a clock reading per entry would
  // cost more than the entry); the freedom lists are timed with the data they serve.
  Running running(MODE >= 1 ? hs.matrix : MODE == 0 ? hs.load : hs.constraint);
  for (Int i = 0; i < NSUB; ++i) {
    const Int J = LSUB[i];
    // MODE -2 works on a freedom list supplied by the caller and not on a subelement, so a J below
    // 1 is accepted there.
    if (J > s.NSECHK || (J < 1 && MODE != -2)) {
      errorBlock(-2);
      writeMessage("     Subelement number out of range.");
      writeMessage(subelementLine(J, MODE));
      return leave();
    }
    Int f = 0;
    if (MODE != -2) {
      if (i > 0 && J == s.JSUBH && LSUB[i - 1] == J) {
        // The entry repeats the one before it: the caller's pointers give the list.
        NIDX = LPTR[i + 1] - LPTR[i];
      } else {
        s.JSUBH = J;
        PSLG50(J, NIDX, hs.MAXIDX, &iworkWord(s.KLIST), safe.NIWORK() - s.KLIST, s.KPLC, f);
        if (f < 0) {
          errorBlock(f == -4 ? -4 : -3);
          if (f == -4)
            writeMessage("     Array IWORK is too small. NIWORK" + seField(safe.NIWORK(), 8) +
                         " IPMD" + seField(s.KTOP, 8) + seField(s.KLIST, 8) + seField(NIDX, 8));
          writeMessage(subelementLine(J, MODE));
          return leave();
        }
        s.KTOP = std::max(s.KLIST + NIDX, s.KPTR);
        if (s.KTOP >= safe.NIWORK()) {
          errorBlock(-4);
          writeMessage("     Array IWORK is too small. NIWORK" + seField(safe.NIWORK(), 8) +
                       " IPMD" + seField(s.KTOP, 8) + seField(s.KLIST, 8) + seField(NIDX, 8));
          writeMessage(subelementLine(J, MODE));
          return leave();
        }
        LPTR[i + 1] = LPTR[i] + NIDX;
        // Tested before the copy, so that nothing is written past the end of LIND. A negative
        // LINDROOM means that no length was given.
        if (LINDROOM >= 0 && LPTR[i + 1] - 1 > LINDROOM) {
          errorBlock(-6);
          writeMessage("     Index array too small for the freedom lists.");
          writeMessage(subelementLine(J, MODE));
          return leave();
        }
        std::copy(&iworkWord(s.KLIST), &iworkWord(s.KLIST) + NIDX, LIND + LPTR[i] - 1);
      }
    }
    const auto callee = [&](Int flag) {
      if (flag >= 0) return false;
      errorBlock(flag);
      writeMessage(subelementLine(J, MODE));
      return true;
    };
    if (MODE >= 1) {
      const Int words = NIDX * (NIDX + 1) / 2;
      if (!roomA(words)) return callee(-6), leave();
      Int j = J;
      // Two passes over the same words of A: the first with kind 1, the second with the shifted
      // kind and SHIFT, so their order cannot be swapped. The subelement number is set again in
      // between because PSLK52 receives it by reference.
      if (kind == 12 || kind == 14) {
        PSLK52(s.IELTH, j, 1, s.KPCD, s.KPLC, s.KPAR, s.KTOP, s.KLIST, NIDX, hs.MAXIDX,
               A + K - 1, wsub, 0.0, f);
        j = J;
        if (f >= 0)
          PSLK52(s.IELTH, j, kind, s.KPCD, s.KPLC, s.KPAR, s.KTOP, s.KLIST, NIDX, hs.MAXIDX,
                 A + K - 1, wsub, s.SHIFT, f);
      } else {
        PSLK52(s.IELTH, j, kind <= 1 ? 1 : kind, s.KPCD, s.KPLC, s.KPAR, s.KTOP, s.KLIST, NIDX,
               hs.MAXIDX, A + K - 1, wsub, 0.0, f);
      }
      s.JSUBH = j;
      if (callee(f)) return leave();
      if (safe.IPSW06() > 3) {
        writeMessageBlanks(1);
        writeMessage("     Element");
        writeMessage("     " + fetchKindName(kind));
        writeMessage("     matrix:");
        PRMA05(A + K - 1, NIDX, std::min<Int>(NIDX / 2, 8), 0);
      }
      K += words;
    } else if (MODE == 0) {
      // With no IDRES and a negative NCOLX there are no load columns to fetch: NCOL becomes 0 and
      // K does not move.
      if (s.IDRES == 0 && s.NCOLX < 0) {
        NCOL = 0;
      } else {
        Int j = J;
        PSLR53(s.IELTH, j, 0, s.KPCD, s.KPLC, s.KPAR, s.IDQ, s.KQMDI, s.KTOP, s.KLIST, s.NCOLX,
               NIDX, hs.MAXIDX, NCOL, A + K - 1, AROOM < 0 ? -1 : AROOM - (K - 1), wsub, f);
        s.JSUBH = j;
        // An error of the data handling replaces the callee's own flag. The offset of 10 keeps the
        // two ranges apart: a data-handling flag of -2 is returned as -12.
        if (f < 0 && safe.IERR() < 0) f = safe.IERR() - 10;
      }
      if (callee(f)) return leave();
      K += NCOL * NIDX;
    } else if (MODE == -1 || MODE == -2) {
      if (MODE == -2) {
        // Here the list comes from the caller: LPTR[1] must be one past its length, as LPTR[0] has
        // been set to 1 above. It is copied to KLIST because PSLP53 takes its freedoms from IWORK.
        NIDX = LPTR[1] - LPTR[0];
        if (s.KLIST + NIDX >= safe.NIWORK()) return callee(-4), leave();
        std::copy(LIND + LPTR[0] - 1, LIND + LPTR[0] - 1 + NIDX, &iworkWord(s.KLIST));
      }
      NCOL = 0;
      Int neq = NIDX;
      PSLP53(s.IELTH, MODE == -2 ? -1 : s.JSUBH, MODE, s.KPCD, s.KPLC, s.KPAR, s.IDD, s.KDMDI,
             s.KLIST, s.NCOLX, neq, hs.MAXIDX, NCOL, A + K - 1,
             AROOM < 0 ? NIDX * std::max<Int>(1, 1000000) : AROOM - (K - 1), wsub, f);
      // The list at KLIST now belongs to no subelement, and 0 records that.
      if (MODE == -2) s.JSUBH = 0;
      if (f < 0 && safe.IERR() < 0) f = safe.IERR() - 10;
      if (callee(f)) return leave();
      K += NCOL * NIDX;
    } else {
      errorBlock(-8);
      writeMessage(subelementLine(J, MODE));
      return leave();
    }
  }
  if (s.KLIST + NIDX >= safe.NIWORK()) {
    errorBlock(-4);
    return leave();
  }
  if (safe.IERR() < 0) errorBlock(safe.IERR() - 10);
  leave();
}

// Writes a block of A into a symmetric supermatrix that keeps just the submatrices with row
// partition <= column partition. WSUB holds one submatrix at a time, and held, hr and hc describe
// it from one step to the next. A negative LROW says that the block is given as its lower
// triangle; its absolute value is the leading dimension of A.
void PSLW23(const Int* MDI, const Real* A, Int IROW, Int ICOL, Int LROW, Int NROW, Int NCOL,
            Real* WSUB, Int& IERR) {
  IERR = 0;
  const MdiCopy m{MDI};
  const Int lead = std::abs(LROW);
  Int held = 0, hr = 0, hc = 0;
  auto partition = [&](Int r) {
    Int k = 1;
    while (k < m.NRP() && r >= m.rowStart(k + 1)) ++k;
    return k;
  };
  // The partitions the block touches: with partitions starting at 1, 51 and 101, rows 41 to 60
  // reach from partition 1 to partition 2, and the loops visit rows 41 to 50 and 51 to 60
  // separately.
  const Int p0 = partition(IROW), p1 = partition(IROW + NROW - 1);
  const Int q0 = partition(ICOL), q1 = partition(ICOL + NCOL - 1);
  for (Int q = q0; q <= q1; ++q)
    for (Int p = p0; p <= p1; ++p) {
      // A block given as its lower triangle (LROW negative) holds nothing above the diagonal:
      // those places must not overwrite the mirrored lower values.
      if (LROW < 0 && p < q) continue;
      // A pair below the diagonal is stored as its mirror. A full block across the diagonal
      // therefore reaches the same submatrix twice, and the values from above the diagonal, which
      // come later, are the ones that remain.
      const Int a = std::min(p, q), b = std::max(p, q);
      const Int r0 = std::max(IROW, m.rowStart(p)), r1 = std::min(IROW + NROW, m.rowStart(p + 1));
      const Int c0 = std::max(ICOL, m.rowStart(q)), c1 = std::min(ICOL + NCOL, m.rowStart(q + 1));
      // A submatrix the block covers whole is not read before it is overwritten.
      const bool whole = r0 == m.rowStart(p) && r1 == m.rowStart(p + 1) && c0 == m.rowStart(q) &&
                         c1 == m.rowStart(q + 1);
      Int e = 0;
      // A diagonal submatrix given as a triangle may also be taken unread, because the mirroring
      // below fills both of its halves.
      if (whole) takeSubmatrixForOverwrite(a, b, MDI, held, hr, hc, WSUB, e);
      else REWS50(-1, a, b, MDI, held, hr, hc, 0, WSUB, e);
      if (e < 0) {
        IERR = -5;
        seErrorBox("PSLW23", IERR);
        return;
      }
      // Local positions in submatrix (a, b): rows of partition a, columns of partition b; a
      // diagonal submatrix gets each entry in both triangles.
      const Int sa = m.rowStart(a), sb = m.rowStart(b);
      const Real* col = A + (r0 - IROW) + lead * (c0 - ICOL);
      for (Int c = c0; c < c1; ++c, col += lead) {
        if (p < q) {
          std::copy(col, col + (r1 - r0), WSUB + (r0 - sa) + hr * (c - sb));
        } else if (p > q) {
          // Transposed store: with partitions of 50 starting at 1 and 51, row 53 and column 2 go
          // to submatrix (1, 2), at offset 1 + 50 * 2 = 101 of WSUB.
          for (Int r = r0; r < r1; ++r) WSUB[(c - sa) + hr * (r - sb)] = col[r - r0];
        } else {
          for (Int r = LROW < 0 ? std::max(r0, c) : r0; r < r1; ++r)
            WSUB[(r - sa) + hr * (c - sa)] = WSUB[(c - sa) + hr * (r - sa)] = col[r - r0];
        }
      }
    }
  // The last submatrix changed is still in WSUB alone, so it has to be written out here or its
  // values would be lost.
  if (held > 0) {
    Int ipt = held;
    MAWT02(ICDR00(m.IAMA(), m.IPMA()), ipt, hr * hc, WSUB);
  }
  if (safe.IERR() < 0) {
    IERR = safe.IERR() - 10;
    seErrorBox("PSLW23", IERR);
  }
  if (safe.IPSW02() > 1) writeMessage(" LEAVING PSLW23");
}

void PSLS62(Int IELT, Int /*N*/, Int /*KIND*/, Int KPCD, Int KPLC, Int KPAR, Int& KSMDI,
            const Int* IDBLK, const Real* A, Real* WSUB, Int& IERR) {
  IERR = 0;
  (void)KPLC;
  auto fail = [&](Int f, const std::string& line) {
    IERR = f;
    seErrorBox("PSLS62", f);
    if (!line.empty()) writeMessage(line);
  };
  const Int irow = IDBLK[0], icol = IDBLK[1], lrow = IDBLK[2], nrow = IDBLK[3], ncol = IDBLK[4];
  const Int nrf = iworkWord(KPAR + mparWord::NRF - 1);
  Int S = iworkWord(KPCD + mpcdWord::IPMDIK - 1);
  // The matrix is created by the first store, square of order NRF, and its pointer goes into the
  // element entry so that later blocks find it. The kept descriptor is dropped with it, so the
  // next get reads the new one.
  if (S < 1) {
    S = MCDE03(4, nrf, nrf, safe.MAXSUB(), safe.MAXSUB(), kMdi, kMa);
    Int file = fileTableWord(33);
    if (S > 0) ALSZ03(kMdi, S, file);
    if (safe.IERR() < 0 || S < 1) return fail(safe.IERR() - 10, "     Retained degree of freedom" + seField(1, 8));
    setEntryWord(IELT, mpcdWord::IPMDIK, S);
    if (nrf != iworkWord(KPCD + mpcdWord::NRF - 1)) setEntryWord(IELT, mpcdWord::NRF, nrf);
    keptSchur = {};
  }
  const Int* mdi = keptSchur.get(S);
  if (mdi == nullptr) return fail(safe.IERR() - 10, "");
  KSMDI = 0;
  if (MdiCopy{mdi}.type() != 4) return fail(-3, "     Supermatrix type not supported");
  if (safe.IPSW05() > 2) seIntegerRows("     ARRAY  MDI  ", mdi, mdiLength(4, mdi[5], -1));
  // A block on the diagonal must have at least as many rows as columns. Off the diagonal, an
  // overlap with the upper side just gives a message: IRow 10, ICol 5 and NCol 8 give 10 < 13, and
  // the block is still stored.
  if (irow == icol && ncol > nrow) {
    return fail(-3, "     IRow" + seField(irow, 6) + " ICol" + seField(icol, 6) + " NRow" +
                        seField(nrow, 6) + " Less than NCol" + seField(ncol, 6));
  }
  if (!windowInside(mdi, irow, icol, std::abs(lrow), nrow, ncol))
    return fail(-6, "     Block outside the reduced stiffness. IRow" + seField(irow, 6) +
                        " ICol" + seField(icol, 6));
  if (irow != icol && irow < icol + ncol)
    writeMessage("     Matrix block above diagonal. IRow" + seField(irow, 6) + " Less than ICol" +
                 seField(icol, 6) + " + NCol" + seField(ncol, 6));
  PSLW23(mdi, A, irow, icol, lrow, nrow, ncol, WSUB, IERR);
  if (IERR < 0) seLine("     Retained degree of freedom", 1);
}

void PSLR62(Int IELT, Int N, Int KIND, Int KPCD, Int KPLC, Int KPAR, Int& KGMDI,
            const Int* IDBLK, Int NLC, const Real* A, Real* WSUB, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int f, const std::string& line) {
    IERR = f;
    seErrorBox("PSLR62", f);
    if (!line.empty()) writeMessage(line);
  };
  Int P = 0, rows = 0;
  // Kind 7 has NRF rows and its pointer in the element entry; kinds 136, 140 and 145 have NIF rows
  // and their pointer in the MPLCD slot of the same number. Without retained freedoms kind 7 has
  // nothing to store and returns with IERR 0.
  if (KIND == 7) {
    P = iworkWord(KPCD + mpcdWord::IPMDIP - 1);
    rows = iworkWord(KPAR + mparWord::NRF - 1);
    if (rows < 1) return;
  } else if (KIND == 136 || KIND == 140 || KIND == 145) {
    P = iworkWord(KPLC + KIND - 1);
    rows = iworkWord(KPAR + mparWord::NIF - 1);
  } else {
    return fail(-1, "     No matrix is stored for this kind.");
  }
  if (P < 1) {
    P = MCDE03(5, rows, NLC, safe.MAXSUB(), safe.MAXSUB(), kMdi, kMa);
    Int file = fileTableWord(33);
    if (P > 0) ALSZ03(kMdi, P, file);
    if (safe.IERR() < 0 || P < 1) return fail(safe.IERR() < 0 ? safe.IERR() - 10 : -4, "");
    KGMDI = 0;
    keptRect = {};
    if (KIND == 7) {
      setEntryWord(IELT, mpcdWord::IPMDIP, P);
      if (NLC != iworkWord(KPCD + mpcdWord::NLOAD - 1)) setEntryWord(IELT, mpcdWord::NLOAD, NLC);
    } else {
      setSlotWord(KIND, P);
    }
  }
  // A call with N 0 is complete once the matrix exists, so a caller can create it ahead of the
  // first values; IDBLK and A are not read then.
  if (N == 0) return;
  const Int* mdi = keptRect.get(P);
  if (mdi == nullptr || MdiCopy{mdi}.type() != 5)
    return fail(mdi == nullptr ? safe.IERR() - 10 : -3, "");
  const Int irow = IDBLK[0], icol = IDBLK[1], lrow = IDBLK[2], nrow = IDBLK[3], ncol = IDBLK[4];
  if (!windowInside(mdi, irow, icol, lrow, nrow, ncol))
    return fail(-6, "     Retained degree of freedom" + seField(irow, 8));
  const Int f = moveWindow(mdi, irow, icol, lrow, nrow, ncol, const_cast<Real*>(A), WSUB, true);
  if (f < 0 || safe.IERR() < 0)
    return fail(f < 0 ? f : safe.IERR() - 10, "     Retained degree of freedom" + seField(irow, 8));
}

void PSLV62(Int IELT, Int N, Int /*KIND*/, Int KPCD, Int KPLC, Int KPAR, const Int* IDBLK,
            Int NLC, const Real* A, Real* WSUB, Int& IERR) {
  IERR = 0;
  (void)IELT;
  (void)KPCD;
  auto fail = [&](Int f) {
    IERR = f;
    seErrorBox("PSLV62", f);
  };
  // KPLC counts from 1, so the offset 136 is slot 137, the one setSlotWord fills below.
  Int P = iworkWord(KPLC + 136);
  const Int irow = IDBLK[0], lrow = IDBLK[2], nrow = IDBLK[3];
  if (P < 1) {
    // The order of a new matrix is taken from the third word of IDBLK, so the first call must give
    // the full order there, even with N 0.
    P = MCDE03(2, lrow, std::max<Int>(NLC, 1), safe.MAXSUB(), safe.MAXSUB(), kMdi, kMa);
    Int file = fileTableWord(14);
    if (P > 0) ALSM03(kMdi, P, file);
    if (safe.IERR() < 0 || P < 1) return fail(safe.IERR() < 0 ? safe.IERR() - 10 : -4);
    setSlotWord(137, P);
    keptEigen = {};
  }
  if (N == 0) return;
  const Int* mdi = keptEigen.get(P);
  if (mdi == nullptr || MdiCopy{mdi}.type() != 2) return fail(-3);
  // The start after the last partition, less 1, is the order: starts 1, 51 and 81 for two
  // partitions give 80.
  const Int order = MdiCopy{mdi}.rowStart(mdi[5] + 1) - 1;
  if (irow < 1 || nrow < 1 || irow + nrow - 1 > order) return fail(-6);
  std::vector<Real> values(A, A + nrow);
  const Int maxsub2 = safe.MAXSUB() * safe.MAXSUB();
  Int e = 0;
  // The same range is passed for rows and columns, so the nrow values go to the diagonal places
  // irow to irow + nrow - 1.
  TRAM82(values.data(), kMdi, P, irow, irow, nrow, nrow, std::span<Real>(WSUB, maxsub2), 1, e);
  if (e < 0) return fail(e);
  // The highest row stored so far, which never goes down: blocks 1 to 10 and 11 to 25 leave 25,
  // and storing 1 to 10 again keeps it. It is written to the copy and to the array, so that it
  // outlives the close.
  const Int highest = std::max(iworkWord(KPAR + mparWord::EIGENROW - 1), irow + nrow - 1);
  iworkWord(KPAR + mparWord::EIGENROW - 1) = highest;
  Int ip = iworkWord(KPLC + mplcdSlot::IPMPAR - 1) + mparWord::EIGENROW - 1;
  SCDW00(kMparArray, ip, highest);
  if (safe.IERR() < 0) fail(safe.IERR() - 10);
}

// Calls follow the pattern of QFXE58, with NPART in the place of NSUB: open, select a kind, store
// blocks, close. A block is described by IDBLK as first row, first column, leading dimension, rows
// and columns, and is handed to the routine for its kind.
void QFXS68(Int IELT, Int KIND, Int NPART, const Int* IDBLK, Real* A, Int& NLC, Int& IERR) {
  IERR = 0;
  auto& s = sehand;
  HandoverCall call("QFXS68", [&] {
    return seField(IELT, 8) + seField(NPART, 8) + "  " + storeKindName(KIND) +
           seField(s.IELTH, 8) + seField(IERR, 8);
  }, 3);
  auto leave = [&] { call.leave(); };
  auto errorBlock = [&](Int f) { call.error(IERR, f); };
  bool warned = false;
  if (IELT != 0 && IELT != s.IELTH) {
    hs.storeKind = KIND;
    openSuperelement(IELT, true, true, IERR);
    if (IERR < 0) {
      const Int f = IERR;
      closeOpen(false);
      errorBlock(f);
      return leave();
    }
    if (KIND < 136) {
      // NLC may be raised here to the element's number of loads, so the caller gets back the
      // column count with which a load matrix is created.
      NLC = std::max(NLC, pcd(mpcdWord::NLOAD));
      const Int n = par(mparWord::NSF) + par(mparWord::NIF) + par(mparWord::NRF);
      if (n > 0 && plc(7) == 0) {
        const Int base = IACD03(7, n);
        Int ip = base;
        CDAC01(7, ip, n, 0);
        setSlotWord(7, base);
      }
    } else if (IERR == 1) {
      IERR = 0;
    }
    warned = IERR == 1;
  } else if (IELT == 0 && NPART == 0) {
    if (s.IELTH != 0) {
      // The store time must be printed before closeOpen, which reports the fetch timers alone; the
      // timers themselves are cleared at the next open.
      if (safe.IPSW06() > 0 && hs.store.cpu != 0) {
        writeMessageBlanks(1);
        writeMessage("     Time used to store reduced superelement.");
        TIMR00(hs.store.clock, hs.store.cpu, hs.store.channel, -2);
      }
      closeOpen(false);
    }
    return leave();
  } else if (IELT != 0 && NPART == 0) {
    hs.storeKind = KIND;
  } else if (s.IELTH == 0) {
    errorBlock(-8);
    writeMessage("     No superelement is open.");
    return leave();
  } else {
    checkCopies(KIND);
  }
  if (warned) return leave();
  // Without blocks there is normally nothing left to do, but kinds 136 and 137 go on so that their
  // matrix is created before any values arrive.
  if (NPART == 0 && KIND != 136 && KIND != 137) return leave();
  Real* wsub = WORK() + s.KWSUB - 1;
  Int f = 0;
  {
    Running storing(hs.store);
    switch (KIND) {
      case 6: PSLS62(s.IELTH, 1, 6, s.KPCD, s.KPLC, s.KPAR, s.KSMDI, IDBLK, A, wsub, f); break;
      case 7: PSLR62(s.IELTH, 1, 7, s.KPCD, s.KPLC, s.KPAR, s.KGMDI, IDBLK, NLC, A, wsub, f); break;
      case 8: GETP22(s.IELTH, 8, s.IDSOL, s.KGMDI, IDBLK, A, wsub, f); break;
      case 136:
        PSLR62(s.IELTH, NPART, hs.storeKind, s.KPCD, s.KPLC, s.KPAR, s.KGMDI, IDBLK, NLC, A, wsub, f);
        break;
      case 137: PSLV62(s.IELTH, NPART, 137, s.KPCD, s.KPLC, s.KPAR, IDBLK, NLC, A, wsub, f); break;
      default:
        // Other kinds rely on the remembered storeKind and not on this call's KIND. A value below
        // 1 means that none has been selected and gives -1.
        if (hs.storeKind < 1) {
          f = -1;
          break;
        }
        PSLR62(s.IELTH, 1, hs.storeKind, s.KPCD, s.KPLC, s.KPAR, s.KGMDI, IDBLK, NLC, A, wsub, f);
    }
  }
  if (f < 0) {
    errorBlock(f);
    writeMessage("     " + storeKindName(KIND) + " matrix in Superelement" + seField(s.IELTH, 8));
    return leave();
  }
  if (safe.IERR() < 0) {
    errorBlock(safe.IERR() - 10);
    writeMessage(subelementLine(s.JSUBH, KIND));
  }
  leave();
}

}  // namespace pelmox
