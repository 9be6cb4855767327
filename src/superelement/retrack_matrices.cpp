// SRAL70, AMER70, INVT44, INVC44 and PART22. AMER70 holds one child and one mother submatrix at
// a time in WORK(1..MAXSUB²) and WORK(MAXSUB²+1..) through REWS50.
#include "superelement/retrack_matrices.hpp"

#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "superelement/combined_description.hpp"
#include "superelement/submatrix_access.hpp"
#include "superelement/superelement_messages.hpp"
#include "superelement/transfer_records.hpp"

namespace pelmox {

namespace {
// Allocates a child's displacement matrix and fills it from its mother's during retracking. SRAL70
// creates the matrix and stores its identifier in MACD[4], where AMER70 or INVT44 expects it.
// AMER70 picks the rows of one subelement out of the mother's matrices through transfer records,
// whereas INVT44 checks the descriptions and lets INVC44 multiply by the transformation matrix.
// PART22 stands apart and copies one partition of a supermatrix into a matrix of its own.
constexpr Int kMdiArray = 41, kMaArray = 42;

Int mpcdOf(Int ielt, Int word) { return ICDR00(kMpcdArray, safe.NMPCD() * (ielt - 1) + word); }
}  // namespace

Int transformationMatrix(Int IELTT) {
  const Int ipmplc = mpcdOf(IELTT, mpcdWord::IPMPLC);
  const Int t = ICDR00(kMplcdArray, ipmplc + 1), u = ICDR00(kMplcdArray, ipmplc + 2);
  // The slot depends on two counts stored in slots 2 and 3 of the MPLCD. With t = 2 and u = 4 it
  // is 2 + 12 + 5 = 19, read at ipmplc + 18. A result of 0 means that none was found or a read
  // failed.
  const Int slot = t + 3 * u + 5;
  if (safe.IERR() < 0 || slot < 1) return 0;
  return ICDR00(kMplcdArray, ipmplc + slot - 1);
}

void SRAL70(Int IFILE, const Int* MACDM, Int* MACD, Int INDEX, Int LIWORK, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW07() >= 4;
  if (trace) {
    writeMessageBlanks(3);
    writeMessage(" ENTERING SRAL70 " + seField(IFILE, 8) + seField(MACDM[0], 8) +
                 seField(MACD[0], 8) + seField(INDEX, 8) + seField(LIWORK, 8) + seField(IERR, 8));
  }
  auto fail = [&](Int flag) {
    IERR = flag;
    seErrorBox("SRAL70", IERR);
  };
  Int a = MACDM[4];
  // The first existing matrix among MACDM[2..4] supplies the column partition, so mother and child
  // agree in their load columns.
  for (int w = 2; w <= 4; ++w)
    if (MACDM[w] > 0) {
      a = MACDM[w];
      break;
    }
  const Int child = MACD[0];
  Int matrix = 0;
  // Stiffness is preferred, then mass, then damping; the first identifier above 0 describes the
  // child's rows.
  for (Int w : {mpcdWord::IPMDIK, mpcdWord::IPMDIM, mpcdWord::IPMDIC})
    if (matrix < 1) matrix = mpcdOf(child, w);
  const Int nse = mpcdOf(child, mpcdWord::NSE);
  if (safe.IERR() < 0) return fail(-1);
  Int result = 0, file = IFILE;
  if (matrix > 0 || nse >= 0) {
    Int f = 0;
    MALL03(kMdiArray, matrix, kMdiArray, a, kMdiArray, result, kMaArray, file, INDEX, LIWORK,
           trace ? safe.IPSW07() - 3 : 0, f);
    if (f != 0 || safe.IERR() < 0) return fail(-1);
  } else {
    // A child with negative NSE and no matrix of its own takes its rows from the transformation
    // matrix, which later multiplies the mother's displacements.
    const Int t = transformationMatrix(child);
    if (safe.IERR() < 0) return fail(-1);
    if (t < 1) return fail(-3);
    result = MPAR03(kMdiArray, t, kMdiArray, a, kMdiArray, kMaArray, 5, 2);
    if (safe.IERR() < 0 || result < 1) return fail(-8);
    ALSM03(kMdiArray, result, file);
    if (safe.IERR() < 0) return fail(-8);
  }
  MACD[4] = result;
  if (trace) writeMessage(" LEAVING SRAL70 ");
}

void AMER70(Int ISUB, const Int* MACDM, const Int* MACD, Int& IERR) {
  IERR = 0;
  // Restores the print switch on every return path, including the error returns.
  struct SwitchGuard {
    Int saved = safe.IPSW05();
    ~SwitchGuard() { safe.IPSW05() = saved; }
  } guard;
  safe.IPSW05() = safe.IPSW07() - 2;
  const bool trace = safe.IPSW07() > 3;
  if (trace)
    writeMessage("1ENTERING AMER70" + seField(ISUB, 8) + seField(MACDM[0], 8) +
                 seField(MACD[0], 8) + seField(IERR, 8));
  auto fail = [&](Int flag) {
    IERR = flag;
    seErrorBox("AMER70", IERR);
    seLine("0    EXTRACTION OF SMALL RR* FOR SUBELEMENT NO.", ISUB);
  };
  Int ip = 1, ip2 = 0, ip3 = 0;
  CDIN50(MACDM[0], ip, ip2, ip3);
  if (safe.IERR() < 0) return fail(-1);
  // A subelement number outside 1..NSE names no rows of the mother.
  if (ISUB < 1 || ISUB > iworkWord(ip + mpcdWord::NSE - 1)) return fail(-1);
  // IWORK is filled front to back: the mother's MPAR, her combined MDI, the child's MDI and then
  // the record pointers. childPos enters as the start of the combined MDI and comes back as the
  // place for the next.
  const Int mdib = ip3 + safe.NMPAR();
  Int childPos = mdib, file = 0, e = 0;
  const Int blocks[3] = {MACDM[2], MACDM[3], MACDM[4]};
  GDAR50(&iworkWord(ip3 + mparWord::NPKS - 1), blocks, childPos, 1, file, e);
  if (e != 0) return fail(-1);
  Int next = 0;
  if (!copyMdi(kMdiArray, MACD[4], childPos, next)) return fail(-3);
  const Int* child = &iworkWord(childPos);
  const Int nrp = child[5], ncp = child[6];
  // An MDI has 7 leading words, then nrp + 1 row starts and ncp + 1 column starts. With nrp 3 and
  // ncp 2 that makes 7 + 4 + 3 = 14 words.
  if (safe.IPSW07() > 4) seIntegerRows("     ARRAY  MDI  ", child, nrp + ncp + 9);
  const Int npk = iworkWord(mdib + 5);
  const Int iptr = next;
  // The pointer table has nrp + 1 entries, the last closing the final row's records.
  if (iptr + nrp + 1 > safe.NIWORK()) return fail(-3);
  Int nrec = 0;
  GECD50(0, ISUB, nrp + 1, child + 7, npk + 1, &iworkWord(mdib + 7), nrec, &iworkWord(iptr), 2,
         ip2, e);
  if (e != 0) return fail(-2);
  const Int r0 = transferRecordsStart();
  const Int area = safe.MAXSUB() * safe.MAXSUB();
  if (safe.NWORK() < 2 * area) return fail(-3);
  Real* childData = WORK();
  Real* motherData = WORK() + area;
  Int iaoldC = 0, nrC = 0, ncC = 0, iaoldM = 0, nrM = 0, ncM = 0;
  std::vector<Int> rec;
  for (Int j = 1; j <= ncp; ++j) {
    for (Int i = 1; i <= nrp; ++i) {
      Int f = 0;
      REWS50(-1, i, j, &iworkWord(childPos), iaoldC, nrC, ncC, safe.IPSW05(), childData, f);
      if (f != 0) return fail(-4);
      // Records of child row i run from its pointer up to the next one; equal pointers mean that
      // no mother row contributes.
      const Int first = iworkWord(iptr + i - 1), count = iworkWord(iptr + i) - first;
      rec.assign(static_cast<std::size_t>(4 * std::max<Int>(count, 0)), 0);
      // Each record takes 4 words, so record 4 starts at r0 + 12.
      Int rp = r0 + 4 * (first - 1);
      if (count > 0) NCDR01(2, rp, 4 * count, rec.data());
      if (safe.IERR() < 0) return fail(safe.IERR() - 10);
      for (Int k = 0; k < count; ++k) {
        const Int* r = &rec[4 * k];
        // The same block column j serves mother and child, which works because SRAL70 gave the
        // child the mother's column partition.
        REWS50(0, r[2], j, &iworkWord(mdib), iaoldM, nrM, ncM, safe.IPSW05(), motherData, f);
        if (f < 0) return fail(-5);
        if (f == 1) continue;  // a zero block of the mother adds nothing
        Int fa = 0;
        ADDM10(motherData, childData, nrM, ncM, nrC, ncC, r[3], 1, r[0], 1, r[1], ncC, 1, fa);
        if (fa != 0) return fail(-6);
      }
    }
  }
  // The last child submatrix is still only in WORK when the loops end, and its sums would be lost
  // without this write. iaoldC is 0 if none was held.
  if (iaoldC > 0) {
    Int ipt = iaoldC;
    MAWT02(ICDR00(child[3], child[4]), ipt, nrC * ncC, childData);
  }
  if (safe.IERR() < 0) return fail(safe.IERR() - 10);
  if (trace) writeMessage("0LEAVING AMER70");
}

namespace {

void macdLines(const Int* MACDM, const Int* MACD) {
  seIntegerRows("MACD OF MOTHER", MACDM, safe.NMACD());
  seIntegerRows("MACD OF CHILD", MACD, safe.NMACD());
}

}  // namespace

void INVC44(const Int* MACDM, const Int* MACD, Int& IERR) {
  IERR = 0;
  if (safe.IPSW04() > 1) writeMessage("ENTERING INVC44");
  const Int t = transformationMatrix(MACDM[0]);
  if (t < 1) {
    IERR = -3;
    return;
  }
  Int e = 0;
  // The child's matrix must already be allocated, since the product is stored under MACD[4].
  MULT21(kMdiArray, t, kMdiArray, MACDM[4], kMdiArray, MACD[4], 1, e);
  if (e < 0) IERR = -2;
  if (safe.IPSW04() > 1) writeMessage("LEAVING INVC44");
}

void INVT44(const Int* MACDM, const Int* MACD, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW04() > 0;
  if (trace) writeMessage("ENTERING INVT44");
  if (safe.IPSW04() > 1) macdLines(MACDM, MACD);
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM INVT44 ***");
    writeMessage("ERROR FLAG =" + seField(IERR, 3));
    macdLines(MACDM, MACD);
  };
  if (safe.IERR() < 0) return fail(-1);
  const Int types = safe.lastElementNumber();
  const Int mother = MACDM[0], child = MACD[0];
  // The upper limit is applied only when the highest element number is known, that is, above 0.
  if (mother < 1 || child < 1 || (types > 0 && (mother > types || child > types)) ||
      MACDM[4] < 1 || MACD[4] < 1)
    return fail(-2);
  // Only a mother with negative NSE carries a transformation, so this test comes before the first
  // MPLCD word is read as its type.
  if (mpcdOf(mother, mpcdWord::NSE) >= 0) return fail(-3);
  const Int kind = ICDR00(kMplcdArray, mpcdOf(mother, mpcdWord::IPMPLC));
  if (kind != 1) {
    fail(-4);
    writeMessage("TRANSFORMATION TYPE:" + seField(kind, 8));
    return;
  }
  Int e = 0;
  INVC44(MACDM, MACD, e);
  // The flags -2 and -3 of INVC44 both reach the caller as -1.
  if (e != 0) return fail(-1);
  if (trace) writeMessage("LEAVING INVT44");
}

void PART22(Int IARA, Int IPA, Int IARL, Int IPL, Int IAMDI, Int& IPOUT, Int IFILE, Int IAMA,
            Int IPART, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    seErrorBox("PART22", IERR);
    writeMessage(" IPA =" + seField(IPA, 8) + " IPL =" + seField(IPL, 8) + " IPART =" +
                 seField(IPART, 4));
  };
  if (IPA < 1 || IPL < 1) return fail(-1);
  Int view = 0, f = 0;
  // view describes the chosen partition within the existing matrix; the steps below give it
  // separate storage.
  PART21(IARA, IPA, IARL, IPL, IAMDI, view, IAMA, IPART, f);
  // Negative flags pass through and positive ones become -1, so the caller can test for a negative
  // value.
  if (f != 0) return fail(f < 0 ? f : -1);
  // The view supplies both row and column partition, so the copy has the same block layout and can
  // be transferred directly.
  IPOUT = MPAR03(IAMDI, view, IAMDI, view, IAMDI, IAMA, 5, 1);
  Int file = IFILE;
  if (IPOUT > 0) ALSM03(IAMDI, IPOUT, file);
  if (safe.IERR() < 0 || IPOUT < 1) return fail(-2);
  TRAM21(IAMDI, view, IAMDI, IPOUT, 1, f);
  if (f < 0) return fail(-3);
  if (safe.IERR() < 0) return fail(-2);
}

}  // namespace pelmox
