// DELE71 with EXYR70 and SYAL70. The print switches of the matrix operations follow the
// retracking's switch while DELE71 runs and are restored on every return.
#include "superelement/retrack_substitution.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/block_substitution.hpp"
#include "matrix/operand_products.hpp"
#include "matrix/supermatrix_additions.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "superelement/kept_control_words.hpp"
#include "superelement/retrack_matrices.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/solver_result_transfers.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

namespace {

// Array 9 takes the intermediate supermatrices of the internal displacements and is also handed to
// MUPA21.
constexpr Int kMdi = 41, kMa = 42, kScratch = 9;

// Word 3 of a matrix description is its type. The -1 for a missing pointer keeps it apart from
// type 0.
Int mdiType(Int ip) { return ip > 0 ? ICDR00(kMdi, ip + 2) : -1; }
Int mparWordOf(Int ielt, Int w) {
  const Int ip = mparStart(ielt);
  return ip > 0 ? ICDR00(kMparArray, ip + w - 1) : 0;
}
// An absent list, its slot 0, reads as zeros, so callers need not test the slot first.
Int listWord(Int array, Int slotValue, Int k) {
  return slotValue > 0 ? ICDR00(array, slotValue + k - 1) : 0;
}

// Element types without results: masses and dampers.
bool massOrDamper(Int type) {
  return type == 11 || type == 12 || type == 13 || type == 17 || type == 19;
}

// The print switches of the matrix operations, lowered to the retracking's for a while.
struct SwitchGuard {
  // The member initialisers run before the constructor body, so they hold the old values. With
  // IPSW07 = 3 the body then sets IPSW05 to 1 and IPSW02 to 0.
  Int ipsw02 = safe.IPSW02(), ipsw05 = safe.IPSW05();
  SwitchGuard() {
    safe.IPSW05() = safe.IPSW07() - 2;
    safe.IPSW02() = safe.IPSW07() - 3;
  }
  ~SwitchGuard() {
    safe.IPSW02() = ipsw02;
    safe.IPSW05() = ipsw05;
  }
};

}  // namespace

// MODE is word 8 of the mother's MPAR data. It decides whether the block row of L*m is fixed at 1,
// equals ISUB, or comes from list 29, from list 30, or from both in turn.
Int subelementLoadPartition(Int MODE, Int ISUB, Int SLOT29, Int SLOT30, bool& NOLM) {
  NOLM = false;
  if (MODE == -2 || MODE == -1 || MODE == 2) return 1;
  if (MODE == 1) return listWord(29, SLOT29, ISUB);
  if (MODE == 0) return ISUB;
  if (MODE < -2) return listWord(30, SLOT30, ISUB);
  // Here list 30 gives a group and list 29 the group's block row: group 2 with a second entry of 5
  // in list 29 returns 5. Group 0 means that the subelement has no load, which NOLM tells the
  // caller.
  const Int g = listWord(30, SLOT30, ISUB);
  NOLM = g == 0;
  return g > 0 ? listWord(29, SLOT29, g) : 0;
}

// The new matrix takes its rows from A and its columns from B. TARGET is cleared first, so a
// pointer already held there would be lost; the callers come here when they have none.
bool allocateLike(Int a, Int b, Int IFILE, Int& target) {
  Int f = 0, file = IFILE;
  target = 0;
  MALL03(kMdi, a, kMdi, b, kMdi, target, kMa, file, 1, safe.NIWORK(),
         safe.IPSW07() >= 4 ? safe.IPSW07() - 3 : 0, f);
  return f == 0 && safe.IERR() >= 0 && target > 0;
}

// An existing target is filled in place, so pointers to it stay valid. Otherwise a new copy is
// made on IFILE, and TARGET changes when that succeeds.
bool copyInto(Int source, Int IFILE, Int& target) {
  Int f = 0;
  if (target > 0) {
    TRAM21(kMdi, source, kMdi, target, 1, f);
  } else {
    Int ip = 0;
    COPY21(kMdi, source, kMdi, ip, kMa, IFILE, -2, 5, 0, f);
    if (f == 0) target = ip;
  }
  return f == 0 && safe.IERR() >= 0;
}

// Forms A times the part of L*m that starts at block row IPART. ROWBASE supplies the rows of a new
// target and LM its columns. INZ returns from MUPA21, and DELE71 takes 0 as no contribution from
// the loads.
bool productWithL(Int a, Int rowbase, Int lm, Int ipart, Int IFILE, Int& target, Int& inz) {
  inz = 1;
  if (target < 1 && !allocateLike(rowbase, lm, IFILE, target)) return false;
  Int ires = 0;
  MUPA21(kMdi, a, kMdi, lm, kMdi, target, ipart, kScratch, inz, ires);
  return ires == 0 && safe.IERR() >= 0;
}

void SYAL70(Int IFILE, const Int* MACDM, Int* MACD, Int INDEX, Int LIWORK, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW07() >= 4;
  if (trace)
    writeMessage(" ENTERING SYAL70" + seField(IFILE, 8) + seField(MACDM[0], 8) +
                 seField(MACD[0], 8) + seField(INDEX, 8) + seField(LIWORK, 8));
  // Without a YR* solution in the mother (word 12) nothing is allocated, and word 11 of the child
  // keeps its request.
  if (MACDM[11] > 0) {
    // Word 10 of the child's element entry gives the rows; the columns are those of the mother's
    // solution.
    const Int rows = elementEntryWord(MACD[0], 10);
    Int f = 0, file = IFILE, target = 0;
    MALL03(kMdi, rows, kMdi, MACDM[11], kMdi, target, kMa, file, INDEX, LIWORK,
           trace ? safe.IPSW07() - 3 : 0, f);
    if (f != 0 || safe.IERR() < 0 || target < 1) {
      IERR = -1;
      seErrorBox("SYAL70", IERR);
      return;
    }
    MACD[10] = target;
  }
  if (trace) writeMessage(" LEAVING SYAL70");
}

void EXYR70(Int ISUB, const Int* MACDM, const Int* MACD, Int& IERR) {
  IERR = 0;
  struct Guard {
    Int saved = safe.IPSW05();
    ~Guard() { safe.IPSW05() = saved; }
  } guard;
  // The guard restores IPSW05 on the error returns as well.
  safe.IPSW05() = safe.IPSW07() - 2;
  const bool trace = safe.IPSW07() > 3;
  if (trace)
    writeMessage("1ENTERING EXYR70" + seField(ISUB, 8) + seField(MACDM[0], 8) +
                 seField(IERR, 8));
  auto fail = [&](Int flag) {
    IERR = flag;
    seErrorBox("EXYR70", IERR);
    seLine("0    EXTRACTION OF SMALL YR* FOR SUBELEMENT NO.", ISUB);
  };
  const Int mother = MACDM[0];
  const Int nse = elementEntryWord(mother, mpcdWord::NSE);
  if (safe.IERR() < 0) return fail(safe.IERR() - 10);
  if (ISUB > nse) return fail(-1);
  // A number below 1 means that there is no subelement to extract, which is not an error.
  if (ISUB <= 0) return;
  const Int counts = elementSlot(mother, 69);
  Int first = 1;
  // The subelements' rows follow one another in the mother's matrix. With counts 3, 4, 2 and ISUB
  // = 3 the child's rows start at 8 and there are 2 of them.
  for (Int k = 1; k < ISUB; ++k) first += listWord(69, counts, k);
  const Int nrows = listWord(69, counts, ISUB);
  std::vector<Int> mdi;
  if (!readMdi(kMdi, MACDM[11], mdi)) return fail(safe.IERR() - 10);
  const MdiCopy m{mdi.data()};
  // The start of the block column after the last, less one, is the number of columns: a start of
  // 13 gives 12.
  const Int ncols = m.type() == 5 ? m.colStart(m.NCP() + 1) - 1 : 0;
  const Int k = std::max<Int>(safe.MAXSUB(), 1);
  const Int area = k * k;
  // WORK is used as two squares of side k: the first holds the block being carried, the second is
  // the working space of TRAM82.
  if (safe.NWORK() < 2 * area) return fail(-1);
  std::span<Real> wsub(WORK() + area, static_cast<std::size_t>(area));
  // The copy goes in blocks of at most k by k. With k = 50 and 120 columns the widths are 50, 50
  // and 20.
  for (Int c = 1; c <= ncols; c += k) {
    const Int nc = std::min(k, ncols - c + 1);
    for (Int r = 0; r < nrows; r += k) {
      const Int nr = std::min(k, nrows - r);
      Int f = 0;
      // The block is read from the mother at its offset (-1) and then written to the child from
      // row 1 on (1). Both calls share WORK, so they must stay in this order.
      TRAM82(WORK(), kMdi, MACDM[11], first + r, c, nr, nc, wsub, -1, f);
      if (f < 0) return fail(safe.IERR() < 0 ? safe.IERR() - 10 : -1);
      TRAM82(WORK(), kMdi, MACD[10], 1 + r, c, nr, nc, wsub, 1, f);
      if (f < 0) return fail(safe.IERR() < 0 ? safe.IERR() - 10 : -1);
    }
  }
  if (safe.IERR() < 0) return fail(safe.IERR() - 10);
  if (trace) writeMessage("0LEAVING EXYR70");
}

bool combineBasicElementResults(Int E, Int LM, bool LMUNITY, Int IFILE, Int* MACD) {
  // Without a load combination there is nothing to combine, which counts as success.
  if (LM < 1) return true;
  // Where the element entries are kept, E's MPLCD block (its entry's IPMPLC and NMPLCD) is found
  // once and each slot read from it as keptElementSlot reads it; otherwise slot by slot.
  const bool kept = elementEntriesKept && keepingControlWords();
  const Int block = kept ? keptElementEntryWord(E, mpcdWord::IPMPLC) : 0;
  const Int blockLength =
      kept && block >= 1 && safe.IERR() >= 0 ? keptElementEntryWord(E, mpcdWord::NMPLCD) : 0;
  auto slotOf = [&](Int slot) -> Int {
    if (!kept) return keptElementSlot(E, slot);
    if (block < 1 || safe.IERR() < 0 || slot < 1 || slot > blockLength) return 0;
    return keptControlWord(kMplcdArray, block + slot - 1);
  };
  // The element's matrices stand in consecutive slots after a start that depends on slots 2 and 3.
  // With 2 and 1 there, s is 10, and slots 11, 12 and 13 feed words 14, 15 and 13 of the record.
  const Int s = slotOf(2) + 3 * slotOf(3) + 5;
  if (s < 1) return true;
  auto combine = [&](Int source, Int& target) {
    if (source < 1) return true;
    // With a unit L*m the product would equal the source, so the record points at the element's
    // own matrix. Slot s + 3 is treated differently and gets a copy of its own.
    if (LMUNITY) {
      target = source;
      return true;
    }
    Int inz = 0;
    if (target < 1) target = 0;
    return productWithL(source, source, LM, 1, IFILE, target, inz);
  };
  const Int s3 = slotOf(s + 3);
  if (s3 > 0) {
    Int t = MACD[12] > 0 ? MACD[12] : 0, inz = 0;
    const bool ok = LMUNITY ? copyInto(s3, IFILE, t) : productWithL(s3, s3, LM, 1, IFILE, t, inz);
    // The pointer is stored before the result is tested, so a matrix allocated before a failure
    // stays known to the record.
    MACD[12] = t;
    if (!ok) return false;
  }
  // A negative word is a request and not a pointer, so it counts as no target. It is replaced
  // below when a matrix has come out.
  Int t15 = MACD[14] > 0 ? MACD[14] : 0, t14 = MACD[13] > 0 ? MACD[13] : 0;
  if (!combine(slotOf(s + 2), t15) || !combine(slotOf(s + 1), t14)) return false;
  if (t15 > 0) MACD[14] = t15;
  if (t14 > 0) MACD[13] = t14;
  return safe.IERR() >= 0;
}

// Fills the child's record from the mother's, first the retained solution, then the results
// belonging to the kind of element, and last the load combination that the next level down needs.
// With ISUB below 1 there is no mother: the element in word 1 of MACD is solved from its loads
// alone.
void DELE71(Int IFILE, Int ISUB, Int* MACDM, Int* MACD, Int& IERR, bool FORRR) {
  IERR = 0;
  SwitchGuard switches;
  SeTraceClock clock;
  const Int nmacd = safe.NMACD();
  if (safe.IPSW07() >= 3) seTraceEnter(" ENTERING DELE71" + seField(ISUB, 8), clock);
  auto records = [&] {
    seIntegerRows("     MACDM    :", MACDM, nmacd);
    seIntegerRows("     MACD     :", MACD, nmacd);
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    seErrorBox("DELE71", IERR);
    seLine("    IMSETN =", ISUB);
    records();
  };
  auto leave = [&] {
    if (safe.IPSW07() >= 3) {
      records();
      seTraceLeave(" LEAVING DELE71", clock);
    }
  };

  // Step 2: L*m.
  Int lm = MACDM[1];
  const Int lmType = mdiType(lm);
  // Without a usable L*m lm becomes 0, and the load terms below drop out while the terms from rr
  // remain.
  if (lm < 1 || lmType <= 0) {
    lm = 0;
  } else if (lmType != 1 && lmType != 5) {
    return fail(-10);
  }
  // Type 1 stands for a unit matrix, so copies or shared pointers take the place of products.
  const bool lmUnity = lm > 0 && lmType == 1;

  // Step 3: the mother and E.
  const Int mother = MACDM[0];
  bool motherTrans = false;
  Int mWord8 = 0, mWord16 = 0, mWord22 = 0, m26 = 0, m29 = 0, m30 = 0;
  if (ISUB > 0) {
    const Int mnse = elementEntryWord(mother, mpcdWord::NSE);
    // A negative subelement count marks a trans-element, and its absolute value names the element
    // it transforms: -14 makes element 14 the child.
    if (mnse < 0) {
      motherTrans = true;
      MACD[0] = -mnse;
    } else {
      mWord8 = mparWordOf(mother, 8);
      mWord16 = mparWordOf(mother, 16);
      mWord22 = mparWordOf(mother, 22);
      m26 = elementSlot(mother, 26);
      m29 = elementSlot(mother, 29);
      m30 = elementSlot(mother, 30);
      if (ISUB > mnse) return fail(-1);
      MACD[0] = listWord(mplcdSlot::MSETN, elementSlot(mother, mplcdSlot::MSETN), ISUB);
    }
    if (safe.IERR() < 0) return fail(-1);
  }
  const Int e = MACD[0];
  const Int ense = elementEntryWord(e, mpcdWord::NSE);
  // The sign of NSE sorts E into trans-element, superelement and basic element, and the later
  // steps branch on it.
  const bool eTrans = ense < 0, eSuper = ense > 0, eBasic = ense == 0;
  Int eWord21 = 0, ipart = 1;
  Int basicS = 0, sSlot = 0;
  if (eTrans) {
    // A trans-element takes this word from the element it transforms.
    eWord21 = mparWordOf(-ense, 21);
  } else if (eSuper) {
    eWord21 = mparWordOf(e, 21);
    // Without a mother the loads are the sole source of a solution, so a missing L*m is an error
    // here.
    if (ISUB <= 0 && (mparWordOf(e, 3) != 0 || lm < 1)) return fail(-9);
  } else {
    // Masses and dampers end here without an error, with the element number as the only word set.
    if (massOrDamper(elementSlot(e, 1))) return leave();
    sSlot = elementSlot(e, 2) + 3 * elementSlot(e, 3) + 5;
    basicS = sSlot >= 1 ? elementSlot(e, sSlot) : 0;
  }
  if (safe.IERR() < 0) return fail(-1);

  // Step 5: rr and YR* from the mother.
  if (ISUB > 0) {
    Int f = 0;
    // A negative word 5 asks for the matrix. One that exists is zeroed, because AMER70 adds into
    // it and a second retracking would otherwise sum up.
    if (MACD[4] < 0) {
      SRAL70(IFILE, MACDM, MACD, 1, safe.NIWORK(), f);
    } else if (MACD[4] > 0) {
      ZERO21(kMdi, MACD[4], f);
    }
    if (f != 0 || safe.IERR() < 0) return fail(-1);
    // YR* is carried down when the mother has it and the child uses it. Under a trans-element
    // mother mWord22 is still 0, so no matrix is allocated and the pointer is handed over instead.
    const bool yr = mWord22 > 0 && eWord21 > 0;
    if (yr) {
      if (MACD[10] < 0)
        SYAL70(IFILE, MACDM, MACD, 1, safe.NIWORK(), f);
      else if (MACD[10] > 0)
        ZERO21(kMdi, MACD[10], f);
      if (f != 0) return fail(-1);
    }
    if (motherTrans) {
      // The child shares the mother's YR* matrix, as the trans-element changes rr alone.
      MACD[10] = MACDM[10];
      INVT44(MACDM, MACD, f);
      if (f != 0) return fail(-2);
      ipart = 1;
    } else {
      AMER70(ISUB, MACDM, MACD, f);
      if (f != 0) return fail(-1);
      if (yr) {
        EXYR70(ISUB, MACDM, MACD, f);
        if (f != 0) return fail(-1);
      }
      bool transformed = false;
      // List 26 names the subelements whose freedoms are transformed. MOSR70 works on the finished
      // rr, so this has to follow AMER70.
      for (Int k = 1; k <= mWord16 && !transformed; ++k)
        transformed = listWord(kMsetArray, m26, k) == ISUB;
      if (transformed) {
        // The mother's records at the top of IWORK, the description of rr below them.
        Int ip = safe.NIWORK(), ip2 = 0, ip3 = 0, pos = 1, next = 0;
        CDIN50(mother, ip, ip2, ip3);
        if (safe.IERR() < 0 || !copyMdi(kMdi, MACD[4], pos, next)) return fail(-3);
        MOSR70(ISUB, ip2, ip3, pos, std::min(ip3, safe.NIWORK()) - 1, f);
        if (f != 0) return fail(-3);
      }
      // The first block row of L*m that holds E's load cases.
      bool noLm = false;
      ipart = subelementLoadPartition(mWord8, ISUB, m29, m30, noLm);
      // Dropping lm here keeps the mother's loads out of a subelement that belongs to none of her
      // load groups.
      if (noLm) lm = 0;
      if (safe.IERR() < 0) return fail(-1);
    }
  }
  const Int rr = MACD[4];

  // Step 6.
  if (eSuper && FORRR) return leave();

  // Step 7: a basic element's load-combined matrices and S rr.
  if (eBasic) {
    if (!combineBasicElementResults(e, lm, lmUnity, IFILE, MACD)) return fail(-4);
    if (basicS > 0 && rr > 0) {
      Int t = MACD[5];
      if (t < 1 && !allocateLike(basicS, rr, IFILE, t)) return fail(-4);
      Int f = 0;
      MULT21(kMdi, basicS, kMdi, rr, kMdi, t, 1, f);
      if (f < 0 || safe.IERR() < 0) return fail(-4);
      // Word 6 is set after the product succeeded, so a failed one leaves it as it was.
      MACD[5] = t;
    }
  }

  // Step 8: a superelement's internal displacements and further results.
  if (eSuper) {
    const Int s117 = elementSlot(e, 117), s118 = elementSlot(e, 118), s119 = elementSlot(e, 119);
    const Int s109 = elementSlot(e, 109);
    const Int w14 = mparWordOf(e, 14), w17 = mparWordOf(e, 17), w18 = mparWordOf(e, 18);
    const Int w22 = mparWordOf(e, 22);
    if (safe.IERR() < 0) return fail(-5);
    // The columns of ri follow rr under a mother. For the structure itself they follow slot 119
    // when L*m is a unit matrix, and otherwise L*m.
    const Int basis = ISUB > 0 ? rr : (lmUnity ? s119 : lm);
    Int ri = MACD[3] > 0 ? MACD[3] : 0;
    if (w18 > 0) {
      bool start = false;
      if (lmUnity && s119 > 0) {
        if (!copyInto(s119, IFILE, ri)) return fail(-5);
        start = true;
      } else {
        if (ri < 1 && !allocateLike(s117, basis, IFILE, ri)) return fail(-5);
        MACD[3] = ri;
        if (s119 > 0 && lm > 0 && eWord21 <= 0) {
          Int inz = 0, ires = 0;
          MUPA21(kMdi, s119, kMdi, lm, kMdi, ri, ipart, kScratch, inz, ires);
          if (ires != 0 || safe.IERR() < 0) return fail(-5);
          // START records whether ri already holds a load part, which decides below whether the rr
          // term is subtracted from it or sets it.
          start = inz != 0;
          if (inz == 0) {
            // The loads give nothing, so the later load products are skipped too. Without a mother
            // no other term is left: the empty ri is released and its word set to 0.
            lm = 0;
            if (ISUB <= 0) {
              RESM03(kMdi, ri);
              MACD[3] = 0;
              return leave();
            }
          }
        }
      }
      MACD[3] = ri;
      if (ISUB > 0 && rr > 0) {
        Real c0 = 0, c1 = 0, c2 = 0;
        Int f = 0;
        if (safe.IPSW07() >= 1) TIMR00(c0, c1, c2, 2);
        // With slot 118 one product gives the rr term; -11 subtracts it from the load part, and -1
        // stores it negated when there is none.
        if (s118 > 0) {
          MULT21(kMdi, s118, kMdi, rr, kMdi, ri, start ? -11 : -1, f);
          if (f < 0 || safe.IERR() < 0) return fail(-5);
        } else {
          // Without slot 118 the term is built in scratch: slot 109 times rr, reduced with slot
          // 117, then subtracted from ri. The temporary matrix is released after use.
          const Int t = MPAR03(kMdi, s109, kMdi, rr, kScratch, kScratch, 5, 1);
          if (safe.IERR() < 0 || t < 1) return fail(-5);
          Int file = runFileNumber(7, IFILE);
          ALSM03(kScratch, t, file);
          if (safe.IERR() < 0) return fail(-5);
          MULT21(kMdi, s109, kMdi, rr, kScratch, t, 1, f);
          if (f < 0 || safe.IERR() < 0) return fail(-5);
          SUBS22(kMdi, s117, kScratch, t, 1, f);
          if (f != 0) return fail(-5);
          ADDM21(kMdi, ri, kScratch, t, kMdi, ri, -1, f);
          if (f != 0) return fail(-5);
          RESM03(kScratch, t);
          if (safe.IERR() < 0) return fail(-5);
        }
        if (safe.IPSW07() >= 1) {
          TIMR00(c0, c1, c2, 3);
          writeMessage(s118 > 0 ? " Time consumption in old algorithm for "
                                : " Time consumption in new algorithm for ");
          writeMessage(" computation of ri(*) = ri(*) - Hir rr(*)  :");
        }
      }
      Int f = 0;
      // This works on ri in place, so the load and rr terms must be in it before. The YR* term
      // below is added afterwards and does not pass through it.
      SUBS22(kMdi, s117, kMdi, ri, -1, f);
      if (f != 0) return fail(-5);
      if (w14 > 0 && eWord21 > 0 && MACD[10] > 0 && elementSlot(e, 152) > 0) {
        MULT21(kMdi, elementSlot(e, 152), kMdi, MACD[10], kMdi, ri, 11, f);
        if (f < 0) return fail(-5);
      }
    }
    if (w22 > 0) {
      bool ok = true;
      if (w14 < 1) {
        // Without internal freedoms of this kind the child's YR* is the result itself, so word 12
        // shares the matrix of word 11.
        MACD[11] = MACD[10];
      } else {
        Int t = MACD[11] > 0 ? MACD[11] : 0;
        const Int s160 = elementSlot(e, 160), s153 = elementSlot(e, 153);
        // The load part is taken when the mother carries no YR* of her own.
        if (s160 > 0 && lm > 0 && mWord22 <= 0) {
          Int inz = 0;
          ok = lmUnity ? copyInto(s160, IFILE, t) : productWithL(s160, s153, lm, ipart, IFILE, t, inz);
        }
        if (ok && s153 > 0 && MACD[10] > 0) {
          // If the loads left no matrix, one is allocated with the columns of YR*; the product is
          // then added into it.
          if (t < 1) ok = allocateLike(s153, MACD[10], IFILE, t);
          Int f = 0;
          if (ok) MULT21(kMdi, s153, kMdi, MACD[10], kMdi, t, 11, f);
          ok = ok && f >= 0;
        }
        MACD[11] = t;
      }
      if (!ok || safe.IERR() < 0) return fail(-15);
    }
    if (w17 > 0) {
      const Int s104 = elementSlot(e, 104), s105 = elementSlot(e, 105);
      const Int s114 = elementSlot(e, 114), s106 = elementSlot(e, 106), s108 = elementSlot(e, 108);
      Int t3 = MACD[2] > 0 ? MACD[2] : 0, inz = 0;
      bool ok = true;
      if (s104 > 0 && lm > 0)
        ok = lmUnity ? copyInto(s104, IFILE, t3) : productWithL(s104, s105, lm, ipart, IFILE, t3, inz);
      // Fixed supports without prescribed displacements leave no slot 104: the specified part
      // is then a zero matrix over the specified rows (slot 105) and the result columns of ri,
      // so that the subelements' extraction finds every class of the solution present. A
      // superelement without internal freedoms has no ri: the columns are then those of rr.
      const Int columns = ri > 0 ? ri : (ISUB > 0 && rr > 0 ? rr : 0);
      if (ok && t3 < 1 && s104 < 1 && s105 > 0 && columns > 0) {
        Int f = 0;
        ok = allocateLike(s105, columns, IFILE, t3);
        if (ok) ZERO21(kMdi, t3, f);
        ok = ok && f == 0 && safe.IERR() >= 0;
      }
      if (!ok) return fail(-6);
      if (t3 > 0) MACD[2] = t3;
      // Reactions are formed when word 6 is not 0. The structure itself needs loads in slot 114
      // for them; a subelement can also get them from ri and rr.
      if ((ISUB > 0 || s114 > 0) && MACD[5] != 0) {
        Int t6 = MACD[5] > 0 ? MACD[5] : 0;
        Int f = 0;
        // The reactions are K u - f on the specified freedoms: the loads applied there (slot
        // 114) enter with a minus sign, the stiffness terms below with a plus sign.
        if (s114 > 0 && lm > 0) {
          ok = lmUnity ? copyInto(s114, IFILE, t6)
                       : productWithL(s114, s105, lm, ipart, IFILE, t6, inz);
          if (ok) SCAL21(kMdi, t6, -1.0, f);
          ok = ok && f == 0 && safe.IERR() >= 0;
        }
        // A subelement without loads on its specified freedoms has no slot 114: its reactions
        // are the stiffness terms alone, summed into a zero matrix over the specified rows.
        const bool withRi = s106 > 0 && ri > 0, withRr = s108 > 0 && ISUB > 0 && rr > 0;
        if (ok && t6 < 1 && s105 > 0 && (withRi || withRr)) {
          ok = allocateLike(s105, withRi ? ri : rr, IFILE, t6);
          if (ok) ZERO21(kMdi, t6, f);
          ok = ok && f == 0 && safe.IERR() >= 0;
        }
        // Both terms are added. The flag of the first product is tested before the second runs, so
        // its failure is not overwritten.
        if (ok && t6 > 0 && s106 > 0 && ri > 0) MULT21(kMdi, s106, kMdi, ri, kMdi, t6, 11, f);
        if (ok && f >= 0 && t6 > 0 && s108 > 0 && ISUB > 0 && rr > 0)
          MULT21(kMdi, s108, kMdi, rr, kMdi, t6, 11, f);
        if (!ok || f < 0 || safe.IERR() < 0) return fail(-7);
        if (t6 > 0) MACD[5] = t6;
      }
    }
  }

  // Step 9: E's load combination L*.
  const Int lOwn = eTrans ? 0 : elementSlot(e, kSlotLoadCombination);
  // A trans-element has no load combination of its own and counts as type 1, so the mother's is
  // passed on.
  const Int lType = eTrans ? 1 : mdiType(lOwn);
  if (lm < 1 || (!eTrans && lOwn < 1)) {
    MACD[1] = 0;
  } else if (lType == 0) {
    MACD[1] = 0;
  } else if (lType == 1) {
    // Under a non-unit L*m the child's load combination is the block range starting at IPART. In
    // the other cases the mother's pointer is passed on unchanged.
    if (ISUB > 0 && !lmUnity) {
      const Int base = eTrans ? 0 : elementSlot(e, 119);
      const Int copied = eTrans ? -ense : e;
      // The rows of the range come from slot 119, or from word 7 of the element entry when that
      // slot is empty.
      const Int rowbase = base > 0 ? base : elementEntryWord(copied, 7);
      if (rowbase > 0) {
        Int out = 0, f = 0, mode = 0;
        // In split runs PART22 gives the range storage of its own; otherwise PART21 makes it.
        if (SPLT00("GET", "SPLIT", mode))
          PART22(kMdi, rowbase, kMdi, lm, kMdi, out, IFILE, kMa, ipart, f);
        else
          PART21(kMdi, rowbase, kMdi, lm, kMdi, out, kMa, ipart, f);
        if (f != 0 || safe.IERR() < 0) return fail(-8);
        MACD[1] = out;
      }
    } else {
      MACD[1] = MACDM[1];
    }
  } else if (lType == 5) {
    if (lmUnity) {
      MACD[1] = lOwn;
    } else {
      // A word 2 equal to the mother's pointer counts as no target: the product would otherwise be
      // written over the L*m it is formed from.
      Int t = MACD[1] > 0 && MACD[1] != MACDM[1] ? MACD[1] : 0, inz = 0;
      if (!productWithL(lOwn, lOwn, lm, ipart, IFILE, t, inz)) return fail(-8);
      MACD[1] = t;
    }
  } else {
    return fail(-11);
  }
  if (safe.IERR() < 0) return fail(-8);
  leave();
}

}  // namespace pelmox
