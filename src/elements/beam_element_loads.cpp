// ELBE81 and LIBE81 (see the header). WORK holds one block: the load vectors RS (12 x MAXSUB),
// the block's load sums (9 x MAXSUB), 9 words and (MAXSUB + 12) x 12 words for FLIN80. The
// temperature area (12 x NLC words on the element-load scratch file) is reserved whole and
// given back on every return. The blocks of a new load matrix are made in their places of the
// whole matrix, gathered in memory and written at the end, so that an open write batch keeps
// them in its runs.
#include "elements/beam_element_loads.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/beam_hinges.hpp"
#include "elements/allocate_stiffness.hpp"
#include "elements/beam_load_records.hpp"
#include "elements/element_load_fetch.hpp"
#include "elements/element_load_matrices.hpp"
#include "elements/loop_constant_words.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/span_load_warnings.hpp"
#include "elements/zorvu/beam_loads.hpp"
#include "loads/kept_load_sums.hpp"
#include "matrix/incore_to_supermatrix.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

constexpr Int kRows = 12, kSums = 9, kTemperature = 63, kFromLoadFile = 11;
// Loads of one column taken from FILI81's words in memory at a time.
constexpr Int kLoadsAtOnce = 8;

// Slots of the superelement's MPLCD that the loads read, read once while the element loop runs.
struct LoadSlots {
  Int p14 = 0, p61 = 0, p67 = 0, p68 = 0, p76 = 0, NLC = 0, NR = 0;
  bool read(Int IELT) {
    const Int base = loopConstantWord(11, 14 * (IELT - 1) + 13);
    NLC = loopConstantWord(11, 14 * (IELT - 1) + 5);
    if (safe.IERR() < 0) return false;
    p14 = loopConstantWord(12, base + 13);
    p61 = loopConstantWord(12, base + 60);
    p67 = loopConstantWord(12, base + 66);
    p68 = loopConstantWord(12, base + 67);
    p76 = loopConstantWord(12, base + 75);
    if (safe.IERR() < 0) return false;
    NR = p61 > 0 ? loopConstantWord(61, p61) : 0;
    return safe.IERR() >= 0;
  }
};

// The slots last read while the element loop's caches are on: every beam of the loop reads the
// same superelement's, which do not change while it runs.
LoopKeptWords<LoadSlots> keptSlots;

// The slots of IELT into S, from the kept ones where they serve; false on a data-handling failure.
bool readSlots(Int IELT, LoadSlots& S) {
  return keptSlots.get(IELT, S, [&](LoadSlots& W) { return W.read(IELT); });
}

// The superelement's load-sum place (load-data directory entry 2: file, address, words), read
// once while the element loop runs; WORDS is read only where the sums can be kept in memory, and
// HAVEWORDS tells whether it was.
struct SumPlace {
  Int file = 0, at = 0, words = 0;
  bool haveWords = false;
  bool read(Int p67) {
    file = loopConstantWord(67, p67 + 3);
    at = loopConstantWord(67, p67 + 4);
    haveWords = loadSumsKeepable();
    if (haveWords) words = loopConstantWord(67, p67 + 5);
    return true;
  }
};
LoopKeptWords<SumPlace> keptSumPlace;

// Local components T·v of global V (T column-major, row i local axis i), in place.
inline void toLocal(const Real* T, Real* v) {
  const Real g0 = v[0], g1 = v[1], g2 = v[2];
  v[0] = T[0] * g0 + T[3] * g1 + T[6] * g2;
  v[1] = T[1] * g0 + T[4] * g1 + T[7] * g2;
  v[2] = T[2] * g0 + T[5] * g1 + T[8] * g2;
}

// Words TO += FROM, N pairs of words: each word gets the one addition it would get alone, pairs
// of the compiler's vector type only move two of them at once.
template <int N>
inline void addPairs(Real* __restrict to, const Real* __restrict from) {
  auto add = [&](int k) {
    RealPair a, b;
    std::memcpy(&a, to + 2 * k, sizeof a);
    std::memcpy(&b, from + 2 * k, sizeof b);
    a += b;
    std::memcpy(to + 2 * k, &a, sizeof a);
  };
  [&]<int... k>(std::integer_sequence<int, k...>) { (add(k), ...); }(
      std::make_integer_sequence<int, N>{});
}

// Span load J of column ILC (RINT as FILI81 gives it, KIND and OPTION its IPAR(2) and IPAR(4))
// added to COLUMN: its intensities turned from global into the beam's axes G.T (in RINT), its
// vector from BEAS33 with the beam's geometry G formed once for all its loads. 0; -1 when the
// user number of a refused load could not be read; -2 when BEAS33 refused the load (reported by
// BLDC80).
Int addSpanLoad(Real* rint, Int kind, Int option, const BeamLineGeometry& G, const Real* EC,
                Int ISE, Int ILC, Int J, Int p76, Int trace, Real* column) {
  toLocal(G.T, rint + 3);
  toLocal(G.T, rint + 6);
  if (trace > 5) PRRM30(rint, 1, 9, "RINT", ISE);
  Real P[6] = {rint[3], rint[6], rint[4], rint[7], rint[5], rint[8]};
  const Real D[2] = {rint[1], rint[2]};
  Int llosw = option;
  Real XP[2] = {EC[22], EC[23]};
  if (kind == kFromLoadFile) {
    XP[0] = XP[1] = 0.0;
    if (llosw == 2) llosw = 1;
  }
  const Real* X = EC + 2;
  const Real* Y = EC + 5;
  const Real* Z = EC + 8;
  // BEAS33 returns all twelve words (zeros where it refuses the load's place); with code -2 (an
  // illegal LLOSW) the vector is not used.
  Real F[kRows];
  Int code = 0;
  beamSpanLoad(G, F, P, D, X, Y, Z, EC + 14, EC + 20, EC + 22, XP, EC + 24, llosw, ISE, safe.IW(),
               safe.IPSW03(), code);
  if (code != 0) {
    const Int elno = p76 > 0 ? ICDR00(76, p76 + ISE - 1) : ISE;
    if (safe.IERR() < 0) return -1;
    BLDC80(code, safe.IW(), ISE, elno, ILC, J, P, D, X, Y, Z, EC + 24, llosw);
    if (code < 0) return -2;
  }
  addPairs<kRows / 2>(column, F);
  return 0;
}

}  // namespace

void nodeTemperaturesWarning(Int ISE, std::string_view element, Real T1, Real T2, Real mean) {
  CHGLIN(1);
  WRLINE(" *** W A R N I N G : TEMPERATURE LOAD ON ELEMENT NO." + intField(ISE, 5) +
         std::string(element));
  WRLINE("                     DIFFERENT TEMPERATURES SPECIFIE" + std::string("D IN THE NODES (") +
         realField("(1PE12.4)", T1) + " AND " + realField("(1PE12.4)", T2) + ")");
  WRLINE("                     AVERAGE VALUE = " + realField("(1PE12.4)", mean) + " USE" +
         "D IN CALCULATION.");
  CHGLIN(1);
}

void LIBE81(Int IELT, Int ISE, Int NEC, const Real* EC, Int IFMDSR, Int IPMDSR, Int& IERR) {
  (void)NEC;
  IERR = 0;
  const Int trace = safe.IPSW08();
  if (trace > 2) writeMessage(" ENTERING LIBE81");
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM LIBE81");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELT =" + intField(IELT, 6) + "   ISE =" + intField(ISE, 8));
  };
  LoadSlots s;
  if (!readSlots(IELT, s)) return fail(-1);
  Int ip = IPMDSR;
  MDAC02(IFMDSR, ip, kRows * s.NLC, 0.0);
  if (safe.IERR() < 0) return fail(-1);
  Real data[60];
  Int nlise = 0;
  {
    Int ilt1 = 0, ilt2 = 0, e = 0;
    FILI80(ISE, kTemperature, 0, s.p68, s.p61, 60, ilt1, ilt2, nlise, data, trace, e);
    if (e < 0) return fail(-2);
  }
  for (Int k = 1; k <= nlise; ++k) {
    Int ilt1 = 0, ilt2 = 0, n = 0, e = 0;
    FILI80(ISE, kTemperature, k, s.p68, s.p61, 60, ilt1, ilt2, n, data, trace, e);
    if (e < 0) return fail(-2);
    if (std::abs(nearestInt(data[1])) != 1) return fail(-3);
    Real temp = data[7];
    if (nearestInt(data[3]) != 1) {
      temp = 0.5 * (data[7] + data[8]);
      if (std::fabs(data[8] - data[7]) > 1.0e-4)
        nodeTemperaturesWarning(ISE, " (BEAM ELEMENT BEAS).", data[7], data[8], temp);
    }
    const Real E0[3] = {EC[13] * temp, 0.0, 0.0};
    Real F[kRows] = {}, column[kRows] = {};
    BEAS34(F, E0, EC + 2, EC + 5, EC + 8, EC + 14, EC + 24, ISE, safe.IW(), safe.IPSW03() + 2);
    ip = IPMDSR + kRows * (ilt1 - 1);
    MARD02(IFMDSR, ip, kRows, column);
    for (Int r = 0; r < kRows; ++r) column[r] += F[r];
    ip = IPMDSR + kRows * (ilt1 - 1);
    MAWT02(IFMDSR, ip, kRows, column);
    if (safe.IERR() < 0) return fail(-1);
  }
  if (trace > 2) writeMessage(" LEAVING LIBE81");
}

void ELBE81(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODE, const Real* XYZ, Int NEC,
            const Real* EC, const Real* TRAN, Int NTRAN, Int IFIX, Int& IERR) {
  IERR = 0;
  const Int trace = safe.IPSW08();
  Int ILC = 0, tempFile = 0, tempArea = 0, tempWords = 0;
  auto giveBack = [&] {
    if (tempArea <= 0) return;
    REMD03(tempFile, tempArea, tempWords);
    if (safe.IERR() > 0) safe.IERR() = 0;
    tempArea = 0;
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    const Int keep = safe.IERR();
    if (keep < 0) safe.IERR() = 0;  // the area goes back even after a data-handling failure
    giveBack();
    if (keep < 0) safe.IERR() = keep;
    writeMessage(" *** ERROR RETURN FROM ELBE81");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELT =" + intField(IELT, 6) + "   ISE =" + intField(ISE, 8) +
                 "   IFILE =" + intField(IFILE, 4));
    std::string xyz;
    for (int k = 0; k < 6; ++k) xyz += realField("(1PE12.4)", XYZ[k]);
    writeMessage("     NNOD  =" + intField(NNOD, 3) + " NODE =" + intField(NODE[0], 8) +
                 intField(NODE[1], 8) + " XYZ =" + xyz);
    writeMessage("     NEC =" + intField(NEC, 4) + " NTRAN =" + intField(NTRAN, 4) +
                 " IFIX =" + intField(IFIX, 3));
    writeMessage("     ILC =" + intField(ILC, 6));
  };
  if (trace > 2) writeMessage(" ENTERING ELBE81");
  if (trace > 3) {
    PRRM30(EC, 1, NEC, "EC", ISE);
    PRRM30(TRAN, 1, NTRAN, "TRAN", ISE);
  }
  LoadSlots s;
  if (!readSlots(IELT, s)) return fail(-1);
  const Int maxsub = safe.MAXSUB();
  const Int large = (maxsub + 12) * 12;
  if (kRows * maxsub + kSums * maxsub + 1 + 9 + large > safe.NWORK()) return fail(-3);
  if (maxsub < kRows) return fail(-5);

  // Temperature vectors of every column, on the element-load scratch file.
  Int ntemp = 0;
  {
    Int ilt1 = 0, ilt2 = 0, e = 0;
    Real one = 0.0;
    FILI80(ISE, kTemperature, 0, s.p68, s.p61, 1, ilt1, ilt2, ntemp, &one, trace, e);
    if (e < 0) return fail(-2);
  }
  if (ntemp > 0) {
    tempFile = ICDR00(58, 31);
    tempWords = kRows * s.NLC;
    if (safe.IERR() < 0) return fail(-1);
    tempArea = IAMD03(tempFile, tempWords);
    if (safe.IERR() < 0) {
      tempArea = 0;
      return fail(-1);
    }
    Int e = 0;
    LIBE81(IELT, ISE, NEC, EC, tempFile, tempArea, e);
    if (e < 0) return fail(-2);
  }
  Int nlcbel = 0;
  if (s.p68 > 0) {
    Int n = 0, e = 0;
    FILI81(ISE, 0, 0, s.p68, 9, 7, nullptr, nullptr, nlcbel, n, safe.IPSW03(), e);
    if (e < 0) return fail(-2);
  }
  if (nlcbel < 1 && ntemp < 1) {
    if (trace > 2) writeMessage(" LEAVING ELBE81");
    return;
  }

  // The load-sum place, the beam's axes and the load matrix.
  Int sumFile = 0, sumAt = 0, sumWords = 0;
  if (s.p67 > 0) {
    SumPlace place;
    keptSumPlace.get(IELT, place, [&](SumPlace& W) { return W.read(s.p67); });
    sumFile = place.file;
    sumAt = place.at;
    // The sums' length serves only to keep them in memory for the element loop.
    if (loadSumsKeepable())
      sumWords = place.haveWords ? place.words : loopConstantWord(67, s.p67 + 5);
  }
  const Int sumBase = sumAt;
  // The beam's axes, length and length test, formed once for all its span loads.
  const BeamLineGeometry G = beamLineGeometry(EC + 2, EC + 5, EC + 8);
  // The beam's element-table number, from the loop's window of the element table while the
  // loop's caches are on.
  bool failed = false;
  const Int IELTBA = elementTableNumber(s.p14, ISE, failed);
  if (failed || safe.IERR() < 0) return fail(-1);
  const Int entryWord = 14 * (IELTBA - 1) + 7;
  // The entry's matrix word read, and later set, in place in its page where it is in memory and
  // ICDR00 and SCDW00 would print nothing (no control-data trace).
  const Int old = controlWordAtHand(11, entryWord);
  if (safe.IERR() < 0) return fail(-1);
  // A beam whose entry holds no load matrix yet (every beam of a run) gets its matrix written
  // whole after the last block, by the writer of the other element load matrices: the same
  // description, address words and blocks, taken in the same order, as the description made
  // first and each block written as it is done, which stays for a matrix replaced and for the
  // traces of the supermatrix routines. Kept between calls: no allocation per beam.
  const bool whole = old <= 0 && safe.IPSWAL() <= 0 && safe.IPSW03() <= 3;
  static thread_local std::vector<Int> starts;
  static thread_local std::vector<Real> block;
  Int ip41 = 0, ipma = 0, ncp = 0;
  // The matrix gathered whole: made where the open write batch keeps its items when it is one
  // block (stored then without a copy where its space continues the batch's run), else here.
  Real* gathered = nullptr;
  if (whole) {
    // One partition where the columns fit one (the common case), else those of MAXSUB.
    if (s.NLC >= 1 && s.NLC <= maxsub) {
      starts.resize(2);
      starts[0] = 1;
      starts[1] = s.NLC + 1;
    } else {
      starts.clear();
      appendPartitionStarts(starts, s.NLC, maxsub);
    }
    ncp = static_cast<Int>(starts.size()) - 1;
    if (ncp == 1 && safe.IPSW08() <= 4) gathered = batchRunRoom(IFILE, kRows * s.NLC);
    if (gathered == nullptr) {
      block.resize(static_cast<std::size_t>(kRows * s.NLC));
      gathered = block.data();
    }
  } else {
    ip41 = MCDE03(5, kRows, s.NLC, maxsub, maxsub, 41, 42);
    if (safe.IERR() < 0 || ip41 <= 0) return fail(-1);
    if (old > 0) {
      RESM03(41, old);
      if (safe.IERR() > 0) safe.IERR() = 0;
    }
    Int w = entryWord;
    SCDW00(11, w, ip41);
    ipma = ICDR00(41, ip41 + 4);
    w = ipma;
    SCDW00(42, w, IFILE);
    ncp = ICDR00(41, ip41 + 6);
    starts.resize(static_cast<std::size_t>(ncp + 1));
    w = ip41 + 9;
    NCDR01(41, w, ncp + 1, starts.data());
  }
  if (safe.IERR() < 0) return fail(-1);

  Real* const work = WORK();
  Real* sums = work + kRows * maxsub;
  Real* w9 = sums + kSums * maxsub;
  Real* wl = w9 + 9;
  Int tempAt = tempArea;
  for (Int KP = 1; KP <= ncp; ++KP) {
    const Int first = starts[static_cast<std::size_t>(KP - 1)];
    Int NLB = starts[static_cast<std::size_t>(KP)] - first;
    const Int NWB = kRows * NLB;
    // The block's vectors, made in their place of a matrix gathered whole.
    Real* RS = whole ? gathered + kRows * (first - 1) : work;
    if (ntemp > 0) {
      MARD02(tempFile, tempAt, NWB, RS);
      if (safe.IERR() < 0) return fail(-1);
    } else {
      std::fill(RS, RS + NWB, 0.0);
    }
    for (Int c = 0; c < NLB && nlcbel >= 1; ++c) {
      ILC = first + c;
      Int nintl = 0, e = 0;
      // The column's count and its first loads in one go where FILI81 holds them in memory (N
      // the loads served; -1 where the column call was FILI81's and the loads are still to ask).
      SpanLoadWords held[kLoadsAtOnce];
      Int n = fili81SpanColumnInMemory(ISE, ILC, nlcbel, safe.IPSW03(), kLoadsAtOnce, nintl, held);
      if (n < 0) {
        FILI81(ISE, ILC, 0, s.p68, 9, 7, nullptr, nullptr, nlcbel, nintl, safe.IPSW03(), e);
        if (e < 0) return fail(-2);
      }
      for (Int J = 1; J <= nintl; n = -1) {
        // The column's loads as FILI81 gives them: those it holds in memory several at a time,
        // any other by its own call. FILI81 sets RINT(1) on every call and the other words with
        // a load.
        if (n < 0)
          n = fili81SpanLoadsInMemory(ISE, ILC, J, std::min(kLoadsAtOnce, nintl - J + 1),
                                      safe.IPSW03(), held);
        if (n == 0) {
          Real rint[9];
          Int ipar[7], m = 0;
          FILI81(ISE, ILC, J, s.p68, 9, 7, rint, ipar, nlcbel, m, safe.IPSW03(), e);
          if (e < 0) return fail(-2);
          if (rint[0] <= 0.0) {
            if (ILC <= s.NR) return fail(-6);
            ++J;
            continue;
          }
          // FILI81's words of a load are the image's single-precision values: they turn back
          // into them exactly.
          for (int i = 0; i < 8; ++i) held[0].values[i] = static_cast<float>(rint[i + 1]);
          held[0].kind = ipar[1];
          held[0].option = ipar[3];
          n = 1;
        }
        // A load whose handling leaves an error pending ends the loads taken with it: FILI81
        // gives the next one.
        for (Int k = 0; k < n && (k == 0 || safe.IERR() >= 0); ++k, ++J) {
          const SpanLoadWords& l = held[k];
          Real rint[9] = {1.0};
          for (int i = 0; i < 8; ++i) rint[i + 1] = l.values[i];
          const Int added = addSpanLoad(rint, l.kind, l.option, G, EC, ISE, ILC, J, s.p76, trace,
                                        RS + kRows * c);
          if (added < 0) return fail(added);
        }
      }
    }
    if (IFIX != 0) {
      Int e = 0;
      FLIN80(2, 6, NLB, 3, TRAN, 3, w9, wl, large, RS, e);
      if (e < 0) return fail(-2);
      if (trace > 4) PRRM30(RS, kRows, NLB, "RS", ISE);
    }
    if (!whole) {
      Int f = IFILE;
      Int at = IAMD03(f, NWB);
      if (safe.IERR() < 0) return fail(-1);
      Int w = ipma + KP + 1;
      SCDW00(42, w, at);
      MAWT02(IFILE, at, NWB, RS);
      if (safe.IERR() < 0) return fail(-1);
    }
    // The block's columns in the load sums: forces, moments at the nodes, moments about the
    // global axes; the sums kept for the element loop are added to in place, else read and
    // written here.
    if (sumAt > 0) {
      Real* kept = keptLoadSums(sumFile, sumBase, sumWords, sumAt, kSums * NLB);
      Real* total = kept != nullptr ? kept : sums;
      Int ip = sumAt;
      if (kept == nullptr) MARD02(sumFile, ip, kSums * NLB, total);
      if (safe.IERR() < 0) return fail(-1);
      if (trace > 5) PRRM30(total, kSums, NLB, " INPUT LOAD SUM FOR EL. NO.", ISE);
      for (Int c = 0; c < NLB; ++c) {
        Real* S = total + kSums * c;
        for (int k = 0; k < 2; ++k) {
          const Real* F = RS + kRows * c + 6 * k;
          const Real x = XYZ[3 * k], y = XYZ[3 * k + 1], z = XYZ[3 * k + 2];
          addPairs<3>(S, F);
          S[6] += F[2] * y - F[1] * z + F[3];
          S[7] += F[0] * z - F[2] * x + F[4];
          S[8] += F[1] * x - F[0] * y + F[5];
        }
      }
      if (trace > 5) PRRM30(total, kSums, NLB, " OUTPUT LOAD SUM FOR EL. NO.", ISE);
      ip = sumAt;
      if (kept == nullptr) MAWT02(sumFile, ip, kSums * NLB, total);
      if (safe.IERR() < 0) return fail(-1);
      sumAt += kSums * NLB;
    }
  }
  ILC = 0;
  if (whole) {
    Int e = 0;
    storeLoadBlock(kRows, s.NLC, gathered, IFILE, ip41, e);
    if (e < 0) return fail(-1);
    if (Int* at = safe.IPSWCD() <= 0 ? controlWordsInPage(11, entryWord, 1, true) : nullptr) {
      *at = ip41;
    } else {
      Int w = entryWord;
      SCDW00(11, w, ip41);
    }
    if (safe.IERR() < 0) return fail(-1);
  }
  if (safe.IPSW03() > 3) PRSM05(41, ip41, 3);
  giveBack();
  if (safe.IERR() < 0) return fail(-1);
  if (trace > 2) writeMessage(" LEAVING ELBE81");
}

}  // namespace pelmox
