// Nodal result records. Both writers share one procedure over a 20-word buffer that survives
// from call to call, in double precision for VDVA74 and single precision for VREA74; they
// differ in the number of header words before the values and in the record routines' twins.
// The writer remembers which (IRES, INOD) the real half in its buffer belongs to, so that an
// imaginary half of another node or case is refused instead of being written over it.
#include "retracking/nodal_result_records.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <type_traits>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "results/direct_records.hpp"
#include "results/record_access.hpp"

namespace pelmox {
namespace {

constexpr Int NREC = 20;

template <class R>
struct RecordWriter {
  std::array<R, NREC> buffer{};
  Int nw = 0;
  Int iref[2] = {0, 0};
  Int status = 0;
  // The real half waiting in the buffer for its imaginary half (IOP 0).
  bool waiting = false;
  Int waitIres = 0, waitInod = 0, waitNd = 0;
};

RecordWriter<Real> displacementWriter;
RecordWriter<Real4> reactionWriter;

// Calls of one writer: the record name, its header words (word 1 is filled with NW here) and
// the routine name for the messages.
struct RecordCall {
  std::string_view routine;
  std::string_view name;
  std::vector<Int> header;  // words 2.. of the header
  Int IRES, INOD, ICPLX, ND, IOP;
  const Real* values;
};

template <class R>
void fetchRecord(RecordWriter<R>& w, std::string_view name) {
  Int nwg = 0;
  if constexpr (std::is_same_v<R, Real>)
    GRES73_D(name, nwg, w.iref, 2, w.buffer.data(), NREC, w.status);
  else
    GRES73(name, nwg, w.iref, 2, w.buffer.data(), NREC, w.status);
  if (w.status == 0) w.nw = nwg;
}

template <class R>
void rewriteRecord(RecordWriter<R>& w, std::string_view name) {
  Int nrec = w.nw;
  if constexpr (std::is_same_v<R, Real>)
    PREM73_D(name, w.nw, w.iref, 2, 1, w.buffer.data(), nrec, w.status);
  else
    PREM73(name, w.nw, w.iref, 2, 1, w.buffer.data(), nrec, w.status);
}

template <class R>
void writeRecord(RecordWriter<R>& w, std::string_view name) {
  Int nrec = NREC;
  if constexpr (std::is_same_v<R, Real>)
    PRES73_D(name, w.nw, w.buffer.data(), nrec, w.status);
  else
    PRES73(name, w.nw, w.buffer.data(), nrec, w.status);
}

void traceBuffer(std::string_view name, const Real* b) { PRRM30(b, NREC, 1, name, 0); }
void traceBuffer(std::string_view name, const Real4* b) {
  std::array<Real, NREC> d{};
  std::copy(b, b + NREC, d.begin());
  PRRM30(d.data(), NREC, 1, name, 0);
}

void reportFailure(const RecordCall& c, Int IERR) {
  writeMessage(" *** ERROR RETURN FROM " + std::string(c.routine));
  writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  writeMessage("     WITH INPUT PARAMETERS:");
  std::string line = "     IRES =" + intField(c.IRES, 8) + " INOD =" + intField(c.INOD, 8) +
                     " ICPLX =" + intField(c.ICPLX, 3) + " ND =" + intField(c.ND, 6);
  writeMessage(line);
  line = "    ";
  for (Int h : c.header) line += intField(h, 8);
  writeMessage(line + " NREC =" + intField(NREC, 4) + " IOP =" + intField(c.IOP, 3));
  if (c.ND > 0 && c.ND <= NREC) PRRM30(c.values, c.ND, 1, "VINPUT", 0);
}

template <class R>
void storeNodalRecord(RecordWriter<R>& w, const RecordCall& c, Int& IERR) {
  IERR = 0;
  const Int level = safe.IPSW07();
  if (level > 3)
    writeMessage(" ENTERING " + std::string(c.routine) + " IRES =" + intField(c.IRES, 8) +
                 " INOD =" + intField(c.INOD, 8) + " ICPLX =" + intField(c.ICPLX, 3) +
                 " ND =" + intField(c.ND, 4) + " IOP =" + intField(c.IOP, 3));
  if (level > 6 && c.ND > 0 && c.ND <= NREC) PRRM30(c.values, c.ND, 1, "VINPUT", 0);
  auto fail = [&](Int flag) {
    IERR = flag;
    reportFailure(c, IERR);
  };
  // A real half waits only until the next call.
  const bool pairs = w.waiting && w.waitIres == c.IRES && w.waitInod == c.INOD && w.waitNd == c.ND;
  w.waiting = false;
  const Int head = static_cast<Int>(c.header.size()) + 1;
  const Int nw = c.ICPLX == 0 ? head + c.ND : head + 2 * c.ND;
  const Int first = c.ICPLX > 0 ? head + 2 : head + 1, step = c.ICPLX == 0 ? 1 : 2;
  if (c.ND < 0 || nw > NREC) return fail(-3);
  if (c.ICPLX > 0 && c.IOP == 0 && !pairs) {
    writeMessage("     The imaginary half does not belong to the real half waiting for it.");
    return fail(-2);
  }
  w.iref[0] = c.IRES;
  w.iref[1] = c.INOD;
  if (c.ICPLX > 0 && c.IOP == 1) {
    fetchRecord(w, c.name);
    if (w.status != 0) return fail(-2);
  }
  if (c.ICPLX < 0 && c.IOP == 1) w.buffer.fill(R(0));
  for (Int i = 0; i < c.ND; ++i) w.buffer[first - 1 + step * i] = static_cast<R>(c.values[i]);
  if (c.ICPLX < 0 && c.IOP == 0) {
    w.waiting = true;
    w.waitIres = c.IRES, w.waitInod = c.INOD, w.waitNd = c.ND;
    return;
  }
  if (level > 7) writeMessage("     " + std::string(c.name) + " :");
  if (c.ICPLX > 0 && c.IOP == 1) {
    rewriteRecord(w, c.name);
    if (w.status != 0) return fail(-2);
  } else {
    w.nw = nw;
    w.buffer[0] = static_cast<R>(nw);
    for (Int k = 1; k < head; ++k) w.buffer[k] = static_cast<R>(c.header[k - 1]);
    writeRecord(w, c.name);
    if (w.status < 0) return fail(-2);
  }
  if (level > 7) traceBuffer(c.name, w.buffer.data());
  if (safe.IERR() < 0) return fail(-1);
  if (level > 3) writeMessage(" LEAVING " + std::string(c.routine));
}

}  // namespace

void VDVA74(Int IRES, Int INOD, Int ICPLX, Int ND, Int IARB, Int ITRANS, const Real* VALUES,
            Int IOP, Int& IERR) {
  const std::string_view name = IARB == 0   ? "RVNODDIS"
                                : IARB == 2 ? "RVNODVEL"
                                : IARB == 4 ? "RVNODACC"
                                            : "";
  const RecordCall call{"VDVA74", name, {IRES, INOD, ND, ITRANS}, IRES, INOD, ICPLX, ND, IOP,
                        VALUES};
  if (name.empty()) {
    // No record kind belongs to this IARB: nothing is written.
    IERR = -3;
    writeMessage("     IARB =" + intField(IARB, 4) + " selects no nodal result record.");
    reportFailure(call, IERR);
    return;
  }
  storeNodalRecord(displacementWriter, call, IERR);
}

void VREA74(Int IRES, Int INOD, Int ICPLX, Int ND, Int IRREA, Int IRBOC, Int ITRANS,
            const Real* VALUES, Int IOP, Int& IERR) {
  const RecordCall call{"VREA74", "RVNODREA", {IRES, INOD, IRREA, IRBOC, ITRANS}, IRES, INOD,
                        ICPLX, ND, IOP, VALUES};
  storeNodalRecord(reactionWriter, call, IERR);
}

void resetNodalResultWriters() {
  displacementWriter = {};
  reactionWriter = {};
}

}  // namespace pelmox
