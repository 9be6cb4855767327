// QFXS28, GETP22 and PUTP22.
#include "superelement/partition_access.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/supermatrix_control.hpp"
#include "superelement/submatrix_access.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

namespace {
// Moves a rectangular window between a caller's array and a supermatrix stored as submatrices.
// QFXS28 remembers the current superelement, its matrix numbers and the positions of their MDI
// copies, and hands a transfer to GETP22 or PUTP22. Both go through windowAccess, which loads the
// MDI copy into IWORK or checks the one in place, tests the window with windowInside and transfers
// it with moveWindow. The state lives in qfxs28State and windowAccessState between calls, until
// resetPartitionAccess clears both.
constexpr Int kMdi = 41;

// The five check words of an MDI copy: type, MA word, NRP, NCP, last column start.
void checkWords(const Int* mdi, Int* w) {
  // The last start is found through NRP or NCP, so these counts must be sound before this is
  // called on an old copy.
  const MdiCopy m{mdi};
  w[0] = m.type();
  w[1] = m.IPMA();
  w[2] = m.NRP();
  w[3] = m.NCP();
  w[4] = m.type() == 5 ? m.colStart(m.NCP() + 1) : m.rowStart(m.NRP() + 1);
}

// GETP22 and PUTP22: the copy handling and the walk, with NAME in the texts.
void windowAccess(const char* name, WindowCopyCheck& kept, Int IELT, Int IDMAT, Int& KMDI,
                  const Int* IDBLK, Real* A, Real* WSUB, bool write, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW07() > 1;
  SeTraceClock clock;
  if (trace)
    seTraceEnter(std::string(" ENTERING ") + name + seField(IELT, 8) + seField(IDMAT, 8) +
                     seField(IERR, 8),
                 clock);
  auto fail = [&](Int f) {
    IERR = f;
    seErrorBox(name, f);
  };
  const Int irow = IDBLK[0], icol = IDBLK[1], lrow = IDBLK[2], nrow = IDBLK[3],
            ncol = IDBLK[4];
  // A number of 0 or below means the same matrix or superelement as in the last call for this
  // entry.
  const bool same = (IDMAT <= 0 || IDMAT == kept.IDMAT) && (IELT <= 0 || IELT == kept.IELT);
  if (same && KMDI > 0) {
    Int w[5] = {};
    // Copies lie at the upper end of IWORK, and NIWORK is lowered to keep others off them. A KMDI
    // below NIWORK therefore points into words that may have been used again.
    const bool above = KMDI >= safe.NIWORK();
    // The partition counts are compared before the last start is read through them.
    const Int* c = &iworkWord(KMDI);
    const bool head = above && c[2] == kept.words[0] && c[4] == kept.words[1] &&
                      c[5] == kept.words[2] && c[6] == kept.words[3];
    if (head) checkWords(c, w);
    if (!head || !std::equal(w, w + 5, kept.words)) {
      fail(-9);
      writeMessage("     Memory containing MDI is overwritten." + seField(KMDI, 8));
      return;
    }
  } else {
    // Noted before the copy is made, so the failure paths set IDMAT back to 0; otherwise the next
    // call would take the failed copy for the current one.
    kept.IDMAT = IDMAT;
    kept.IELT = IELT;
    // A KMDI at or above NIWORK is taken as a copy already in place, and only its check words are
    // recorded. A caller that changes the matrix must therefore pass a lower value, as QFXS28 does
    // by setting KMDI to 0.
    if (KMDI < safe.NIWORK()) {
      Int pos = safe.NIWORK(), next = 0;
      if (!copyMdi(kMdi, IDMAT, pos, next)) {
        kept.IDMAT = 0;
        return fail(safe.IERR() < 0 ? safe.IERR() - 10 : -4);
      }
      KMDI = pos;
      const MdiCopy m{&iworkWord(KMDI)};
      if (m.type() != 5) {
        fail(-3);
        writeMessage("     Supermatrix type" + seField(m.type(), 5) + " not supported");
        seIntegerRows("     Array  MDI  ", &iworkWord(KMDI), mdiLength(m.type(), m.NRP(), m.NCP()));
        kept.IDMAT = 0;
        KMDI = 0;
        return;
      }
      // Reserves the copy by ending the free part just below it: a copy at 901 lowers NIWORK to
      // 900, which the test for KMDI >= NIWORK then accepts on later calls.
      if (next - 1 >= safe.NIWORK()) safe.NIWORK() = KMDI - 1;
    }
    checkWords(&iworkWord(KMDI), kept.words);
    if (safe.IPSW07() > 2) {
      const MdiCopy m{&iworkWord(KMDI)};
      seIntegerRows("     Array  MDI  ", &iworkWord(KMDI), mdiLength(5, m.NRP(), m.NCP()));
    }
  }
  const Int* mdi = &iworkWord(KMDI);
  if (!windowInside(mdi, irow, icol, lrow, nrow, ncol)) {
    fail(-6);
    writeMessage("     Window outside the matrix. IRow" + seField(irow, 6) + " ICol" +
                 seField(icol, 6) + " NRow" + seField(nrow, 6) + " NCol" + seField(ncol, 6));
    return;
  }
  const Int f = moveWindow(mdi, irow, icol, lrow, nrow, ncol, A, WSUB, write);
  if (f < 0 || safe.IERR() < 0) {
    // Data handling flags are shifted by -10 to keep them apart from the flags of the transfer
    // itself: -3 is returned as -13.
    fail(f < 0 ? f : safe.IERR() - 10);
    seLine("     Retained degree of freedom", irow);
    return;
  }
  if (trace) seTraceLeave(std::string(" LEAVING ") + name, clock);
}

const char* const kNames[4] = {"Specified ", "Internal  ", "Retained  ", "Assembled "};
}  // namespace

std::string matrixIdentifierName(Int MATID) {
  // The names and the blank replacement are ten characters wide, which keeps the message columns
  // aligned.
  return MATID >= 1 && MATID <= 4 ? kNames[MATID - 1] : std::string(10, ' ');
}

void resetPartitionAccess() {
  qfxs28State = {};
  windowAccessState = {};
}

bool windowInside(const Int* MDI, Int IROW, Int ICOL, Int LROW, Int NROW, Int NCOL) {
  const MdiCopy m{MDI};
  // The start behind the last partition is one past the end: starts 1, 41 and 61 mean 60 rows, so
  // a window of 20 rows from row 41 just fits. LROW may be negative; only its size counts.
  const Int rows = m.rowStart(m.NRP() + 1) - 1, cols = m.colStart(m.blockColumns() + 1) - 1;
  return IROW >= 1 && ICOL >= 1 && NROW >= 1 && NCOL >= 1 && std::abs(LROW) >= NROW &&
         IROW + NROW - 1 <= rows && ICOL + NCOL - 1 <= cols;
}

Int moveWindow(const Int* MDI, Int IROW, Int ICOL, Int LROW, Int NROW, Int NCOL, Real* A,
               Real* WSUB, bool WRITE) {
  // Walks the partitions by columns and then rows, cuts each with the window and transfers the
  // overlap through WSUB. With row starts 1, 41 and 61, a window of 20 rows from row 31 takes rows
  // 31 to 40 of the first partition into window rows 1 to 10, and rows 1 to 10 of the second into
  // window rows 11 to 20.
  const MdiCopy m{MDI};
  const Int lead = std::abs(LROW);
  Int held = 0, hr = 0, hc = 0;
  for (Int j = 1; j <= m.NCP(); ++j) {
    const Int c0 = std::max(ICOL, m.colStart(j)), c1 = std::min(ICOL + NCOL, m.colStart(j + 1));
    if (c0 >= c1) continue;
    for (Int i = 1; i <= m.NRP(); ++i) {
      const Int r0 = std::max(IROW, m.rowStart(i)), r1 = std::min(IROW + NROW, m.rowStart(i + 1));
      if (r0 >= r1) continue;
      Int nr = 0, nc = 0, e = 0;
      if (WRITE) {
        // held, hr and hc describe the submatrix in WSUB and must survive from one pass to the
        // next, since REWS50 receives them again when the following submatrix is wanted.
        REWS50(-1, i, j, MDI, held, hr, hc, 0, WSUB, e);
        nr = hr;
        nc = hc;
      } else {
        // A read passes a fresh 0 instead of held, so no submatrix is pending for writing.
        Int none = 0;
        REWS50(0, i, j, MDI, none, nr, nc, 0, WSUB, e);
        // Flag 1 on a read is not an error: the overlap is delivered as zeros.
        if (e == 1) std::fill(WSUB, WSUB + nr * nc, 0.0);
      }
      if (e < 0 || (e > 1 && e != 1)) return -5;
      const Int li = r0 - m.rowStart(i) + 1, lj = c0 - m.colStart(j) + 1;
      const Int wi = r0 - IROW + 1, wj = c0 - ICOL + 1;
      if (WRITE)
        ADDM10(A, WSUB, lead, NCOL, nr, nc, wi, wj, li, lj, r1 - r0, c1 - c0, 0, e);
      else
        ADDM10(WSUB, A, nr, nc, lead, NCOL, li, lj, wi, wj, r1 - r0, c1 - c0, 0, e);
      if (e < 0) return -7;
    }
  }
  // No further REWS50 call follows the last submatrix, so it is written out here; without this its
  // changes would stay in WSUB.
  if (WRITE && held > 0) {
    Int ipt = held;
    MAWT02(ICDR00(m.IAMA(), m.IPMA()), ipt, hr * hc, WSUB);
  }
  return 0;
}

void GETP22(Int IELT, Int MATID, Int IDMAT, Int& KMDI, const Int* IDBLK, Real* A, Real* WSUB,
            Int& IERR) {
  // Reads and writes keep separate check records, and a MATID outside 0 to 15 shares the record at
  // the nearer end.
  auto& kept = windowAccessState.get[std::clamp<Int>(MATID, 0, 15)];
  windowAccess("GETP22", kept, IELT, IDMAT, KMDI, IDBLK, A, WSUB, false, IERR);
}

void PUTP22(Int IELT, Int MATID, Int IDMAT, Int& KMDI, const Int* IDBLK, const Real* A,
            Real* WSUB, Int& IERR) {
  auto& kept = windowAccessState.put[std::clamp<Int>(MATID, 0, 15)];
  // The cast is needed because windowAccess serves both directions; with write true, A is handed
  // to ADDM10 as the source.
  windowAccess("PUTP22", kept, IELT, IDMAT, KMDI, IDBLK, const_cast<Real*>(A), WSUB, true, IERR);
}

void QFXS28(Int4 IELT, Int4 MATID, Int4 IDMAT, const Int* IDBLK, Real* A, Int4& NLC, Int& IERR) {
  IERR = 0;
  auto& s = qfxs28State;
  HandoverCall call("QFXS28", [&] {
    return seField(IELT, 8) + seField(IDMAT, 8) + "  " + matrixIdentifierName(MATID) +
           seField(s.IELTS, 8) + seField(IERR, 8);
  }, 3);
  auto leave = [&] { call.leave(); };
  auto errorBlock = [&](Int f) { call.error(IERR, f); };
  const Int irow = IDBLK != nullptr ? IDBLK[0] : 0;
  // A new superelement discards the matrix numbers and copy positions of the previous one. NLC is
  // only ever raised to the number of load cases, never lowered.
  if (IELT != 0 && IELT != s.IELTS) {
    if (MATID < 0 || MATID > 10) {
      errorBlock(-2);
      writeMessage("     Matrix identifier outside rangs.");
      return leave();
    }
    s = {};
    s.IELTS = IELT;
    s.current = MATID;
    if (MATID != 0 && IDMAT > 0) s.IDMAT[MATID - 1] = IDMAT;
    const Int nload = ICDR00(kMpcdArray, safe.NMPCD() * (IELT - 1) + mpcdWord::NLOAD);
    if (safe.IERR() < 0) {
      errorBlock(safe.IERR() - 10);
      return leave();
    }
    NLC = static_cast<Int4>(std::max<Int>(NLC, nload));
  }
  // The closing call has zeros throughout. It is handled before the test for a known superelement,
  // so closing without one is not an error.
  if (IELT == 0 && IDMAT == 0 && irow == 0 && MATID == 0) {
    Real cpu = s.cpu;
    if (safe.IPSW06() >= 1 && cpu != 0) {
      writeMessageBlanks(1);
      writeMessage("     Time used to fetch supermatrix.");
      TIMR00(s.clock, s.cpu, s.channel, -2);
    }
    s = {};
    return leave();
  }
  if (s.IELTS == 0) {
    IERR = -8;
    writeMessage("     Current superelement not known.");
    writeMessage("     " + matrixIdentifierName(MATID) + " matrix in Superelement" +
                 seField(s.IELTS, 8));
    return leave();
  }
  if (MATID < 0 || MATID > 10) {
    errorBlock(-2);
    writeMessage("     Matrix identifier outside rangs.");
    return leave();
  }
  if (IDMAT > 0 && MATID != 0) {
    // Another matrix number makes the old MDI copy useless; KMDI 0 lets the next transfer load a
    // new one.
    if (s.IDMAT[MATID - 1] != IDMAT) s.KMDI[MATID - 1] = 0;
    s.IDMAT[MATID - 1] = IDMAT;
    s.current = MATID;
  }
  // A call with row 0, or without IDBLK, only registers the superelement and matrix and transfers
  // nothing.
  if (irow == 0) return leave();
  Int id = MATID;
  if (id == 0) {
    id = s.current;
    // Without a current matrix a call with MATID 0 ends quietly with IERR 0, while a MATID named
    // by the caller but not registered gives IERR 1 below.
    if (id == 0 || s.IDMAT[id - 1] == 0) return leave();
  }
  if (s.IDMAT[id - 1] == 0) {
    IERR = 1;
    writeMessage("     Matrix" + seField(id, 3) + "  " + matrixIdentifierName(id) +
                 " does not exist in IELT" + seField(s.IELTS, 8));
    return leave();
  }
  s.current = id;
  if (id >= 5) {
    // Identifiers 5 to 10 name no matrix that can be moved: nothing is transferred.
    IERR = 1;
    return leave();
  }
  // WORK serves as the buffer for one submatrix of up to MAXSUB by MAXSUB; MAXSUB 40 needs 1600
  // words.
  const Int maxsub2 = safe.MAXSUB() * safe.MAXSUB();
  if (safe.NWORK() < maxsub2) {
    errorBlock(-4);
    writeMessage("     Work array WORK is too small.");
    return leave();
  }
  Real* wsub = WORK();
  Int f = 0;
  TIMR00(s.clock, s.cpu, s.channel, 1);
  // Identifiers 1 to 3 are read into A, and 4, the assembled matrix, is written from it.
  if (id <= 3)
    GETP22(s.IELTS, id, s.IDMAT[id - 1], s.KMDI[id - 1], IDBLK, A, wsub, f);
  else
    PUTP22(s.IELTS, id, s.IDMAT[id - 1], s.KMDI[id - 1], IDBLK, A, wsub, f);
  TIMR00(s.clock, s.cpu, s.channel, 1);
  if (f < 0) {
    errorBlock(f);
    writeMessage("     " + matrixIdentifierName(id) + " matrix in Superelement" +
                 seField(s.IELTS, 8));
  } else if (safe.IERR() < 0) {
    errorBlock(safe.IERR() - 10);
    writeMessage("     Matrix" + seField(id, 3) + "  " + matrixIdentifierName(id) +
                 " in Superelement" + seField(s.IELTS, 8));
  }
  leave();
}

}  // namespace pelmox
