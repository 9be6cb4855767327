// Element loads of an assembly step (see the header).
#include "solver/substitution/element_load_step.hpp"

#include <algorithm>
#include <cstdlib>

#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/qfx_host_table.hpp"
#include "solver/constraints/element_loads.hpp"

namespace pelmox {

// Sizes the step's elements through QFXSEA, then fetches and converts them one at a time, so ELMAT
// and INDEX are reused from element to element. A negative LIST entry marks an element that also
// needs its stiffness and prescribed values. Each finished block lies at OFFSET, which moves on
// only after QFXSEB succeeds. Failures set code and leave through finish, which pushes it on the
// traceback.
void QFXFS2(const QfxDataContext& DATA, Int M, Int NRHS, Int S, Int W8, Int W9, Int4* LIST,
            Int* SEP, Int4* ELEQ, Int& OFFSET, Real* ELLOAD, Int LENEL, Real* ELMAT, Int LENELMAT,
            QfxElementLoadWork& WORK, Int UNIT, QfxTraceback& TRACE) {
  Int code = 0;
  auto finish = [&] {
    if (code != 0) QFX_TRACEBACK_PUSH(TRACE, Int4(code), "QFXFS2");
  };
  if (WORK.lenHep < M + 1) {
    code = -1;
    return finish();
  }
  Int ESIZE = 0, LSIZE = 0, CMAX = 0, LMAX = 0;
  Int4 ierr = 0;
  QFXSEA(DATA, M, ESIZE, LSIZE, CMAX, LMAX, NRHS, SEP, WORK.HEP, LIST, UNIT, ierr);
  if (ierr != 0) {
    code = -2;
    return finish();
  }
  // SEP is 1-based, so SEP[M] - 1 is the equation count of all M elements together.
  if (SEP[M] - 1 > WORK.lenEleq) {
    code = -1;
    return finish();
  }
  if (LENELMAT < CMAX + 2 * LMAX) {
    code = -3;
    return finish();
  }
  Real* K = ELMAT;
  Real* C = ELMAT + CMAX;
  Real* HL = ELMAT + CMAX + LMAX;
  // One fetch: status and vector count checked, the index range against NHEQ.
  auto fetch = [&](Int kind, Int element, Int nheq, Real* to, Int& nvec, Int failCode) {
    // Equal start positions describe an empty range, which fails the length check below unless
    // nheq is 0.
    Int el = element, pos[2] = {1, 1}, status = 0;
    nvec = 0;
    if (WORK.lenIndex < nheq + 1) {
      code = -1;
      return false;
    }
    callQFXE58(0, kind, 1, &el, pos, WORK.INDEX, to, nvec, status);
    if (status < 0) {
      code = failCode;
      return false;
    }
    // A positive status counts as no vectors, and the caller then zeroes the block.
    if (status > 0) nvec = 0;
    if (pos[1] - pos[0] != nheq) {
      if (UNIT > 0)
        writeQfxLine(UNIT, "QFXFSL::QFXE58 OLDVAR " + rightAligned(nheq, 10) + rightAligned(pos[1] - pos[0], 10));
      code = -14;
      return false;
    }
    return true;
  };
  for (Int e = 1; e <= M; ++e) {
    const Int4 L = LIST[e - 1];
    const Int el = std::abs(Int(L));
    const Int nseq = SEP[e] - SEP[e - 1], nheq = WORK.HEP[e] - WORK.HEP[e - 1];
    Int nvec = 0;
    if (L < 0) {
      if (W8 != 0) {
        code = -8;
        return finish();
      }
      if (!fetch(1, el, nheq, K, nvec, -8)) return finish();
      if (!fetch(-1, el, nheq, C, nvec, -9)) return finish();
      if (nvec == 0) std::fill(C, C + nheq * NRHS, 0.0);
      else if (nvec != NRHS) {
        code = -9;
        return finish();
      }
    }
    if (W9 != 0) {
      code = -12;
      return finish();
    }
    if (!fetch(0, el, nheq, HL, nvec, -12)) return finish();
    if (nvec == 0) std::fill(HL, HL + nheq * NRHS, 0.0);
    else if (nvec != NRHS) {
      code = -12;
      return finish();
    }
    // OFFSET is 1-based: from 1, 6 equations and 2 vectors end at word 12, so LENEL 12 just
    // suffices.
    if (OFFSET + nseq * NRHS - 1 > LENEL) {
      code = -15;
      return finish();
    }
    QFXSEB(DATA, L, nseq, nheq, NRHS, ELEQ + (SEP[e - 1] - 1), WORK.HSTATUS, HL, K, C,
           ELLOAD + (OFFSET - 1), S, UNIT, ierr, WORK.element);
    if (ierr != 0) {
      code = -13;
      return finish();
    }
    // Drops the sign, so the entry is again the plain element number.
    LIST[e - 1] = Int4(el);
    OFFSET += nseq * NRHS;
  }
  finish();
}

}  // namespace pelmox
