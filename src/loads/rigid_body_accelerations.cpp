// Rigid-body acceleration fields (see the header).
#include "loads/rigid_body_accelerations.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "loads/load_records.hpp"
#include "model/stored_records.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// The input-error line of a bad BRIGAC record, on the print file and IW.
void badRigidRecord() {
  CHGLIN(1);
  WRLINE(std::string_view(" *** ERROR *** in Input Interface File record BRIGAC"));
  writeMessage(" *** ERROR *** in Input Interface File record BRIGAC");
}

std::string descriptorText(const Int* d) {
  return intField(d[0], 6) + intField(d[1], 10) + intField(d[2], 8);
}

// -(a + w × r) and -w for a at A and w at W.
void evaluate(const Real* r, const Real* a, const Real* w, Real* acc) {
  // With a zero, w = (0, 0, 2) and r = (3, 0, 0), the second component is -(0 + 2 · 3 - 0) = -6
  // and the first and third vanish.
  acc[0] = -(a[0] + w[1] * r[2] - w[2] * r[1]);
  acc[1] = -(a[1] + w[2] * r[0] - w[0] * r[2]);
  acc[2] = -(a[2] + w[0] * r[1] - w[1] * r[0]);
  for (int k = 0; k < 3; ++k) acc[3 + k] = -w[k];
}

}  // namespace

void RIGA80(const Real* XYZ, const Real* CARD, Real* ACCR, Real* ACCI) {
  const Real r[3] = {XYZ[0] - CARD[4], XYZ[1] - CARD[5], XYZ[2] - CARD[6]};
  evaluate(r, CARD + 8, CARD + 11, ACCR);
  // ACCI is not written for a real record, so a caller that reads it regardless must clear it
  // first.
  if (nearestInt(CARD[2]) != 0) evaluate(r, CARD + 14, CARD + 17, ACCI);
}

// Adds up the words BRIG80 will write for one beam, so the 25 and 17 here must stay equal to the
// record lengths there. One complex and two real records give 25 + 2 · 17 = 59.
void CRIG80(const Int* IADGRO, Int& NWRIG, Int& IERR) {
  NWRIG = 0;
  IERR = 0;
  loadTrace(safe.IPSW08() > 3, true, "CRIG80");
  const GroupEntry group{IADGRO[0], IADGRO[1], IADGRO[2]};
  RecordWalker walker(group);
  Int count = 0;
  std::vector<Real> d;
  while (walker.next(count, d, 20)) {
    const Int complexFlag = nearestInt(d[2]);
    if (count < 1 || nearestInt(d[0]) < 1 || complexFlag < 0 || complexFlag > 1) {
      IERR = -3;
      badRigidRecord();
      writeMessage("     DATA ON THE INTERFACE NOT RECOGNIZED");
      // The record's count is put in front of its 20 fields, which makes the 21 words of the
      // print.
      std::vector<Real> words{static_cast<Real>(count)};
      words.insert(words.end(), d.begin(), d.end());
      PRRM30(words.data(), 1, 21, "INPU", 113);
      break;
    }
    NWRIG += complexFlag == 1 ? 25 : 17;
  }
  // A failure of the walk is tested last and so takes precedence over a bad record.
  if (walker.failed()) IERR = -1;
  if (IERR < 0) {
    loadErrorBlock("CRIG80", IERR);
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IADGRO =" + descriptorText(IADGRO));
  }
  if (safe.IPSW08() >= 3) {
    writeMessage(" LEAVING CRIG80");
    writeMessage("     NWRIG =" + intField(NWRIG, 8) + " IERR =" + intField(IERR, 4));
  }
}

void BRIG80(Int ISE, Int NR, const Real* XYZ, Real RO, Real A, const Int* IADGRO, Int* IADBEL,
            Int& IERR) {
  IERR = 0;
  loadTrace(safe.IPSW08() > 2, true, "BRIG80");
  // Density times area is the mass per unit length, which turns accelerations into line loads: RO
  // 7850 and A 0.01 give 78.5, and an acceleration of 2 becomes a load of -157.
  const Real W = RO * A;
  // Kept so that a failure on a later record also takes back the address moves of the earlier
  // ones.
  const Int start = IADBEL[1];
  const GroupEntry group{IADGRO[0], IADGRO[1], IADGRO[2]};
  RecordWalker walker(group);
  Int count = 0;
  std::vector<Real> card;
  while (IERR == 0 && walker.next(count, card, 20)) {
    // Fields beyond the record's count read as zero, never as the last record's.
    const Int LLC = nearestInt(card[0]);
    const Int complexFlag = nearestInt(card[2]);
    // This test is stricter than the one in CRIG80, since it also bounds the count by 20 and the
    // load case by NR; a group that was counted without error can still be refused here.
    if (count < 1 || count > 20 || LLC < 1 || LLC > NR || complexFlag < 0 || complexFlag > 1) {
      IERR = -3;
      badRigidRecord();
      PRRM30(card.data(), 1, std::clamp<Int>(count, 1, 20), "CARD", ISE);
      break;
    }
    // Cleared for each record, because RIGA80 leaves the imaginary part of a real record
    // untouched.
    Real end[2][6] = {}, endImag[2][6] = {};
    RIGA80(XYZ, card.data(), end[0], endImag[0]);
    RIGA80(XYZ + 3, card.data(), end[1], endImag[1]);
    std::array<float, 25> rec{};
    // The first word holds the number of words after it, so it is one less than the length n
    // written below.
    rec[0] = complexFlag == 1 ? 24.0f : 16.0f;
    rec[1] = static_cast<float>(LLC);
    rec[2] = 1.0f;
    rec[3] = static_cast<float>(complexFlag);
    rec[5] = static_cast<float>(ISE);
    rec[8] = 6.0f;
    for (int e = 0; e < 2; ++e)
      for (int k = 0; k < 3; ++k) {
        // Only the three translational components of each end are used. Real parts fill indices 10
        // to 15 and imaginary parts 16 to 21; the second end's y component goes to 14 and 20.
        rec[static_cast<std::size_t>(10 + 3 * e + k)] = static_cast<float>(W * end[e][k]);
        if (complexFlag == 1)
          rec[static_cast<std::size_t>(16 + 3 * e + k)] = static_cast<float>(W * endImag[e][k]);
      }
    const Int n = complexFlag == 1 ? 25 : 17;
    // MAWS02 gets a copy of the address, and IADBEL(2) moves by n only after the write has
    // succeeded.
    Int at = IADBEL[1];
    MAWS02(IADBEL[0], at, n, rec.data());
    if (safe.IERR() < 0) {
      IERR = -1;
      break;
    }
    IADBEL[1] += n;
  }
  if (walker.failed()) IERR = -1;
  if (IERR < 0) {
    // Records already written stay on the file, but the address points before them again, so the
    // next write there covers them.
    IADBEL[1] = start;
    loadErrorBlock("BRIG80", IERR);
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IADGRO =" + descriptorText(IADGRO) + " ISE =" + intField(ISE, 8) +
                 " NR =" + intField(NR, 6));
    writeMessage("     RO =" + realField("(1PE12.4)", RO) + " A =" + realField("(1PE12.4)", A) +
                 " IADBEL =" + descriptorText(IADBEL));
  }
  if (safe.IPSW08() >= 3) writeMessage(" LEAVING BRIG80");
  if (safe.IPSW08() >= 4) writeMessage("     IADBEL(2) =" + intField(IADBEL[1], 10));
}

}  // namespace pelmox
