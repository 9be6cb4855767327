// QFXE72 (see the header). The kinds and their names: -3 element reactions with their own
// rows, -2 "Reactions", -1 "Constraint", 0 "Load", 4 "Geometric", 5 "Solution", 6 "Displac.",
// 9 "Combination". A solver list that disagrees with the host's freedom list, in length or in
// any index, is reported row by row and then refused: storing by it would put values on the
// wrong freedoms.
#include "superelement/subelement_solution_store.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "superelement/element_data_for_solver.hpp"
#include "superelement/host_providers.hpp"
#include "superelement/kept_control_words.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/retrack_substitution.hpp"
#include "superelement/superelement_messages.hpp"
#include "superelement/solver_result_transfers.hpp"
#include "superelement/solver_handover.hpp"
#include "superelement/submatrix_access.hpp"

namespace pelmox {

namespace {
constexpr Int kMacdArray = 40;
constexpr Int kMdiArray = 41;

std::string kindName(Int kind) {
  switch (kind) {
    case -2: return "Reactions";
    case -1: return "Constraint";
    case 0: return "Load";
    case 1: return "Stiffness";
    case 2: return "Mass";
    case 3: return "Damping";
    case 4: return "Geometric";
    case 5: return "Solution";
    case 6: return "Displac.";
    case 9: return "Combination";
    default: return "";
  }
}

Int& iw(Int k) { return iworkWord(k); }

// Words POS..POS+N-1 of IWORK in place, or null when they do not all lie in the array (they
// then read as iworkWord reads them).
const Int* listInPlace(Int pos, Int n) {
  if (n < 1 || pos < 1) return nullptr;
  const Int* first = &iworkWord(pos);
  return pos + n - 1 <= Int(workArrays.IWORK.size()) ? first : nullptr;
}

// One MAXSUB x MAXSUB submatrix for the transfers; it grows with MAXSUB and is kept.
Real* submatrixBuffer() {
  static std::vector<Real> buffer;
  const std::size_t n = std::size_t(std::max<Int>(safe.MAXSUB(), 1) * std::max<Int>(safe.MAXSUB(), 1) + 1);
  if (buffer.size() < n) buffer.resize(n);
  return buffer.data();
}
}  // namespace

Int superelementFreedoms(Int IP36) {
  return iworkWord(IP36 + mparWord::NSF - 1) + iworkWord(IP36 + mparWord::NIF - 1) +
         iworkWord(IP36 + mparWord::NRF - 1);
}

Int subelementListPosition(Int NSUB, Int NDOF) {
  return 2 * std::max<Int>(NSUB, 1) + 2 + std::max<Int>(NDOF, 0);
}

void resetSolverInterfaceState() { solverInterface = SolverInterfaceState{}; }

namespace {

// L*m (descriptor s.LM, rows the superelement's load vectors, NLR columns) in full in
// s.lmDense, read once per matrix through BUF (a submatrix buffer). False when it cannot be
// read or does not have NLR columns.
bool readLmDense(SolverInterfaceState& s, Real* BUF) {
  if (s.lmDenseOf == s.LM && !s.lmDense.empty()) return true;
  std::vector<Int> mdi;
  if (!readMdi(41, s.LM, mdi) || mdi.size() < 7 || mdi[2] != 5) return false;
  const MdiCopy m{mdi.data()};
  const Int rows = m.rowStart(m.NRP() + 1) - 1, cols = m.colStart(m.NCP() + 1) - 1;
  if (rows < 1 || cols != s.NLR) return false;
  s.lmDense.assign(std::size_t(rows * cols), 0.0);
  for (Int j = 1; j <= m.NCP(); ++j)
    for (Int i = 1; i <= m.NRP(); ++i) {
      Int none = 0, nr = 0, nc = 0, e = 0;
      REWS50(0, i, j, mdi.data(), none, nr, nc, 0, BUF, e);
      if (e == 1) continue;
      if (e < 0) return false;
      for (Int c = 0; c < nc; ++c)
        for (Int r = 0; r < nr; ++r)
          s.lmDense[std::size_t((m.colStart(j) - 1 + c) * rows + m.rowStart(i) - 1 + r)] =
              BUF[r + nr * c];
    }
  s.lmDenseOf = s.LM;
  s.lmRows = rows;
  return true;
}

}  // namespace

void QFXE72(Int IELT, Int KIND, Int NIND, const Int* ISUBS, Int* IPTR, Int* INDX, Real* A,
            Int& NCOL, Int& IERR) {
  SolverInterfaceState& s = solverInterface;
  if (s.IELT == -1) {
    IERR = 2;
    return;
  }
  IERR = 0;
  const bool trace = safe.IPSW07() > 1;
  // The step times are printed only at the closing call with the switch at 1 or more; reading
  // the process clocks around every store would otherwise cost more than the stores.
  const bool timed = safe.IPSW07() >= 1;
  StepTimer& routine = s.timers[4];
  if (trace) {
    writeMessage("1ENTERING QFXE72" + seField(IELT, 8) + seField(KIND, 8) + seField(NIND, 8) +
                 seField(s.currentSub, 8) + seField(IERR, 8));
    routine.start();
  }
  Int sub = 0;
  auto leave = [&] {
    if (!trace) return;
    routine.stop();
    writeMessage(" LEAVING QFXE72");
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM QFXE72 ***");
    writeMessage("     ERROR FLAG =" + seField(IERR, 5));
    writeMessage("     Subelement" + seField(sub, 8) + " " + kindName(KIND) + " in Superelement" +
                 seField(s.IELT, 8));
    leave();
  };
  auto accumulate = [](StepTimer& total, const StepTimer& t) {
    total.clock += t.clock;
    total.cpu += t.cpu;
    total.channel += t.channel;
  };
  if (IELT == 0 && NIND == 0) {
    if (safe.IPSW07() >= 1) {
      auto line = [&](const char* heading, const StepTimer& t, bool always) {
        if (!always && t.clock <= 0 && t.cpu <= 0) return;
        writeMessage(heading);
        writeMessage(t.times());
      };
      line("     Time used to store element solutions.", s.timers[0], false);
      line("     Time used to store solution vectors.", s.timers[1], true);
      line("     Time used to store reaction forces.", s.timers[2], false);
      line("     Time used to perform result combinations.", s.timers[3], false);
    }
    s.IELT = 0;
    s.currentSub = 0;
    s.lmDense.clear();
    s.lmDenseOf = 0;
    return leave();
  }
  if (IELT != 0 && IELT != s.IELT) {
    Int ip = 1, ip2 = 0, ip3 = 0;
    CDIN50(IELT, ip, ip2, ip3);
    if (safe.IERR() < 0) return fail(safe.IERR() - 10);
    s.IELT = IELT;
    s.IPENT = 1;
    s.IPLCD = ip2;
    s.IP36 = ip3;
    s.subListPos = ip3 + safe.NMPAR();
    s.currentSub = 0;
    s.timers = {};
    s.lmDense.clear();
    s.lmDenseOf = 0;
  }
  const Int nsub = iw(s.IPENT);
  if (nsub <= 0) {
    IERR = 1;
    return leave();
  }
  const Int listArea = s.subListPos + std::max<Int>(NIND, 1);
  if (listArea >= safe.NIWORK()) {
    fail(-4);
    writeMessage("     Work array IWORK is too small.");
    return;
  }
  Int running = 0;  // position in A of the next subelement's values (kinds -1, 0, -3)
  const Int nmacd = std::max<Int>(safe.NMACD(), 1);
  // The subelement's MACD record: on the stack for the usual record length, so that the call
  // for one element allocates nothing.
  Int macdFew[kMacdWords];
  std::vector<Int> macdMany;
  const std::size_t macdLength = std::size_t(std::max(nmacd, kMacdWords));
  if (macdLength > std::size(macdFew)) macdMany.resize(macdLength);
  const std::span<Int> macd(macdMany.empty() ? macdFew : macdMany.data(), macdLength);
  std::fill(macd.begin(), macd.end(), -1);
  for (Int i = 0; i < NIND; ++i) {
    const Int b = ISUBS[i];
    sub = b;
    if (b > nsub) {
      IERR = 1;
      return leave();
    }
    iw(s.subListPos + i) = b;
    Int macdAt = 0;
    if (b > 0) {
      const Int at = iw(s.IPLCD + 13) + b - 1;
      const Int e = elementEntriesKept ? keptControlWord(mplcdSlot::MSETN, at) : ICDR00(mplcdSlot::MSETN, at);
      if (safe.IERR() < 0) return fail(safe.IERR() - 10);
      if (e < 1) return leave();
      std::fill(macd.begin(), macd.end(), -1);
      macd[0] = e;
      macdAt = s.macdBase > 0 ? s.macdBase + (b - 1) * nmacd : 0;
      if (b != s.currentSub) {
        Int m = 0, maxidx = 0, f = 0;
        s.listPos = listArea;
        PSLG50(b, m, maxidx, &iw(s.listPos), std::max<Int>(safe.NIWORK() - s.listPos, 0),
               s.IPLCD, f);
        if (f == -4 || (f == 0 && s.listPos + m >= safe.NIWORK())) {
          fail(-4);
          writeMessage("     Work array IWORK is too small.");
          return;
        }
        if (f < 0) return fail(-3);
        s.currentSub = b;
        s.listLength = m;
        s.list.assign(&iw(s.listPos), &iw(s.listPos) + m);
      } else {
        // IWORK is scratch between calls (the fetch's working copy of a transformed subelement
        // lands there): the list remembered goes back to its place from the copy kept aside.
        s.listPos = listArea;
        if (s.listPos + s.listLength >= safe.NIWORK()) {
          fail(-4);
          writeMessage("     Work array IWORK is too small.");
          return;
        }
        std::copy(s.list.begin(), s.list.end(), &iw(s.listPos));
      }
    }
    const Int m = s.listLength;
    // The freedom list as it stands in IWORK: read in place when it lies wholly in the array.
    const Int* inPlace = listInPlace(s.listPos, m);
    auto listWord = [&](Int j) { return inPlace ? inPlace[j] : iw(s.listPos + j); };
    if (KIND == 4 || KIND == 6) {
      for (Int j = 0; j < m; ++j) INDX[IPTR[i] - 1 + j] = listWord(j);
      IPTR[i + 1] = IPTR[i] + m;
    } else if (KIND != 9 && KIND != -3) {
      const Int n = IPTR[i + 1] - IPTR[i];
      const Int* rows = INDX + IPTR[i] - 1;
      // Lists alike (the usual case) pass in one comparison; any other is reported row by row.
      if (!(inPlace && n == m && std::equal(rows, rows + n, inPlace))) {
        bool agree = true;
        if (n != m) {
          writeMessage("     Wrong number of indices" + seField(n, 8) + seField(m, 8) + " for");
          writeMessage("     Subelement" + seField(b, 8) + " " + kindName(KIND) +
                       " in Superelement" + seField(s.IELT, 8));
          agree = false;
        }
        for (Int j = 0; j < std::min(n, m); ++j) {
          const Int r = rows[j], f = listWord(j);
          if (r == f) continue;
          writeMessage("     Difference in index" + seField(r, 8) + seField(f, 8) + " for");
          writeMessage("     Subelement" + seField(b, 8) + " " + kindName(KIND) +
                       " in Superelement" + seField(s.IELT, 8));
          agree = false;
        }
        if (!agree) return fail(-5);
      }
    }
    StepTimer t;
    if (timed) t.start();
    Int f = 0;
    Real* buf = submatrixBuffer();
    switch (KIND) {
      case 0:
      case -1: {
        // With a rectangular L*m its columns replace L for the subelement's loads.
        const bool swap = s.LMTYPE == 5 && iw(s.IP36 + 14) > 0;
        if (swap && KIND == 0 && !readLmDense(s, buf)) return fail(-7);
        const Int keepL = iw(s.IPLCD + 101), keep8 = iw(s.IP36 + 7);
        if (swap) {
          iw(s.IPLCD + 101) = s.LM;
          iw(s.IP36 + 7) = -2;
        }
        // The solver then works in the result columns of L*m (those of the mother's Rr): the
        // loads come combined by L*m and the prescribed values as the mother's prescribed
        // displacements combined by L*m (the hand-over's D), as many columns as L*m has, not
        // cut to the subelement's own load cases.
        const Int columns = swap ? s.NLR : NCOL;
        Int J = b, kq = 0, ktop = s.listPos + m, klist = s.listPos, nidx = m, maxidx = 0,
            nlc = 0;
        if (KIND == 0) {
          // A basic element's loads are in the superelement's load cases: taken as they are
          // and then combined by L*m into the result columns.
          PSLR53(s.IELT, J, 0, s.IPENT, s.IPLCD, s.IP36, 0, kq, ktop, klist,
                 swap ? s.lmRows : NCOL, nidx, maxidx, nlc, A + running, -1, buf, f);
          if (swap && f >= 0) {
            const std::vector<Real> raw(A + running, A + running + m * nlc);
            std::fill(A + running, A + running + m * s.NLR, 0.0);
            for (Int c = 0; c < s.NLR; ++c)
              for (Int l = 0; l < std::min(nlc, s.lmRows); ++l) {
                const Real factor = s.lmDense[std::size_t(c * s.lmRows + l)];
                if (factor == 0.0) continue;
                for (Int r = 0; r < m; ++r)
                  A[running + c * m + r] += factor * raw[std::size_t(l * m + r)];
              }
            nlc = s.NLR;
          }
        } else {
          Int ipmdi = 0, ipos = s.listPos, neq = m;
          PSLP53(s.IELT, b, 0, s.IPENT, s.IPLCD, s.IP36, swap ? sehand.IDD : 0, ipmdi, ipos,
                 columns, neq, maxidx, nlc, A + running, 1 << 30, buf, f);
        }
        if (swap) {
          iw(s.IPLCD + 101) = keepL;
          iw(s.IP36 + 7) = keep8;
        }
        if (f < 0) return fail(f);
        NCOL = nlc;
        running += m * nlc;
        if (timed) t.stop();
        accumulate(s.timers[0], t);
        break;
      }
      case 4:
      case 6: {
        Int ipind = s.listPos;
        PSLV73(s.IELT, -1, 6, s.IPENT, s.IPLCD, s.IP36, s.IPDISPCOPY, ipind, s.IPDISP, m,
               superelementFreedoms(s.IP36), NCOL, A, buf, f);
        if (f < 0) return fail(f);
        if (timed) t.stop();
        accumulate(s.timers[1], t);
        // The subelement's own solution matrix only where a record will hold it.
        if (KIND == 4 && macdAt > 0) {
          if (timed) t.start();
          Int own = -1, copy = 0;
          PSLV73(s.IELT, b, 5, s.IPENT, s.IPLCD, s.IP36, copy, s.listPos, own, 0, m, NCOL, A,
                 buf, f);
          if (f < 0) return fail(f);
          macd[4] = own;
          if (timed) t.stop();
          accumulate(s.timers[0], t);
        }
        break;
      }
      case 5: {
        Int ipind = s.listPos;
        PSLV73(s.IELT, -1, 5, s.IPENT, s.IPLCD, s.IP36, s.IPDISPCOPY, ipind, s.IPDISP, m,
               superelementFreedoms(s.IP36), NCOL, A, buf, f);
        if (f < 0) return fail(f);
        if (timed) t.stop();
        accumulate(s.timers[1], t);
        // Without a record to hold them (the structure's own vectors), the subelement's own
        // matrices would only take file space.
        if (macdAt == 0) break;
        if (timed) t.start();
        Int own = -1, copy = 0;
        PSLV73(s.IELT, b, 5, s.IPENT, s.IPLCD, s.IP36, copy, s.listPos, own, 0, m, NCOL, A, buf,
               f);
        if (f < 0) return fail(f);
        if (timed) t.stop();
        accumulate(s.timers[0], t);
        // Loads handed to the solver uncombined (no third retained group): the subelement's
        // solution becomes its result cases, own L*m, on the run's result file as the solution
        // matrix is; the uncombined matrix is released.
        if (s.LMTYPE == 5 && iw(s.IP36 + 14) == 0 && own > 0) {
          if (timed) t.start();
          Int product = 0, inz = 0;
          if (!productWithL(own, own, s.LM, 1, runFileNumber(33, 1), product, inz))
            return fail(safe.IERR() < 0 ? safe.IERR() - 10 : -7);
          RESM03(kMdiArray, own);
          if (safe.IERR() < 0) return fail(safe.IERR() - 10);
          own = product;
          if (timed) t.stop();
          accumulate(s.timers[3], t);
        }
        macd[4] = own;
        // A basic element keeps load-combined result matrices after its load tables: they
        // become its words 14, 15 and 13, combined with L*m (none with a zero or no L*m).
        if (b > 0 && keptElementEntryWord(macd[0], mpcdWord::NSE) == 0) {
          if (timed) t.start();
          if (s.LM < 1 || s.LMTYPE == 0) {
            macd[12] = macd[13] = macd[14] = 0;
          } else if (!combineBasicElementResults(macd[0], s.LM, s.LMTYPE == 1,
                                                 runFileNumber(33, 1), macd.data())) {
            return fail(safe.IERR() < 0 ? safe.IERR() - 10 : -7);
          }
          if (timed) t.stop();
          accumulate(s.timers[3], t);
        }
        break;
      }
      case -2:
      case -3: {
        Int nlist = m, plist = s.listPos;
        if (KIND == -3) {
          nlist = IPTR[1] - IPTR[0];
          plist = listArea;
          if (plist + nlist >= safe.NIWORK()) {
            fail(-4);
            writeMessage("     Work array IWORK is too small.");
            return;
          }
          for (Int j = 0; j < nlist; ++j) iw(plist + j) = INDX[IPTR[0] - 1 + j];
          s.currentSub = 0;
        }
        const Int nrow = superelementFreedoms(s.IP36);
        PSLF73(s.IELT, b, s.IPLCD, s.IPDCOPY, plist, s.IPD, nlist, nrow, NCOL,
               A + (KIND == -3 ? running : 0), buf, f);
        if (safe.IERR() < 0) return fail(safe.IERR() - 10);
        if (f < 0) return fail(f);
        if (KIND == -3) running += nlist * NCOL;
        if (timed) t.stop();
        accumulate(s.timers[2], t);
        break;
      }
      case 9: {
        if (s.LM <= 0 || s.LMTYPE == 0) {
          IERR = 1;
          return leave();
        }
        Int pos = listArea + std::max<Int>(m, 0), next = 0;
        if (!copyMdi(kMdiArray, s.LM, pos, next)) return fail(-4);
        const MdiCopy lm{&iw(pos)};
        const Int rows = lm.rowStart(lm.NRP() + 1) - 1;
        const Int cols = lm.type() == 5 ? lm.colStart(lm.NCP() + 1) - 1 : 1;
        std::vector<std::int32_t> colp(std::size_t(cols + 1), 0), rowi(std::size_t(rows * cols));
        PSLP22(&iw(pos), cols, colp.data(), rowi.data(), A, rows * cols, buf, f);
        if (f < 0) return fail(f);
        for (Int c = 0; c <= cols; ++c) IPTR[c] = colp[std::size_t(c)];
        for (Int k = 0; k + 1 < colp[std::size_t(cols)]; ++k) INDX[k] = rowi[std::size_t(k)];
        NCOL = cols;
        if (timed) t.stop();
        accumulate(s.timers[2], t);
        break;
      }
      default:
        // An unknown kind: nothing was stored or fetched, and the solver must not go on.
        return fail(-6);
    }
    if ((KIND == 4 || KIND == 5) && macdAt > 0) {
      Int ip = macdAt;
      NCDW01(kMacdArray, ip, nmacd, macd.data());
    }
    if (KIND == 4 || KIND == 5 || KIND == -2 || KIND == -3 || KIND == 9) s.currentSub = 0;
  }
  if (safe.IERR() < 0) return fail(safe.IERR() - 10);
  leave();
}

}  // namespace pelmox
