// The stored element records of a superelement as the retracking's element loops read them:
// the element stream (a count word NW, then NW words of element definition, per element) and
// the reference stream (a count word n, then n words, one record per element in the same
// order), located by words 19 to 24 of the superelement's slot-57 block; and the 35-word beam
// records of its BEAS elements, located by words 1 to 3 of its slot-67 block. The loops read
// one element's definition and reference record into GELM (at most 100 words) or pass over
// both; every read is checked against the end of its stream.
#pragma once
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

inline constexpr Int kGelmWords = 100;  // room of GELM
inline constexpr Int kBeamRecordWords = 35;  // NEC of a BEAS beam record

// Position of the loops in the element, reference and beam streams of one superelement.
struct ElementStreams {
  Int elementFile = 0, elementAt = 0, elementEnd = 0;  // element stream: file, next word, end
  Int referenceFile = 0, referenceAt = 0, referenceEnd = 0;
  bool hasReferences = false;  // word 24 positive
  Int beamFile = 0, beamAt = 0, beamEnd = 0;
  Int elementWords = 0, referenceWords = 0;  // words 21 and 24 as stored
};

// What a read of the streams met.
enum class StreamFault {
  none,
  dataHandling,      // the data handling system failed
  elementTooLong,    // NW above 100
  elementBeyond,     // the element record reaches beyond its stream
  togetherTooLong,   // NW + n above 100
  referenceBeyond,   // the reference record reaches beyond its stream
  otherElement,      // the reference record's word 1 is not the element's internal number
  beamBeyond,        // the beam record reaches beyond its stream
};

// The streams of superelement IELT (slot-57 block words 19 to 24; with BEAMS also the slot-67
// block words 1 to 3). False when the data handling system fails.
bool openElementStreams(Int IELT, bool BEAMS, ElementStreams& S);
// Count word NW and ELTYP (definition word 3) of the next element record, without moving on.
StreamFault peekElement(const ElementStreams& S, Int& NW, Int& ELTYP);
// Passes over the next element record and, when there are reference records, its reference
// record (each by its count word and its words).
StreamFault passOverElement(ElementStreams& S);
// Reads the next element record and its reference record into GELM (cleared first; NGELM the
// words in use) and moves on past both. Without reference records NGELM is NW.
StreamFault readElement(ElementStreams& S, Real* GELM, Int& NGELM);
// Reads the next 35-word beam record into BEAM and moves on.
StreamFault readBeamRecord(ElementStreams& S, Real* BEAM);

// Error flag of the stress and element-nodal-force loops for a stream fault: -1 data handling,
// -3, -4, -5 (beam record), -6, -7, -8 in the order of the faults.
Int elementLoopFlag(StreamFault F);
// Writes on IW the error lines of the element loop ROUTINE with its flag and its input
// parameters (the stress print's argument list).
void elementLoopError(std::string_view ROUTINE, Int IERR, Int IELT, Int IPMDIL, Int IPMPAC,
                      Int IPRINT, Int JSTOR, Int ILOOP, Int IPMRES);
// The input-parameter lines of that error print alone (also the loops' trace).
void elementLoopParameters(Int IELT, Int IPMDIL, Int IPMPAC, Int IPRINT, Int JSTOR, Int ILOOP,
                           Int IPMRES);

}  // namespace pelmox
