// The solver-neutral call layer (see the header).
#include "solver/calls/psl_call_layer.hpp"

#include <cstdio>
#include <string>

#include "platform/units.hpp"
#include "solver/calls/harwell_boeing_dump.hpp"
#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/qfx_lifecycle.hpp"
#include "solver/calls/qfx_numerical_exchange.hpp"
#include "solver/calls/qfx_structure_exchange.hpp"

namespace pelmox {
namespace {

enum class Backend { Dump, Qfx, Ignored, Unknown };

Backend backend(const PslControl& inst) {
  const Int c = inst.word(inst::kConfiguration);
  if (c == 1000) return Backend::Dump;
  if (c >= 1001 && c <= 1010) return Backend::Qfx;
  if (c >= 1011 && c <= 1020) return Backend::Ignored;
  return Backend::Unknown;
}

// The descriptor of the last array sent to the dump, which its save writes as a
// section.
PslDescriptor dumpDescriptor;

Int unitOf(const PslControl& inst) { return inst.word(inst::kUnit); }
bool tracing(const PslControl& inst) { return inst.word(inst::kTrace) >= 3; }

void say(const PslControl& inst, const std::string& text) {
  if (unitOf(inst) > 0) writeLine(int(unitOf(inst)), text);
}

// Entry trace; DATA routines show the descriptor and write "Entering".
void enter(const char* name, const PslDescriptor* ides, const PslControl& inst, Int ierr,
           int flagWidth = 4) {
  if (!tracing(inst)) return;
  say(inst, "");
  say(inst, std::string(ides ? " Entering " : " ENTERING ") + name);
  say(inst, "     WITH INPUT PARAMETERS:");
  if (ides) writePslRecord(unitOf(inst), "     IDES =", *ides);
  writePslRecord(unitOf(inst), "     INST =", inst);
  writePslFlag(unitOf(inst), ierr, flagWidth);
}

void leave(const char* name, bool data, const PslControl& inst, Int ierr, int flagWidth = 4) {
  if (!tracing(inst)) return;
  say(inst, std::string(data ? " Leaving  " : " LEAVING  ") + name);
  say(inst, "     WITH OUTPUT PARAMETERS:");
  writePslFlag(unitOf(inst), ierr, flagWidth);
}

void unknown(const char* name, const PslControl& inst) {
  say(inst, std::string(" Warning from ") + name + ", Unknown configuration");
}

}  // namespace

void PSL_INIT(PslControl& INST, Int& IERR) {
  enter("PSL_INIT", nullptr, INST, IERR);
  switch (backend(INST)) {
    case Backend::Dump:
      HWB_INIT(INST, IERR);
      break;
    case Backend::Qfx:
      QFX_INIT(INST, IERR);
      break;
    case Backend::Ignored:
      break;
    case Backend::Unknown:
      unknown("PSL_INIT", INST);
      break;
  }
  leave("PSL_INIT", false, INST, IERR);
}

void PSL_PRESET(PslControl& INST, Int& IERR) {
  (void)IERR;
  INST.word(inst::kStatus) = 2;
  INST.word(inst::kPhase) = 5;
}

void PSL_SENDDDATA(PslDescriptor& IDES, const Int* IPTR, const Int* IVAL, Real* DDATA,
                   PslControl& INST, Int& IERR) {
  enter("PSL_SENDDDATA", &IDES, INST, IERR);
  switch (backend(INST)) {
    case Backend::Dump:
      dumpDescriptor = IDES;
      HWB_SENDDDATA(IDES, IPTR, IVAL, DDATA, INST, IERR);
      break;
    case Backend::Qfx:
      QFX_SendDdata(IDES, IPTR, IVAL, DDATA, INST, IERR);
      break;
    case Backend::Ignored:
      break;
    case Backend::Unknown:
      unknown("PSL_SENDDDATA", INST);
      break;
  }
  leave("PSL_SENDDDATA", true, INST, IERR);
}

void PSL_SENDIDATA(PslDescriptor& IDES, const Int* IPTR, const Int* IVAL, const Int* IPRM,
                   PslControl& INST, Int& IERR) {
  enter("PSL_SENDIDATA", &IDES, INST, IERR, 20);
  const Backend b = backend(INST);
  if (b == Backend::Dump) {
    dumpDescriptor = IDES;
    HWB_SENDIDATA(IDES, IPTR, IVAL, IPRM, INST, IERR);
  } else if (b == Backend::Qfx) {
    QFX_SendIdata(IDES, IPTR, IVAL, IPRM, INST, IERR);
  } else {
    say(INST, " Warning  PSL_SENDIDATA, Unknown configuration");
  }
  if (IERR != 0 && (b == Backend::Dump || b == Backend::Qfx)) {
    IERR = -1;
    say(INST, std::string(" PSL_SendIdata Error From ") +
                  (b == Backend::Dump ? "HWB_SENDIDATA" : "QFX_SENDIDATA"));
    return;
  }
  leave("PSL_SENDIDATA", false, INST, IERR, 20);
}

void PSL_ENDMAP(PslControl& INST, Int& IERR) {
  enter("PSL_ENDMAP", nullptr, INST, IERR);
  if (backend(INST) == Backend::Qfx)
    QFX_EndMap(INST, IERR);
  else if (backend(INST) != Backend::Ignored)
    unknown("PSL_ENDMAP", INST);
  leave("PSL_ENDMAP", false, INST, IERR);
}

void PSL_RECVIDATA(PslDescriptor& IDES, Int N1, Int* IA1, Int N2, Int* IA2, Int N3, Int* IA3,
                   PslControl& INST, Int& IERR) {
  enter("PSL_RECVIDATA", &IDES, INST, IERR);
  switch (backend(INST)) {
    case Backend::Dump:
      HWB_RECVIDATA(IDES, INST, IERR);
      break;
    case Backend::Qfx:
      QFX_RecvIdata(IDES, N1, IA1, N2, IA2, N3, IA3, INST, IERR);
      break;
    case Backend::Ignored:
      break;
    case Backend::Unknown:
      unknown("PSL_RECVIDATA", INST);
      break;
  }
  leave("PSL_RECVIDATA", true, INST, IERR);
}

void PSL_RECVDDATA(PslDescriptor& IDES, Int N1, Int4* IA1, Int N2, Int4* IA2, Int N3, Real* DA,
                   PslControl& INST, Int& IERR) {
  enter("PSL_RECVDDATA", &IDES, INST, IERR);
  switch (backend(INST)) {
    case Backend::Dump:
      HWB_RECVDDATA(IDES, INST, IERR);
      break;
    case Backend::Qfx:
      QFX_RecvDData(IDES, N1, IA1, N2, IA2, N3, DA, INST, IERR);
      break;
    case Backend::Ignored:
      break;
    case Backend::Unknown:
      unknown("PSL_RECVDDATA", INST);
      break;
  }
  leave("PSL_RECVDDATA", true, INST, IERR);
}

void PSL_SAVE(PslControl& INST, Int& IERR) {
  enter("PSL_SAVE", nullptr, INST, IERR);
  switch (backend(INST)) {
    case Backend::Dump:
      HWB_SAVE(dumpDescriptor, INST, IERR);
      break;
    case Backend::Qfx:
      QFX_Save(INST, IERR);
      break;
    case Backend::Ignored:
      break;
    case Backend::Unknown:
      unknown("PSL_SAVE", INST);
      break;
  }
  leave("PSL_SAVE", false, INST, IERR);
}

void PSL_ENDSOLVE(PslControl& INST, Int& IERR) {
  enter("PSL_ENDSOLVE", nullptr, INST, IERR);
  switch (backend(INST)) {
    case Backend::Dump:
      HWB_ENDSOLVE(INST, IERR);
      break;
    case Backend::Qfx:
      QFX_EndSolve(INST, IERR);
      break;
    case Backend::Ignored:
      break;
    case Backend::Unknown:
      unknown("PSL_ENDSOLVE", INST);
      break;
  }
  leave("PSL_ENDSOLVE", false, INST, IERR);
}

void HWB_ENDSOLVE(PslControl& INST, Int& IERR) {
  (void)IERR;
  HwbStore& h = hwbStore;
  // Only the first pointer word stays, so that a call after the end reads no
  // freed memory: with capacities 0 every further array is refused.
  h.IMAT = std::vector<Int4>(1, 1);
  h.DMAT = std::vector<Real>();
  h.NPMAX = h.NIMAX = 0;
  h.NMAT = 0;
  h.NVAL = 0;
  INST.word(inst::kStatus) = 0;
}

}  // namespace pelmox
