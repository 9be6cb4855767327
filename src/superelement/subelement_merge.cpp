// MERK52. IWORK from word 1: the element type's work copy (MPCD, MPLCD, MPAR), MDIB, the copy of
// the current subelement's MDI, its pointer list of transfer records, then the records and the
// sorted targets of the column and row partitions in work. The top of WORK holds the source and
// the target submatrix; NWORK is lowered while the merge runs.
#include "superelement/subelement_merge.hpp"

#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/working_file_attach.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "superelement/combined_description.hpp"
#include "superelement/submatrix_access.hpp"
#include "superelement/superelement_messages.hpp"
#include "superelement/supermatrix_allocation.hpp"
#include "superelement/transfer_records.hpp"
#include "superelement/transformed_matrices.hpp"

namespace pelmox {

// Assembles the supermatrices of a superelement from those of its subelements and from matrices of
// its own. Each entry routine loads the control records into IWORK with CDIN50, fetches the target
// description MDIB, lets GECD50 build transfer records that map runs of source freedoms to target
// places, and adds submatrix by submatrix with ADDM10. REWS50 brings source and target into two
// areas at the top of WORK, where one target is held at a time. The last target has to be written
// out before the addresses in MDIB are put back at the end of the merge.
const char* mergeKindName(Int KIND) {
  switch (KIND) {
    case 1: return "STIFFNESS";
    case 2: return "MASS     ";
    case 3: return "DAMPING  ";
    default: return "GEOMETRIC";
  }
}

namespace {

constexpr Int kMdiArray = 41;
constexpr Int kScratchMa = 1, kRecordArray = 2, kCopyArray = 3;

// The two submatrix areas at the top of WORK, with NWORK lowered below them until destroyed.
class MergeWorkAreas {
 public:
  // Each area takes MAXSUB squared words. With MAXSUB = 10 and NWORK = 1000 the source starts at
  // offset 799 and the target at offset 899, and NWORK drops to 799, so that routines called
  // during the merge see only the part below. When WORK is smaller than both areas plus two words,
  // ok() is false and NWORK stays as it was.
  MergeWorkAreas() : saved_(safe.NWORK()) {
    const Int area = safe.MAXSUB() * safe.MAXSUB();
    ok_ = saved_ >= 2 * area + 2;
    if (!ok_) return;
    Real* work = WORK();
    source_ = work + (saved_ - 2 * area - 1);
    target_ = work + (saved_ - area - 1);
    safe.NWORK() = saved_ - 2 * area - 1;
  }
  ~MergeWorkAreas() { safe.NWORK() = saved_; }
  MergeWorkAreas(const MergeWorkAreas&) = delete;
  MergeWorkAreas& operator=(const MergeWorkAreas&) = delete;
  bool ok() const { return ok_; }
  Real* source() const { return source_; }
  Real* target() const { return target_; }

 private:
  Int saved_;
  bool ok_ = false;
  Real* source_ = nullptr;
  Real* target_ = nullptr;
};

// The records of source partition K (COUNT out) read into IWORK at POS, then sorted behind them;
// returns the position of the sorted output (0 when IWORK is too small or a read failed).
struct SortedRecords {
  Int records = 0;  // IWORK position of the records
  // KBSU50 writes the distinct targets, then for each of them a count followed by its record
  // numbers. If records 1, 2, 3 have targets 5, 2, 5, the output reads 2, 5, then 1, 2 for target
  // 2 and 2, 1, 3 for target 5; ipsec is 3 and targets() gives 2.
  Int sorted = 0;   // IWORK position of the sorted output
  Int count = 0, ipsec = 0, ipcd = 0;
  Int end = 0;      // first free position behind
  // Words 0 to 3 of a record, as the ADDM10 calls use them: first source row or column, length of
  // the run, target partition, first place in that partition. A row record 3, 2, 1, 7 sends source
  // rows 3 and 4 to rows 7 and 8 of target partition 1. The pointer leads into IWORK and holds
  // only until that area is loaded anew.
  const Int* rec(Int k) const { return &iworkWord(records + 4 * (k - 1)); }
  // Targets in ascending order and the section of each.
  Int targets() const { return ipsec - 1; }
  Int target(Int t) const { return iworkWord(sorted + t - 1); }
};

// The pointer list gives the run of records: entries 3 and 5 for K and K + 1 mean records 3 and 4,
// read from r0 + 8 as 8 words. Besides the records and their sorted form, 7 * MAXSUB words must
// stay free behind them; if not, or if the read fails, the result is false and callers end with
// flag -4.
bool loadRecords(Int iptrPos, Int k, Int r0, Int pos, SortedRecords& out) {
  const Int first = iworkWord(iptrPos + k - 1), next = iworkWord(iptrPos + k);
  out.count = next - first;
  out.records = pos;
  out.sorted = pos + 4 * out.count;
  // Sorted output: at most 2 words per record plus one per target.
  out.end = out.sorted + 3 * out.count;
  if (out.count < 0 || out.end + 7 * safe.MAXSUB() > safe.NIWORK()) return false;
  Int ip = r0 + 4 * (first - 1);
  if (out.count > 0) NCDR01(kRecordArray, ip, 4 * out.count, &iworkWord(pos));
  if (safe.IERR() < 0) return false;
  Int e = 0;
  KBSU50(out.count, &iworkWord(out.records), &iworkWord(out.sorted), out.ipsec, out.ipcd, e);
  return true;
}

// Record numbers of the section of target T (1-based among the targets).
std::vector<Int> section(const SortedRecords& s, Int t) {
  // Sections have different lengths, so the wanted one is reached by stepping over those before
  // it, each taking its count word plus that many numbers. T has to lie between 1 and targets().
  Int p = s.sorted + s.ipsec - 1;
  for (Int k = 1; k < t; ++k) p += 1 + iworkWord(p);
  const Int m = iworkWord(p);
  std::vector<Int> list;
  for (Int k = 1; k <= m; ++k) list.push_back(iworkWord(p + k));
  return list;
}

// The transfer records of subelement G's matrix (description copy at SUBPOS, pointer list at
// IPTR) onto MDIB: 0, -4 when the lists would not fit IWORK, -3 when GECD50 failed.
Int subelementRecords(Int g, Int subPos, Int iptr, Int mdib, Int npk, Int ip2, Int iflag = 0) {
  // Counted from 0, word 5 of the description is its number of row partitions, and the nrp + 1
  // partition starts begin at word 7. ADDD54 and ADDQ54 ask for the records of a matrix of the
  // superelement itself by giving G as 0 and NOG as iflag.
  const Int* sub = &iworkWord(subPos);
  const Int nrp = sub[5];
  if (iptr + nrp + 1 + 7 * safe.MAXSUB() > safe.NIWORK()) return -4;
  Int nrec = 0, e = 0;
  GECD50(iflag, g, nrp + 1, sub + 7, npk + 1, &iworkWord(mdib + 7), nrec, &iworkWord(iptr),
         kRecordArray, ip2, e);
  return e != 0 ? -3 : 0;
}

// Writes the target submatrix held at the top of WORK back (a data-handling failure reported
// through BOX with its flag - 10, false); with none held, nothing was merged: BOX with
// -(600+KIND) and the line that says so (true, the addresses still go back).
template <class Box>
bool writeHeldTarget(bool held, Int file, Int iaold, Int words, Int KIND, Int IELT, Box&& box) {
  // The address is worked out from NWORK, which leads to the target area only after MergeWorkAreas
  // has been destroyed and NWORK has its old value back: with 1000 words and MAXSUB = 10 it is
  // 1000 - 100 - 1 = 899. A call inside the scope of the areas would write from the wrong place.
  if (held) {
    Int ipt = iaold;
    MAWT02(file, ipt, words, WORK() + (safe.NWORK() - safe.MAXSUB() * safe.MAXSUB() - 1));
    if (safe.IERR() >= 0) return true;
    box(safe.IERR() - 10);
    return false;
  }
  box(-(600 + KIND));
  writeMessage(std::string("     NO ") + mergeKindName(KIND) + " MERGED FOR SUPERELEMENT IELT" +
               seField(IELT, 8));
  return true;
}

}  // namespace

// Merges a symmetric matrix, of which only the upper triangle of submatrices is visited, both in
// the source and in the target. For each subelement it finds or copies the description, has MOSK52
// transform the matrix where MSET asks for it, builds the records and adds the stored submatrices
// to the targets of their row and column partitions. A positive IERR of 600 + KIND is a warning
// that some subelement has no such matrix; the merge goes on without it.
void MERK52(Int IELT, Int KIND, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW05() > 0;
  SeTraceClock clock;
  if (trace) seTraceEnter("1ENTERING MERK52" + seField(IELT, 8) + seField(KIND, 8) +
                          seField(IERR, 8), clock);
  auto box = [&](Int flag) {
    IERR = flag;
    seErrorBox("MERK52", IERR, 4);
  };
  Int ip = 1, ip2 = 0, ip3 = 0;
  CDIN50(IELT, ip, ip2, ip3);
  if (safe.IERR() < 0) return box(safe.IERR() - 10);
  const Int nse = iworkWord(ip + mpcdWord::NSE - 1);
  const Int nset = iworkWord(ip3 + mparWord::NSET - 1);
  Int msetPos = 1;
  const Int base = KIND == 1 ? 105 : KIND == 2 ? 120 : KIND == 3 ? 130 : 230;
  // Word of the MPCD entry that points to the subelement's matrix: 6 for stiffness, 8 for mass, 9
  // for damping, 12 for the geometric kind. Word 6 is the one KRED61 sets to the reduced
  // stiffness.
  const Int mpcdWordOfKind = KIND == 1 ? 6 : KIND == 4 ? 12 : KIND + 6;

  const Int mdib = ip3 + safe.NMPAR();
  Int subPos = mdib, file = 0, e = 0;
  GDAK52(&iworkWord(ip3 + mparWord::NPKS - 1), &iworkWord(ip2 + base - 1), subPos, kScratchMa,
         file, e);
  if (e != 0) return box(-1);
  const Int npk = iworkWord(mdib + 5);

  Int iaoldT = 0, nrT = 0, ncT = 0;
  bool held = false;
  Int copy = 0;  // working copy of a transformed subelement in array 3
  {
    MergeWorkAreas areas;
    if (!areas.ok()) return box(-4);
    Real* src = areas.source();
    Real* tgt = areas.target();
    Int cached = 0;
    for (Int g = 1; g <= nse; ++g) {
      const Int elem = RCDW51(mplcdSlot::MSETN, g, ip2);
      if (safe.IERR() < 0) return box(safe.IERR() - 10);
      if (elem == 0) continue;
      bool hasMatrix = false;
      if (elem > 0) {
        // Neighbouring subelements of the same type share one description, which still lies at
        // subPos, so no copy is made. The test works only while nothing else overwrites that
        // place; whatever does so has to set cached to 0, as the transformation below does.
        if (elem == cached) {
          hasMatrix = true;
        } else {
          const Int ptr = ICDR00(kMpcdArray, safe.NMPCD() * (elem - 1) + mpcdWordOfKind);
          if (ptr > 0 && ICDR00(kMdiArray, ptr + 2) == kSymmetric) {
            Int pos = subPos, next = 0;
            if (!copyMdi(kMdiArray, ptr, pos, next)) return box(-4);
            hasMatrix = true;
            cached = elem;
          }
        }
      }
      Int nlist = 0, attached = 0, attachFlag = 0;
      attachWorkingFile(elem, nlist, attached, attachFlag);
      if (attachFlag < 0) return box(-10);
      auto closeAttached = [&] {
        if (nlist == 1) MACL02(attached);
      };
      bool transformed = false;
      // MSET is followed with a single position that moves on only when it meets g, so its
      // subelement numbers have to ascend. The step is taken before the skip for a missing matrix,
      // otherwise the list would stall at such a subelement and later transformations would be
      // missed.
      if (nset > 0 && msetPos <= nset && RCDW51(mplcdSlot::MSET, msetPos, ip2) == g) {
        ++msetPos;
        transformed = true;
      }
      if (elem < 1) {
        closeAttached();
        continue;
      }
      if (transformed && hasMatrix) {
        Int f = 0;
        // The pointer is read again because the shortcut through cached does not fetch it.
        const Int ptr = ICDR00(kMpcdArray, safe.NMPCD() * (elem - 1) + mpcdWordOfKind);
        MOSK52(g, ptr, kCopyArray, copy, file, ip2, ip3, subPos, safe.NIWORK(), f);
        cached = 0;
        if (f != 0) {
          closeAttached();
          return box(-2);
        }
      }
      if (!hasMatrix) {
        IERR = 600 + KIND;
        const Int level = ICDR00(kMpcdArray, safe.NMPCD() * (elem - 1) + mpcdWord::NLEVEL);
        if (level != 0 && safe.IPSW05() >= 0) {
          seWarningBox(" *** WARNING FROM MERK52 ***", "     FLAG =", IERR, 4);
          writeMessage(std::string("     NO ") + mergeKindName(KIND) + " MATRIX FOR SUBELEMENT" +
                       seField(g, 8) + " IELT" + seField(elem, 8));
        }
        closeAttached();
        continue;
      }
      const Int* sub = &iworkWord(subPos);
      const Int nrp = sub[5];
      if (safe.IPSW05() > 2) seIntegerRows("     ARRAY  MDI  ", sub, nrp + 8);
      // The description takes 7 leading words and nrp + 1 partition starts, so for nrp = 3 the
      // pointer list begins at subPos + 11. Behind its nrp + 1 words come the column records, then
      // the row records.
      const Int iptr = subPos + nrp + 8;
      e = subelementRecords(g, subPos, iptr, mdib, npk, ip2);
      if (e != 0) return box(e);
      const Int r0 = transferRecordsStart();
      Int iaoldS = 0, nrS = 0, ncS = 0;
      SortedRecords colRec, rowRec;
      for (Int rc = 1; rc <= nrp; ++rc) {
        if (!loadRecords(iptr, rc, r0, iptr + nrp + 1, colRec)) return box(-4);
        for (Int er = 1; er <= rc; ++er) {
          Int f = 0;
          REWS50(0, er, rc, &iworkWord(subPos), iaoldS, nrS, ncS, safe.IPSW05(), src, f);
          if (f == 1) continue;
          if (f < 0) return box(-5);
          const SortedRecords* rows = &colRec;
          // On the diagonal rows and columns use the same records, so a second set is loaded only
          // for er < rc, behind the first, which has to stay intact for the whole column.
          if (er < rc) {
            if (!loadRecords(iptr, er, r0, colRec.end, rowRec)) return box(-4);
            rows = &rowRec;
          }
          for (Int ty = 1; ty <= colRec.targets(); ++ty) {
            const Int y = colRec.target(ty);
            const auto colList = section(colRec, ty);
            for (Int tx = 1; tx <= rows->targets(); ++tx) {
              const Int x = rows->target(tx);
              // A diagonal source block meets a target pair twice, as (x, y) and as (y, x). For
              // targets 2 and 5 the pair x = 2, y = 5 is added and x = 5, y = 2 is passed over;
              // adding both would double the terms.
              if (er == rc && x > y) continue;
              f = 0;
              REWS50(-1, std::min(x, y), std::max(x, y), &iworkWord(mdib), iaoldT, nrT, ncT,
                     safe.IPSW05(), tgt, f);
              if (f != 0) return box(-6);
              held = true;
              const auto rowList = section(*rows, tx);
              for (Int cn : colList) {
                const Int* c = colRec.rec(cn);
                for (Int rn : rowList) {
                  const Int* r = rows->rec(rn);
                  Int fa = 0;
                  // The submatrix held is (min, max) of the two targets. For x <= y the block goes
                  // in as it stands; otherwise, say x = 5 and y = 2, it belongs in submatrix (2,
                  // 5) transposed, hence mode 11 with the target row taken from the column record
                  // and the target column from the row record.
                  if (x <= y)
                    ADDM10(src, tgt, nrS, ncS, nrT, ncT, r[0], c[0], r[3], c[3], r[1], c[1], 1, fa);
                  else
                    ADDM10(src, tgt, nrS, ncS, nrT, ncT, r[0], c[0], c[3], r[3], r[1], c[1], 11, fa);
                  if (fa != 0) return box(-7);
                  // An off-diagonal source block whose rows and columns land in the same target
                  // partition also has a mirror image there, which the loop over er <= rc never
                  // visits. A term for target places (1, 4) must therefore be added at (4, 1) too,
                  // or the diagonal submatrix would be unsymmetric.
                  if (x == y && er < rc) {
                    ADDM10(src, tgt, nrS, ncS, nrT, ncT, r[0], c[0], c[3], r[3], r[1], c[1], 11, fa);
                    if (fa != 0) return box(-8);
                  }
                }
              }
            }
          }
        }
      }
      if (safe.IERR() < 0) {
        box(safe.IERR() - 10);
        seLine("0    MERGING OF SUBELEMENT", g);
        closeAttached();
        return;
      }
      closeAttached();
    }
  }
  // One pointer in array 3 is handed to MOSK52 for each transformed subelement in turn, so a
  // single release after the loop is enough.
  if (copy > 0) RESM03(kCopyArray, copy);
  if (!writeHeldTarget(held, file, iaoldT, nrT * ncT, KIND, IELT, box)) return;
  PDAK52(&iworkWord(ip3 + mparWord::NPKS - 1), &iworkWord(ip2 + base - 1), mdib, kScratchMa, file,
         e);
  if (e != 0) return box(-9);
  if (trace) seTraceLeave("0LEAVING MERK52", clock);
}

namespace {

// Labels the present diagonal blocks SLOTS as one-column rectangular (TOCOLUMN) or back as
// diagonal vectors; RELABELLED records which blocks take part, so that only those are labelled
// diagonal vectors at the end.
void relabelDiagonalBlocks(const Int* slots, bool toColumn, bool* relabelled) {
  for (int b = 0; b < 3; ++b) {
    if (slots[b] < 1) continue;
    if (toColumn) {
      // Diagonal vectors and the one-column blocks of the allocation take part; a block of
      // another kind stops the relabelling and keeps its own label.
      const Int type = ICDR00(kMdiArray, slots[b] + 2);
      const bool column = type == kRectangular && ICDR00(kMdiArray, slots[b] + 6) == 1;
      if (type > kDiagonalVector && !column) break;
      Int ip = slots[b] + 2;
      SCDW00(kMdiArray, ip, kRectangular);
      ip = slots[b] + 6;
      SCDW00(kMdiArray, ip, 1);
      relabelled[b] = true;
    } else if (relabelled[b]) {
      // Blocks that came in as one-column rectangles leave as diagonal vectors too, so after the
      // merge both kinds carry the same label, with -1 in word 7.
      Int ip = slots[b] + 2;
      SCDW00(kMdiArray, ip, kDiagonalVector);
      ip = slots[b] + 6;
      SCDW00(kMdiArray, ip, -1);
    }
  }
}

}  // namespace

// Merges a diagonal matrix by treating each diagonal as a matrix with one column. The target
// blocks are relabelled in their stored descriptions and the source in its copy, after which the
// routines for rectangular matrices can be used with column 1 as the only one addressed.
// Subelements whose matrix is absent or not diagonal are left out with the warning flag 600 +
// KIND.
void MERD52(Int IELT, Int KIND, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW05() > 0;
  if (trace) writeMessage("1ENTERING MERD52" + seField(IELT, 8) + seField(KIND, 8) + seField(IERR, 8));
  bool relabelled[3] = {false, false, false};
  Int slots[3] = {0, 0, 0};
  auto box = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(2);
    writeMessage(" *** ERROR RETURN FROM MERD52 ***");
    seLine("     ERROR FLAG =", IERR, 5);
  };
  Int ip = 1, ip2 = 0, ip3 = 0;
  CDIN50(IELT, ip, ip2, ip3);
  if (safe.IERR() < 0) return box(safe.IERR() - 10);
  const Int base = 10 * KIND + 100;
  // These are slots 120, 122 and 125 for KIND 2, and 130, 132 and 135 for KIND 3; a value below 1
  // marks a block that is not there.
  for (int b = 0; b < 3; ++b) slots[b] = iworkWord(ip2 + base + (b == 0 ? 0 : b == 1 ? 2 : 5) - 1);
  relabelDiagonalBlocks(slots, true, relabelled);
  // The destructor turns the labels back on every way out below, the error returns included, and
  // on success only after PDAR50 has run. It works through pointers to slots and relabelled, so
  // both arrays have to be declared before it.
  struct Relabel {
    Int* slots;
    bool* done;
    ~Relabel() { relabelDiagonalBlocks(slots, false, done); }
  } restore{slots, relabelled};
  const Int mdib = ip3 + safe.NMPAR();
  Int subPos = mdib, file = 0, e = 0;
  GDAR50(&iworkWord(ip3 + mparWord::NPKS - 1), slots, subPos, kScratchMa, file, e);
  if (e != 0) return box(-1);
  const Int npk = iworkWord(mdib + 5);
  const Int nse = iworkWord(ip + mpcdWord::NSE - 1);
  Int iaoldT = 0, nrT = 0, ncT = 0;
  bool held = false;
  {
    MergeWorkAreas areas;
    if (!areas.ok()) return box(-4);
    Real* src = areas.source();
    Real* tgt = areas.target();
    Int cached = 0;
    for (Int g = 1; g <= nse; ++g) {
      const Int elem = RCDW51(mplcdSlot::MSETN, g, ip2);
      if (elem <= 0) continue;
      if (elem != cached) {
        const Int ptr = ICDR00(kMpcdArray, safe.NMPCD() * (elem - 1) + KIND + 6);
        const Int type = ptr > 0 ? ICDR00(kMdiArray, ptr + 2) : 0;
        if (ptr < 1 || type != kDiagonalVector) {
          IERR = 600 + KIND;
          const Int level = ICDR00(kMpcdArray, safe.NMPCD() * (elem - 1) + mpcdWord::NLEVEL);
          if ((ptr > 0 || level != 0) && safe.IPSW05() >= 0) {
            seWarningBox(" *** WARNING FROM MERD52 ***", "     FLAG =", IERR, 4);
            writeMessage(std::string(ptr > 0 ? "     " : "     NO ") + mergeKindName(KIND) +
                         " MATRIX FOR SUBELEMENT" + seField(g, 8) + " IELT" + seField(elem, 8) +
                         (ptr > 0 ? " IS NOT DIAGONAL MATRIX" : ""));
          }
          // A subelement passed over here has copied nothing, so the description at subPos still
          // belongs to the type in cached.
          continue;
        }
        Int pos = subPos, next = 0;
        if (!copyMdi(kMdiArray, ptr, pos, next)) return box(-4);
        Int* copy = &iworkWord(subPos);
        const Int nrp = copy[5];
        if (safe.IPSW05() > 2) seIntegerRows("     ARRAY  MDI  ", copy, nrp + 8);
        // The copy becomes a one-column rectangle: type and column count are changed and the
        // column starts 1 and 2 are added behind the row starts. For nrp = 3 the row starts fill
        // offsets 7 to 10 and the column starts offsets 11 and 12, so the pointer list can begin
        // at nrp + 10 = 13.
        copy[2] = kRectangular;
        copy[6] = 1;
        iworkWord(subPos + 7 + nrp + 1) = 1;
        iworkWord(subPos + 7 + nrp + 2) = 2;
        cached = elem;
      }
      Int nlist = 0, attached = 0, attachFlag = 0;
      attachWorkingFile(elem, nlist, attached, attachFlag);
      if (attachFlag < 0) return box(-10);
      const Int* sub = &iworkWord(subPos);
      const Int nrp = sub[5];
      const Int iptr = subPos + nrp + 10;
      e = subelementRecords(g, subPos, iptr, mdib, npk, ip2);
      if (e != 0) return box(e);
      const Int r0 = transferRecordsStart();
      Int iaoldS = 0, nrS = 0, ncS = 0;
      std::vector<Int> rec;
      for (Int w = 1; w <= nrp; ++w) {
        Int f = 0;
        REWS50(0, w, 1, &iworkWord(subPos), iaoldS, nrS, ncS, safe.IPSW05(), src, f);
        if (f == 1) continue;
        if (f < 0) return box(-5);
        const Int first = iworkWord(iptr + w - 1), count = iworkWord(iptr + w) - first;
        rec.assign(static_cast<std::size_t>(4 * std::max<Int>(count, 0)), 0);
        Int rp = r0 + 4 * (first - 1);
        if (count > 0) NCDR01(kRecordArray, rp, 4 * count, rec.data());
        for (Int k = 0; k < count; ++k) {
          const Int* r = &rec[4 * k];
          REWS50(-1, r[2], 1, &iworkWord(mdib), iaoldT, nrT, ncT, safe.IPSW05(), tgt, f);
          if (f != 0) return box(-6);
          held = true;
          Int fa = 0;
          ADDM10(src, tgt, nrS, 1, nrT, 1, r[0], 1, r[3], 1, r[1], 1, 1, fa);
          if (fa != 0) return box(-7);
        }
      }
      if (nlist == 1) MACL02(attached);
      if (safe.IERR() < 0) {
        box(safe.IERR() - 10);
        seLine("     MERGING OF SUBELEMENT", g);
        return;
      }
    }
  }
  if (!writeHeldTarget(held, file, iaoldT, nrT * ncT, KIND, IELT, box)) return;
  PDAR50(&iworkWord(ip3 + mparWord::NPKS - 1), slots, mdib, kScratchMa, file, e);
  if (e != 0) return box(-1);
  if (trace) writeMessage(" LEAVING MERD52");
}

namespace {

// Adds the records of source row partition W (held in SRC, NRS x NCS) into the targets of
// column partition J of MDIB, one target held at a time in TGT. Returns 0, -6 (target access)
// or -7 (adding); TARGET out the last target partition.
Int addRowRecords(const SortedRecords& rows, const Real* src, Int nrS, Int ncS, Int J, Int mdib,
                  Int& iaoldT, Int& nrT, Int& ncT, Real* tgt, bool& held) {
  // Adds all records of one target before moving on to the next, so each target submatrix is asked
  // for once per source block. The records shift rows only; all ncS columns go along from column
  // 1.
  for (Int t = 1; t <= rows.targets(); ++t) {
    Int f = 0;
    REWS50(-1, rows.target(t), J, &iworkWord(mdib), iaoldT, nrT, ncT, safe.IPSW05(), tgt, f);
    if (f != 0) return -6;
    held = true;
    for (Int rn : section(rows, t)) {
      const Int* r = rows.rec(rn);
      Int fa = 0;
      ADDM10(src, tgt, nrS, ncS, nrT, ncT, r[0], 1, r[3], 1, r[1], ncS, 1, fa);
      if (fa != 0) return -7;
    }
  }
  return 0;
}

// Writes the held target submatrix TGT back to its address; false on a data-handling failure.
bool writeBack(Int file, Int iaold, Int words, const Real* tgt) {
  Int ipt = iaold;
  MAWT02(file, ipt, words, tgt);
  return safe.IERR() >= 0;
}

// Copies the MDI IPMDI behind MDIB at SUBPOS as a one-column rectangular description.
bool copyAsColumn(Int IPMDI, Int subPos) {
  Int pos = subPos, next = 0;
  if (!copyMdi(kMdiArray, IPMDI, pos, next)) return false;
  Int* copy = &iworkWord(subPos);
  const Int nrp = copy[5];
  if (safe.IPSW05() > 2) seIntegerRows("     ARRAY  MDI  ", copy, nrp + 8);
  copy[2] = kRectangular;
  copy[6] = 1;
  iworkWord(subPos + 7 + nrp + 1) = 1;
  iworkWord(subPos + 7 + nrp + 2) = 2;
  return true;
}


// Adds a matrix of the superelement itself, described at SUBPOS with its records' pointer list
// at IPTR (records from R0), into MDIB column partition by column partition: each record's run
// with all columns of its partition. COLUMN and ROW out the partitions in work; LAST the flag
// of the last source access. Returns 0, -4 source, -5 target, -6 adding, or a data-handling
// failure as its flag - 10.
Int addOwnMatrix(Int subPos, Int iptr, Int r0, Int mdib, MergeWorkAreas& areas, Int& iaoldT,
                 Int& nrT, Int& ncT, bool& held, Int& column, Int& row, Int& last) {
  const Int nrp = iworkWord(subPos + 5), ncp = iworkWord(subPos + 6);
  Int iaoldS = 0, nrS = 0, ncS = 0;
  std::vector<Int> rec;
  // column and row are the caller's variables and not local counters: after a failed return they
  // still name the submatrix in work, for the error boxes of ADDD54 and ADDQ54. Success sets both
  // to 0.
  for (column = 1; column <= ncp; ++column) {
    for (row = 1; row <= nrp; ++row) {
      Int f = 0;
      REWS50(0, row, column, &iworkWord(subPos), iaoldS, nrS, ncS, safe.IPSW05(), areas.source(),
             f);
      last = f;
      if (f == 1) continue;
      if (f < 0) return -4;
      const Int first = iworkWord(iptr + row - 1), count = iworkWord(iptr + row) - first;
      rec.assign(static_cast<std::size_t>(4 * std::max<Int>(count, 0)), 0);
      Int rp = r0 + 4 * (first - 1);
      if (count > 0) NCDR01(kRecordArray, rp, 4 * count, rec.data());
      for (Int k = 0; k < count; ++k) {
        const Int* r = &rec[4 * k];
        REWS50(-1, r[2], column, &iworkWord(mdib), iaoldT, nrT, ncT, safe.IPSW05(),
               areas.target(), f);
        if (f != 0) return -5;
        held = true;
        Int fa = 0;
        ADDM10(areas.source(), areas.target(), nrS, ncS, nrT, ncT, r[0], 1, r[3], 1, r[1], ncS,
               1, fa);
        if (fa != 0) return -6;
      }
      // Taking 10 off keeps these flags apart from -4, -5 and -6: a data-handling code of -1 comes
      // back as -11.
      if (safe.IERR() < 0) return safe.IERR() - 10;
    }
  }
  column = row = 0;
  return 0;
}

// Warning 1 of ADDD54 and ADDQ54 when their matrix is absent: the box of NAME and LINE, printed
// when IPSW05 is not negative.
void absentMatrixWarning(const char* name, const char* line, Int& IERR) {
  IERR = 1;
  if (safe.IPSW05() < 0) return;
  seWarningBox(std::string(" *** WARNING IN ") + name + " ***", "     ERROR FLAG =", IERR);
  writeMessage(line);
}

}  // namespace

// Adds one rectangular matrix, column partition by column partition. Records exist for the rows
// alone, so source column partition j goes to target column partition j and both sides must divide
// their columns alike. IAOLDT, NRT, NCT and HELD carry over from one subelement to the next,
// because the target in TGT may still be waiting to be written when this returns.
Int mergeSubelementRows(Int G, Int SUBPOS, Int MDIB, Int NPK, Int IP2, Real* SRC, Real* TGT,
                        Int& IAOLDT, Int& NRT, Int& NCT, bool& HELD) {
  const Int nrp = iworkWord(SUBPOS + 5), ncp = iworkWord(SUBPOS + 6);
  const Int iptr = SUBPOS + nrp + ncp + 9;
  Int e = subelementRecords(G, SUBPOS, iptr, MDIB, NPK, IP2);
  if (e != 0) return e;
  const Int r0 = transferRecordsStart();
  Int iaoldS = 0, nrS = 0, ncS = 0;
  SortedRecords rows;
  for (Int j = 1; j <= ncp; ++j) {
    for (Int w = 1; w <= nrp; ++w) {
      Int f = 0;
      REWS50(0, w, j, &iworkWord(SUBPOS), iaoldS, nrS, ncS, safe.IPSW05(), SRC, f);
      if (f == 1) continue;
      if (f < 0) return -5;
      if (!loadRecords(iptr, w, r0, iptr + nrp + 1, rows)) return -4;
      e = addRowRecords(rows, SRC, nrS, ncS, j, MDIB, IAOLDT, NRT, NCT, TGT, HELD);
      if (e != 0) return e;
    }
  }
  return 0;
}

// Merges the loads of the subelements, taken from word 7 of their MPCD entries, the word that
// RRED62 sets. It follows the pattern of MERK52, but each matrix first passes through MOSP53,
// whether or not MSET asks for a transformation. Warnings 1 and 2 stand for no L matrix and for no
// loads found; in both cases no addresses are put back.
void MERR53(Int IELT, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW05() > 0;
  SeTraceClock clock;
  if (trace) seTraceEnter("1ENTERING MERR53" + seField(IELT, 8) + seField(IERR, 8), clock);
  auto box = [&](Int flag) {
    IERR = flag;
    seErrorBox("MERR53", IERR);
  };
  auto warning = [&](Int flag, const char* line) {
    IERR = flag;
    if (safe.IPSW05() < 0) return;
    seWarningBox(" *** WARNING FROM MERR53 ***", "     ERROR FLAG =", IERR);
    writeMessage(line);
  };
  Int ip = 1, ip2 = 0, ip3 = 0;
  CDIN50(IELT, ip, ip2, ip3);
  if (safe.IERR() < 0) return box(safe.IERR() - 10);
  if (iworkWord(ip2 + 102 - 1) < 1) return warning(1, "     THE L MATRIX IS NULL- NO R IS MERGED");
  const Int nse = iworkWord(ip + mpcdWord::NSE - 1);
  const Int nset = iworkWord(ip3 + mparWord::NSET - 1);
  const Int* npkWords = &iworkWord(ip3 + mparWord::NPKS - 1);
  Int slots[3] = {iworkWord(ip2 + 111 - 1), iworkWord(ip2 + 112 - 1), iworkWord(ip2 + 113 - 1)};
  const Int mdib = ip3 + safe.NMPAR();
  Int subPos = mdib, file = 0, e = 0;
  GDAR50(npkWords, slots, subPos, kScratchMa, file, e);
  if (e != 0) return box(-1);
  const Int npk = iworkWord(mdib + 5);
  Int iaoldT = 0, nrT = 0, ncT = 0, copy = 0, msetPos = 1;
  bool held = false;
  {
    MergeWorkAreas areas;
    if (!areas.ok()) return box(-4);
    Real* src = areas.source();
    Real* tgt = areas.target();
    Int cached = 0, ptr = 0;
    for (Int g = 1; g <= nse; ++g) {
      const Int elem = RCDW51(mplcdSlot::MSETN, g, ip2);
      if (safe.IERR() < 0) return box(safe.IERR() - 10);
      bool hasMatrix = false;
      if (elem > 0) {
        if (elem == cached) {
          hasMatrix = true;
        } else {
          const Int p = ICDR00(kMpcdArray, safe.NMPCD() * (elem - 1) + 7);
          if (p > 0 && ICDR00(kMdiArray, p + 2) == kRectangular) {
            Int pos = subPos, next = 0;
            if (!copyMdi(kMdiArray, p, pos, next)) return box(-4);
            hasMatrix = true;
            cached = elem;
            // Kept beside cached because MOSP53 needs the pointer also for a subelement that
            // reuses the description.
            ptr = p;
          }
        }
      }
      Int nlist = 0, attached = 0, attachFlag = 0;
      if (elem != 0) {
        attachWorkingFile(elem, nlist, attached, attachFlag);
        if (attachFlag < 0) {
          IERR = attachFlag;
          return;
        }
      }
      auto closeAttached = [&] {
        if (nlist == 1) MACL02(attached);
      };
      bool transformed = false;
      if (nset > 0 && msetPos <= nset && RCDW51(mplcdSlot::MSET, msetPos, ip2) == g) {
        ++msetPos;
        transformed = true;
        cached = 0;
      }
      if (elem < 1 || !hasMatrix) {
        closeAttached();
        continue;
      }
      // The matrix to merge: the subelement's own, or a combined or transformed copy.
      Int f = 0;
      MOSP53(transformed ? 1 : 0, g, ptr, kCopyArray, copy, file, ip2, ip3, subPos, safe.NIWORK(),
             f);
      if (f != 0) {
        closeAttached();
        box(-2);
        seLine("     MERGING OF SUBELEMENT", g);
        return;
      }
      if (copy > 0) cached = 0;  // the description at SUBPOS now describes the copy
      if (copy == 0) {
        closeAttached();
        continue;
      }
      if (safe.IPSW05() > 2)
        seIntegerRows("     ARRAY  MDI  ", &iworkWord(subPos),
                      iworkWord(subPos + 5) + iworkWord(subPos + 6) + 9);
      e = mergeSubelementRows(g, subPos, mdib, npk, ip2, src, tgt, iaoldT, nrT, ncT, held);
      closeAttached();
      if (e == 0 && safe.IERR() < 0) e = safe.IERR() - 10;
      if (e != 0) {
        box(e);
        seLine("     MERGING OF SUBELEMENT", g);
        return;
      }
    }
  }
  if (copy > 0) RESM03(kCopyArray, copy);
  if (!held) return warning(2, "     NO LOADS EXISTS ON SUBELEMENTS");
  const Int area = safe.MAXSUB() * safe.MAXSUB();
  if (!writeBack(file, iaoldT, nrT * ncT, WORK() + (safe.NWORK() - area - 1)))
    return box(safe.IERR() - 10);
  PDAR50(npkWords, slots, mdib, kScratchMa, file, e);
  if (e != 0) return box(-1);
  if (safe.IPSW05() >= 1) {
    if (trace) seTraceLeave(" LEAVING MERR53", clock);
    else writeMessage(" LEAVING MERR53");
  }
}

// Adds the superelement's own diagonal ML matrix to its mass, or to its damping for KIND 3 and
// above, using the same one-column labels as MERD52. A missing matrix gives the warning flag 1;
// one of another type gives a printed line and IERR 0, and in both cases nothing is merged.
void ADDD54(Int IELT, Int KIND, Int IPML, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW05() > 0;
  SeTraceClock clock;
  if (trace) seTraceEnter("1ENTERING ADDD54" + seField(IELT, 8) + seField(KIND, 8) +
                          seField(IPML, 8) + seField(IERR, 8), clock);
  if (IPML < 1)
    return absentMatrixWarning("ADDD54", "0    THE ML-MATRIX IS NULL, NO M IS MERGED", IERR);
  if (ICDR00(kMdiArray, IPML + 2) != kDiagonalVector) {
    writeMessage("     THE ML-MATRIX IS NOT OF TYPE 2, NO M IS MERGED");
    return;
  }
  Int partition = 0;
  auto box = [&](Int flag) {
    IERR = flag;
    seErrorBox("ADDD54", IERR);
    seLine("0    MERGING OF ML PARTITION", partition);
  };
  Int ip = 1, ip2 = 0, ip3 = 0;
  CDIN50(IELT, ip, ip2, ip3);
  if (safe.IERR() < 0) return box(safe.IERR() - 10);
  const Int base = KIND < 3 ? 120 : 130;
  Int slots[3] = {iworkWord(ip2 + base - 1), iworkWord(ip2 + base + 2 - 1),
                  iworkWord(ip2 + base + 5 - 1)};
  bool relabelled[3] = {false, false, false};
  relabelDiagonalBlocks(slots, true, relabelled);
  struct Relabel {
    Int* slots;
    bool* done;
    ~Relabel() { relabelDiagonalBlocks(slots, false, done); }
  } restore{slots, relabelled};
  const Int* npkWords = &iworkWord(ip3 + mparWord::NPKS - 1);
  const Int mdib = ip3 + safe.NMPAR();
  Int subPos = mdib, file = 0, e = 0;
  GDAR50(npkWords, slots, subPos, kScratchMa, file, e);
  if (e != 0) return box(-1);
  const Int npk = iworkWord(mdib + 5);
  Int iaoldT = 0, nrT = 0, ncT = 0;
  bool held = false;
  {
    MergeWorkAreas areas;
    if (!areas.ok()) return box(-3);
    if (!copyAsColumn(IPML, subPos)) return box(-3);
    const Int nrp = iworkWord(subPos + 5);
    const Int iptr = subPos + nrp + 10;
    if (iptr + nrp + 1 + 9 > safe.NIWORK()) return box(-3);
    e = subelementRecords(0, subPos, iptr, mdib, npk, ip2, iworkWord(ip3 + mparWord::NOG - 1));
    // The helper's flags are renumbered here: -3 from GECD50 becomes -2, and -4 for lack of IWORK
    // becomes -3.
    if (e == -3) return box(-2);
    if (e != 0) return box(-3);
    Int column = 0, last = 0;
    e = addOwnMatrix(subPos, iptr, transferRecordsStart(), mdib, areas, iaoldT, nrT, ncT, held,
                     column, partition, last);
    if (e != 0) return box(e);
    // Written while areas still exists, so the address comes from it directly. With nothing held
    // the write is left out and the put-back follows all the same.
    if (held && !writeBack(file, iaoldT, nrT * ncT, areas.target())) return box(safe.IERR() - 10);
  }
  PDAR50(npkWords, slots, mdib, kScratchMa, file, e);
  if (e != 0) return box(-1);
  if (safe.IERR() < 0) return box(safe.IERR() - 10);
  if (trace) seTraceLeave(" LEAVING ADDD54", clock);
}

// Adds the superelement's own loads from slot 103 to the blocks in slots 111 to 113. Unlike in
// ADDD54 the source really is rectangular, so its description is copied as it is and the pointer
// list starts behind both sets of partition starts: with 3 row and 2 column partitions that is
// offset 7 + 4 + 3 = 14.
void ADDQ54(Int IELT, Int& IFLAG, Int& IERR) {
  (void)IFLAG;
  IERR = 0;
  const bool trace = safe.IPSW05() > 0;
  SeTraceClock clock;
  if (trace) seTraceEnter("1ENTERING ADDQ54" + seField(IELT, 8) + seField(IERR, 8), clock);
  Int ip = 1, ip2 = 0, ip3 = 0;
  Int column = 0, row = 0;
  auto box = [&](Int flag) {
    IERR = flag;
    seErrorBox("ADDQ54", IERR);
    writeMessage("0    MERGING OF Q PARTITONS" + seField(column, 8) + seField(row, 8));
  };
  CDIN50(IELT, ip, ip2, ip3);
  if (safe.IERR() < 0) return box(safe.IERR() - 10);
  const Int q = iworkWord(ip2 + 103 - 1);
  if (q < 1)
    return absentMatrixWarning("ADDQ54", "0    THE Q MATRIX IS NULL- NO R IS MERGED", IERR);
  if (ICDR00(kMdiArray, q + 2) != kRectangular) {
    writeMessage("     THE Q-MATRIX IS NOT OF TYPE 5,NO R IS MERGED");
    return;
  }
  const Int* npkWords = &iworkWord(ip3 + mparWord::NPKS - 1);
  Int slots[3] = {iworkWord(ip2 + 111 - 1), iworkWord(ip2 + 112 - 1), iworkWord(ip2 + 113 - 1)};
  const Int mdib = ip3 + safe.NMPAR();
  Int subPos = mdib, file = 0, e = 0;
  GDAR50(npkWords, slots, subPos, kScratchMa, file, e);
  if (e != 0) return box(-1);
  const Int npk = iworkWord(mdib + 5);
  Int iaoldT = 0, nrT = 0, ncT = 0, last = 0;
  bool held = false;
  {
    MergeWorkAreas areas;
    if (!areas.ok()) return box(-3);
    Int pos = subPos, next = 0;
    if (!copyMdi(kMdiArray, q, pos, next)) return box(-3);
    const Int nrp = iworkWord(subPos + 5), ncp = iworkWord(subPos + 6);
    if (safe.IPSW05() > 2) seIntegerRows("     ARRAY  MDI  ", &iworkWord(subPos), nrp + ncp + 9);
    const Int iptr = subPos + nrp + ncp + 9;
    e = subelementRecords(0, subPos, iptr, mdib, npk, ip2, iworkWord(ip3 + mparWord::NOG - 1));
    if (e == -3) return box(-2);
    if (e != 0) return box(-3);
    e = addOwnMatrix(subPos, iptr, transferRecordsStart(), mdib, areas, iaoldT, nrT, ncT, held,
                     column, row, last);
    if (e != 0) return box(e);
    if (held && !writeBack(file, iaoldT, nrT * ncT, areas.target())) return box(safe.IERR() - 10);
  }
  if (!held) {
    // Q holds no stored submatrix: nothing is written, the flag is what the last access left.
    IERR = last;
    return;
  }
  PDAR50(npkWords, slots, mdib, kScratchMa, file, e);
  if (e != 0) return box(-2);
  if (trace) seTraceLeave(" LEAVING ADDQ54", clock);
}

}  // namespace pelmox
