// PKCT80, FCHK91 and GSCD80.
#include "superelement/computation_status.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "superelement/reduction_lines.hpp"

namespace pelmox {

namespace {

// Label, header lines and value counts of the eleven segments.
struct SegmentPrint {
  const char* label;
  const char* header1;
  // Number of words printed under header1. Further words go under header2; when that is null they
  // are not printed.
  int values1;
  const char* header2;
};
// Row s-1 belongs to triple s of KCTR, so the rows must stay in the order of the triples.
const std::array<SegmentPrint, 11> kSegments = {{
    {"     Basic element matrices:", "        stiffness      mass   damping      load", 4, nullptr},
    {"     Allocation:",
     "        stiffness    c.mass    d.mass c.damping d.damping      load geom.stif", 7,
     "         gen.stif  gen.mass  gen.damp  gen.load"},
    {"     Merge:", "        stiffness    c.mass    d.mass    p.mass c.damping d.damping    p.damp",
     7, "             load    p.load geom.stif  gen.stif  gen.mass  gen.damp  gen.load"},
    {"     Reduction:",
     "        stiffness      mass   damping      load      nons pres.disp geom.stif", 7, nullptr},
    {"     Axisymmetrics:", "        stiffness      mass   damping      load", 4, nullptr},
    {"     Sequential saving:",
     "        dataprep. new loads    stiff.      load      mass   damping add.matr.", 7,
     "           vacant   results   retrack"},
    {"     Component mode synthesis reduction:", "         gen.stif  gen.mass  gen.damp  gen.load",
     4, nullptr},
    {"     Eigenvalue solution", "        Household  subspace   Lanczos core sol.", 4, nullptr},
    {"     Saving with working files", "              1         2         3         4", 4, nullptr},
    {"     Stress stiffening", "          1.iter.  update K", 2, nullptr},
    {"     Hydrodynamic mass:", "         hyd.mass", 1, nullptr},
}};

// Formats the zero-based range from..to-1, each value ten wide after five blanks, to stand below
// the column headings.
std::string valueLine(const Int* w, Int from, Int to) {
  std::string line = "     ";
  for (Int k = from; k < to; ++k) line += intField(w[k], 10);
  return line;
}

}  // namespace

void PKCT80(Int IELT, const Int* KCTR, Int NWKCTR, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW08() > 3;
  auto parameters = [&] {
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 8));
    writeMessage("   NWKCTR =" + intField(NWKCTR, 8));
  };
  auto fail = [&](Int f) {
    IERR = f;
    writeMessageBlanks(2);
    writeMessage(" *** ERROR RETURN FROM PKCT80");
    writeMessage("     ERROR FLAG =" + intField(f, 5));
    parameters();
  };
  if (trace) {
    writeMessage(" ENTERING PKCT80");
    parameters();
  }
  // A master number other than IELT marks a transformed element: the status is then reported for
  // the parent, and segment 6 below gets a note instead of values.
  const Int parent = masterElement(IELT);
  if (safe.IERR() < 0 || parent < 1) return fail(-1);
  const bool transformed = parent != IELT;
  writeMessageBlanks(2);
  if (transformed)
    writeMessage(" KCTR  status of computation for parent element IELTP =" + intField(parent, 8));
  else
    writeMessage(" KCTR  status of computation for IELT =" + intField(IELT, 8));
  writeMessage("       (neg. = requested, pos. = completed)");
  // Counts whole triples, at most the eleven that kSegments describes: NWKCTR = 27 gives 9
  // segments, NWKCTR = 40 gives 11 rather than 13.
  const Int nseg = std::min<Int>(NWKCTR / 3, 11);
  for (Int s = 1; s <= nseg; ++s) {
    // A triple holds the control array number, the first position and the number of words. A
    // length of zero or less skips the segment.
    const Int* t = KCTR + 3 * (s - 1);
    const Int n = t[2];
    if (n <= 0) continue;
    const SegmentPrint& p = kSegments[static_cast<std::size_t>(s - 1)];
    if (s == 6 && transformed) {
      writeMessage(p.label);
      writeMessage("        control data is updated in TRAN91 and TRAG91");
      writeMessage("        and stored in MPLCD for TRANS elements.");
      continue;
    }
    // Must come before the read, since w has room for 14 words.
    if (n > 14) return fail(-4);
    std::array<Int, 14> w{};
    Int ip = t[1];
    NCDR01(t[0], ip, n, w.data());
    if (safe.IERR() < 0) return fail(-1);
    writeMessage(p.label);
    writeMessage(p.header1);
    // Splits the words at values1: an allocation segment of 10 words prints w[0] to w[6] here and
    // w[7] to w[9] under the second header.
    writeMessage(valueLine(w.data(), 0, std::min<Int>(n, p.values1)));
    if (p.header2 != nullptr && n > p.values1) {
      writeMessage(p.header2);
      writeMessage(valueLine(w.data(), p.values1, n));
    }
  }
  if (trace) {
    writeMessage(" LEAVING PKCT80 ");
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IERR =" + intField(IERR, 5));
  }
}

void FCHK91(Int IELT, const Int* KCTR, Int& IERR) {
  const bool trace = safe.IPSW09() > 0;
  if (trace) writeMessage(" ENTERING FCHK91");
  IERR = 0;
  auto fail = [&] {
    IERR = -8;
    writeMessageBlanks(1);
    writeMessage(" *** NEGATIVE ERROR FLAG RECEIVED FROM KELDAT-DHS");
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM FCHK91 ***");
    writeMessage("     ERROR FLAG= " + intField(-8, 4));
  };
  if (safe.IERR() < 0) return fail();
  std::array<Int, 27> mctr{};
  Int ip = 1;
  // The 27 words form nine triples, of which the first is read into saving. When that segment is
  // empty or its word 2 is zero, haveSeg9 stays false and no segment is changed.
  NCDR01(59, ip, 27, mctr.data());
  if (safe.IERR() < 0) return fail();
  StatusSegment saving, seg9;
  bool haveSeg9 = false;
  if (mctr[2] > 0) {
    if (!saving.read(mctr.data())) return fail();
    if (saving(2) != 0) {
      if (!seg9.read(KCTR + 24)) return fail();
      // Word 2 is accessed below, so a segment 9 of fewer than two words counts as absent.
      haveSeg9 = seg9.N >= 2;
    }
  }
  if (haveSeg9 && seg9(2) < 0) {
    IERR = 1;
    writeMessageBlanks(2);
    writeMessage(" *** WARNING FROM FCHK91     FLAG=" + intField(1, 4));
    writeMessage("     RESTART RECOVERY OF SUPERELEMENT " + intField(IELT, 8));
    for (Int s : {2, 3, 4}) {
      StatusSegment g;
      if (!g.read(KCTR + 3 * (s - 1))) return fail();
      if (g.N == 0) continue;
      // Positive words turn into requests while zero and negative words keep their value: 1 0 -1
      // becomes -1 0 -1.
      for (Int k = 1; k <= g.N; ++k)
        if (g(k) > 0) g(k) = -1;
      if (!g.write()) return fail();
    }
  } else if (haveSeg9) {
    // Here word 2 of segment 9 is zero or positive. The search ends at the first negative word,
    // and segment 9 is written back only if one was found; IERR stays 0 unless data handling
    // fails.
    bool found = false;
    for (Int s : {2, 3, 4}) {
      StatusSegment g;
      if (!g.read(KCTR + 3 * (s - 1))) return fail();
      for (Int k = 1; k <= g.N && !found; ++k) found = g(k) < 0;
      if (found) break;
    }
    if (found) {
      seg9(2) = -1;
      if (!seg9.write()) return fail();
    }
  }
  if (trace) writeMessage(" LEAVING FCHK91");
}

void GSCD80(Int IELT, Int* IWA, Int NWA) {
  if (safe.IERR() < 0) return;
  const Int nmpcd = safe.NMPCD();
  // The entry is read into local memory first, because its NMPLCD word decides whether the whole
  // copy fits; IWA is not touched before that is known.
  std::vector<Int> entry(static_cast<std::size_t>(nmpcd));
  // Entries lie one after another: with 14 words each, IELT = 3 starts at word 29.
  Int ip = nmpcd * (IELT - 1) + 1;
  if (IELT < 1 || NWA < nmpcd) {
    safe.IERR() = -2;
    return;
  }
  NCDR01(kMpcdArray, ip, nmpcd, entry.data());
  if (safe.IERR() < 0) return;
  const Int n = entry[static_cast<std::size_t>(mpcdWord::NMPLCD - 1)];
  // IWA takes the entry, MPLCD and MPAR back to back: 14 + 30 + 36 words need NWA of at least 80.
  if (n < 0 || nmpcd + n + safe.NMPAR() > NWA) {
    safe.IERR() = -2;
    return;
  }
  for (Int k = 0; k < nmpcd; ++k) IWA[k] = entry[static_cast<std::size_t>(k)];
  ip = entry[static_cast<std::size_t>(mpcdWord::IPMPLC - 1)];
  if (n > 0) NCDR01(kMplcdArray, ip, n, IWA + nmpcd);
  if (safe.IERR() < 0) return;
  // The MPAR pointer can be fetched only when the MPLCD is long enough to contain its slot. A
  // shorter MPLCD, or a position not above zero, leaves the MPAR part filled with zeros.
  ip = n >= mplcdSlot::IPMPAR ? mparPosition(IWA[mpcdWord::NSE - 1], IWA[nmpcd + mplcdSlot::IPMPAR - 1]) : 0;
  if (ip > 0) NCDR01(kMparArray, ip, safe.NMPAR(), IWA + nmpcd + n);
  else std::fill(IWA + nmpcd + n, IWA + nmpcd + n + safe.NMPAR(), Int(0));
}

}  // namespace pelmox
