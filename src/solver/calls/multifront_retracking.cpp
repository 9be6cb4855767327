// QFXS71 (see the header). E's control data are copied to the top of IWORK and NIWORK is
// lowered below them; the uppermost MAXSUB*MAXSUB words of WORK are the submatrix buffer and
// NWORK is lowered by MAXSUB*MAXSUB + 1; a superelement whose freedom lists do not fit below its
// control data raises NIWORK (IWORK grows) first, and the structure's own record raises NWORK to
// hold its whole solution. Both sizes are restored on every return. In the
// configurations in which the host sends the displacements (1005, 1015) the mother's three
// displacement groups are registered with the partition access (QFXS28 identifiers 1-3), the
// solver moves them into the assembled displacement matrix (identifier 4) and every basic
// subelement then takes its rows from it through QFXRET. A subelement of a mother of a higher
// level has its record prepared (no solver call) and is retracked through the solver when its
// own row comes; a mother whose displacement groups are not there to send is left to the
// substitution retracking (answer 2).
#include "solver/calls/multifront_retracking.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "solver/calls/solver_route_calls.hpp"
#include "solver/calls/subelement_work_space.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "superelement/kept_control_words.hpp"
#include "superelement/partition_access.hpp"
#include "superelement/retrack_substitution.hpp"
#include "superelement/retracking_driver.hpp"
#include "superelement/solver_handover.hpp"
#include "superelement/solver_result_transfers.hpp"
#include "superelement/subelement_solution_store.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

namespace {
constexpr Int kMacdArray = 40;
constexpr Int kMdiArray = 41;

Int entryWord(Int ielt, Int w) { return ICDR00(kMpcdArray, safe.NMPCD() * (ielt - 1) + w); }
Int slotWord(Int ielt, Int slot) {
  const Int ip = entryWord(ielt, mpcdWord::IPMPLC);
  return ip > 0 ? ICDR00(kMplcdArray, ip + slot - 1) : 0;
}
// Type of the supermatrix at IPMDI (word 3 of its MDI), 0 for none.
Int matrixType(Int ipmdi) { return ipmdi > 0 ? ICDR00(kMdiArray, ipmdi + 2) : 0; }
// Columns of the rectangular supermatrix at IPMDI: its last column start (MDI word
// 9 + NRP + NCP) less one.
Int rectangularColumns(Int ipmdi) {
  const Int nrp = ICDR00(kMdiArray, ipmdi + 5), ncp = ICDR00(kMdiArray, ipmdi + 6);
  return ICDR00(kMdiArray, ipmdi + 8 + nrp + ncp) - 1;
}
Int mparOf(Int ielt, Int w) {
  const Int ip = mparStart(ielt);
  return ip > 0 ? ICDR00(kMparArray, ip + w - 1) : 0;
}

// Replaces the result matrix at X by its product with the rectangular L*m LM (load cases into
// result cases, on IFILE) and releases the uncombined one. False when the product or the
// release failed.
bool combineWithLm(Int& x, Int lm, Int IFILE) {
  Int product = 0, inz = 0;
  if (!productWithL(x, x, lm, 1, IFILE, product, inz)) return false;
  RESM03(kMdiArray, x);
  if (safe.IERR() < 0) return false;
  x = product;
  return true;
}

// The flag of a result combination that failed: the data handling flag - 10, else -12.
Int combinationFailure() { return safe.IERR() < 0 ? safe.IERR() - 10 : -12; }

// Runs STEP (a result combination, true on success) under the combination timer COMBINE and
// marks that a combination ran (COMBINED), so that its time is printed at the end.
template <typename Step>
bool timedCombination(StepTimer& combine, bool& combined, Step step) {
  combined = true;
  combine.start();
  const bool ok = step();
  combine.stop();
  return ok;
}

// Prints HEADING and the storage of the supermatrix at IPMDI when there is one.
void matrixStatistics(const char* heading, Int ipmdi) {
  if (ipmdi < 1) return;
  Int stored = 0, reserved = 0;
  writeMessage(heading);
  PSMS05(kMdiArray, ipmdi, 1, stored, reserved);
}

// The record of subelement ISUB of a mother above the first level, when the subelement E
// (MACD word 1, its control data copied to IWORK at IP, IP2, IP3; the solver interface holds
// its L and the mother's L*m) is a first-level superelement retracked later through the
// solver: its load combination L* (MACD word 2, by the type of its L), its displacements in
// assembled freedoms (word 10: the product of L*m with its prescribed displacements, slot 223,
// or with the reduction's matrix of slot 103, else a new matrix of its freedoms by the result
// columns that the solver fills) and the reduction's further result combined with L*m (word
// 13). Reactions (word 7) are created by the store when the solver hands them over. Returns 0,
// -11 an L of another type than 0, 1, 5, -12 a combination or copy that failed, a PSLV73 flag,
// or a data handling flag - 10.
Int prepareSubelementRecord(Int IFILE, Int ISUB, Int mother, Int ip, Int ip2, Int ip3,
                            const Int* MACDM, Int* MACD, StepTimer& combine, bool& combined) {
  SolverInterfaceState& s = solverInterface;
  const Int E = MACD[0];
  bool noLm = false;
  const Int ipart = subelementLoadPartition(mparOf(mother, mparWord::ILTG), ISUB,
                                            slotWord(mother, 29), slotWord(mother, 30), noLm);
  if (safe.IERR() < 0) return safe.IERR() - 10;
  const Int lm = noLm ? 0 : s.LM;
  const Int lmType = lm > 0 ? s.LMTYPE : 0;
  // The result columns: those of Rr, in which the solver works, else those of L*m.
  if (MACD[4] > 0) {
    s.NLR = rectangularColumns(MACD[4]);
  } else if (lmType == 5) {
    s.NLR = rectangularColumns(lm);
  }
  const Int nrf = iworkWord(ip3 + mparWord::NRF - 1), nload = iworkWord(ip + mpcdWord::NLOAD - 1);
  const Int s223 = iworkWord(ip2 + 222), s103 = iworkWord(ip2 + 102);
  // The part of L*m that holds E's load cases, with storage of its own on IFILE: the block rows
  // of L*m from IPART on, as many as E's load-case partitions (the columns of its prescribed
  // displacements, of the slot 103 matrix, or of its reduced loads).
  auto lmPart = [&](Int& out) {
    const Int rowbase = s223 > 0 ? s223 : s103 > 0 ? s103 : iworkWord(ip + mpcdWord::IPMDIP - 1);
    if (rowbase < 1) {
      out = MACDM[1];
      return true;
    }
    Int window = 0, f = 0;
    PART21(kMdiArray, rowbase, kMdiArray, lm, kMdiArray, window, 42, ipart, f);
    if (f != 0 || safe.IERR() < 0) return false;
    out = 0;
    return copyInto(window, IFILE, out);
  };
  // L*m applied to SOURCE into a matrix of its own (a copy under a unity L*m).
  auto applied = [&](Int source, Int& out) {
    out = 0;
    Int inz = 0;
    if (lmType == 5)
      return timedCombination(combine, combined, [&] {
        return productWithL(source, source, lm, ipart, IFILE, out, inz);
      });
    return copyInto(source, IFILE, out);
  };
  // E's load combination L*.
  bool ok = true;
  Int lstar = 0;
  if (lm < 1 || lmType == 0) {
    lstar = 0;
  } else if (s.L < 1) {
    if (nload >= 1 && nrf >= 1) {
      if (lmType == 5)
        ok = lmPart(lstar);
      else
        lstar = MACDM[1];
    }
  } else if (s.LTYPE == 0) {
    lstar = 0;
  } else if (s.LTYPE == 1) {
    if (lmType == 5)
      ok = lmPart(lstar);
    else
      lstar = MACDM[1];
  } else if (s.LTYPE == 5) {
    if (lmType == 1) {
      lstar = s.L;
    } else {
      Int inz = 0;
      ok = timedCombination(combine, combined,
                            [&] { return productWithL(s.L, s.L, lm, ipart, IFILE, lstar, inz); });
    }
  } else {
    return -11;
  }
  if (!ok) return combinationFailure();
  MACD[1] = lstar;
  if (safe.IPSW07() >= 1) {
    matrixStatistics("Solution vector Rr from parent", MACD[4]);
    matrixStatistics("Load combination matrix L from MPLCD", s.L);
    matrixStatistics("Load combination matrix L*m from MACDM", lm);
    matrixStatistics("Load combination matrix L* created", MACD[1]);
  }
  // The displacements in assembled freedoms that E's own retracking fills.
  const Int base = s223 > 0 ? s223 : (s103 > 0 && matrixType(s103) >= 2 ? s103 : 0);
  Int disp = 0;
  if (s223 > 0 && lm > 0 && nrf > 0) {
    ok = applied(s223, disp);
  } else if (base > 0 && lm > 0) {
    ok = applied(base, disp);
  } else {
    Int posm = 0, f = 0;
    disp = -1;
    PSLV73(E, -1, 5, ip, ip2, ip3, posm, s.subListPos, disp, 0, superelementFreedoms(ip3), s.NLR,
           WORK(), WORK() + safe.NWORK(), f);
    if (f < 0) return f;
    // No row is stored yet: E's own exchange starts its row markers afresh.
    Int p = entryWord(E, mpcdWord::IPMPLC) + 7;
    noteControlWordWritten(kMplcdArray, p, 0);
    SCDW00(kMplcdArray, p, 0);
  }
  if (!ok) return combinationFailure();
  MACD[9] = disp;
  // The reduction's further result, combined with a rectangular L*m.
  Int further = s103;
  if (s103 > 0 && lmType == 5 && !applied(s103, further))
    return combinationFailure();
  MACD[12] = further;
  return safe.IERR() < 0 ? safe.IERR() - 10 : 0;
}

}  // namespace

void QFXS71(Int IFILE, Int ISUB, Int NSUB, Int IPBASE, Int* MACDM, Int* MACD, Int& IERR) {
  IERR = 0;
  SolverInterfaceState& s = solverInterface;
  const Int keepNwork = safe.NWORK(), keepNiwork = safe.NIWORK();
  const bool trace = safe.IPSW07() >= 1;
  StepTimer routine, fetch, combine;
  bool fetched = false, combined = false;
  Int E = ISUB == 0 ? MACD[0] : MACDM[0];
  auto restore = [&] {
    safe.NWORK() = keepNwork;
    safe.NIWORK() = keepNiwork;
  };
  // The solver's element recovery fetches E's element matrices and prescribed values from the
  // open superelement (element 0), so E is opened for the fetch before the exchange; every
  // return closes it again, before the work-array limits are restored.
  bool opened = false;
  auto closeFetch = [&] {
    Int nc = 0, e = 0, lptr[2] = {1, 1}, lind[1] = {0};
    if (opened) QFXE58(0, 0, 0, nullptr, lptr, lind, nullptr, nc, e);
    opened = false;
  };
  auto leave = [&](Int flag) {
    IERR = flag;
    closeFetch();
    sehand.IDD = 0;
    restore();
    s.IELT = 0;
    s.currentSub = 0;
    if (trace && fetched) {
      writeMessage("     Time used to fetch solution vectors.");
      writeMessage(fetch.times());
    }
    if (trace && combined) {
      writeMessage("     Time used to perform result combinations.");
      writeMessage(combine.times());
    }
    if (trace) {
      routine.stop();
      writeMessage(routine.times());
    }
    if (safe.IPSW07() >= 2) writeMessage(" LEAVING QFXS71");
  };
  auto fail = [&](Int flag) {
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM QFXS71 ***");
    writeMessage("     ERROR FLAG =" + seField(flag, 5));
    writeMessage("     SUBELEMENT" + seField(ISUB, 8));
    leave(flag);
  };
  if (ISUB == 0) s.IELT = 0;
  if (E == 0) return;
  Int motherLevel = 0;
  if (ISUB >= 1) motherLevel = entryWord(E, mpcdWord::NLEVEL);
  const Int w1 = entryWord(E, mpcdWord::NSE);
  if (safe.IERR() < 0) return fail(safe.IERR() - 10);
  if (w1 < 0) {
    E = -w1;
    if (ISUB == 0) MACD[0] = E;
  }
  // A mother above the first level: subelement ISUB is E. When E is a first-level superelement
  // reduced through the solver its record is prepared here (Rr, L*, the result matrices that
  // its own retracking fills), so that E can be retracked through the solver as a mother.
  Int mother = 0;
  if (ISUB >= 1 && motherLevel >= 2) {
    if (w1 < 0) return leave(2);
    mother = E;
    const Int list = slotWord(mother, mplcdSlot::MSETN);
    E = ISUB <= w1 && list > 0 ? ICDR00(mplcdSlot::MSETN, list + ISUB - 1) : 0;
    if (safe.IERR() < 0) return fail(safe.IERR() - 10);
    if (E < 1) return leave(ISUB > w1 ? 1 : 0);
    MACD[0] = E;
    // Only a first-level superelement has a solver record; a basic element's MPLCD words are
    // its own tables, whatever slot 44 would read.
    if (entryWord(E, mpcdWord::NSE) <= 0 || entryWord(E, mpcdWord::NLEVEL) != 1) {
      if (safe.IERR() < 0) return fail(safe.IERR() - 10);
      return leave(2);
    }
  }
  const Int level = entryWord(E, mpcdWord::NLEVEL);
  const Int at = slotWord(E, 44);
  std::array<Int, 8> saved{};
  if (at > 0) {
    Int ip = at;
    NCDR01(44, ip, 8, saved.data());
  }
  if (safe.IERR() < 0) return fail(safe.IERR() - 10);
  PslControl ctrl;
  unpackPslRecord(saved.data(), ctrl);
  Int config = ctrl.word(inst::kConfiguration);
  if (config == 1002) config = 1003;
  if (config == 1012) config = 1013;
  if (level > 1 || at <= 0 || config <= 0 || ctrl.word(inst::kStatus) <= 0) {
    if (safe.IPSW07() >= 2) writeMessage(" LEAVING QFXS71");
    IERR = 2;
    return;
  }
  // The solver that returns the solutions, and for the subelements of a mother the one to which
  // the host sends the displacements.
  const bool sendingConfig = config == 1005 || config == 1015;
  const bool hostSends = sendingConfig && ISUB >= 1;
  if (config != 1003 && !sendingConfig) return leave(2);
  // Under a higher mother only the configuration in which the solver returns the solutions:
  // when the host sends the displacements, E's later exchange needs displacement groups that
  // only the substitution retracking produces.
  if (mother > 0 && config != 1003) return leave(2);
  if (trace) {
    writeMessage(" ENTERING QFXS71" + seField(E, 8) + seField(ISUB, 8) + seField(NSUB, 8) +
                 seField(IERR, 8));
    routine.start();
  }
  if (safe.IPSW07() >= 3) seIntegerRows("     MACDM    :", MACDM, safe.NMACD());
  // E's retained displacements Rr from the mother's solution (the substitution retracking's
  // extraction, which stops there for a superelement).
  if (mother > 0 && mparOf(E, mparWord::NRF) > 0) {
    Int f = 0;
    DELE71(IFILE, ISUB, MACDM, MACD, f, true);
    if (f != 0) return fail(-3);
  }
  // Work space: the submatrix buffer above NWORK, E's control data above NIWORK.
  const Int buffer = safe.MAXSUB() * safe.MAXSUB() + 1;
  WORK();
  IWORK();
  if (safe.NWORK() <= buffer) return fail(-4);
  safe.NWORK() -= buffer;
  Int ip = safe.NIWORK(), ip2 = 0, ip3 = 0;
  CDIN50(E, ip, ip2, ip3);
  if (safe.IERR() < 0) return fail(safe.IERR() - 10);
  Int lowest = std::min({ip, ip2, ip3 > 0 ? ip3 : ip2});
  // Below E's control data the fetches' pointers and freedom list and the store's lists take
  // at most two freedom lists of E, the pointers of its subelements and their list, and the
  // fetch opens E with a copy of its control data from word 1. A superelement whose lists do
  // not fit the integer work area widens it for this retracking (the words above the limit
  // are kept; the limit is restored on return), so that its size is set by the model.
  const Int nsubs = std::max<Int>(iworkWord(ip), 0), freedoms = superelementFreedoms(ip3);
  const Int need = subelementListPosition(nsubs, freedoms) + freedoms + nsubs +
                   (keepNiwork - lowest + 1) + 64;
  if (need >= lowest - 1) {
    safe.NIWORK() = keepNiwork + need - (lowest - 1) + 1;
    IWORK();
    ip = safe.NIWORK();
    CDIN50(E, ip, ip2, ip3);
    if (safe.IERR() < 0) return fail(safe.IERR() - 10);
    lowest = std::min({ip, ip2, ip3 > 0 ? ip3 : ip2});
  }
  safe.NIWORK() = lowest - 1;
  s.IELT = E;
  s.IPENT = ip;
  s.IPLCD = ip2;
  s.IP36 = ip3;
  // The solver's fetches keep their pointer area and the current freedom list at the start
  // of IWORK (pointers from word 1, the list from word 2n + 2 for n subelements in the first
  // fetch, at most NDOF freedoms long); the store's subelement and freedom lists follow them.
  s.subListPos = subelementListPosition(iworkWord(ip), superelementFreedoms(ip3));
  s.currentSub = 0;
  s.configuration = config;
  s.L = iworkWord(ip2 + 101);
  s.LTYPE = matrixType(s.L);
  s.LM = MACDM[1];
  s.LMTYPE = matrixType(s.LM);
  if (s.LMTYPE != 0 && s.LMTYPE != 1 && s.LMTYPE != 5) return fail(-10);
  // The solver works in E's load cases, or in the result columns of the Rr its parent gave
  // (the store then hands it loads combined by L*m, which may have more columns than E has
  // load cases).
  s.NLR = iworkWord(ip + 4);
  if (ISUB >= 1 && mother == 0 && MACDM[4] > 0 && matrixType(MACDM[4]) == 5)
    s.NLR = rectangularColumns(MACDM[4]);
  if (mother > 0) {
    const Int f = prepareSubelementRecord(IFILE, ISUB, mother, ip, ip2, ip3, MACDM, MACD,
                                          combine, combined);
    if (f < 0) return fail(f);
    return leave(0);
  }

  // Clean-up of a first-level mother: its further result matrix (MACDM word 13) is given up
  // unless it is the reduction's own (slot 103); the word then names no matrix.
  auto releaseFurtherResult = [&] {
    const Int w13 = MACDM[12];
    if (w13 < 1 || w13 == slotWord(E, 103)) return safe.IERR() >= 0;
    RESM03(kMdiArray, w13);
    if (safe.IERR() < 0) return false;
    MACDM[12] = 0;
    return true;
  };
  auto openForFetch = [&] {
    Int nc = 0, e = 0, lptr[2] = {1, 1}, lind[1] = {0};
    Real a[1] = {0};
    QFXE58(E, 1, 0, nullptr, lptr, lind, a, nc, e);
    if (e < 0) {
      fail(e);
      return false;
    }
    opened = true;
    return true;
  };
  PslDescriptor desc;
  desc.word(1) = 8;
  desc.word(2) = 220;
  auto begin = [&]() -> bool {
    Int e = 0;
    solverRoute.QFX_Restore(ctrl, e);
    if (e != 0) {
      fail(e < 0 ? e : -4);
      return false;
    }
    return true;
  };
  auto end = [&] {
    Int e = 0;
    solverRoute.QFX_EndSolve(ctrl, e);
    return e;
  };
  if (ISUB == 0) {
    // The structure's own record: its displacements in assembled freedoms, received as the
    // structure's own vectors, so that the record never keeps an unsolved matrix.
    if (iworkWord(ip3 + 2) != 0 || s.LM <= 0) return fail(-9);
    // Rows of the structure's subelements follow: their exchange solves the structure's
    // displacements too (the solver's backward substitution runs once on the saved factors).
    // Not so when the host sends the displacements (1005, 1015): the subelements' exchange
    // then takes the structure's displacements as given, so they are received here.
    const bool rowsFollow = s.subelementRowsFollow && !sendingConfig;
    s.subelementRowsFollow = false;
    // The structure's load combination L* by the type of its own L: none with a zero L*m or
    // L; the mother's L*m without L or with a unity L; with a rectangular L, L itself under a
    // unity L*m, else L x L*m (in the whole of IWORK and WORK, the exchange being over).
    auto structureCombination = [&]() {
      if (s.LMTYPE == 0 || (s.L > 0 && s.LTYPE == 0)) {
        MACD[1] = 0;
      } else if (s.L < 1 || s.LTYPE == 1) {
        MACD[1] = MACDM[1];
      } else if (s.LTYPE == 5) {
        if (s.LMTYPE == 1) {
          MACD[1] = s.L;
        } else {
          Int product = MACD[1] > 0 && MACD[1] != MACDM[1] ? MACD[1] : 0, inz = 0;
          const bool ok = timedCombination(combine, combined, [&] {
            return productWithL(s.L, s.L, s.LM, 1, IFILE, product, inz);
          });
          if (!ok) return fail(combinationFailure());
          MACD[1] = product;
        }
      } else {
        return fail(-11);
      }
      leave(0);
    };
    s.IPDISP = MACD[9] > 0 ? MACD[9] : -1;
    s.IPDISPCOPY = 0;
    // The backward substitution's element recovery hands the element forces at prescribed
    // freedoms to the store (kind -2): they become the structure's D matrix, MACD word 7, from
    // which its reactions are printed when none of its subelements is retracked.
    s.IPD = MACD[6] > 0 ? MACD[6] : -1;
    s.IPDCOPY = 0;
    s.macdBase = 0;  // no subelement records: the solver's element rows go to IPDISP only
    if (rowsFollow) {
      restore();
      return structureCombination();
    }
    // WORK is widened to hold the whole solution beside the fetch's submatrix buffer, which
    // its opening takes off the top (the buffers move above it): an answer by supernode
    // blocks makes the solver map its freedoms once per block.
    const Int whole = superelementFreedoms(ip3) * std::max<Int>(s.NLR, 1) + buffer;
    if (whole > safe.NWORK()) {
      safe.NWORK() = whole + buffer;
      WORK();
      safe.NWORK() = whole;
    }
    if (!openForFetch()) return;
    if (!begin()) return;
    desc.word(4) = 2;
    Int n = 0, e = 0;
    solverRoute.QFX_WHAT2RECV(desc, nullptr, n, ctrl, e);
    if (e < 0) {
      end();
      return fail(e);
    }
    // The whole solution in host order (layout 0) when WORK holds it; otherwise the solver
    // answers by supernode blocks -1, -2, ..., each with the host positions of its rows, until
    // its positive status says that no block is left. Every supernode has at least one row of
    // the NDOF freedoms, so an answer that goes on past NDOF blocks, or a block of more rows
    // than freedoms, is a fault of the exchange and ends the retracking instead of looping.
    const Int ndof = superelementFreedoms(ip3);
    const Int list = s.subListPos;
    if (list + ndof >= safe.NIWORK()) {
      end();
      writeMessage("     Work array IWORK is too small.");
      return fail(-4);
    }
    std::vector<Int4> rows(std::size_t(std::max<Int>(ndof, 1)));
    for (Int block = 1;; ++block) {
      if (block > ndof + 1) {
        end();
        writeMessage("     Solution blocks do not end after" + seField(ndof, 8) + " freedoms.");
        return fail(-13);
      }
      fetched = true;
      fetch.start();
      desc.word(4) = block == 1 ? 0 : 2;
      desc.word(9) = 0;
      rows[0] = Int4(-block);
      Int4 pointers[2] = {1, 1};
      solverRoute.PSL_RECVDDATA(desc, 2, pointers, ndof, rows.data(), safe.NWORK(), WORK(), ctrl,
                                e);
      fetch.stop();
      if (e < 0) {
        end();
        return fail(e);
      }
      if (e > 0) break;  // no block left
      const bool whole = desc.word(4) == 0;
      const Int nrow = whole ? desc.word(5) : desc.word(9), ncol = desc.word(6);
      if (nrow < 0 || nrow > ndof || ncol < 0 || nrow * ncol > safe.NWORK()) {
        end();
        writeMessage("     Solution block of" + seField(nrow, 8) + " rows and" + seField(ncol, 8) +
                     " columns for" + seField(ndof, 8) + " freedoms.");
        return fail(-13);
      }
      // The block's rows: every host equation in order, or the positions the solver listed
      // (rows without a host equation, 0, are dropped with their values).
      Int n = 0;
      Real* values = WORK();
      for (Int k = 0; k < nrow; ++k) {
        const Int h = whole ? k + 1 : rows[std::size_t(k)];
        if (h < 1 || h > ndof) continue;
        if (n != k)
          for (Int j = 0; j < ncol; ++j) values[j * nrow + n] = values[j * nrow + k];
        iworkWord(list + n) = h;
        ++n;
      }
      if (n < nrow)
        for (Int j = 1; j < ncol; ++j)
          std::copy(values + j * nrow, values + j * nrow + n, values + j * n);
      if (n > 0 && ncol > 0) {
        Int f = 0;
        PSLV73(E, -1, 5, ip, ip2, ip3, s.IPDISPCOPY, list, s.IPDISP, n, ndof, ncol, WORK(),
               WORK() + safe.NWORK(), f);
        if (f < 0) {
          end();
          return fail(f);
        }
      }
      s.currentSub = 0;
      if (whole) break;
    }
    MACD[9] = s.IPDISP;
    if (s.IPD > 0) MACD[6] = s.IPD;
    const Int e2 = end();
    if (e2 < 0) return fail(e2);
    closeFetch();
    const Int loadCases = iworkWord(ip + 4);
    auto inLoadCases = [&](Int m) { return m > 0 && rectangularColumns(m) == loadCases; };
    const bool toResultCases = !sendingConfig && s.LMTYPE == 5 && iworkWord(ip3 + 14) == 0;
    const bool dispToResult = toResultCases && inLoadCases(MACD[9]);
    const bool reactToResult = toResultCases && inLoadCases(MACD[6]);
    restore();
    // The vectors arrive in the structure's load cases; its record holds the result cases, as
    // the substitution retracking leaves it (the retracking's result count is read from it).
    // When the host sends the displacements they stay in load cases, as its subelements'
    // exchange takes them. The reactions follow the displacements.
    if ((dispToResult || reactToResult) && !timedCombination(combine, combined, [&] {
          return (!dispToResult || combineWithLm(MACD[9], s.LM, IFILE)) &&
                 (!reactToResult || combineWithLm(MACD[6], s.LM, IFILE));
        }))
      return fail(combinationFailure());
    return structureCombination();
  }

  // A first-level mother: every subelement in one exchange.
  Int base = IPBASE < 0 ? -IPBASE : IPBASE;
  const Int nmacd = safe.NMACD();
  if (IPBASE >= 0) {
    // The driver reserved the first record at IPBASE; the rest follow it.
    if (NSUB > 1) IACD03(kMacdArray, (NSUB - 1) * nmacd);
    if (base < 1) base = IACD03(kMacdArray, NSUB * nmacd);
    Int p = base;
    CDAC01(kMacdArray, p, NSUB * nmacd, -1);
    if (safe.IERR() < 0) return fail(safe.IERR() - 10);
  }
  s.macdBase = base;
  bool fixedServed = false;
  // QFXFIX and QFXRET size their work arrays by the subelement's freedom count, the length of
  // the freedom list the host will deliver for it (PSLG50 below the store's lists). SERVE
  // calls the routine with that count in place; false after the failure has been reported.
  auto serveSubelement = [&](Int b, const auto& serve) {
    Int nidx = 0, maxidx = 0, f = 0;
    const Int room = safe.NIWORK() - s.subListPos;
    if (room > 0) PSLG50(b, nidx, maxidx, &iworkWord(s.subListPos), room, ip2, f);
    s.currentSub = 0;
    if (room <= 0 || f == -4) {
      end();
      writeMessage("     Work array IWORK is too small.");
      fail(-4);
      return false;
    }
    if (f < 0) {
      end();
      fail(f);
      return false;
    }
    const Int keepFreedoms = qfxElementFreedoms;
    qfxElementFreedoms = nidx;
    serve(f);
    qfxElementFreedoms = keepFreedoms;
    if (f < 0) {
      end();
      fail(f);
      return false;
    }
    return true;
  };
  s.IPDISP = MACDM[9] > 0 ? MACDM[9] : -1;
  // Reactions that the mother's record holds already were received with its whole solution:
  // the subelements' element forces would add them a second time, so they go to a matrix of
  // their own, given up afterwards.
  const bool reactionsHeld = MACDM[6] > 0;
  s.IPD = -1;
  // Received results in load cases become result cases below. Displacements that the mother's
  // record holds already were received whole by the structure's own record and are in its
  // result cases: the solver's rows then go to a matrix of their own, given up afterwards.
  const bool toResultCases = s.LMTYPE == 5 && iworkWord(ip3 + 14) == 0;
  const bool dispCombined = toResultCases && !hostSends && MACDM[9] > 0;
  if (dispCombined) s.IPDISP = -1;
  s.IPDISPCOPY = s.IPDCOPY = 0;
  const Int count = iworkWord(ip);
  if (hostSends && ISUB <= count) {
    // The mother's displacements in its specified, internal and retained freedoms (MPAR words
    // 13-15 rows each): each group with rows must be there to be sent.
    const Int counts[3] = {iworkWord(ip3 + 12), iworkWord(ip3 + 13), iworkWord(ip3 + 14)};
    Int ndof = 0, ncol = -1;
    for (int k = 0; k < 3; ++k) {
      if (counts[k] <= 0) continue;
      const Int m = MACDM[std::size_t(2 + k)];
      if (m < 1 || matrixType(m) != 5) return leave(2);
      const Int c = rectangularColumns(m);
      if (safe.IERR() < 0) return fail(safe.IERR() - 10);
      if (ncol >= 0 && c != ncol) return leave(2);
      ncol = c;
      ndof += counts[k];
    }
    if (ndof < 1 || ncol < 1) return leave(2);
    // The assembled displacement matrix: the mother's own when it has one, else a new one of
    // NDOF rows on IFILE.
    Int assembled = MACDM[9] > 0 ? MACDM[9] : 0;
    if (assembled < 1) {
      assembled = MCDE03(5, ndof, ncol, safe.MAXSUB(), safe.MAXSUB(), kMdiArray, 42);
      if (assembled > 0 && safe.IERR() >= 0) {
        Int file = IFILE;
        ALSM03(kMdiArray, assembled, file);
      }
      if (assembled < 1 || safe.IERR() < 0) return fail(-1);
      MACDM[9] = assembled;
    }
    s.IPDISP = assembled;
    Int4 nlc = Int4(ncol);
    Int e = 0;
    auto registerMatrix = [&](Int id, Int m) {
      QFXS28(Int4(E), Int4(id), Int4(m), nullptr, WORK(), nlc, e);
      return e >= 0;
    };
    auto closeAccess = [&] {
      Int4 n = 0;
      Int f = 0;
      QFXS28(0, 0, 0, nullptr, WORK(), n, f);
    };
    for (int k = 0; k < 3; ++k)
      if (counts[k] > 0 && !registerMatrix(k + 1, MACDM[std::size_t(2 + k)])) {
        closeAccess();
        return fail(e);
      }
    if (!registerMatrix(4, assembled)) {
      closeAccess();
      return fail(e);
    }
    if (!openForFetch()) return closeAccess();
    if (!begin()) return closeAccess();
    desc.word(4) = 9999;
    Int n = 0;
    solverRoute.QFX_WHAT2RECV(desc, nullptr, n, ctrl, e);
    if (e < 0 || (e == 0 && desc.word(2) != 0 && desc.word(2) != 220)) {
      end();
      closeAccess();
      return fail(e < 0 ? e : -1);
    }
    if (e == 0 && desc.word(2) == 220) {
      desc.word(4) = 9999;
      // The transfer moves as many columns as word 6 names: all of the parts' columns (left
      // 0, nothing was moved and the assembled displacements stayed zero).
      desc.word(6) = Int4(ncol);
      solverRoute.PSL_SENDDDATA(desc, nullptr, nullptr, WORK(), ctrl, e);
      closeAccess();
      if (e < 0) {
        end();
        return fail(-5);
      }
      // The assembled matrix now holds every row in every column.
      markRowsStored(E, ip2, ndof, ncol, e);
      if (e < 0) {
        end();
        return fail(e);
      }
      if (safe.IPSW07() >= 2) {
        auto statistics = [](const char* heading, Int m) {
          Int stored = 0, reserved = 0;
          writeMessage(heading);
          PSMS05(kMdiArray, m, 1, stored, reserved);
        };
        for (int k = 0; k < 3; ++k)
          if (counts[k] > 0)
            statistics("     Displacements in retained degrees", MACDM[std::size_t(2 + k)]);
        statistics("     Displacements in assembled degrees", assembled);
      }
      // Every basic subelement takes its rows of the assembled displacements (kind 4).
      for (Int b = ISUB; b <= NSUB; ++b) {
        const Int element = ICDR00(14, iworkWord(ip2 + 13) + b - 1);
        if (safe.IERR() < 0) break;
        if (element < 1 || entryWord(element, mpcdWord::NSE) != 0) continue;
        if (!serveSubelement(b, [&](Int& f) { QFXRET(E, b, ncol, f); })) return;
      }
      if (safe.IERR() < 0) {
        end();
        return fail(safe.IERR() - 10);
      }
    } else {
      closeAccess();
    }
    Int p = entryWord(E, mpcdWord::IPMPLC) + 7;
    noteControlWordWritten(kMplcdArray, p, 0);
    SCDW00(kMplcdArray, p, 0);
    if (!releaseFurtherResult()) {
      end();
      return fail(safe.IERR() - 10);
    }
    const Int e2 = end();
    if (e2 < 0) return fail(e2);
  } else if (ISUB <= count) {
    if (!openForFetch()) return;
    // The solver reads the mother's retained displacements Rr (MACDM word 5) back through the
    // store (kind 8) when it inserts them before the backward substitution.
    if (MACDM[4] > 0) sehand.IDSOL = MACDM[4];
    // Under a rectangular L*m with retained freedoms the solver works in the result columns of
    // Rr, and so must the prescribed values that its element recovery fetches: as many columns
    // as Rr has, and the prescribed displacements combined by L*m (MACDM word 10, built on slot
    // 223 when the record was prepared) in place of E's own load cases of slot 223.
    if (s.LMTYPE == 5 && iworkWord(ip3 + 14) > 0) {
      sehand.NCOLX = s.NLR;
      if (slotWord(E, 223) > 0 && MACDM[9] > 0) sehand.IDD = MACDM[9];
    }
    if (!begin()) return;
    desc.word(4) = 9999;
    Int n = 0, e = 0;
    solverRoute.QFX_WHAT2RECV(desc, nullptr, n, ctrl, e);
    if (e < 0 || (e == 0 && desc.word(2) != 0 && desc.word(2) != 220)) {
      end();
      return fail(e < 0 ? e : -1);
    }
    if (e == 0 && desc.word(2) == 220) {
      fetched = true;
      fetch.start();
      desc.word(4) = 9999;
      desc.word(6) = Int4(s.NLR);
      solverRoute.PSL_RECVDDATA(desc, 0, nullptr, 0, nullptr, safe.NWORK(), WORK(), ctrl, e);
      fetch.stop();
      if (e < 0) {
        end();
        return fail(e);
      }
      // Fixed subelements that the solver did not reach.
      for (Int b = ISUB; b <= NSUB; ++b) {
        Int first = base + (b - 1) * nmacd;
        const Int done = ICDR00(kMacdArray, first);
        const Int element = ICDR00(14, iworkWord(ip2 + 13) + b - 1);
        if (safe.IERR() < 0) break;
        if (done >= 1 || element < 1 || entryWord(element, mpcdWord::NSE) != 0) continue;
        fixedServed = true;
        if (!serveSubelement(b, [&](Int& f) { QFXFIX(E, b, 0, s.NLR, f); })) return;
      }
      if (safe.IERR() < 0) {
        end();
        return fail(safe.IERR() - 10);
      }
    }
    // The row markers of the stores are given up with the call.
    for (Int slot : {8, 7}) {
      Int p = entryWord(E, mpcdWord::IPMPLC) + slot - 1;
      noteControlWordWritten(kMplcdArray, p, 0);
      SCDW00(kMplcdArray, p, 0);
    }
    if (!releaseFurtherResult()) {
      end();
      return fail(safe.IERR() - 10);
    }
    if (MACDM[9] < 1 && s.IPDISP > 0) MACDM[9] = s.IPDISP;
    if (MACDM[6] < 1 && s.IPD > 0) MACDM[6] = s.IPD;
    const Int e2 = end();
    if (e2 < 0) return fail(e2);
  }
  // The received displacements and reactions hold the mother's own load cases; with a
  // rectangular L*m they become the result cases: X := X L*m, the uncombined X released. With
  // a third group of retained freedoms (word 15) the store handed the solver loads already
  // combined with L*m, so the received results are result cases as they stand.
  // The products work in the whole of IWORK and WORK: E's control data and the submatrix
  // buffer are not needed any more.
  if (dispCombined && s.IPDISP > 0) {
    RESM03(kMdiArray, s.IPDISP);
    if (safe.IERR() < 0) return fail(safe.IERR() - 10);
  }
  if (reactionsHeld && s.IPD > 0 && s.IPD != MACDM[6]) {
    RESM03(kMdiArray, s.IPD);
    if (safe.IERR() < 0) return fail(safe.IERR() - 10);
  }
  s.IPD = -1;
  if (fetched && toResultCases) {
    restore();
    const bool ok = timedCombination(combine, combined, [&] {
      for (const std::size_t w : {std::size_t(9), std::size_t(6)})
        if (MACDM[w] >= 1 && !(w == 9 && dispCombined) && !(w == 6 && reactionsHeld) &&
            !combineWithLm(MACDM[w], s.LM, IFILE))
          return false;
      return true;
    });
    if (!ok) return fail(combinationFailure());
  }
  Int nc = 0, e = 0, lptr[2] = {1, 1}, lind[1] = {0};
  if (fixedServed && !opened) QFXE58(0, 0, 0, nullptr, lptr, lind, nullptr, nc, e);
  QFXE72(0, 0, 0, nullptr, lptr, lind, nullptr, nc, e);
  leave(1);
}

void registerMultifrontRetracking() { multifrontRetracking = QFXS71; }

}  // namespace pelmox
