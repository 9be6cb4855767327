// Registration and completion of the entries of the retracking control array MPMARS.
#include "solution/retracking_control.hpp"

#include <array>
#include <cstdio>
#include <string>

#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "platform/units.hpp"
#include "superelement/retrack_store.hpp"
#include "solution/solution_messages.hpp"

namespace pelmox {

namespace {

// Keeps the retracking control array: MPMA70 registers a top-level solution and returns the first
// word of its entry as a handle, and MPNR70 later completes that entry with its vector count.
// MPMA70 writes the pointer to the retracking data (word 3) as zero and MPNR70 needs it, so the
// step that fills it must run between the two. Both share the entry length and the error state in
// /SAFE/, and return -1 when they find that state negative.
constexpr Int kMpmars = 38;
constexpr Int kEntryWords = 8;

using Entry = std::array<Int, kEntryWords>;

void iw(const std::string& line) { solutionMessage(line); }
std::string num(Int value, int width) { return solutionField(value, width); }

// The NMPMAR words of the entry at IP (at most eight; the rest 0).
Entry readEntry(Int IP) {
  // A short entry (NMPMAR below 8) leaves the remaining words zero, so callers can index all eight
  // without a check.
  Entry e{};
  Int ip = IP;
  NCDR01(kMpmars, ip, std::min<Int>(safe.NMPMAR(), kEntryWords), e.data());
  return e;
}

// "     MPMARS :" and the words of E, eight a line.
void printEntry(const Entry& e) {
  std::string line = "     MPMARS :";
  for (Int k = 0; k < std::min<Int>(safe.NMPMAR(), kEntryWords); ++k) line += num(e[static_cast<std::size_t>(k)], 10);
  iw(line);
}

void printInputs(Int IELTS, Int IPL, Int ID1, Int ID2, Int IPLOAD) {
  iw("");
  iw(" ENTERING MPMA70");
  iw("      IELTS,IPL,ID1,ID2,IPLOAD =" + num(IELTS, 8) + num(IPL, 8) + num(ID1, 8) + num(ID2, 8) +
     num(IPLOAD, 8));
}

// The entry block of MPNR70 (with the code table when TABLE is set).
void printBlock(Int IP38, const Entry& e, bool table) {
  iw("");
  iw("");
  iw("");
  iw(" Retracking control array MPMARS with pointer =" + num(IP38, 8));
  iw(" ------------------------------- ");
  iw("     KELDAT el. type no. of structure   IELTS " + num(e[0], 8));
  iw("     Pointer to L*-matrix                  " + num(e[1], 11));
  iw("     Pointer to MARS                       " + num(e[2], 11));
  iw("     Number of vectors in retracking    NLR   " + num(e[3], 8));
  iw("     Retracking id. from input (RID)    ID1   " + num(e[4], 8));
  iw("     Code for calculation type          ID2   " + num(e[5], 8));
  iw("     Pointer to array with imaginary loads " + num(e[6], 11));
  iw("     CD-array with IRES nos, created later " + num(e[7], 11));
  if (!table) return;
  iw("");
  iw("     Explanation of ID2 :");
  for (const char* line :
       {"       =  1  Eigenvalue solution", "       =  2  Harmonic response, normal coordinates ",
        "       =  25 Nonlinear solution in KORMIN ", "       =  3  Harmonic response, direct solution ",
        "       =  4  Forced response, time domain, displ. ", "       =  24                               veloc. ",
        "       =  44                               accel. ", "       =  5  Static solution ",
        "       =  15 Static sol., axisymm. with zero harm.", "       =  6  Static sol. with displ. from MORVAT ",
        "       =  7  Linear buckling mode shapes ", "       =  8  Retracking of displ. from MIF file ",
        "       =  28               veloc. from MIF file ", "       =  48               accel. from MIF file. "})
    iw(line);
}

}  // namespace

void MPMA70(Int IELTS, Int IPL, Int ID1, Int ID2, Int IPLOAD, Int& IP38, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW07() > 0 || safe.IPSW09() > 5;
  if (trace) printInputs(IELTS, IPL, ID1, ID2, IPLOAD);
  auto leave = [&] {
    if (trace) {
      iw("");
      iw(" LEAVING  MPMA70, IP38 =" + num(IP38, 5));
    }
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    iw("");
    iw(" *** ERROR RETURN FROM MPMA70 ***");
    iw("     ERROR FLAG =" + num(IERR, 5));
    leave();
  };
  if (safe.IERR() < 0) return fail(-1);
  if (IELTS < 1) {
    if (!trace) printInputs(IELTS, IPL, ID1, ID2, IPLOAD);
    return fail(-2);
  }
  if (ID1 < 0 || ID1 > 99) return fail(-3);
  const Int n = safe.NMPMAR();
  // Entries start at 1, n + 1, 2n + 1 and so on: with n = 8 the third starts at 17. The test on n
  // keeps a zero entry length from making each pass read the same words.
  for (Int k = 1; n >= 1 && k <= safe.NMARS(); ++k) {
    const Int pos = (k - 1) * n + 1;
    const Entry e = readEntry(pos);
    if (safe.IERR() < 0) return fail(-1);
    // The L*-matrix is left out of this match: it decides below whether the entry found is kept or
    // replaced.
    if (e[0] != IELTS || e[4] != ID1 || e[5] != ID2) continue;
    IP38 = pos;
    if (e[1] == IPL) {
      iw("");
      iw("      MPMARS WITH ALL IDENTIFICATIONS (ID1, ID2, IELTS  AND IPL) EQUAL WAS FOUND. ");
      iw("      NEW RETRACKING IS NOT INITIATED. ");
      printEntry(e);
      leave();
      return;
    }
    iw("");
    iw("      MPMARS WITH THE SAME ID1, ID2 AND IELTS IS  RELEASED,  MPMARS NO." + num(pos / n, 4));
    printEntry(e);
    IERR = 1;
    RMAR03(pos);
    if (safe.IERR() < 0) return fail(-1);
    safe.IERR() = 0;
    break;
  }
  // Only a warning: registration goes on, and the write below stores just the first n words of the
  // entry.
  if (n < kEntryWords) {
    printInputs(IELTS, IPL, ID1, ID2, IPLOAD);
    iw("");
    iw(" *** WARNING FROM MPMA70 ***");
    iw("     FLAG =" + num(IERR, 5));
    iw("      NO. OF WORDS IN EACH RECORD IN MPMARS IS TOO SMALL, NMPMAR=" + num(n, 4));
    IERR = 1;
  }
  Entry e{};
  e[0] = IELTS;
  e[1] = IPL;
  e[4] = ID1;
  e[5] = ID2;
  e[6] = IPLOAD;
  // Worked out after a release, because that lowers NMARS: with n = 8, three entries and the
  // second (at 9) released, the third moves to 9 and the new entry goes to 8 * 2 + 1 = 17. Handles
  // kept for entries behind a released one no longer fit.
  const Int pos = n * safe.NMARS() + 1;
  Int ip = pos;
  NCDW01(kMpmars, ip, std::min<Int>(n, kEntryWords), e.data());
  if (safe.IERR() < 0) return fail(-1);
  // Counted only once the write has succeeded, so a failed write adds no entry to the count.
  safe.NMARS() += 1;
  IP38 = pos;
  iw("");
  iw("      NEW MPMARS GENERATED.");
  iw("     NMARS =" + num(safe.NMARS(), 5));
  printEntry(e);
  leave();
}

void MPNR70(Int IP38, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW07() > 3;
  if (trace) {
    iw("");
    iw(" ENTERING MPNR70");
    iw("     WITH INPUT PARAMETERS: ");
    iw("     IP38 =" + num(IP38, 12));
  }
  Entry e{};
  auto fail = [&](Int flag) {
    IERR = flag;
    iw("");
    iw(" *** ERROR RETURN FROM MPNR70");
    iw("     ERROR FLAG =" + num(IERR, 5));
    iw("     WITH INPUT PARAMETERS: ");
    iw("     IP38 =" + num(IP38, 12));
    printBlock(IP38, e, false);
    if (trace) iw(" LEAVING MPNR70 ");
  };
  if (safe.NMPMAR() > kEntryWords) return fail(-3);
  e = readEntry(IP38);
  if (safe.IERR() < 0) return fail(-1);
  // The structure's retracking data: array 39 word (entry word 3) holds its record's position
  // in array 40; words 1, 3, 4, 5 and 10 of that record are used.
  const Int marsAt = e[2] >= 1 ? ICDR00(39, e[2]) : 0;
  // Without a positive word 3 or a positive position these words stay zero, and for a registered
  // entry the element-type test below then ends the call with -4.
  std::array<Int, 10> mars{};
  if (marsAt >= 1) {
    Int ip = marsAt;
    NCDR01(40, ip, 10, mars.data());
  }
  if (safe.IERR() < 0) return fail(-1);
  if (mars[0] != e[0]) return fail(-4);
  const Int E = mplcdStart(e[0]);
  const Int f13 = E >= 1 ? readMpcdWord(E, 13) : 0;
  const Int f14 = E >= 1 ? readMpcdWord(E, 14) : 0;
  const Int f15 = E >= 1 ? readMpcdWord(E, 15) : 0;
  if (safe.IERR() < 0) return fail(-1);
  // The tests run from lowest to highest precedence, a later hit overwriting an earlier one. With
  // f13 and f15 positive, record words 3 and 5 holding 120 and 300, and words 4 and 10 zero, mdi
  // goes 0, 120, 300. Word 10 needs no flag and wins whenever it is positive.
  Int mdi = 0;
  if (f13 > 0 && mars[2] > 0) mdi = mars[2];
  if (f15 > 0 && mars[4] > 0) mdi = mars[4];
  if (f14 > 0 && mars[3] > 0) mdi = mars[3];
  if (mars[9] > 0) mdi = mars[9];
  if (mdi == 0) return fail(-2);
  const Int nrp = ICDR00(41, mdi + 5), ncp = ICDR00(41, mdi + 6);
  // This word holds one more than the number of vectors: with nrp = 3 and ncp = 2 it is read at
  // mdi + 13, and a value of 41 there gives NLR = 40.
  const Int last = ICDR00(41, mdi + 8 + nrp + ncp);
  if (safe.IERR() < 0) return fail(-1);
  e[3] = last - 1;
  Int ip = IP38;
  NCDW01(kMpmars, ip, std::min<Int>(safe.NMPMAR(), kEntryWords), e.data());
  if (safe.IERR() < 0) return fail(-1);
  printBlock(IP38, e, true);
  if (trace) iw(" LEAVING MPNR70 ");
}

}  // namespace pelmox
