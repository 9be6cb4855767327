// DISP80, MDIS80 and PDIS80. PDIS80 notes in IWORK, per node, the address of its BNBCD record
// (words 1..NNOD) and the row of its first specified freedom (NNOD+1..2 NNOD); it counts only
// the NDOF codes of a record, as the retained-freedom step does, so that its rows agree with
// NSF. Values on freedoms of code 1 are 0 whatever the record gives.
#include "model/prescribed_displacements.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/control_words.hpp"
#include "loads/node_loads.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "model/prescribed_motion.hpp"
#include "model/stored_records.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Trace output appears only when the IPSW08 print switch is above 2; at 2 or below the routine
// runs silently unless it fails.
void entering(std::string_view name, Int IELT) {
  if (safe.IPSW08() <= 2) return;
  writeMessage(std::string(" ENTERING SUBROUTINE  ") + std::string(name));
  writeMessage(" WITH INPUT PARAMETERS");
  writeMessage(" IELT  =" + intField(IELT, 5));
}
void leaving(std::string_view name, Int IERR) {
  if (safe.IPSW08() <= 2) return;
  writeMessage(std::string(" LEAVING  SUBROUTINE ") + std::string(name));
  writeMessage(" WITH OUTPUT PARAMETERS");
  writeMessage(" IERR  =" + intField(IERR, 5));
}
// Unlike the traces, this is printed whatever the print switch says, so a negative flag leaves a
// message at each level it passes through.
void errorReturn(std::string_view name, Int IERR, Int IELT) {
  writeMessageBlanks(2);
  writeMessage(std::string(" *** ERROR RETURN FROM ") + std::string(name));
  writeMessage("     ERROR FLAG =" + intField(IERR, 4));
  writeMessage(" WITH INPUT PARAMETERS");
  writeMessage(" IELT  =" + intField(IELT, 5));
}

}  // namespace

// CDIS80 tells which kinds the records give, and NLOA80 is called once per kind. ITYP 3 with IVEL
// 1 gives the order displacements, accelerations, velocities (1, 3, 2). The first failing call
// ends the routine.
void DISP80(Int IELT, Int& IERR) {
  entering("DISP80", IELT);
  auto finish = [&](Int flag) {
    IERR = flag;
    if (IERR < 0) errorReturn("DISP80", IERR, IELT);
    leaving("DISP80", IERR);
  };
  if (safe.IERR() < 0) return finish(-1);
  Int ityp = 0, ivel = 0, f = 0;
  CDIS80(IELT, ityp, ivel, f);
  // A called routine may fail because data handling failed beneath it; the global flag separates
  // that case (-1) from a failure of the routine itself (-2).
  if (f < 0) return finish(safe.IERR() < 0 ? -1 : -2);
  std::vector<Int> kinds;
  if (ityp == 1 || ityp == 3) kinds.push_back(1);
  if (ityp == 2 || ityp == 3) kinds.push_back(3);
  if (ityp != 0 && ivel == 1) kinds.push_back(2);
  for (Int kind : kinds) {
    NLOA80(IELT, kind, f);
    if (f < 0) return finish(safe.IERR() < 0 ? -1 : -2);
  }
  finish(safe.IERR() < 0 ? -1 : 0);
}

void MDIS80(Int IELT, Int& IERR) {
  entering("MDIS80", IELT);
  auto finish = [&](Int flag) {
    IERR = flag;
    if (IERR < 0) errorReturn("MDIS80", IERR, IELT);
    leaving("MDIS80", IERR);
  };
  if (safe.IERR() < 0) return finish(-1);
  const Int eiga = ICDR00(56, 210);
  if (safe.IERR() < 0) return finish(-1);
  // Without EIGA there is no frequency response on this route, so the routine ends normally before
  // FRSP is looked up.
  if (eiga <= 0) return finish(0);
  Int frsp = 0, f = 0;
  CARP80("FRSP", 0, 1, frsp, f);
  // Flag -4 from CARP80 is let through here and ends as a normal return on the next line; other
  // negative flags are failures.
  if (f < 0 && f != -4) return finish(-2);
  if (f < 0 || (frsp != 1 && frsp != 3)) return finish(0);
  Int ityp = 0, ivel = 0;
  CDIS80(IELT, ityp, ivel, f);
  if (f < 0) return finish(-2);
  if (ityp == 1 || ityp == 3) PDIS80(IELT, 1, f);
  // Runs only if the displacement matrix was built without error, since f still holds the flag of
  // the first call.
  if (f >= 0 && ityp == 3) PDIS80(IELT, 3, f);
  finish(f < 0 ? -2 : 0);
}

// Two passes: the first walks BNBCD to give each node its record address and first row, the second
// walks BNDISPL and puts each record's values into the new matrix at those rows. The checks before
// MCDE03 come first so that bad boundary data creates no matrix.
void PDIS80(Int IELT, Int INPTYP, Int& IERR) {
  if (safe.IPSW08() > 2) {
    writeMessage(" ENTERING SUBROUTINE  PDIS80");
    writeMessage(" WITH INPUT PARAMETERS");
    writeMessage(" IELT  =" + intField(IELT, 5) + " INPTYP =" + intField(INPTYP, 3));
  }
  // Captured by reference in bnbcdError, so the message shows the value at the time of the error;
  // it stays 0 until the directory has been read.
  Int nwbnbc = 0;
  auto finish = [&](Int flag) {
    IERR = flag;
    if (IERR < 0) {
      writeMessageBlanks(2);
      writeMessage(" *** ERROR RETURN FROM PDIS80");
      writeMessage("     ERROR FLAG =" + intField(IERR, 4));
      writeMessage(" IELT  =" + intField(IELT, 9) + " INPTYP =" + intField(INPTYP, 3));
    }
    leaving("PDIS80", IERR);
  };
  auto bnbcdError = [&](Int node, Int ndof) {
    writeMessage(" *** INPUT ERROR on Input or Load Interface Files.");
    writeMessage("     Parameter on record for boundary condition (BNBCD) is wrong.");
    writeMessage("     NWBNBC =" + intField(nwbnbc, 8) + " NODENO =" + intField(node, 7) + " NDOF =" + intField(ndof, 3));
    finish(-4);
  };
  if (safe.IERR() < 0) return finish(-1);
  bool failed = false;
  // Array 11 has 14 words per superelement: for IELT 3 the number of columns is word 33. The reads
  // share one failed flag, which is tested once after the last of them.
  const Int nlc = elements::readControlWord(11, 14 * (IELT - 1) + 5, failed);
  const Int ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int ip13 = elements::readControlWord(12, ipmplc + 12, failed);
  const Int ip57 = elements::readControlWord(12, ipmplc + 56, failed);
  const Int ip61 = elements::readControlWord(12, ipmplc + 60, failed);
  const Int nnod = elements::readControlWord(13, ip13, failed);
  const Int nsf = elements::readControlWord(13, ip13 + 12, failed);
  // Without load case data the count is 0, so the range test on LLC below refuses every BNDISPL
  // record of this kind with -3.
  const Int ncases = ip61 > 0 ? elements::readControlWord(61, ip61, failed) : 0;
  std::vector<Int> mladi(3 * grp::BNDISPL);
  if (failed || !readControlWords(57, ip57, 3 * grp::BNDISPL, mladi.data())) return finish(-1);
  if (INPTYP < 1 || INPTYP > 3) return finish(-5);
  const GroupEntry displ = groupEntry(mladi.data(), grp::BNDISPL);
  const GroupEntry bnbcd = groupEntry(mladi.data(), grp::BNBCD);
  // No prescribed motion is not an error: the routine returns 0 without creating a matrix or
  // changing its pointer word.
  if (displ.words < 1) return finish(0);
  nwbnbc = bnbcd.words;
  if (bnbcd.words < 1) return bnbcdError(0, 0);
  if (nnod < 1 || 2 * nnod > safe.NIWORK()) return finish(-6);
  Int* iw = IWORK();
  // Zeros are needed because IWORK is shared work space: an address left at 0 marks a node without
  // a BNBCD record, which the second pass turns into -7.
  std::fill(iw, iw + 2 * nnod, 0);
  Int row = 1;
  {
    RecordWalker walk(bnbcd);
    Int count = 0;
    std::vector<Real> data;
    // The 8 covers node, NDOF and six codes, the most that the loop below reads from a record.
    while (walk.next(count, data, 8)) {
      const Int node = nearestInt(data[0]), ndof = nearestInt(data[1]);
      if (node < 1 || node > nnod || ndof < 0 || ndof > 6) return bnbcdError(node, ndof);
      iw[node - 1] = walk.recordAddress();
      Int specified = 0;
      for (Int k = 0; k < ndof; ++k) {
        const Int code = nearestInt(data[static_cast<std::size_t>(2 + k)]);
        if (code == 1 || code == 2) ++specified;
      }
      // Rows run on in record order. Codes 2, 0, 1 on the first node take rows 1 and 2, so the
      // next node with a specified freedom starts at row 3. A node without any keeps row 0.
      if (specified > 0) {
        iw[nnod + node - 1] = row;
        row += specified;
      }
    }
    if (walk.failed()) return finish(-1);
  }
  // NSF is the row dimension of the matrix, so a different count here would place values on the
  // wrong freedoms or outside it.
  if (row - 1 != nsf) return finish(-8);
  const Int maxsub = safe.MAXSUB();
  const Int mdi = MCDE03(5, nsf, nlc, maxsub, maxsub, 41, 42);
  if (mdi < 1 || safe.IERR() < 0) return finish(-1);
  Int file = elements::readControlWord(kMdfiTable, 4, failed);
  if (failed) return finish(-1);
  ALSM03(41, mdi, file);
  if (safe.IERR() < 0) return finish(-1);
  // The slot is a word number counted from 1, so slot 104 lies at ipmplc + 103.
  const Int slot = INPTYP == 1 ? 104 : (INPTYP == 2 ? 227 : 228);
  Int ip = ipmplc + slot - 1;
  NCDW01(12, ip, 1, &mdi);
  if (safe.IERR() < 0) return finish(-1);

  std::vector<Real> wsub(static_cast<std::size_t>(maxsub * maxsub));
  RecordWalker walk(displ);
  Int count = 0;
  std::vector<Real> data;
  // Six leading values plus two sets of up to six freedoms, the second set being the imaginary
  // part.
  while (walk.next(count, data, 6 + 12)) {
    // Records of the other kinds are passed over before the checks, so a bad one among them does
    // not stop this kind.
    if (nearestInt(data[1]) != INPTYP) continue;
    const Int llc = nearestInt(data[0]), complx = nearestInt(data[2]);
    const Int node = nearestInt(data[4]), ndof = nearestInt(data[5]);
    if (node < 1 || node > nnod || llc < 1 || llc > ncases || (complx != 0 && complx != 1) || ndof < 0 ||
        ndof > 6) {
      static const char* kinds[3] = {"displacement", "velocity", "acceleration"};
      CHGLIN(1);
      WRLINE(std::string_view(" *** INPUT ERROR on Input or Load Interface Files."));
      WRLINE(std::string("     Parameter on record for given ") + kinds[INPTYP - 1] + " '(BNDISPL) is wrong.");
      const std::string values = "     LLC =" + intField(llc, 6) + " COMPLX =" + intField(complx, 3) +
                                 " NODENO =" + intField(node, 6) + " NDOF =" + intField(ndof, 3);
      WRLINE(std::string_view(values));
      writeMessage(values);
      return finish(-3);
    }
    const Int address = iw[node - 1];
    std::vector<Real> bc;
    if (address > 0) {
      Real head[2] = {0.0, 0.0};
      // The stored address is that of the record's count word; the values themselves start one
      // word later.
      if (!readRealWords(bnbcd.file, address, 2, head)) return finish(-1);
      const Int n = nearestInt(head[0]);
      bc.resize(static_cast<std::size_t>(std::max<Int>(n, 0)));
      if (n > 0 && !readRealWords(bnbcd.file, address + 1, n, bc.data())) return finish(-1);
    }
    if (bc.empty() || nearestInt(bc[0]) != node) return finish(-7);
    const Int codes = std::min<Int>(nearestInt(bc[1]), static_cast<Int>(bc.size()) - 2);
    for (Int part = 0; part <= complx; ++part) {
      std::vector<Real> piece;
      for (Int k = 0; k < codes; ++k) {
        const Int code = nearestInt(bc[static_cast<std::size_t>(2 + k)]);
        // The imaginary values follow the NDOF real ones: with NDOF 6, the third imaginary value
        // is data[14]. Freedoms that the record does not reach are given 0, so the piece still
        // fills all of the node's rows.
        const Real value = k < ndof ? data[static_cast<std::size_t>(6 + part * ndof + k)] : 0.0;
        // Freedoms of other codes have no row and drop out. Codes 2, 0, 1, 2 with values 5, 6, 7,
        // 8 give the piece 5, 0, 8.
        if (code == 1) piece.push_back(0.0);
        if (code == 2) piece.push_back(value);
      }
      if (piece.empty()) continue;
      Int column = llc;
      if (part == 1) {
        // The word at ip61 is the number of cases, and the word llc places after it gives the
        // column for the imaginary part of that case.
        column = elements::readControlWord(61, ip61 + llc, failed);
        if (failed) return finish(-1);
      }
      Int e = 0;
      TRAM82(piece.data(), 41, mdi, iw[nnod + node - 1], column, static_cast<Int>(piece.size()), 1, wsub, 2, e);
      if (e < 0) return finish(-2);
    }
  }
  if (walk.failed()) return finish(-1);
  if (safe.IPSW08() > 3) {
    static const char* titles[3] = {"DISPLACEMENT MATRIX    IPNQ =", "VELOCITY MATRIX        IPNQ =",
                                    "ACCELERATION MATRIX    IPNQ ="};
    writeMessage(titles[INPTYP - 1] + intField(mdi, 8));
    PRSM05(41, mdi, 3);
  }
  finish(0);
}

}  // namespace pelmox
