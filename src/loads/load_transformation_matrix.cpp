// HLLM80: the description and the block table are written at the first free words of arrays 41
// and 42 and claimed; every block is a zero block on the file of array 58 word 22 until an entry
// is added through the one-submatrix element transfer.
#include "loads/load_transformation_matrix.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "loads/load_record_walk.hpp"
#include "matrix/element_access.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {
constexpr Int kBsell = 51;
}  // namespace

// The matrix is laid out before it is filled. A pass over the subelements collects the row
// partitions, the description and block table then go into the control data, and the combination
// records last add their entries through TRAW21, which keeps one submatrix in memory between
// calls. With no BSELL records IERR is 0 and no matrix is made.
void HLLM80(Int IELT, Int ISETYP, Int& IERR) {
  if (safe.IPSW08() > 2) writeMessage(" ENTERING HLLM80");
  auto fail = [&](Int flag) {
    IERR = flag;
    loadErrorReturn("HLLM80", flag, IELT);
    writeMessage("     ISETYP =" + intField(ISETYP, 6));
  };
  auto noMatrix = [&] {
    writeMessage("     NO L-MATRIX IS GENERATED FOR KELDAT-ELTY NO." + intField(IELT, 6));
  };
  IERR = 0;
  const Int p12 = mplcdStart(IELT);
  const Int nse = ICDR00(11, 14 * (IELT - 1) + 1), nlt = ICDR00(11, 14 * (IELT - 1) + 5);
  const Int p13 = ICDR00(12, p12 + 12), p14 = ICDR00(12, p12 + 13), p67 = ICDR00(12, p12 + 66);
  std::array<Int, 3> bsell{}, imaginary{};
  if (safe.IERR() < 0 || !loadGroupEntry(ICDR00(12, p12 + 56), kBsell, bsell)) return fail(-1);
  if (bsell[2] < 1) return noMatrix();
  Int ip = p67 + 21;
  if (p67 > 0) NCDR01(67, ip, 3, imaginary.data());
  const Int maxsub = safe.MAXSUB();
  // The loaded subelements and their row partitions.
  struct Sub {
    Int element = 0, nlt = 0, ihlc = 0, position = 0, firstPartition = 0;
  };
  std::vector<Sub> subs(static_cast<std::size_t>(std::max<Int>(nse, 0)));
  std::vector<Int> rowStarts = {1}, mltt, mprp;
  for (Int s = 1; s <= nse; ++s) {
    Sub& u = subs[static_cast<std::size_t>(s - 1)];
    u.element = masterElement(ICDR00(14, p14 + s - 1));
    if (u.element < 1) return fail(-1);
    u.nlt = ICDR00(11, 14 * (u.element - 1) + 5);
    const Int q12 = mplcdStart(u.element);
    const Int control = ICDR00(12, q12 + 60);
    // Without this control word ihlc is 0, so any positive load case number in a real combination
    // record is above the bound and is skipped with a warning.
    u.ihlc = control > 0 ? ICDR00(61, control) : 0;
    if (safe.IERR() < 0) return fail(-1);
    if (u.nlt < 1) {
      // The zero keeps MLTT at one word per subelement, indexed by subelement number. With loads
      // on subelements 1 and 3 of three, MLTT is 1, 0, 2.
      mltt.push_back(0);
      continue;
    }
    u.position = static_cast<Int>(mprp.size()) + 1;
    // rowStarts holds one start more than there are finished partitions, so its size is the number
    // of the next one: 1 at first, 4 after a subelement with three partitions.
    u.firstPartition = static_cast<Int>(rowStarts.size());
    mltt.push_back(u.position);
    mprp.push_back(u.firstPartition);
    // The column partitions of its load matrix (entry word 7, else MPLCD 102, 103, 104).
    std::vector<Int> widths;
    // The first pointer that leads to a rectangular description wins. With its column partitions
    // the rows of the L-matrix split where the columns of the subelement's load matrix do, as a
    // block-by-block product of the two needs.
    for (Int pointer : {ICDR00(11, 14 * (u.element - 1) + 7), ICDR00(12, q12 + 101),
                        ICDR00(12, q12 + 102), ICDR00(12, q12 + 103)}) {
      std::vector<Int> mdi;
      if (pointer <= 0 || !readMdi(41, pointer, mdi) || mdi[2] != kRectangular) continue;
      const MdiCopy m{mdi.data()};
      for (Int p = 1; p <= m.NCP(); ++p) widths.push_back(m.cols(p));
      break;
    }
    if (safe.IERR() < 0) return fail(-1);
    // With no load matrix to follow, the rows are cut at MAXSUB: 100 load vectors and a MAXSUB of
    // 40 give widths 40, 40, 20, and from a first start of 1 the starts 41, 81, 101.
    if (widths.empty())
      for (Int r = 0; r < u.nlt; r += maxsub) widths.push_back(std::min(maxsub, u.nlt - r));
    for (Int w : widths) rowStarts.push_back(rowStarts.back() + w);
  }
  // Nothing has been claimed in the control data so far, so this return leaves the element's
  // pointers as they were.
  if (mprp.empty()) {
    CHGPAG(0);
    WRLINE(std::string_view(" *** ERROR *** for superelement type " + intField(ISETYP, 6)));
    WRLINE("     Load combinations are given but none of the subelements has load.");
    writeMessage(" *** WARNING FROM HLLM80");
    writeMessage("     ERROR FLAG=" + intField(1, 5));
    writeMessage("     NO LOADS ARE GIVEN FOR THE SUBELEMENTS ");
    writeMessage("     THE SPECIFICATION IS IGNORED ");
    noMatrix();
    IERR = 1;
    return;
  }
  const Int ilt = static_cast<Int>(mprp.size()) + 1;
  // The closing entry is one past the last row partition, so the partitions of the i-th loaded
  // subelement are MPRP(i) to MPRP(i+1) - 1 for the last one too.
  mprp.push_back(static_cast<Int>(rowStarts.size()));
  // Description (type 5) and block table, all blocks zero on the L-matrix file.
  const Int nrp = static_cast<Int>(rowStarts.size()) - 1;
  // An NLT of 0 counts as 1, which keeps one column partition. With MAXSUB 40, an NLT of 81 gives
  // 80/40 + 1 = 3 partitions starting at 1, 41 and 81, closed by 82.
  const Int ncp = (std::max<Int>(nlt, 1) - 1) / maxsub + 1;
  std::vector<Int> mdi = {0, 0, kRectangular, 42, 0, nrp, ncp};
  mdi.insert(mdi.end(), rowStarts.begin(), rowStarts.end());
  for (Int p = 0; p < ncp; ++p) mdi.push_back(1 + p * maxsub);
  mdi.push_back(std::max<Int>(nlt, 1) + 1);
  const Int ipmdi = IACD03(41, static_cast<Int>(mdi.size()));
  const Int ipma = IACD03(42, nrp * ncp + 2);
  mdi[4] = ipma;
  ip = ipmdi;
  NCDW01(41, ip, static_cast<Int>(mdi.size()), mdi.data());
  ip = ipma;
  const Int maHead[2] = {0, 0};
  NCDW01(42, ip, 2, maHead);
  // ip is not reset, because writing the two head words has moved it to the first block entry. The
  // value -1 marks a zero block.
  CDAC01(42, ip, nrp * ncp, -1);
  Int file = ICDR00(58, 22);
  ALSZ03(41, ipmdi, file);
  const Int pMprp = IACD03(29, ilt), pMltt = IACD03(30, std::max<Int>(nse, 1));
  ip = pMprp;
  NCDW01(29, ip, ilt, mprp.data());
  ip = pMltt;
  NCDW01(30, ip, nse, mltt.data());
  for (auto [slot, value] : {std::pair<Int, Int>{102, ipmdi}, {29, pMprp}, {30, pMltt}}) {
    ip = p12 + slot - 1;
    SCDW00(12, ip, value);
  }
  ip = p13 + 7;
  SCDW00(13, ip, ilt);
  // m looks into this copy, read back after ALSZ03, so mdi must not be resized while entries are
  // added.
  if (safe.IERR() < 0 || !readMdi(41, ipmdi, mdi)) return fail(-1);
  const MdiCopy m{mdi.data()};
  // The entries, one element transfer at a time.
  std::array<Int, 5> held{};
  // held and wsub carry the submatrix in memory from call to call, across records and both passes.
  // Clearing them in between would lose entries not yet written.
  std::vector<Real> wsub(static_cast<std::size_t>(maxsub * maxsub));
  Int noLoadSub = 0, badLlc = 0, badSub = 0, badComb = 0;
  auto pass = [&](const std::array<Int, 3>& group, bool real) -> Int {
    LoadRecordWalk walk(group);
    Real head[2];
    std::vector<Real> pairs;
    for (;;) {
      const auto step = walk.next(2, head);
      if (step == LoadRecordWalk::Step::End) return 0;
      if (step != LoadRecordWalk::Step::Record || walk.count() < 4) return -1;
      const Int ilcomb = nearestInt(head[0]), iselno = nearestInt(head[1]);
      if (iselno < 1 || iselno > nse) {
        CHGPAG(0);
        WRLINE(std::string_view(" *** ERROR *** for superelement type " + intField(ISETYP, 6)));
        WRLINE(std::string_view("     Subelement no." + intField(iselno, 5) +
                                " in load combination" + intField(ilcomb, 5) + " exceeds the"));
        WRLINE(std::string_view("     total number of subelements for this superelement" +
                                intField(nse, 5)));
        writeMessage(" *** WARNING FROM HLLM80");
        writeMessage("     ERROR FLAG=" + intField(1, 5));
        writeMessage("     ISELNO REFERRED TO ON BSELL-RECORD:" + intField(iselno, 5));
        writeMessage("     IS LARGER THAN TOTAL NUMBER OF SUBELEMENTS:" + intField(nse, 5));
        return 1;
      }
      const Sub& u = subs[static_cast<std::size_t>(iselno - 1)];
      if (u.nlt < 1) {
        noLoadSub = iselno;
        continue;
      }
      // Data words 1 and 2 are the combination and the subelement, 3 and 4 are not used, and pairs
      // of load case and factor start at word 5. A record of 8 data words thus has two pairs.
      pairs.assign(static_cast<std::size_t>(walk.count() - 4), 0.0);
      Int at = walk.address() + 5;
      if (!pairs.empty()) MARD02(group[0], at, static_cast<Int>(pairs.size()), pairs.data());
      if (safe.IERR() < 0) return -1;
      // A real combination may name load cases up to ihlc, an imaginary one any load vector up to
      // nlt, the full height of the subelement's rows.
      const Int bound = real ? u.ihlc : u.nlt;
      const Int firstRow = m.rowStart(u.firstPartition);
      for (std::size_t k = 0; k + 1 < pairs.size(); k += 2) {
        const Int llc = nearestInt(pairs[k]);
        if (llc < 1) continue;
        if (llc > bound) {
          if (real) {
            writeMessage(" *** WARNING FROM HLLM80 *** SPECIFICATION IN BSELL-RECORD IS IGNORED:  LLC =" +
                         intField(llc, 5));
            writeMessage("     IS GREATER THAN NO. OF LOADCASES =" + intField(bound, 5) +
                         " FOR LOAD COMB. =" + intField(ilcomb, 5) + " ON SUBEL. NO." +
                         intField(iselno, 5));
            badLlc = llc, badSub = iselno, badComb = ilcomb;
          } else {
            writeMessage(" *** WARNING FROM HLLM80 *** NON-EXISTING IMAGINARY LOADS ARE SKIPPED.  ILC =" +
                         intField(llc, 5));
            writeMessage("     IS GREATER THAN NLT =" + intField(bound, 5) +
                         " FOR IMAGINARY LOAD COMB. =" + intField(ilcomb, 5) + " ON SUBEL. NO." +
                         intField(iselno, 5));
          }
          continue;
        }
        Real value = pairs[k + 1];
        Int e = 0;
        // Load cases count from the subelement's first row: if that is 41, load case 3 goes to row
        // 43. A load case named twice in one combination gets the sum of both factors.
        TRAW21(0, value, mdi.data(), firstRow + llc - 1, ilcomb, held.data(), wsub, e);
        if (e < 0) return -1;
      }
    }
  };
  Int f = pass(bsell, true);
  if (f == 0 && imaginary[2] > 0) f = pass(imaginary, false);
  if (f < 0) return fail(-1);
  // The held submatrix goes back to its file.
  if (held[0] != 0) {
    held[0] = 1;
    Real zero = 0.0;
    Int e = 0;
    TRAW21(0, zero, mdi.data(), 1, 1, held.data(), wsub, e);
    if (e < 0) return fail(-1);
  }
  if (f == 1) {
    IERR = 1;
    return;
  }
  // Only the last case found is remembered, so the print file gets one such warning however many
  // records were skipped. IERR stays 0.
  if (noLoadSub > 0) {
    CHGPAG(0);
    WRLINE(std::string_view(" *** WARNING *** for superelement type " + intField(ISETYP, 6)));
    WRLINE(std::string_view("     Load combinations are given for subelement no." +
                            intField(noLoadSub, 4)));
    WRLINE("     but this subelement has no load.");
    writeMessage(" *** WARNING FROM HLLM80");
    writeMessage("     ERROR FLAG=" + intField(IERR, 5));
    writeMessage("     NO LOAD IS GIVEN FOR SUBELEMENT NO." + intField(noLoadSub, 5));
    writeMessage("     THE SPECIFICATION IS IGNORED ");
  }
  if (badLlc > 0) {
    CHGPAG(0);
    WRLINE(std::string_view(" *** WARNING *** for superelement type " + intField(ISETYP, 6)));
    WRLINE("     Nonexisting loadcases are referred to in load combinations.");
    WRLINE(std::string_view("     Last found values : Loadcase no." + intField(badLlc, 5) +
                            " from subelement " + intField(badSub, 5)));
    WRLINE(std::string_view("                         in load combination no." +
                            intField(badComb, 5)));
  }
  if (safe.IPSW08() > 2) {
    writeMessage("     ILT=" + intField(ilt, 6));
    writeMessage(" LEAVING HLLM80");
  }
}

}  // namespace pelmox
