// Structure data exchange of the solver (see the header).
#include "solver/calls/qfx_structure_exchange.hpp"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/units.hpp"
#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/qfx_lifecycle.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {
namespace {

// Runs the host's structure data exchange as a sequence of questions and deliveries. QFX_WHAT2SEND
// names the next data code and item, QFX_SendIdata stores what the host then delivers in the
// arrays of qfxState, and the registers in qfxExchange carry the progress from one call to the
// next. QFX_WHAT2RECV and QFX_RecvIdata serve the opposite direction. The order of codes matters,
// because the node pointers of code 400 give the freedom count that sizes the status array of
// codes 700 and 300.
void traceIn(const char* name, const PslDescriptor& ides, const PslControl& inst, Int ierr) {
  const Int unit = inst.word(inst::kUnit);
  if (inst.word(inst::kTrace) < 3 || unit < 1) return;
  writeLine(int(unit), "");
  writeLine(int(unit), std::string(" Entering ") + name);
  writeLine(int(unit), "     WITH INPUT PARAMETERS:");
  writePslRecord(unit, "     IDES =", ides);
  writePslRecord(unit, "     INST =", inst);
  writeLine(int(unit), " IERR =" + rightAligned(ierr, 3));
}

void traceOut(const char* name, const PslDescriptor& ides, const PslControl& inst, Int ierr) {
  const Int unit = inst.word(inst::kUnit);
  if (inst.word(inst::kTrace) < 3 || unit < 1) return;
  writeLine(int(unit), std::string(" Leaving  ") + name);
  writeLine(int(unit), "     WITH OUTPUT PARAMETERS:");
  writePslRecord(unit, "     IDES =", ides);
  writePslRecord(unit, "     INST =", inst);
  writeLine(int(unit), " IERR =" + rightAligned(ierr, 3));
}

// LAST is inclusive. The two WHAT2 queries pass 1020 and the two data routines 1010, so
// configuration 1015 gets its questions answered but moves no integer data.
bool solverConfiguration(const PslControl& inst, Int last) {
  const Int c = inst.word(inst::kConfiguration);
  return c >= 1001 && c <= last;
}

// The item of code 410 the host sends next: 0 for the totals, then element k.
Int elementItem() { return qfxState.npc.empty() ? 0 : qfxExchange.elementsReceived + 1; }

// The answer for a code the host is sending or receiving (the same in both directions).
void answerFor(PslDescriptor& ides, Int& n) {
  // Code 200 leaves the caller's N as it was, while 210 sets it to 0. The default counts
  // deliveries: after two stored items N becomes 3.
  switch (ides.word(ides::kCode)) {
    case 410: n = elementItem(); break;
    case 200: ides.word(5) = ides.word(8) = 0; break;
    case 210:
      ides.word(5) = ides.word(8) = 0;
      n = 0;
      break;
    default: n = qfxExchange.itemsReceived + 1; break;
  }
}

}  // namespace

// IERR is written only on refusal or at the end of the sequence, so a successful call leaves the
// value the caller passed in.
void QFX_WHAT2SEND(PslDescriptor& IDES, const Int* IPTR, Int& N, PslControl& INST, Int& IERR) {
  (void)IPTR;
  if (!solverConfiguration(INST, 1020)) {
    IERR = 1;
    return;
  }
  traceIn("QFX_WHAT2SEND", IDES, INST, IERR);
  QfxExchangeRegisters& r = qfxExchange;
  const Int code = IDES.word(ides::kCode);
  if (code == 0) {
    // Each request with code 0 moves one step through the sequence, and the item count restarts
    // for the new code. The counter also rises past the last step, so further requests keep
    // answering IERR 1.
    const Int k = r.requestCounter;
    r.itemsReceived = 0;
    r.requestCounter = k + 1;
    static constexpr Int4 kCodes[] = {410, 400, 700, 300, 333};
    if (k == 0) {
      IDES.word(ides::kCode) = 410;
      N = elementItem();
    } else if (k >= 1 && k <= 4) {
      IDES.word(ides::kCode) = kCodes[k];
      N = 1;
    } else {
      IERR = 1;
    }
  } else {
    answerFor(IDES, N);
  }
  traceOut("QFX_WHAT2SEND", IDES, INST, IERR);
}

void QFX_WHAT2RECV(PslDescriptor& IDES, const Int* IPTR, Int& N, PslControl& INST, Int& IERR) {
  (void)IPTR;
  if (!solverConfiguration(INST, 1020)) {
    IERR = 1;
    return;
  }
  traceIn("QFX_WHAT2RECV", IDES, INST, IERR);
  if (IDES.word(ides::kCode) == 220 && IDES.word(ides::kLayout) == 4) {
    IDES.word(8) = 0;
    IDES.word(5) = Int4(qfxState.INFO(27));
    // Word 5 has to be set first, as the total is built from it: 12 rows and 3 columns give 36.
    // The product is formed in Int and narrowed afterwards.
    IDES.word(7) = Int4(Int(IDES.word(5)) * qfxExchange.columnCount);
  } else {
    answerFor(IDES, N);
  }
  traceOut("QFX_WHAT2RECV", IDES, INST, IERR);
}

// Words 5 to 7 change meaning with the code. A failing call returns before the item counter at the
// end, so it does not count as received; a configuration outside the range returns without
// touching IERR.
void QFX_SendIdata(PslDescriptor& IDES, const Int* IPTR, const Int* IVAL, const Int* IPRM,
                   PslControl& INST, Int& IERR) {
  if (!solverConfiguration(INST, 1010)) return;
  QfxSolverState& s = qfxState;
  QfxExchangeRegisters& r = qfxExchange;
  const Int unit = INST.word(inst::kUnit);
  const Int code = IDES.word(ides::kCode);
  const Int w5 = IDES.word(5), w6 = IDES.word(6), w7 = IDES.word(7);
  auto memory = [&]() {
    IERR = -4;
    if (unit > 0)
      writeLine(int(unit),
                " QFX_SendIdata Insufficient memory for" + rightAligned(code, 12) + "       ");
  };
  // Data that would be written past the room the first call of its code gave,
  // or outside it.
  auto beyond = [&](const char* what) {
    IERR = -6;
    writeValuesLine(unit,
                    std::string(" QFX_SendIdata Data beyond the room of ") + what + ", data code",
                    {code}, 12);
  };
  QFX_CONTEXT_UNPOINT();  // arrays may be created or grow below
  switch (code) {
    case 100:
      s.INFO(9) = IPRM[3];
      s.INFO(10) = IPRM[4];
      break;
    case 610:
      if (!qfxAllocate<Int4>(s.minex, w5)) return memory();
      for (Int i = 0; i < w5; ++i) s.minex[std::size_t(i)] = Int4(IVAL[i]);
      break;
    case 410: {
      // The first call makes the room: word 6 is the element count and word 7 the total length of
      // the node lists. If that call also has layout 5, its lists are stored straight away by the
      // block below.
      if (s.xnpc.empty()) {
        if (w6 < 0 || w7 < 0) return beyond("the element lists");
        if (!s.npc.empty()) {
          IERR = -5;
          if (unit > 0)
            writeLine(int(unit), " QFX_SendIdata Array is already allocated?????" +
                                     rightAligned(code, 12) + " npc");
          return;
        }
        if (!qfxAllocate<Int4>(s.xnpc, w6 + 1)) return memory();
        // Pointers are 1-based, so element k owns the npc positions from xnpc[k-1] up to xnpc[k] -
        // 1.
        s.xnpc[0] = 1;
        r.elementsReceived = 0;
        if (!qfxAllocate<Int4>(s.npc, w7)) return memory();
      }
      if (IDES.word(ides::kLayout) == 5) {
        const Int e = r.elementsReceived;
        // One pointer more than elements is needed. With room for 3 elements (4 pointers) and 2
        // received, one more passes (2+1+1 = 4) and two are refused.
        if (w6 < 0 || e + w6 + 1 > Int(s.xnpc.size())) return beyond("the element pointers");
        // Every list is checked before anything of this call is stored.
        Int next = s.xnpc[std::size_t(e)];
        for (Int j = 0; j < w6; ++j) {
          const Int len = IPTR[j + 1] - IPTR[j];
          if (IPTR[j] < 1 || len < 0 || next - 1 + len > Int(s.npc.size()))
            return beyond("the node lists");
          next += len;
        }
        // IPTR counts within this delivery, xnpc over all of them. After lists of 4 and 3 nodes
        // xnpc holds 1, 5, 8; a next delivery with IPTR 1, 5 appends 12.
        for (Int j = 0; j < w6; ++j) {
          const Int start = s.xnpc[std::size_t(e + j)];
          const Int len = IPTR[j + 1] - IPTR[j];
          for (Int k = 0; k < len; ++k)
            s.npc[std::size_t(start - 1 + k)] = Int4(IVAL[IPTR[j] - 1 + k]);
          s.xnpc[std::size_t(e + j + 1)] = Int4(start + len);
        }
        r.elementsReceived = e + w6;
      }
      break;
    }
    case 400: {
      if (s.xnod.empty()) {
        if (!qfxAllocate<Int4>(s.xnod, w5 + 1)) return memory();
      } else if (w5 + 1 > Int(s.xnod.size()) || w5 < 0) {
        return beyond("the node pointers");
      }
      r.nodes = w5;
      for (Int i = 0; i <= w5; ++i) s.xnod[std::size_t(i)] = Int4(IVAL[i]);
      // The last pointer is one past the last freedom: pointers 1, 4, 7 for two nodes give 6
      // freedoms.
      r.freedoms = s.xnod[std::size_t(w5)] - 1;
      break;
    }
    case 700:
    case 300: {
      const Int n = IPTR[1] - 1;
      if (s.mdof.empty()) {
        if (!qfxAllocate<Int4>(s.mdof, std::max(r.freedoms, w7), 1)) return memory();
        r.specifiedCount = r.retainedCount = 0;
      }
      // The whole list is checked before a status is stored, so a refused list leaves mdof
      // unchanged.
      for (Int i = 0; i < n; ++i)
        if (IVAL[i] < 1 || IVAL[i] > Int(s.mdof.size())) return beyond("the freedom statuses");
      // A freedom named under both codes keeps the status written last. The count is the length of
      // the latest list, with repeated freedoms counted again.
      for (Int i = 0; i < n; ++i) s.mdof[std::size_t(IVAL[i] - 1)] = code == 700 ? -2 : 2;
      (code == 700 ? r.specifiedCount : r.retainedCount) = std::max<Int>(n, 0);
      break;
    }
    default:
      break;
  }
  // Codes without a case above, such as 333, are counted too, which keeps the item number in N
  // advancing.
  ++r.itemsReceived;
}

void QFX_RecvIdata(PslDescriptor& IDES, Int N1, Int* IA1, Int N2, Int* IA2, Int N3, Int* IA3,
                   PslControl& INST, Int& IERR) {
  (void)N1, (void)IA1, (void)N2, (void)IA2;
  if (!solverConfiguration(INST, 1010) || IDES.word(ides::kCode) != 100) return;
  const QfxSolverState& s = qfxState;
  if (N3 <= 9) {
    IERR = -3;
    writeValuesLine(INST.word(inst::kUnit), " QFX_RecvIdata Output array is too small",
                    {IDES.word(2), IDES.word(4), -3});
    return;
  }
  const Int kind = s.INFO(1);
  if (kind == 4 || kind == 5) {
    const Int words[] = {11, 8, 13, 54, 55, 16, 21, 18, 19, 20};
    for (int k = 0; k < 10; ++k) IA3[k] = s.INFO(words[k]);
  } else if (kind == 6 || kind == -6) {
    IA3[0] = s.QFXDIM(31);
    // A zero in QFXDIM(31) switches the source of the second integer from QFXDIM(32) to INFO(32).
    IA3[1] = s.QFXDIM(31) == 0 ? s.INFO(32) : s.QFXDIM(32);
    IA3[2] = s.INFO(33);
    IA3[3] = s.INFO(34);
    for (int k = 0; k < 6; ++k) IA3[4 + k] = s.QFXDIM(35 + k);
  }
  IDES.word(5) = 10;
}

}  // namespace pelmox
