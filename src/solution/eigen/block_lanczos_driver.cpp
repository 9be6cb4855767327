// LANZ25 and LASO25 (see the header). The long vectors live in supermatrices of column-vector
// form (every column a column partition, each row partition gathering up to MAXSUB row
// partitions of B), the in-core state of the iteration in /WORK/ behind VAL and the acceptance
// flags IND in /IWORK/; both are saved around every application of the operator in the areas
// reserved here, because the operator's matrix routines use the same work arrays.
#include "solution/eigen/block_lanczos_driver.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/block_cholesky.hpp"
#include "matrix/block_substitution.hpp"
#include "matrix/diagonal_operations.hpp"
#include "matrix/operand_products.hpp"
#include "matrix/random_numbers.hpp"
#include "matrix/storage_conversion.hpp"
#include "matrix/supermatrix_additions.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "solution/eigen/block_lanczos_iteration.hpp"
#include "solution/eigen/block_lanczos_post.hpp"
#include "solver/factorisation/front_team.hpp"

namespace pelmox {
namespace {


// A rectangular supermatrix (MDI in IAMDI, MA in IAMA) of NCOL columns in partitions of ISUBC
// whose row partitions start at STARTS (NRP + 1 words, the last one past the last row). Returns
// its MDI pointer, 0 on failure.
Int establishRows(const std::vector<Int>& starts, Int ncol, Int isubc, Int iamdi, Int iama) {
  const Int nrp = Int(starts.size()) - 1;
  // Returns 0 if either step fails, whether the description is not made or the starts are not
  // written, so callers need to test only the pointer.
  const Int ip = MCDE03(5, nrp, ncol, 1, isubc, iamdi, iama);
  if (ip < 1 || safe.IERR() < 0) return 0;
  // The row starts follow the seven description words, the same place from which LANZ25 reads
  // those of B and C.
  Int at = ip + 7;
  NCDW01(iamdi, at, nrp + 1, starts.data());
  return safe.IERR() < 0 ? 0 : ip;
}

// The row starts of column-vector form: every MAXSUB-th start of B's row partitions.
std::vector<Int> gatheredStarts(const std::vector<Int>& starts) {
  // The floor of 1 keeps the loop below advancing. With 10 row partitions and MAXSUB 4 the starts
  // of partitions 0, 4 and 8 are taken, and the closing word makes three gathered partitions of 4,
  // 4 and 2.
  const Int nrp = Int(starts.size()) - 1, maxsub = std::max<Int>(safe.MAXSUB(), 1);
  std::vector<Int> out;
  for (Int p = 0; p < nrp; p += maxsub) out.push_back(starts[std::size_t(p)]);
  out.push_back(starts.back());
  return out;
}

// True when B = (IA, IP) of order N holds no non-zero element: a diagonal is read, any other
// matrix is applied to a random vector.
bool isZeroMatrix(Int ia, Int ip, Int type, Int n, bool& failed) {
  // Types 0 and 1 are decided without reading data. A false result is only meaningful while failed
  // is false, so the caller has to test both.
  failed = false;
  if (type == 0) return true;
  if (type == 1) return false;
  std::vector<Real> x(std::size_t(n), 0.0), y(std::size_t(n), 0.0);
  Int e = 0;
  if (type == 2) {
    std::vector<Real> wsub(std::size_t(safe.MAXSUB() * safe.MAXSUB()));
    TRAM82(y.data(), ia, ip, 1, 1, n, 1, wsub, -1, e);
  } else {
    // The entries follow a fixed pattern between 0.5 and 1.5, so the same matrix gets the same
    // verdict in each run.
    for (Int i = 0; i < n; ++i) x[std::size_t(i)] = 1.0 + 0.5 * std::sin(Real(i + 1));
    MULV21(ia, ip, x.data(), n, 1, y.data(), n, 1, 1, e);
  }
  if (e < 0 || safe.IERR() < 0) {
    failed = true;
    return false;
  }
  // The comparison is exact: one word that differs from zero, however small, makes B non-zero, and
  // so does a NaN.
  return std::all_of(y.begin(), y.end(), [](Real v) { return v == 0.0; });
}

}  // namespace

Int lanczosSaveWords(Int NV, Int NBLOCK, Int MAXJ) {
  // These are the words LASO25 takes for the iteration plus the 4·NV words of VAL in front of
  // them; an array added there must be counted here too. With NV = 10, NBLOCK = 2 and MAXJ = 40 it
  // is 800 + 24 + 97 = 921.
  const Int iteration = MAXJ * (3 * NBLOCK + NV + 4) + 4 * NBLOCK * (NBLOCK + 1) + 9 * NV + 7;
  // This is the same count for the arrays of the post-processing, taken at NPERM = NV. It can be
  // the larger one: NV = 100, NBLOCK = 1 and MAXJ = 202 need 22529 words for the iteration but
  // 60604 here.
  const Int post = 4 * NV + 6 * NV * NV + 2 * NV + 4;
  return std::max(iteration, post);
}

void LASO25(Int N, Int NVAL, Int NFIG, Int& NPERM, Int NMVAL, Real* VAL, Int* VEC, Int NBLOCK,
            Int MAXOP, Int MAXJ, Int& NW, Real* WORK, Int* IND, Int& IERR, Int* L0, Int* L1,
            Int* L2, Int* STORE, const Int* IA, const Real* CONST) {
  // The sign of NVAL only chooses the end of the spectrum (negative: the smallest values); the
  // count is its absolute value.
  const Int NV = std::abs(NVAL);
  const Int nwIn = NW;
  // Set before the check, so that a refused call reports no operator applications to the caller,
  // which reads them from this word.
  IND[0] = 0;
  IERR = 0;
  if (IA[13] >= 1 || safe.IPSW02() >= 1) {
    writeMessage("ENTERING LASO25 WITH");
    writeMessage("N,NVAL,NFIG,NPERM,NMVAL,NBLOCK,MAXOP,MAXJ=" + intField(N, 8) +
                                  intField(NVAL, 6) + intField(NFIG, 6) + intField(NPERM, 6) +
                                  intField(NMVAL, 6) + intField(NBLOCK, 6) + intField(MAXOP, 8) +
                                  intField(MAXJ, 8));
  }
  writeMessage("INPUT TO LASO25 COMPLETE");
  // The parameter check: each violated condition adds its value.
  if (N < 6 * NBLOCK) IERR += 1;
  // The values are distinct powers of two, so the sum can be taken apart again: NFIG = 0 together
  // with MAXOP < NV gives 2 + 128 = 130. The sum is positive, which is how LANZ25 tells bad
  // parameters from the negative codes of the run.
  if (NFIG < 1) IERR += 2;
  if (NPERM < 0) IERR += 8;
  if (MAXJ < 6 * NBLOCK) IERR += 16;
  if (NV < std::max<Int>(1, NPERM)) IERR += 32;
  if (NMVAL < NV) IERR += 64;
  if (MAXOP < NV) IERR += 128;
  // The division is an integer one: for NV = 10 a MAXJ of 21 gives 10 and is refused, while 22
  // gives 11 and passes.
  if (NV >= MAXJ / 2) IERR += 256;
  if (NBLOCK < 1) IERR += 512;
  if (IERR != 0) return;

  const bool smallest = NVAL < 0;
  const Real eps = DMCH00(4);
  const Int NBAND = NBLOCK + 1;
  // The iteration's arrays, consecutively from the start of WORK.
  Real* p = WORK;
  auto take = [&](Int words) {
    Real* at = p;
    p += words;
    return at;
  };
  LanczosArrays arr{};
  arr.RHO = take(NV);
  arr.TAU = take(NV);
  arr.TAUP = take(NV);
  arr.T = take(NBAND * MAXJ);
  arr.ALPHA = take(NBLOCK * NBLOCK);
  arr.BETA = take(NBLOCK * NBLOCK);
  arr.S = take(MAXJ * (NV + 1));
  arr.W = take(NBLOCK);
  arr.INTERVALS = take(2 * NV + 6);
  arr.R = take(MAXJ * (2 * NBLOCK + 1));
  arr.O = take(MAXJ);
  arr.F = take(NBAND * (2 * NBLOCK + 1));
  // What is left of WORK serves as the chunk buffer. It lies behind the saved span and is not
  // cleared below, so nothing that must outlive an operator application may be kept there.
  arr.CHUNK = p;
  arr.NW = nwIn - Int(p - WORK);
  // The saved span starts at VAL and not at WORK, so the values are saved together with the
  // arrays. This requires WORK to lie behind VAL in the same array, as LANZ25 arranges with work
  // and work + 4·NV.
  arr.STATE = VAL;
  arr.NSTATE = Int(p - VAL);
  std::fill(WORK, p, 0.0);
  NW = arr.NW;
  bool rr = false;
  Real delta = 0.0;
  Int nop = 0;
  DNWL24(N, NBAND, NV, NFIG, NPERM, VAL, VEC, NBLOCK, MAXOP, MAXJ, nop, L1, L0, arr, IND,
         smallest, rr, delta, eps, IERR, L2, STORE, IA, CONST);
  // With at least one pair found, codes 0, -1, -2 and -8 go on to the post-processing; with -3 and
  // the other negative codes the vectors are left as the iteration stored them.
  if (NPERM != 0 && IERR != -3 && (IERR >= -2 || IERR == -8)) {
    // The post-processing arrays are laid over those of the iteration, whose contents are lost
    // from here on. Only VAL, the supermatrices, IND and the scalars nop, delta and rr carry
    // results across.
    p = WORK;
    LanczosPostArrays post{};
    post.H = take(NPERM * NPERM);
    post.EH = take(NPERM * NPERM);
    post.FACTOR = take(2 * NPERM * NPERM);
    post.V = take(NPERM);
    post.INTERVALS = take(2 * NPERM + 4);
    post.WINDOW = take((2 * NPERM - 1) * NPERM);
    post.CHUNK = p;
    post.NW = nwIn - Int(p - WORK);
    post.STATE = VAL;
    post.NSTATE = Int(p - VAL);
    Int e = 0;
    DNPP24(N, NPERM, nop, NMVAL, VAL, VEC, NBLOCK, post, delta, smallest, rr, eps, L1, L2, STORE,
           IND, NV, IA, CONST, e);
    // An error of the post-processing replaces the code of the iteration; without one, a warning
    // such as -2 survives to the caller.
    if (e < 0) IERR = e;
  }
  // Written last, because both stages are handed IND as their own flag array; its first word is
  // overwritten by the count.
  IND[0] = nop;
  NW = nwIn;
}

// Works on the caller's matrices in place: B is shifted and scaled, and C is replaced by its
// factor, so a caller that still needs the originals must keep copies. The eigenvalues are mapped
// back to the pencil passed in and the vectors are transformed back with that same factor.
void LANZ25(Int* JPAR, Real* CONST, Int* IERR) {
  auto jpar = [&](Int k) -> Int& { return JPAR[k - 1]; };
  auto cnst = [&](Int k) -> Real& { return CONST[k - 1]; };
  Int& flag = IERR[0];
  flag = 0;
  const OneBlasThread alone(blockLanczosOnOneBlasThread);
  // The sign comes from jpar(24): with jpar(1) = 10 and jpar(24) = -1, NVAL is -10 and LASO25
  // looks for the ten smallest.
  const Int NVAL = jpar(24) * jpar(1);
  const Int level = jpar(36);
  const bool trace = level >= 1 || safe.IPSW02() >= 1;
  Real clock = 0.0, cpu = 0.0, channel = 0.0;
  if (trace) {
    writeMessage(" ENTERING LANZ25");
    TIMR00(clock, cpu, channel, 2);
  }
  if (level >= 2) {
    writeMessage("I N P U T  A R G U M E N T S");
    writeMessage(" JPAR(1),(24),(27),(29),(30),(32),(33) =" + intField(jpar(1), 6) +
                 intField(jpar(24), 6) + intField(jpar(27), 6) + intField(jpar(29), 6) +
                 intField(jpar(30), 6) + intField(jpar(32), 6) + intField(jpar(33), 6));
    writeMessage(" CONST(1),(5),(8),(9) =" + realField("(1P,4E14.5)", cnst(1)) +
                 realField("(1PE14.5)", cnst(5)) + realField("(1PE14.5)", cnst(8)) +
                 realField("(1PE14.5)", cnst(9)));
    writeMessage("INPUT MATRIX");
    writeMessage(" B: ");
    PRSM05(jpar(2), jpar(3), level >= 3 ? 3 : 1);
    writeMessage(std::abs(jpar(6)) == 2 ? " U: " : " C: ");
    PRSM05(jpar(4), jpar(5), level >= 3 ? 3 : 1);
  }
  bool banner = false;
  // The banner and the flag are printed at the first call only. It returns nothing, so that a
  // failing step can report and leave in one statement.
  auto fail = [&](Int code, const std::string& text = "") {
    flag = code;
    if (!banner) {
      writeMessage(" *** ERROR RETURN FROM LANZ25 ***");
      writeMessage("     ERROR FLAG =" + intField(code, 6));
      banner = true;
    }
    if (!text.empty()) writeMessage(text);
  };
  auto dhs = [] { return safe.IERR() < 0; };

  // Step 2: B and C, partitioned alike.
  Int mdiB[7] = {}, mdiC[7] = {};
  Int at = jpar(3);
  NCDR01(jpar(2), at, 7, mdiB);
  if (dhs()) return fail(-1, "DHS-ERROR");
  const Int NRP = mdiB[5];
  // A unit matrix has a description of three words.
  at = jpar(5);
  NCDR01(jpar(4), at, 3, mdiC);
  if (!dhs() && mdiC[2] >= 2) {
    at = jpar(5);
    NCDR01(jpar(4), at, 7, mdiC);
  }
  if (dhs()) return fail(-1, "DHS-ERROR");
  // For a C of type 0 or 1 only three words were read and NUMRP is still 0. The test below
  // therefore lets a unit C through explicitly, while type 0 is refused as inconsistent.
  const Int typeC = mdiC[2], NUMRP = mdiC[5], typeB = mdiB[2];
  std::vector<Int> startsB, startsC;
  Int N = 0;
  bool same = NRP >= 1 && (NUMRP == NRP || typeC == 1);
  if (same) {
    if (2 * (NRP + 1) > safe.NIWORK()) return fail(-2, "     LIMITS OF COMMON /IWORK/ EXCEEDED");
    startsB.assign(std::size_t(NRP + 1), 0);
    at = jpar(3) + 7;
    NCDR01(jpar(2), at, NRP + 1, startsB.data());
    if (typeC != 1) {
      startsC.assign(std::size_t(NRP + 1), 0);
      at = jpar(5) + 7;
      NCDR01(jpar(4), at, NRP + 1, startsC.data());
    }
    if (dhs()) return fail(-1, "DHS-ERROR");
    // The last start is one past the last row: starts 1, 101, 251 give N = 250.
    N = startsB.back() - 1;
    same = N >= 1 && (typeC == 1 || startsB == startsC);
  }
  if (!same) {
    fail(-2, "INCONSISTENCY AMONG INPUT ARGUMENTS");
    writeMessage("MDIA(3)=" + intField(typeC, 6) + " NRP=" + intField(NRP, 6) + " NUMRP=" +
                 intField(NUMRP, 6) + " N=" + intField(N, 8) + " NWORK=" +
                 intField(safe.NWORK(), 10));
    return;
  }
  // A zero B has no spectrum to find: refused before anything is factorised or iterated.
  bool readFailed = false;
  if (isZeroMatrix(jpar(2), jpar(3), typeB, N, readFailed)) {
    return fail(-7, "     MATRIX B (" + intField(jpar(2), 4) + "," + intField(jpar(3), 8) +
                        ") IS A ZERO MATRIX");
  }
  if (readFailed) return fail(-1, "DHS-ERROR");
  // Steps 3 and 4: shift and scale of B.
  Int e = 0;
  if (jpar(32) == 1) {
    const Real sigma = cnst(8);
    // ADDM21 is given only a sign, so the shift is put on B instead: σ(B/σ − C) = B − σC. With B =
    // 6, C = 2 and σ = 2 this is 3 − 2 = 1, then 2, which is 6 − 4. It has to precede step 5,
    // which overwrites C, and needs a non-zero σ.
    SCAL21(jpar(2), jpar(3), 1.0 / sigma, e);
    if (e >= 0) ADDM21(jpar(2), jpar(3), jpar(4), jpar(5), jpar(2), jpar(3), -1, e);
    if (e >= 0) SCAL21(jpar(2), jpar(3), sigma, e);
    if (e < 0 || dhs()) return fail(-1);
    if (level >= 3) PRSM05(jpar(2), jpar(3), 3);
  }
  if (jpar(33) == 1) {
    SCAL21(jpar(2), jpar(3), cnst(9), e);
    if (e < 0 || dhs()) return fail(-1);
    if (level >= 3) PRSM05(jpar(2), jpar(3), 3);
  }
  // Step 5: the factor of C.
  if (std::abs(jpar(6)) != 2 && typeC != 1) {
    if (typeC == 2) {
      SQRT28(jpar(4), jpar(5), e);
      if (e < 0 || dhs()) return fail(-1, "DHS-ERROR");
    } else {
      Int rec[21] = {};
      CHOL22(jpar(4), jpar(5), cnst(5), rec);
      // Codes below -1000 come from the factorisation itself and are passed on unchanged; the
      // other negative codes are reported as -1.
      if (rec[0] < -1000) return fail(rec[0]);
      if (rec[0] < 0 || dhs()) return fail(-1, "DHS-ERROR");
    }
  }
  // Steps 6 and 7: the parameters and the room they need.
  const Int MAXOP = jpar(27);
  const Int NBLOCK = jpar(29) == 0 ? 1 : jpar(29);
  // Each application of the operator may add one block to the basis: MAXOP = 30 with NBLOCK = 2
  // allows 60 columns, and STORE is made that wide.
  const Int MAXJ = MAXOP * NBLOCK;
  const Int NFIG = jpar(30) == 0 ? 5 : jpar(30);
  const Int NV = std::abs(NVAL);
  const Int MAXSUB = safe.MAXSUB();
  Int NPERM = 0;
  const Int NWSAVE = lanczosSaveWords(NV, NBLOCK, MAXJ);
  const Int need = std::max(MAXJ * (3 * NBLOCK + NV + 4) + 4 * NBLOCK * (NBLOCK + 1) + 9 * NV +
                                (NV + 1) * (NV + 1) + 2 * MAXSUB + 7,
                            NWSAVE + 2 * MAXSUB + 7);
  // Non-positive sizes are not reported as a lack of room; they fall through to the parameter
  // check of LASO25 and end as -5.
  if (MAXJ >= 1 && NBLOCK >= 1 && NV >= 1 && safe.NWORK() < need)
    return fail(-2, "     LIMITS OF COMMON /WORK/ EXCEEDED");
  if (safe.NIWORK() < NV) return fail(-2, "     LIMITS OF COMMON /IWORK/ EXCEEDED");
  const Int IA21 = jpar(21), IA22 = jpar(22);
  // The words still 0 for the save areas and the two operand matrices are filled in once these
  // exist. Word 13 is the trace level that LASO25 tests.
  Int IA[18] = {jpar(2), jpar(3), jpar(4), jpar(5), typeC, IA21, jpar(23), 0, 0, IA22,
                0,       0,       0,       level,   NWSAVE, 0,  0,        0};
  // LASO25's own check comes before anything is created.
  const bool parametersBad = N < 6 * NBLOCK || NFIG < 1 || MAXJ < 6 * NBLOCK || NV < 1 ||
                             MAXOP < NV || NV >= MAXJ / 2 || NBLOCK < 1;
  std::vector<Int> created;
  // Clearing the list makes a second call harmless. VEC is not on it, because it lies in the array
  // jpar(7), and is released separately.
  auto releaseWork = [&] {
    for (Int ip : created) RESM03(IA21, ip);
    created.clear();
  };
  Int L0[4] = {IA21, 0, 1, 1}, L1[4] = {IA21, 0, 1, 1}, L2[4] = {IA21, 0, 1, 1},
      STORE[4] = {IA21, 0, 1, 1}, VEC[4] = {jpar(7), 0, 1, 1};
  Int ipVec = 0;
  // With bad parameters the pointers stay 0 and LASO25 is still called, so that its own sum is
  // reported. The condition above must not let through anything LASO25 refuses, nor refuse
  // anything it accepts, or the iteration would run on matrices that were never made.
  if (!parametersBad) {
    // Step 8: the work matrices.
    const std::vector<Int> gathered = gatheredStarts(startsB);
    Int file = jpar(23), zeroFlag = 0;
    auto make = [&](Int ia, const std::vector<Int>& starts, Int ncol, Int isubc, bool zero) {
      const Int ip = establishRows(starts, ncol, isubc, ia, IA22);
      if (ip < 1) return Int{0};
      ALSM03(ia, ip, file);
      if (dhs()) return Int{0};
      if (zero) {
        Int z = 0;
        ZERO20(ia, ip, z);
        if (z < 0) {
          writeMessage("*** ERROR RETURN FROM ZERO20");
          writeMessage("    ERROR FLAG = " + intField(z, 6));
          zeroFlag = z;
          RESM03(ia, ip);
          return Int{0};
        }
      }
      return ip;
    };
    // A failure to clear a matrix has already been reported and left its code in zeroFlag, so the
    // allocation message is printed only for the other failures.
    auto ok = [&](Int ip) {
      if (ip > 0) return true;
      if (zeroFlag != 0) return false;
      writeMessage("*** ERROR RETURN FROM SCRATCH MATRIX");
      writeMessage("    ALLOCATION ");
      return false;
    };
    for (Int* d : {L0, L1, L2}) {
      d[1] = make(IA21, gathered, NBLOCK, 1, true);
      if (!ok(d[1])) return fail(zeroFlag != 0 ? zeroFlag : -1);
      created.push_back(d[1]);
    }
    IA[10] = IA[16] = IA21;
    // Unlike the column-vector matrices, the two operand matrices keep the row partitions of B and
    // hold all NBLOCK columns in one partition. They are not cleared.
    IA[11] = make(IA21, startsB, NBLOCK, NBLOCK, false);
    if (!ok(IA[11])) return fail(-1);
    created.push_back(IA[11]);
    IA[17] = make(IA21, startsB, NBLOCK, NBLOCK, false);
    if (!ok(IA[17])) return fail(-1);
    created.push_back(IA[17]);
    ipVec = make(jpar(7), gathered, NV, 1, true);
    if (!ok(ipVec)) return fail(zeroFlag != 0 ? zeroFlag : -1);
    VEC[1] = ipVec;
    STORE[1] = make(IA21, gathered, MAXJ, 1, true);
    if (!ok(STORE[1])) return fail(zeroFlag != 0 ? zeroFlag : -1);
    created.push_back(STORE[1]);
    // Step 9: the save areas.
    IA[7] = IACD03(IA21, NV);
    Int mdFile = jpar(23);
    if (!dhs()) IA[8] = IAMD03(mdFile, NWSAVE);
    IA[6] = mdFile;
    if (dhs() || IA[8] < 1) writeMessage(" ERROR IN DHS-ROUTINE FOR MATRICES USED IN LASO25");
  }
  // Step 10: the run.
  Real* work = WORK();
  Int* IND = IWORK();
  std::fill(IND, IND + NV, 0);
  std::fill(work, work + 4 * std::max<Int>(NV, 1), 0.0);
  // The first 4·NV words of /WORK/ are VAL; LASO25 gets the rest.
  Int NW = safe.NWORK() - 4 * NV;
  Int IERRL = 0;
  LASO25(N, NVAL, NFIG, NPERM, NV, work, VEC, NBLOCK, MAXOP, MAXJ, NW, work + 4 * NV, IND, IERRL,
         L0, L1, L2, STORE, IA, CONST);
  const Int nop = IND[0];
  // Step 11.
  if (IERRL > 0) {
    releaseWork();
    if (ipVec > 0) RESM03(jpar(7), ipVec);
    fail(-5, "ERROR OCCURRED IN LASO25");
    writeMessage("     ERROR FLAG =" + intField(IERRL, 6));
    return;
  }
  // Exhausting MAXOP is only a warning here: the pairs accepted so far are still delivered, and
  // step 19 sets the flag to 1.
  if (IERRL == -2) {
    writeMessage(" *** WARNING FROM LANZ25 *** FLAG =" + intField(IERRL, 6));
    writeMessage("     MAXOP EXCEEDED, MAXOP =" + intField(MAXOP, 6));
  }
  if (NPERM != NV) {
    writeMessage(" *** WARNING FROM LANZ25 *** ");
    writeMessage("     INSUFFICIENT EIGENVALUES FOUND.");
    writeMessage("     NUMBER OF EIGENVALUES COMPUTED=" + intField(NPERM, 6));
    writeMessage("     NUMBER OF EIGENVALUES WANTED  =" + intField(NV, 6));
  }
  // Step 12.
  jpar(26) = NPERM;
  jpar(28) = nop;
  jpar(31) = N;
  if (trace)
    writeMessage(" LANZ25: BLOCK APPLICATIONS OF THE OPERATOR =" + intField(nop, 8));
  if (NPERM == 0) {
    releaseWork();
    if (ipVec > 0) RESM03(jpar(7), ipVec);
    return fail(-6, " NO EIGENPARS FOUND");
  }
  // Step 13: the eigenvalues of the pencil passed in.
  for (Int i = 0; i < NPERM; ++i) {
    // Undone in the reverse order of steps 3 and 4. With shift 2 and scale 10, an eigenvalue 5 was
    // iterated as 30; dividing gives 3 and adding the shift gives 5 again.
    if (jpar(33) == 1) work[i] /= cnst(9);
    if (jpar(32) == 1) work[i] += cnst(8);
  }
  // Copied out of /WORK/ because the matrix routines called next use the same work array.
  std::vector<Real> values(work, work + NPERM);
  // Step 14: OM.
  const Int ipOM = MCDE03(2, NPERM, NPERM, MAXSUB, MAXSUB, jpar(11), jpar(13));
  if (ipOM < 1 || dhs()) return fail(-1, "DHS-ERROR");
  Int fileOM = jpar(14);
  ALSM03(jpar(11), ipOM, fileOM);
  if (dhs()) return fail(-1, "DHS-ERROR");
  std::vector<Real> wsub(std::size_t(MAXSUB * MAXSUB));
  // Here the sign argument 1 stores the values on the diagonal; isZeroMatrix passes -1 to read
  // one.
  TRAM82(values.data(), jpar(11), ipOM, 1, 1, NPERM, 1, wsub, 1, e);
  if (e < 0 || dhs()) return fail(-1, "DHS-ERROR");
  jpar(12) = ipOM;
  // Step 15.
  releaseWork();
  // Step 16: FI in the block form of B's row partitions.
  const Int ipFI = establishRows(startsB, NPERM, MAXSUB, jpar(7), IA22);
  Int fileFI = jpar(23);
  if (ipFI > 0) ALSM03(jpar(7), ipFI, fileFI);
  if (ipFI < 1 || dhs()) return fail(-1, "DHS-ERROR");
  // VEC holds NV columns; FI takes the first NPERM.
  CONV20(jpar(7), ipVec, jpar(7), ipFI, 0, e);
  if (e < 0 || dhs()) return fail(-1, "DHS-ERROR");
  // VEC may go only after the conversion has succeeded, since until then it holds the only copy of
  // the vectors.
  RESM03(jpar(7), ipVec);
  jpar(8) = ipFI;
  // Step 17: x = U^-1 y (a unit C needs nothing).
  Int back = 0;
  // The solver has to match the factor of step 5: SUBD25 for a diagonal, SUBS22 for a Cholesky
  // factor. A failure is kept in back and reported later, so that the save areas are released
  // first.
  if (typeC == 2) SUBD25(jpar(4), jpar(5), jpar(7), ipFI, 1, cnst(2), back);
  else if (typeC != 1) SUBS22(jpar(4), jpar(5), jpar(7), ipFI, -1, back);
  // Step 18: the save areas back.
  if (IA[7] > 0) RECD03(IA21, IA[7], NV);
  if (IA[8] > 0) REMD03(IA[6], IA[8], NWSAVE);
  if (back < 0) {
    // Vectors that were not transformed back are no eigenvectors of the pencil.
    fail(back, "     BACK-TRANSFORMATION OF THE EIGENVECTORS FAILED");
  } else if (IERRL < 0) {
    // Step 19: pairs were found and stored, with a warning.
    flag = 1;
    writeMessage(" *** WARNING FROM LASO25 *** FLAG =" + intField(IERRL, 6));
    writeMessage("     ERROR FLAG =" + intField(1, 6));
  }
  if (trace) {
    TIMR00(clock, cpu, channel, 3);
    writeMessage(" LEAVING LANZ25 ");
  }
}

}  // namespace pelmox
