// Result record output. PREC74 converts a record to single precision in one buffer kept from call
// to call and creates it with one PRES73 call (through the layer's writer that keeps copies of
// the records read back at once); pieces of 100 words continue it (PREM73) only where
// the layer did not simply write it (a record already there keeps its first piece). BLOC74 turns each load column of
// L* into the list of basic load cases taking part with their factors.
#include "retracking/result_record_output.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "results/record_access.hpp"
#include "results/record_layer_state.hpp"
#include "retracking/result_case_texts.hpp"

namespace pelmox {
namespace {

constexpr Int kPiece = 100;

// A value not above THRESHOLD in magnitude is stored as 0; a NaN is kept, so that the record
// layer refuses the record rather than store a result that is not a number as 0.
Real4 toSingle(Real v, Real threshold) { return !(std::fabs(v) <= threshold) ? static_cast<Real4>(v) : 0.0f; }

// OUT(k) = toSingle(IN(k)) for k < N, in the compiler's vector types: a value whose magnitude
// (its sign bit cleared) is not above THRESHOLD has its bits cleared (+0) by the compare's
// mask before the conversion (a NaN passes, as toSingle keeps it), so that every value gets the same
// single-precision bits as one at a time. Each pair of values is loaded once; eight values go
// out in two stores, each pair of pairs' conversions joined in one register.
void toSingles(const Real* in, Int n, Real4* out, Real threshold) {
  using Pair = Real __attribute__((vector_size(16)));
  using Quad = Real __attribute__((vector_size(32)));
  using Bits = std::int64_t __attribute__((vector_size(16)));
  using SinglePair = Real4 __attribute__((vector_size(8)));
  using SingleQuad = Real4 __attribute__((vector_size(16)));
  const Pair t = {threshold, threshold};
  const Bits magnitude = {INT64_MAX, INT64_MAX};
  auto kept = [&](Int k) {
    Pair value;
    std::memcpy(&value, in + k, sizeof value);
    const Pair size = reinterpret_cast<Pair>(reinterpret_cast<Bits>(value) & magnitude);
    return reinterpret_cast<Pair>(reinterpret_cast<Bits>(value) & ~(size <= t));
  };
  auto four = [&](Int k) {
    const Quad q = __builtin_shufflevector(kept(k), kept(k + 2), 0, 1, 2, 3);
    const SingleQuad w = __builtin_convertvector(q, SingleQuad);
    std::memcpy(out + k, &w, sizeof w);
  };
  Int k = 0;
  for (; k + 8 <= n; k += 8) four(k), four(k + 4);
  if (k + 4 <= n) four(k), k += 4;
  if (k + 2 <= n) {
    const SinglePair w = __builtin_convertvector(kept(k), SinglePair);
    std::memcpy(out + k, &w, sizeof w);
    k += 2;
  }
  if (k < n) out[k] = toSingle(in[k], threshold);
}

}  // namespace

void PREC74(std::string_view IDGR, const Int* IREF, Int NREF, const Real* DATA, Int NWG, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM PREC74");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    std::string refs;
    for (Int k = 0; k < NREF; ++k) refs += intField(IREF[k], 8);
    writeMessage("     IDGR = " + std::string(IDGR) + " NREF =" + intField(NREF, 4) + " NWG =" +
                 intField(NWG, 8) + " IREF =" + refs);
    writeMessage("     IERR =" + intField(IERR, 5));
  };
  if (prec74Writer) {
    prec74Writer(IDGR, IREF, NREF, DATA, NWG, IERR);
    return;
  }
  const Real threshold = 2.0 * static_cast<Real>(RMCH73(1));
  const Int precision = MDPR02(1);
  if (safe.IERR() < 0) return fail(-1);
  if (precision != 1 && precision != 2) return fail(-3);
  if (safe.IPSW07() > 7) {
    writeMessage(" PREC74: " + std::string(IDGR));
    for (Int k = 0; k < NWG; ++k) writeMessage(realField("(1PE14.6)", DATA[k]));
  }
  // The whole record goes to the layer in one call. Where the layer wrote nothing of it, or
  // told something of its writing (a record already there, a table extended), the words behind
  // the first piece follow as continuations piece by piece, as they always have.
  static thread_local std::vector<Real4> single;
  // Grown only: a shorter record after a longer one leaves the buffer as it is.
  if (const auto need = static_cast<std::size_t>(std::max(NWG, kPiece)); single.size() < need) single.resize(need);
  toSingles(DATA, NWG, single.data(), threshold);
  Int nrec = NWG, st = 0;
  PRES73(IDGR, NWG, single.data(), nrec, st);
  if (st < 0) return fail(-2);
  if (st != 0) {
    std::array<Int, 3> refs{};
    for (Int k = 0; k < std::min<Int>(NREF, 3); ++k) refs[static_cast<std::size_t>(k)] = IREF[k];
    for (Int at = kPiece + 1, n = kPiece; at <= NWG; at += n) {
      n = std::min(NWG - at + 1, kPiece);
      nrec = n;
      PREM73(IDGR, NWG, refs.data(), std::min<Int>(NREF, 3), at, single.data() + (at - 1), nrec, st);
      if (st < 0) return fail(-2);
    }
  }
  if (safe.IERR() < 0) return fail(-1);
}


void BLOC74(const Int* MACD, Int NLR, Int IPMRES, Int& IERR) {
  IERR = 0;
  const Int IELT = MACD[0], LSTAR = MACD[1];
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM BLOC74");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     NLR =" + intField(NLR, 8) + " IPMRES =" + intField(IPMRES, 8));
    const Int saved = safe.IERR();
    safe.IERR() = 0;
    PRIM80(MACD, 1, 16, "MACD", 1);
    safe.IERR() = saved;
  };
  if (safe.IPSW07() > 3) writeMessage("ENTERING BLOC74");
  const Int S = IELT > 0 ? ICDR00(kMpcdArray, safe.NMPCD() * (IELT - 1) + mpcdWord::IPMPLC) : 0;
  const Int P61 = S > 0 ? ICDR00(kMplcdArray, S + 60) : 0;
  const Int NBLC = P61 > 0 ? ICDR00(61, P61) : 0;
  const Int NRES = ICDR00(80, IPMRES);
  if (safe.IERR() < 0) return fail(-1);
  writeMessage("CD FOR BASIC LOAD COMBINATIONS FOR IELT =" + intField(IELT, 8));
  writeMessage("THE NO. OF USERDEFINED BASIC LOADCASES =" + intField(NBLC, 8));
  writeMessage("THE NO. OF USERDEFINED RESULTCASES =" + intField(NRES, 8));
  if (LSTAR == 0) writeMessage("THE POINTER TO LSTAR IS ZERO.");
  if (LSTAR < 1) return;
  const Int type = ICDR00(41, LSTAR + 2);
  if (safe.IERR() < 0) return fail(-1);
  writeMessage("LSTAR IS OF TYPE =" + intField(type, 5));
  if (type == 0) return;
  if (safe.IPSW07() > 1) {
    writeMessage("THE L-MATRIX:");
    PRSM05(41, LSTAR, 3);
  }
  auto caseOf = [&](Int i) { return i <= NLR + 1 ? ICDR00(80, IPMRES + i) : 0; };
  if (type == 1) {
    if (NRES != NLR) return fail(-6);
    if (NRES != NBLC) return fail(-7);
    for (Int i = 1; i <= NLR; ++i) {
      const Int IRES = caseOf(i);
      if (safe.IERR() < 0) return fail(-1);
      if (IRES < 1) return fail(-8);
      Real4 rec[7] = {7, static_cast<Real4>(IRES), 0, 1, static_cast<Real4>(i), 1, 0};
      Int n = 7, st = 0;
      PRES73("RBLODCMB", 7, rec, n, st);
      if (st < 0) return fail(-2);
    }
  } else if (type == 5) {
    const Real tolerance = 10.0 * DMCH00(1);
    const Int M = (safe.NWORK() - 4) / 4;
    if (NBLC > M) return fail(-4);
    Real* work = WORK();
    std::span<Real> wsub(work + M, static_cast<std::size_t>(safe.NWORK() - M));
    std::vector<Real> rec;
    Int defined = 0;
    for (Int i = 1; i <= NLR; ++i) {
      const Int IRES = caseOf(i), NEXT = caseOf(i + 1);
      if (safe.IERR() < 0) return fail(-1);
      if (IRES < 1) continue;
      ++defined;
      Int flag = 0;
      if (NBLC > 0) TRAM82(work, 41, LSTAR, 1, i, NBLC, 1, wsub, -1, flag);
      if (flag < 0) return fail(-2);
      rec.assign({0.0, static_cast<Real>(IRES), NEXT < 1 ? 1.0 : 0.0, 0.0});
      for (Int j = 1; j <= NBLC; ++j)
        if (std::fabs(work[j - 1]) >= tolerance) rec.insert(rec.end(), {static_cast<Real>(j), work[j - 1], 0.0});
      const Int K = (static_cast<Int>(rec.size()) - 4) / 3;
      if (K < 1) continue;
      rec[0] = static_cast<Real>(3 * K + 4);
      rec[3] = static_cast<Real>(K);
      const Int ref[1] = {IRES};
      PREC74("RBLODCMB", ref, 1, rec.data(), 3 * K + 4, flag);
      if (flag < 0) return fail(-2);
    }
    if (defined != NRES) return fail(-5);
  } else {
    return fail(-3);
  }
  for (Int i = 1; i <= NLR; ++i) {
    const Int IRES = caseOf(i);
    if (safe.IERR() < 0) return fail(-1);
    Int flag = 0;
    if (IRES > 0) RENRES(0, 0, IRES, NRES, flag);
  }
  if (safe.IPSW07() > 3) writeMessage("LEAVING BLOC74");
}

}  // namespace pelmox
