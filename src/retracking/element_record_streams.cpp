// Reading of the element, reference and beam streams of a superelement: see the header.
#include "retracking/element_record_streams.hpp"

#include <algorithm>
#include <string>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

namespace {

// Both numbers serve twice: openElementStreams passes the literals 57 and 67 to readMplcdSlot to
// find the block, and these constants to NCDR01 as the array it is read from.
constexpr Int kElementBlockArray = 57, kBeamBlockArray = 67;

// One word of matrix-data file FILE at ADDRESS; false when the data handling system fails.
bool readWord(Int file, Int address, Real& value) {
  Int p = address;
  MARD02(file, p, 1, &value);
  return safe.IERR() >= 0;
}

}  // namespace

bool openElementStreams(Int IELT, bool BEAMS, ElementStreams& S) {
  // Cleared first, so that without a slot-57 block file, position and end are all 0 and a later
  // peekElement stops with elementBeyond (0 + 4 > 0) instead of reading from a stale position.
  S = {};
  const Int E = mplcdStart(IELT);
  if (safe.IERR() < 0 || E < 1) return false;
  const Int p57 = readMplcdSlot(E, 57);
  if (safe.IERR() < 0) return false;
  Int w[6] = {};
  if (p57 > 0) {
    // p57 is the position of word 1, so word 19 lies 18 further on: with p57 = 200 the read covers
    // 218 to 223.
    Int ip = p57 + 18;
    NCDR01(kElementBlockArray, ip, 6, w);
    if (safe.IERR() < 0) return false;
  }
  S.elementFile = w[0], S.elementAt = w[1], S.elementWords = w[2];
  // The end is one past the last word: 40 words from 500 give 540. A negative stored length counts
  // as an empty stream.
  S.elementEnd = w[1] + std::max<Int>(w[2], 0);
  S.referenceFile = w[3], S.referenceAt = w[4], S.referenceWords = w[5];
  S.referenceEnd = w[4] + std::max<Int>(w[5], 0);
  S.hasReferences = w[5] > 0;
  if (BEAMS) {
    const Int p67 = readMplcdSlot(E, 67);
    if (safe.IERR() < 0) return false;
    // A missing beam block is no failure here; the beam fields stay 0 and readBeamRecord then
    // answers beamBeyond.
    if (p67 > 0) {
      Int b[3] = {};
      Int ip = p67;
      NCDR01(kBeamBlockArray, ip, 3, b);
      if (safe.IERR() < 0) return false;
      S.beamFile = b[0], S.beamAt = b[1], S.beamEnd = b[1] + std::max<Int>(b[2], 0);
    }
  }
  return true;
}

StreamFault peekElement(const ElementStreams& S, Int& NW, Int& ELTYP) {
  NW = 0, ELTYP = 0;
  // The count word and definition words 1 to 3 are read together, so at least four words must be
  // left.
  if (S.elementAt + 4 > S.elementEnd) return StreamFault::elementBeyond;
  Real head[4] = {};
  Int p = S.elementAt;
  MARD02(S.elementFile, p, 4, head);
  if (safe.IERR() < 0) return StreamFault::dataHandling;
  NW = nearestInt(head[0]);
  ELTYP = nearestInt(head[3]);
  // Tested before the stream end, so a count of 120 gives elementTooLong even if the record would
  // also overrun the stream.
  if (NW > kGelmWords) return StreamFault::elementTooLong;
  // A record may end exactly at the stream end: 39 words counted at 500 with end 540 give 540 >
  // 540, which is false.
  if (NW < 3 || S.elementAt + 1 + NW > S.elementEnd) return StreamFault::elementBeyond;
  return StreamFault::none;
}

// Does not apply the 100-word limit, since nothing is copied to GELM. The element position moves
// before the reference record is checked, so after a reference fault the two positions no longer
// belong to the same element.
StreamFault passOverElement(ElementStreams& S) {
  Real count = 0.0;
  if (S.elementAt >= S.elementEnd) return StreamFault::elementBeyond;
  if (!readWord(S.elementFile, S.elementAt, count)) return StreamFault::dataHandling;
  const Int nw = nearestInt(count);
  if (nw < 0 || S.elementAt + 1 + nw > S.elementEnd) return StreamFault::elementBeyond;
  S.elementAt += nw + 1;
  if (!S.hasReferences) return StreamFault::none;
  if (S.referenceAt >= S.referenceEnd) return StreamFault::referenceBeyond;
  if (!readWord(S.referenceFile, S.referenceAt, count)) return StreamFault::dataHandling;
  const Int n = nearestInt(count);
  if (n < 0 || S.referenceAt + 1 + n > S.referenceEnd) return StreamFault::referenceBeyond;
  S.referenceAt += n + 1;
  return StreamFault::none;
}

StreamFault readElement(ElementStreams& S, Real* GELM, Int& NGELM) {
  std::fill(GELM, GELM + kGelmWords, 0.0);
  NGELM = 0;
  Int nw = 0, eltyp = 0;
  if (const StreamFault f = peekElement(S, nw, eltyp); f != StreamFault::none) return f;
  Int p = S.elementAt + 1;
  MARD02(S.elementFile, p, nw, GELM);
  if (safe.IERR() < 0) return StreamFault::dataHandling;
  S.elementAt += nw + 1;
  NGELM = nw;
  if (!S.hasReferences) return StreamFault::none;
  Real count = 0.0;
  if (S.referenceAt >= S.referenceEnd) return StreamFault::referenceBeyond;
  if (!readWord(S.referenceFile, S.referenceAt, count)) return StreamFault::dataHandling;
  const Int n = nearestInt(count);
  // With nw = 70 there are 30 words left, so n = 31 stops here before anything is written behind
  // the definition; NGELM is then still nw.
  if (n > kGelmWords - nw) return StreamFault::togetherTooLong;
  // At least one word is required because GELM[nw] is compared below; together with the limit
  // above this also keeps nw at 99 or less there.
  if (n < 1 || S.referenceAt + 1 + n > S.referenceEnd) return StreamFault::referenceBeyond;
  p = S.referenceAt + 1;
  MARD02(S.referenceFile, p, n, GELM + nw);
  if (safe.IERR() < 0) return StreamFault::dataHandling;
  S.referenceAt += n + 1;
  NGELM = nw + n;
  // The first reference word must equal definition word 2, which shows that both streams stand at
  // the same element. On a mismatch both positions have already moved on and NGELM counts both
  // records.
  if (nearestInt(GELM[nw]) != nearestInt(GELM[1])) return StreamFault::otherElement;
  return StreamFault::none;
}

StreamFault readBeamRecord(ElementStreams& S, Real* BEAM) {
  // Streams opened without BEAMS have beamFile 0 and stop here. With beamAt = 100 and beamEnd =
  // 170 two records can be read; the third gives 170 + 35 > 170.
  if (S.beamFile < 1 || S.beamAt < 1 || S.beamAt + kBeamRecordWords > S.beamEnd)
    return StreamFault::beamBeyond;
  Int p = S.beamAt;
  MARD02(S.beamFile, p, kBeamRecordWords, BEAM);
  if (safe.IERR() < 0) return StreamFault::dataHandling;
  S.beamAt += kBeamRecordWords;
  return StreamFault::none;
}

// No stream fault maps to -2. The return behind the switch serves a value outside the enumeration.
Int elementLoopFlag(StreamFault F) {
  switch (F) {
    case StreamFault::none: return 0;
    case StreamFault::dataHandling: return -1;
    case StreamFault::elementTooLong: return -3;
    case StreamFault::elementBeyond: return -4;
    case StreamFault::beamBeyond: return -5;
    case StreamFault::togetherTooLong: return -6;
    case StreamFault::referenceBeyond: return -7;
    case StreamFault::otherElement: return -8;
  }
  return -1;
}

void elementLoopParameters(Int IELT, Int IPMDIL, Int IPMPAC, Int IPRINT, Int JSTOR, Int ILOOP,
                           Int IPMRES) {
  writeMessage("     WITH INPUT PARAMETERS: ");
  writeMessage("     IELT =" + intField(IELT, 5) + " IPMDIL =" + intField(IPMDIL, 5) +
               " IPMPAC =" + intField(IPMPAC, 5));
  writeMessage("     IPRINT =" + intField(IPRINT, 3) + " JSTOR =" + intField(JSTOR, 3) +
               " ILOOP =" + intField(ILOOP, 5) + " IPMRES =" + intField(IPMRES, 5));
}

void elementLoopError(std::string_view ROUTINE, Int IERR, Int IELT, Int IPMDIL, Int IPMPAC,
                      Int IPRINT, Int JSTOR, Int ILOOP, Int IPMRES) {
  writeMessage("");
  writeMessage(" *** ERROR RETURN FROM " + std::string(ROUTINE));
  writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  elementLoopParameters(IELT, IPMDIL, IPMPAC, IPRINT, JSTOR, ILOOP, IPMRES);
}

}  // namespace pelmox
