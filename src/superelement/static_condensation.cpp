// KRED61 and RMSG60. KRED61 keeps its copies of the control records in its own memory and writes
// MPCD and MPLCD only in its last steps, so that a failure leaves the control data unchanged.
#include "superelement/static_condensation.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/block_cholesky.hpp"
#include "matrix/block_substitution.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_products.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

namespace {

// Condenses a superelement's stiffness onto its retained freedoms and explains a factorisation
// that breaks down. KRED61 loads the control records through readRecords, copies the unreduced
// partitions when a file is given, factorises the internal block, solves for the coupling block
// and subtracts the product from the retained block, in that order, because each result overwrites
// its input. When CHOL22 fails, the IERR record passes to RMSG60, which walks from the failing row
// to its output group, node and connected subelements through the pointer lists named in MPLCD.
constexpr Int kMdiArray = 41;

// The three control records of an element type read into memory.
struct ControlRecords {
  std::vector<Int> mpcd, mplcd, mpar;
  Int slot(Int k) const { return k >= 1 && k <= Int(mplcd.size()) ? mplcd[k - 1] : 0; }
  Int par(Int k) const { return k >= 1 && k <= Int(mpar.size()) ? mpar[k - 1] : 0; }
};

// Follows the records as a chain: MPCD sits at a place fixed by IELT, its words give the length
// and start of MPLCD, and a slot of MPLCD together with NSE gives the start of MPAR. An MPLCD too
// short to hold slot IPMPAR counts as a failure, whereas a position of 0 or less for MPAR leaves
// that record all zeros and still succeeds.
bool readRecords(Int IELT, ControlRecords& r) {
  r.mpcd.assign(static_cast<std::size_t>(safe.NMPCD()), 0);
  Int ip = safe.NMPCD() * (IELT - 1) + 1;
  NCDR01(kMpcdArray, ip, safe.NMPCD(), r.mpcd.data());
  if (safe.IERR() < 0) return false;
  const Int n = r.mpcd[mpcdWord::NMPLCD - 1];
  if (n < mplcdSlot::IPMPAR) return false;
  r.mplcd.assign(static_cast<std::size_t>(n), 0);
  ip = r.mpcd[mpcdWord::IPMPLC - 1];
  NCDR01(kMplcdArray, ip, n, r.mplcd.data());
  if (safe.IERR() < 0) return false;
  r.mpar.assign(static_cast<std::size_t>(safe.NMPAR()), 0);
  ip = mparPosition(r.mpcd[mpcdWord::NSE - 1], r.slot(mplcdSlot::IPMPAR));
  if (ip > 0) NCDR01(kMparArray, ip, safe.NMPAR(), r.mpar.data());
  return safe.IERR() >= 0;
}

void timingLine(const char* routine, Int IELT, Real clock, Real cpu, Real channel) {
  writeMessage(std::string("         ") + routine + "              IELT =" + seField(IELT, 8) +
               "   CPU TIME:" + realField("(F10.2)", cpu) + "   CLOCK TIME:" +
               realField("(F10.2)", clock) + "   CHANNEL TIME:" + realField("(F10.2)", channel));
}

}  // namespace

void KRED61(Int IELT, Int IFILE, Real EPS, Int* IERR) {
  IERR[0] = 0;
  const bool trace = safe.IPSW06() > 0;
  Real clock = 0, cpu = 0, channel = 0;
  if (trace) {
    writeMessageBlanks(2);
    writeMessage("1ENTERING KRED61 FOR ELEMENT TYPE NO." + seField(IELT, 6) + " :");
    TIMR00(clock, cpu, channel, 2);
  }
  Int extraWord = 0, extraValue = 0;  // NSE or NIF for the error box
  auto finish = [&] {
    if (trace) {
      TIMR00(clock, cpu, channel, 3);
      writeMessage(" LEAVING KRED61 FOR ELEMENT TYPE NO." + seField(IELT, 6));
    }
  };
  auto fail = [&](Int flag) {
    IERR[0] = flag;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM KRED61 ***");
    writeMessageBlanks(1);
    writeMessage("     ERROR FLAG =" + seField(IERR[0], 6));
    writeMessageBlanks(1);
    writeMessage("     ELEMENT TYPE NUMBER =" + seField(IELT, 5));
    if (extraWord != 0) {
      writeMessageBlanks(1);
      writeMessage((extraWord == 1 ? "     NSE =" : "     NIF =") + seField(extraValue, 6));
    }
    finish();
  };
  if (safe.IERR() < 0) return fail(-10);
  if (IELT < 1) return fail(-1);
  ControlRecords r;
  if (!readRecords(IELT, r)) return fail(-10);
  const Int nse = r.mpcd[mpcdWord::NSE - 1];
  if (nse < 1) {
    extraWord = 1;
    extraValue = nse;
    return fail(-1);
  }
  const Int kii = r.slot(107), kir = r.slot(109), krr = r.slot(110);
  const Int nif = r.par(mparWord::NIF), nrf = r.par(mparWord::NRF);
  if (nif < 0) {
    extraWord = 2;
    extraValue = nif;
    return fail(-1);
  }
  // Copies of the unreduced partitions on IFILE when asked for.
  auto copyOf = [&](Int ip, Int type, Int noRoomFlag, Int& copy) {
    copy = 0;
    if (IFILE == 0) return true;
    Int e = 0;
    COPY21(kMdiArray, ip, kMdiArray, copy, 42, IFILE, -2, type, 1, e);
    if (e == 0) return true;
    fail(e == -4 ? noRoomFlag : -5);
    return false;
  };
  // Sets the MPCD word on request, then reads MPLCD again from its array and not from r, so that
  // slot values stored since readRecords survive when the caller changes its few slots and writes
  // the whole record back.
  auto writeBack = [&](Int mpcdWordValue, bool setWord6) {
    Int ip = safe.NMPCD() * (IELT - 1) + mpcdWord::IPMDIK;
    if (setWord6) SCDW00(kMpcdArray, ip, mpcdWordValue);
    ip = r.mpcd[mpcdWord::IPMPLC - 1];
    std::vector<Int> current(r.mplcd.size());
    NCDR01(kMplcdArray, ip, Int(current.size()), current.data());
    return current;
  };
  auto storeMplcd = [&](std::vector<Int>& mplcd) {
    Int ip = r.mpcd[mpcdWord::IPMPLC - 1];
    NCDW01(kMplcdArray, ip, Int(mplcd.size()), mplcd.data());
    return safe.IERR() >= 0;
  };
  // With no internal freedoms K_RR already is the reduced stiffness, so MPCD word 6 simply takes
  // its pointer and nothing is factorised.
  if (nif == 0) {
    Int copy = 0;
    if (!copyOf(krr, 4, -4, copy)) return;
    auto mplcd = writeBack(krr, true);
    mplcd[110 - 1] = copy;
    if (!storeMplcd(mplcd)) return fail(-11);
    return finish();
  }
  Int copyII = 0;
  // The copy has to come first, since CHOL22 leaves the factor U in the storage of K_II.
  if (!copyOf(kii, 4, -2, copyII)) return;
  Real tc = 0, tu = 0, th = 0;
  if (trace) TIMR00(tc, tu, th, 0);
  CHOL22(kMdiArray, kii, EPS, IERR);
  if (IERR[0] != 0) {
    IERR[1] = 107;
    RMSG60(IELT, kii, IERR);
    // RMSG60 may put a more specific code in word 1, so the flag is taken after the call and not
    // before.
    const Int flag = IERR[0];
    return fail(flag);
  }
  if (trace) {
    TIMR00(tc, tu, th, 1);
    timingLine("CHOL22", IELT, tc, tu, th);
  }
  // Without retained freedoms the factor is the whole result: MPCD word 6 keeps its old value and
  // the coupling slots stay untouched.
  if (nrf <= 0) {
    auto mplcd = writeBack(0, false);
    mplcd[107 - 1] = copyII;
    mplcd[117 - 1] = kii;
    if (!storeMplcd(mplcd)) return fail(-11);
    return finish();
  }
  Int copyIR = 0, copyRR = 0;
  if (!copyOf(kir, 5, -3, copyIR) || !copyOf(krr, 4, -4, copyRR)) return;
  Int e = 0;
  if (trace) TIMR00(tc, tu, th, 0);
  // K_IR becomes Y, which the product below then needs. With single numbers K_II = 4, K_IR = 2 and
  // K_RR = 5, the factor is U = 2, Y = 2/2 = 1 and the reduced stiffness 5 - 1*1 = 4, equal to 5 -
  // 2*2/4.
  SUBS22(kMdiArray, kii, kMdiArray, kir, 1, e);
  if (e < 0) return fail(-5);
  if (trace) {
    TIMR00(tc, tu, th, 1);
    timingLine("SUBS22", IELT, tc, tu, th);
    TIMR00(tc, tu, th, 0);
  }
  MULT21(kMdiArray, kir, kMdiArray, kir, kMdiArray, krr, -12, e);
  if (e < 0) return fail(-5);
  if (trace) {
    TIMR00(tc, tu, th, 1);
    timingLine("MULT21", IELT, tc, tu, th);
  }
  auto mplcd = writeBack(krr, true);
  mplcd[107 - 1] = copyII;
  mplcd[117 - 1] = kii;
  mplcd[109 - 1] = copyIR;
  mplcd[110 - 1] = copyRR;
  mplcd[118 - 1] = kir;
  if (safe.IERR() < 0 || !storeMplcd(mplcd)) return fail(-11);
  finish();
}

// Turns the failing row into an internal freedom by adding the start of its submatrix, then into
// an output freedom by adding NSF, and searches the group and node lists for it. For -1003 the
// loop runs once for each noticeable entry of the estimate vector in WORK; with other flags it
// follows a single freedom.
void RMSG60(Int IELT, Int /*POINTER*/, Int* IERR) {
  const Int s = IERR[2];
  Int f = IERR[3];
  const Int flag = IERR[0];
  writeMessageBlanks(2);
  writeMessage("     Error information from RMSG60.");
  switch (IERR[1]) {
    case 107:
    case 117: writeMessage("     Error in Stiffness matrix."); break;
    case 109: writeMessage("     Error in Stiffness matrix Retained degrees of freedom."); break;
    case 122: writeMessage("     Error in Mass matrix."); break;
    default: break;
  }
  if (flag == -1002) {
    writeMessage("     Matrix is not positive definite in");
    writeMessage("     Submatrix no:" + seField(s, 6) + " Degree of Freedom:" + seField(f, 8));
  } else if (flag == -1003) {
    writeMessage("     Numeric conditioning problem in Submatrix no:" + seField(s, 6));
    writeMessage("     may not be related to any particular node.");
  } else {
    writeMessage("     Error flag:" + seField(flag, 8));
  }
  Int slot = 5;  // next free pair (1-based word)
  auto end = [&](Int code) {
    IERR[0] = code;
    IERR[slot - 1] = 0;
    writeMessage(" *** Error return from RMSG60. Error flag:" + seField(code, 8));
  };
  ControlRecords r;
  if (IELT < 1 || !readRecords(IELT, r)) return end(-6000);
  std::vector<Int> kii;
  if (!readMdi(kMdiArray, r.slot(107), kii) || s < 1 || s > kii[5]) return end(-6000);
  const MdiCopy m{kii.data()};
  const Int r0 = m.rowStart(s), rowCount = m.rows(s);
  const Int nse = r.mpcd[mpcdWord::NSE - 1];
  const Int nig = r.par(mparWord::NIG), nog = r.par(mparWord::NOG);
  const Int nogs = r.par(mparWord::NOGS), nogi = r.par(mparWord::NOGI);
  const Int nsf = r.par(mparWord::NSF), nif = r.par(mparWord::NIF);
  auto arr = [&](Int slotNo, Int p) { return ICDR00(slotNo, r.slot(slotNo) + p - 1); };
  Int g = 0, pairs = 0;
  for (;;) {
    if (flag == -1003) {
      // The search resumes behind the last freedom reported, and an entry counts when its
      // magnitude exceeds 0.001. With entries 0, 0.4, 0.0002, -0.7 and f = 0 the loop reports rows
      // 2 and 4, then ends.
      Int k = f + 1;
      const Real* work = WORK();
      while (k <= rowCount && !(std::abs(work[k - 1]) > 0.001)) ++k;
      if (k > rowCount) break;
      writeMessageBlanks(1);
      writeMessage("     Submatrix no:" + seField(s, 6) + " Degree of Freedom:" + seField(k, 8));
      f = k;
    }
    const Int i = f + r0 - 1;
    writeMessage("     Internal degree of Freedom:" + seField(i, 8));
    if (i > nif) return end(-6001);
    const Int o = nsf + i;
    writeMessage("     Output degree of Freedom:" + seField(o, 8));
    // MSFOG holds the first freedom of each group, so the group is the first whose successor
    // starts beyond o. With starts 1, 4, 10 and o = 5, group 2 is found and the place within it is
    // 5 - 4 + 1 = 2.
    g = 0;
    for (Int q = 1; q <= nog && g == 0; ++q)
      if (arr(mplcdSlot::MSFOG, q + 1) > o) g = q;
    if (safe.IERR() < 0) return end(-6000);
    if (g == 0) return end(-6002);
    const Int within = o - arr(mplcdSlot::MSFOG, g) + 1;
    writeMessage("     Output Group number:" + seField(g, 8) + " Freedom:" + seField(within, 4));
    Int node = 0, place = 0, d = 0;
    for (Int n = 1; n <= nig && node == 0; ++n) {
      const Int a = arr(mplcdSlot::MPIOGC, n), b = arr(mplcdSlot::MPIOGC, n + 1);
      Int before = 0;
      for (Int p = a; p < b; ++p) {
        const Int og = arr(mplcdSlot::MIOGC, p);
        if (og == g) {
          node = n;
          place = p - a + 1;
          d = within + before;
          break;
        }
        // Groups of the node listed ahead of g push its freedoms back: if a group of 3 comes first
        // and the place within g is 2, the freedom at the node is d = 5.
        before += arr(mplcdSlot::MSFOG, og + 1) - arr(mplcdSlot::MSFOG, og);
      }
    }
    if (safe.IERR() < 0) return end(-6000);
    if (node == 0) return end(-6004);
    writeMessageBlanks(1);
    writeMessage("     Internal Node number:" + seField(node, 8) + " Group:" + seField(place, 4) +
                 " Degree of Freedom:" + seField(d, 4));
    // Pairs go to words 5-6, 7-8 and so on up to 19-20, eight in all. slot then stands at 21,
    // leaving the last word of the record for the closing 0; later freedoms are printed but not
    // stored.
    if (slot < 20) {
      IERR[slot - 1] = node;
      IERR[slot] = -d;
      slot += 2;
      ++pairs;
    }
    bool connected = false;
    for (Int e = 1; e <= nse; ++e) {
      const Int a = arr(mplcdSlot::MPIGC, e), b = arr(mplcdSlot::MPIGC, e + 1);
      for (Int t = a; t < b; ++t)
        if (arr(mplcdSlot::MIGC, t) == node) {
          connected = true;
          writeMessage("     Sub Element number:" + seField(e, 8) + " Keldat Type:" +
                       seField(arr(mplcdSlot::MSETN, e), 8) + " Node:" + seField(t - a + 1, 8) +
                       " is connected to this node.");
        }
    }
    if (!connected) {
      writeMessage("     No Element is connected to the Node.");
      IERR[0] = -6005;
      IERR[slot - 1] = 0;
      return;
    }
    if (flag != -1003) break;
  }
  IERR[slot - 1] = 0;
  if (flag == -1003 && pairs >= 2) {
    writeMessageBlanks(1);
    writeMessage("     The error may be due to Linear dependecy between Two or Several degrees"
                 " of freedom.");
    IERR[0] = -6006;
  } else if (flag == -1002 && g == nogs + nogi) {
    // NOGS + NOGI numbers the last internal group. A pivot lost only there means that the groups
    // before it were eliminated, the usual picture of a structure without enough support.
    writeMessage("     The error may be due to Rigid body motion.");
    IERR[0] = -6004;
  }
}

}  // namespace pelmox
