// Frequency-response load input (see the header).
#include "solution/frequency_load_input.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/command_tables.hpp"
#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "loads/result_case_table.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "shell/print_module.hpp"
#include "solution/result_cases.hpp"
#include "solution/time_load_matrices.hpp"

namespace pelmox {

namespace {

const Real kTwoPi = 2.0 * std::numbers::pi;
// Equal to pi / 180, because 1/3 times 1/3 times 0.05 is 1/180; an angle of 90 becomes about
// 1.5708.
const Real kDegree = std::numbers::pi * (1.0 / 3.0) * (1.0 / 3.0) * 0.05;

void errorReturn(std::string_view routine, Int flag, Int IELT, Int IASOL) {
  writeMessage(" *** ERROR RETURN FROM " + std::string(routine));
  writeMessage("     ERROR FLAG =" + intField(flag, 5));
  writeMessage("     WITH INPUT PARAMETERS:");
  writeMessage("     IELT =" + intField(IELT, 8) + " IASOL =" + intField(IASOL, 5));
}

void trace(std::string_view what, std::string_view routine, Int IELT, Int IASOL, Int IPSOL,
           Int IERR) {
  writeMessage(std::string(what) + std::string(routine));
  writeMessage("     IELT =" + intField(IELT, 8) + " IASOL =" + intField(IASOL, 5) +
               " IPSOL =" + intField(IPSOL, 8) + " IERR =" + intField(IERR, 5));
}

// Stored instances of a global command: values 1..n of each, walked by their count words.
// False when a count runs past the area or is below MINIMUM.
bool instances(const std::vector<Real>& area, Int minimum, std::vector<std::vector<Real>>& out) {
  // The area holds a count, that many values, then the next count: 2, a, b, 3, c, d, e gives {a,
  // b} and {c, d, e}. The minimum also keeps a negative count from moving the position backwards.
  std::size_t at = 0;
  while (at < area.size()) {
    const Int n = nearestInt(area[at]);
    if (n < minimum || Int(area.size() - at - 1) < n) return false;
    out.emplace_back(area.begin() + Int(at) + 1, area.begin() + Int(at) + 1 + n);
    at += std::size_t(n) + 1;
  }
  return true;
}

// Numbers the values from 1, as the command descriptions do, and gives 0 for one beyond the end,
// so an omitted trailing value reads as not given.
Real valueOf(const std::vector<Real>& v, Int k) {
  return k >= 1 && k <= Int(v.size()) ? v[std::size_t(k - 1)] : 0.0;
}

Int lookUp(std::string_view name, Int ID, Int NARR, std::vector<Real>& list, Int& LENGTH,
           Real& PAR) {
  return lookUpIdentified(name, ID, NARR, list, LENGTH, PAR);
}

// Allocates the reference table (ALRF80 table 1) of N records: 0, -2, -11.
Int referenceTable(Int IELT, Int N, Int& IFMREF, Int& IPMREF) {
  Int NWAREC = 0, f = 0;
  ALRF80(IELT, 1, N, NWAREC, IFMREF, IPMREF, f);
  if (f < 0) return -2;
  // The callers place record i at kResfWords * (i - 1) from the start of the table, so a table
  // allocated with another record length cannot be used.
  return NWAREC != kResfWords ? -11 : 0;
}

// The solution block of NFR frequencies and NLRES result cases with EXTRA words after the
// counts: its header written, file space for the two lists taken on MDFILE.
struct SolutionBlock {
  Int IPSOL = 0, file = 0, pairs = 0, frequencies = 0;
  // The block in array IASOL is 10 header words, NFR counts of results per frequency, then the
  // extra words. The two lists on the file hold one (load column, factor) pair per result and one
  // circular frequency per solution. Lengths of at least 1 are requested even for empty lists,
  // while the header records the true lengths.
  Int make(Int IASOL, Int MDFILE, Int NLRES, Int NFR, Int extra, Int sequence) {
    IPSOL = IACD03(IASOL, 10 + NFR + extra);
    file = MDFILE;
    frequencies = IAMD03(file, std::max<Int>(NFR, 1));
    pairs = IAMD03(file, std::max<Int>(2 * NLRES, 1));
    // A positive status after the allocations is not treated as an error and is cleared; a
    // negative one stays and gives -1.
    if (safe.IERR() > 0) safe.IERR() = 0;
    const Int header[10] = {NLRES, NFR, sequence, 1, MDFILE, pairs, 2 * NLRES, MDFILE,
                            frequencies, NFR};
    Int ip = IPSOL;
    if (safe.IERR() >= 0) NCDW01(IASOL, ip, 10, header);
    return safe.IERR() < 0 ? -1 : 0;
  }
};

}  // namespace

// Works in two passes over the LOHI records, because the block can be sized only when the distinct
// frequencies and the number of results are known. The first pass counts them; the second writes
// pairs ordered by frequency and result records in input order, joined by the sequence list. With
// no LOHI command or no result it returns 0 with IPSOL 0, which PFOR80 stores as no table.
void FRLO86(Int IELT, Int IASOL, Int& IPSOL, Int& IERR) {
  IERR = 0;
  IPSOL = 0;
  if (safe.IPSW08() > 2) trace(" ENTERING ", "FRLO86", IELT, IASOL, IPSOL, IERR);
  IERR = [&]() -> Int {
    const Int NARR = std::max<Int>(safe.NWORK() / 6, 1);
    const CommandTriple t = globalCommand(1, globalCommandSlot("LOHI"));
    const Int MDFILE = ICDR00(58, 36);
    if (safe.IERR() < 0) return -1;
    if (t.length < 1) return 0;
    std::vector<Real> area;
    std::vector<std::vector<Real>> lohi;
    if (!readCommandArea(t, area)) return -1;
    // A record shorter than one card would take the next record's words as its values.
    if (!instances(area, 12, lohi)) return -1;
    const auto id = [](const std::vector<Real>& r, Int k) { return nearestInt(valueOf(r, k)); };
    // First pass: the distinct frequencies in order of discovery and their counts.
    std::vector<Real> distinct, list;
    std::vector<Int> count;
    Int NLRES = 0, NF = 0;
    Real PAR = 0.0;
    // Returns the index of a frequency already known within 1e-8, or the size of the list when it
    // is new. Both passes use it, so they group the results alike.
    const auto find = [&](Real f) -> std::size_t {
      for (std::size_t j = 0; j < distinct.size(); ++j)
        if (std::abs(distinct[j] - f) < 1e-8) return j;
      return distinct.size();
    };
    for (const auto& r : lohi) {
      if (lookUp("FRLO", id(r, 5), NARR, list, NF, PAR) < 0) return -2;
      NLRES += NF;
      for (Int i = 0; i < NF; ++i) {
        // Lists {1, 2} and {1, 3} give distinct {1, 2, 3} with counts {2, 1, 1} and NLRES 4.
        const std::size_t j = find(list[std::size_t(i)]);
        if (j < distinct.size()) {
          ++count[j];
          continue;
        }
        if (Int(distinct.size()) + 1 > safe.NIWORK() / 2 || Int(distinct.size()) + 1 > 2 * NARR)
          return -3;
        distinct.push_back(list[std::size_t(i)]);
        count.push_back(1);
      }
    }
    const Int NFR = Int(distinct.size());
    Int IFMREF = 0, IPMREF = 0;
    if (NLRES < 1) return 0;
    if (Int f = referenceTable(IELT, NLRES, IFMREF, IPMREF); f < 0) return f;
    SolutionBlock b;
    // One extra word per result is taken for the sequence list, which starts at word NFR + 11,
    // after the 10 header words and the NFR counts. With 3 frequencies and 4 results the block has
    // 17 words and the list starts at word 14.
    if (b.make(IASOL, MDFILE, NLRES, NFR, NLRES, NFR + 11) < 0) return -1;
    IPSOL = b.IPSOL;
    Int ip = IPSOL + 10;
    NCDW01(IASOL, ip, NFR, count.data());
    std::vector<Real> omega(distinct.size());
    // The commands give cycles per unit of time; the list on the file holds circular frequencies.
    for (std::size_t j = 0; j < distinct.size(); ++j) omega[j] = kTwoPi * distinct[j];
    ip = b.frequencies;
    if (NFR > 0) MAWT02(b.file, ip, NFR, omega.data());
    if (safe.IERR() < 0) return -1;
    // Frequency j owns the pair positions start[j] + 1 .. start[j + 1].
    std::vector<Int> start(std::size_t(NFR) + 1, 0), seen(std::size_t(NFR), 0);
    // Running sums of the counts: {2, 1, 1} gives start {0, 2, 3, 4}, so the second frequency owns
    // position 3 alone.
    for (Int j = 0; j < NFR; ++j)
      start[std::size_t(j + 1)] = start[std::size_t(j)] + count[std::size_t(j)];
    if (safe.IPSW08() > 4) PRIM80(start.data(), 1, NFR, "IFRS", 1);
    // Second pass: the pairs and the result cases in input order.
    Int IRES = 0, NCOL = 0;
    std::vector<Real> cases, factors, seas;
    std::array<Real, kResfWords> w{};
    for (const auto& r : lohi) {
      const Int IOPT = id(r, 3), IDLOHI = id(r, 1);
      if (IOPT != 6 && IOPT != 7) return -6;
      if (lookUp("FRLO", id(r, 5), NARR, list, NF, PAR) < 0) return -2;
      Int scal = 0, m = 0, nCases = 0;
      const bool withLcom = id(r, 4) > 0;
      if (withLcom) {
        if (lookUp("LCOM", id(r, 4), NARR, cases, nCases, PAR) < 0) return -2;
        // Each frequency of the record takes the load case at the same place in the LCOM list, so
        // the two lists must be equally long.
        if (nCases != NF) return -5;
        scal = nearestInt(PAR);
      }
      if (scal > 0 && lookUp("SCAL", scal, NARR, factors, m, PAR) < 0) return -2;
      Int nSeas = 0;
      if (id(r, 9) > 0 && lookUp("SEAS", id(r, 9), NARR, seas, nSeas, PAR) < 0) return -2;
      w.fill(0.0);
      w[3] = Real(IDLOHI);
      w[5] = 1.0;
      // Words 8 to 10 hold the first triple of the record: code 7, the number of the frequency
      // within its list and the circular frequency. The last two are filled in for each result
      // below.
      w[7] = 7.0;
      Int used = 10;
      if (id(r, 9) > 0) {
        const Real s4 = valueOf(seas, 4);
        std::vector<std::array<Real, 2>> triples = {{5.0, valueOf(seas, 6) * kDegree},
                                                    {8.0, valueOf(seas, 10)}};
        // The third sea triple is added only when value 4 of the SEAS command exceeds 6.
        if (s4 > 6.0) triples.push_back({17.0, valueOf(seas, 12)});
        for (const auto& [code, value] : triples) {
          w[std::size_t(used)] = code;
          w[std::size_t(used + 1)] = Real(IDLOHI);
          w[std::size_t(used + 2)] = value;
          used += 3;
        }
      }
      // Word 1 is the used length and word 7 the number of triples after the first 7 words: 10
      // words give 1, the two sea triples make it 16 words and 3, the optional one 19 words and 4.
      w[0] = Real(used);
      w[6] = Real((used - 7) / 3);
      for (Int i = 1; i <= NF; ++i) {
        ++IRES;
        const Real f = list[std::size_t(i - 1)];
        const std::size_t j = find(f);
        // Gives the next free position among the pairs of this frequency. For lists {1, 2} and {1,
        // 3}, results 1 to 4 get positions 1, 3, 2, 4.
        const Int ISOL = start[j] + ++seen[j];
        if (safe.IPSW08() > 4) writeMessage("     ISOL =" + intField(ISOL, 8));
        // Without LCOM the load columns are numbered through the records: if the first record has
        // 2 frequencies, the first frequency of the second record uses column 3.
        const Real L = withLcom ? Real(nearestInt(cases[std::size_t(i - 1)])) : Real(NCOL + i);
        // A SCAL length of -1 stands for a single factor that applies to all frequencies;
        // otherwise there is one factor for each.
        const Real factor = scal > 0 ? (m == -1 ? factors[0] : factors[std::size_t(i - 1)]) : 1.0;
        const Real pair[2] = {L, factor};
        Int at = b.pairs + 2 * (ISOL - 1);
        MAWT02(b.file, at, 2, pair);
        // The sequence list is indexed by solution position and holds the result number, so a
        // solution made in frequency order can be filed under its input-order result.
        at = IPSOL + 10 + NFR + ISOL - 1;
        SCDW00(IASOL, at, IRES);
        // Uses the stored frequency, not the one of this list, so the result record agrees with
        // the frequency list even where the two differ within the tolerance.
        const Real omegaI = kTwoPi * distinct[j];
        w[1] = Real(IRES);
        w[8] = Real(i);
        w[9] = omegaI;
        w[4] = omegaI >= 1e-6 ? 2.0 : 0.0;
        at = IPMREF + kResfWords * (IRES - 1);
        MAWT02(IFMREF, at, kResfWords, w.data());
        if (safe.IERR() < 0) return -1;
        if (safe.IPSW08() > 3) PRRM30(w.data(), 1, kResfWords, "RESF", IRES);
      }
      // Advances for records with LCOM as well, so their frequencies also use up column numbers.
      NCOL += NF;
    }
    if (safe.IPSW08() > 3) {
      std::vector<Int> header(10);
      for (Int k = 0; k < 10; ++k) header[std::size_t(k)] = ICDR00(IASOL, IPSOL + k);
      PRIM80(header.data(), 1, 10, "MSOL", 1);
      PRIM80(count.data(), 1, std::min<Int>(NFR, 20), "NLCF", 1);
      PRRM30(distinct.data(), 1, std::min<Int>(NFR, 20), "FREQ", 1);
      std::vector<Int> sequence(std::size_t(std::min<Int>(NLRES, 10)));
      for (std::size_t k = 0; k < sequence.size(); ++k)
        sequence[k] = ICDR00(IASOL, IPSOL + 10 + NFR + Int(k));
      PRIM80(sequence.data(), 1, Int(sequence.size()), "ISEQ", 1);
    }
    return 0;
  }();
  if (IERR < 0) errorReturn("FRLO86", IERR, IELT, IASOL);
  if (safe.IPSW08() > 2) trace(" LEAVING  ", "FRLO86", IELT, IASOL, IPSOL, IERR);
}

// Expands each FRQL card into a series of frequencies combined with a series of load cases. The
// first loop checks the cards and adds up the sizes, so input refused there has allocated nothing;
// the second resolves negative frequencies to eigenvalues and writes the lists. Unlike in FRLO86,
// equal frequencies of different cards are not merged.
void FRQL86(Int IELT, Int IASOL, Int& IPSOL, Int& IERR) {
  IERR = 0;
  IPSOL = 0;
  if (safe.IPSW08() > 3) trace(" ENTERING ", "FRQL86", IELT, IASOL, IPSOL, IERR);
  IERR = [&]() -> Int {
    const Int e = mplcdStart(IELT);
    const Int loadCases = elementEntryWord(IELT, 5);
    const Int p61 = e > 0 ? readMplcdSlot(e, 61) : 0;
    const Int NLTOP = p61 > 0 ? ICDR00(61, p61) : 0;
    const CommandTriple t = globalCommand(1, globalCommandSlot("FRQL"));
    const Int MDFILE = ICDR00(58, 36);
    if (safe.IERR() < 0) return -1;
    if (loadCases < 1) {
      CHGLIN(1);
      WRLINE(std::string_view(" *** INPUT ERROR *** "));
      WRLINE(std::string_view("     Loads on highest level are not found."));
      return -4;
    }
    if (p61 <= 0 || NLTOP < 1) return -7;
    if (t.length < 9) return -8;
    std::vector<Real> area;
    std::vector<std::vector<Real>> cards;
    if (!readCommandArea(t, area)) return -1;
    if (!instances(area, 7, cards)) return -8;
    const Real TINY = std::numeric_limits<Real>::min();
    struct Series {
      Real F1, DF;
      Int NF, LO1, DLO, NLC;
    };
    std::vector<Series> series;
    bool limited = false;
    Int lastLO2 = 0, NFR = 0, NLRES = 0;
    for (const auto& c : cards) {
      Real F1 = valueOf(c, 2), DF = valueOf(c, 3), F2 = valueOf(c, 4);
      Int LO1 = nearestInt(valueOf(c, 5)), DLO = nearestInt(valueOf(c, 6)),
          LO2 = nearestInt(valueOf(c, 7));
      // An omitted end value means a single frequency. An omitted step becomes 1, or -1 when the
      // end is negative, so that F1 -1 and F2 -5 run through eigenvalue numbers 1 to 5.
      if (std::abs(F2) <= TINY) F2 = F1;
      if (std::abs(DF) <= TINY) DF = F2 > -TINY ? 1.0 : -1.0;
      // The first load case of a series must exist: a later one above the highest is cut back
      // (the warning below), but a series that starts beyond it has no load to respond to.
      if (LO1 < 1 || LO1 > NLTOP) {
        CHGLIN(1);
        WRLINE(std::string_view(" *** INPUT ERROR *** in FRQL command."));
        WRLINE("     The first load case of the series =" + intField(LO1, 6) +
               " does not exist on the top level;");
        WRLINE("     the load cases found there are 1 to" + intField(NLTOP, 6) + ".");
        return -9;
      }
      if (LO2 == 0) LO2 = LO1;
      if (LO2 > NLTOP) {
        LO2 = NLTOP;
        limited = true;
      }
      // The default step is the whole range, so load cases 2 to 5 without a step give just 2 and
      // 5. For a single load case it is 1, which keeps the division below from dividing by zero.
      // The end must already be cut back here, or the step would reach past the highest load case.
      if (DLO == 0) DLO = LO2 - LO1 != 0 ? LO2 - LO1 : 1;
      // The 0.01 absorbs rounding before truncation: from 1 to 2 by 0.1 the quotient may fall just
      // short of 10, and the count is still 11.
      Int NF = truncatedInt((F2 - F1) / DF + 0.01 + 1.0);
      if (NF < 0) NF = truncatedInt((F1 - F2) / DF + 0.01 + 1.0);
      // A series longer than the work areas hold is refused before anything is allocated.
      const Int room = safe.NWORK() - safe.MAXSUB() * safe.MAXSUB() - 1;
      if (NF > room || NF > safe.NIWORK()) {
        CHGLIN(3);
        WRLINE(std::string_view(" *** INPUT ERROR *** in FRQL command."));
        WRLINE("     The series from" + realField("(1PE12.4)", F1) + " to" + realField("(1PE12.4)", F2) +
               " by" + realField("(1PE12.4)", DF) + " has more frequencies than the work areas hold:");
        WRLINE("     at most" + intField(std::min(room, safe.NIWORK()), 12) + ".");
        return -3;
      }
      // A load-case range that runs against its step names no load case.
      const Int NLC = std::max<Int>((LO2 - LO1) / DLO + 1, 0);
      series.push_back({F1, DF, NF, LO1, DLO, NLC});
      lastLO2 = LO2;
      NFR += NF;
      NLRES += NLC * NF;
    }
    Int IFMREF = 0, IPMREF = 0;
    if (Int f = referenceTable(IELT, std::max<Int>(NLRES, 1), IFMREF, IPMREF); f < 0) return f;
    SolutionBlock b;
    // No sequence list is needed, marked by -1 and no extra words, because the results are
    // numbered in the order in which their pairs are written.
    if (b.make(IASOL, MDFILE, NLRES, NFR, 0, -1) < 0) return -1;
    IPSOL = b.IPSOL;
    if (safe.IPSW08() > 3) {
      std::vector<Int> header(10);
      for (Int k = 0; k < 10; ++k) header[std::size_t(k)] = ICDR00(IASOL, IPSOL + k);
      PRIM80(header.data(), 1, 10, "MSOL", 1);
    }
    // Slot 137 holds the eigenvalues stored by EIGV92, so negative frequencies need an eigenvalue
    // solution made beforehand. Their absence is reported only when a negative frequency actually
    // occurs.
    const Int p137 = readMplcdSlot(e, 137);
    const Int NEIG = readMpcdWord(e, 20);
    const Int MAXSUB = safe.MAXSUB();
    std::vector<Real> wsub(std::size_t(std::max<Int>(MAXSUB * MAXSUB, 1)));
    // The three list positions are never advanced in this code: the loop relies on each transfer
    // moving its position past the words written, so that cards follow one another without gaps.
    Int IRES = 0, frequencyAt = b.frequencies, pairAt = b.pairs, countAt = IPSOL + 10;
    std::array<Real, kResfWords> w{};
    const std::string negative =
        "     Negative values for frequencies are interpretted as eigenvalue numbers.";
    for (const Series& s : series) {
      if (s.NF > safe.NWORK() - MAXSUB * MAXSUB - 1 || s.NF > safe.NIWORK()) return -3;
      std::vector<Real> omega(std::size_t(s.NF));
      std::vector<Int> counts(std::size_t(s.NF), s.NLC);
      for (Int k = 1; k <= s.NF; ++k) {
        const Real f = s.F1 + Real(k - 1) * s.DF;
        Real om = kTwoPi * f;
        if (f < 0.0) {
          // A value of -3 selects eigenvalue 3; values between whole numbers are rounded to the
          // nearest.
          const Int IEIG = nearestInt(-f);
          if (p137 <= 0) {
            CHGLIN(1);
            WRLINE(std::string_view(" *** INPUT ERROR *** in FRQL command."));
            WRLINE(std::string_view(negative));
            WRLINE(std::string_view("     Eigenvalues are not found."));
            return -6;
          }
          if (IEIG < 1 || IEIG > NEIG) {
            CHGLIN(1);
            WRLINE(std::string_view(" *** INPUT ERROR *** in FRQL command."));
            WRLINE(std::string_view(negative));
            WRLINE("     Specified value =" + realField("(1PE12.4)", f) +
                   ".  The interpretted value =" + intField(IEIG, 6));
            WRLINE("     is smaller than 1 or greater than the no. of calculated eigenvalues =" +
                   intField(NEIG, 6));
            return -5;
          }
          Real lambda = 0.0;
          Int g = 0;
          TRAM82(&lambda, 41, p137, IEIG, IEIG, 1, 1, wsub, -1, g);
          if (g < 0) return -2;
          // The eigenvalue is the square of the circular frequency, so its root needs no factor of
          // 2 pi.
          om = std::sqrt(lambda);
        }
        omega[std::size_t(k - 1)] = om;
        w.fill(0.0);
        w[0] = 10.0;
        w[2] = 0.0;
        w[4] = om >= 1e-6 ? 2.0 : 0.0;
        w[5] = 1.0;
        w[6] = 1.0;
        w[7] = 7.0;
        // Counts the frequency within its own card and starts again at 1 for the next one.
        w[8] = Real(k);
        w[9] = om;
        // Load cases vary fastest, which keeps the pairs of one frequency together as the counts
        // require. Two frequencies with load cases 1 and 3 give results 1 to 4 with load cases 1,
        // 3, 1, 3, each with factor 1.
        for (Int q = 0; q < s.NLC; ++q) {
          const Int l = s.LO1 + q * s.DLO;
          ++IRES;
          w[1] = Real(IRES);
          w[3] = Real(l);
          Int at = IPMREF + kResfWords * (IRES - 1);
          MAWT02(IFMREF, at, kResfWords, w.data());
          const Real pair[2] = {Real(l), 1.0};
          MAWT02(b.file, pairAt, 2, pair);
          if (safe.IERR() < 0) return -1;
        }
      }
      // The frequencies and their counts go out together, one of each per frequency, so the two
      // lists stay in step across cards. Each count is the card's NLC, which may be 0.
      if (s.NF > 0) {
        MAWT02(b.file, frequencyAt, s.NF, omega.data());
        NCDW01(IASOL, countAt, s.NF, counts.data());
      }
      if (safe.IERR() < 0) return -1;
    }
    if (limited) {
      CHGLIN(1);
      WRLINE(" *** WARNING *** Loadcases specified in FRQL command   " "              =" +
             intField(lastLO2, 6));
      WRLINE("     are bigger than the highest loadcase no. found on the top level =" +
             intField(NLTOP, 6));
      WRLINE("     The over limit for loadcases is modified to " + intField(NLTOP, 6));
    }
    return 0;
  }();
  if (IERR < 0) errorReturn("FRQL86", IERR, IELT, IASOL);
  if (safe.IPSW08() > 3) trace(" LEAVING  ", "FRQL86", IELT, IASOL, IPSOL, IERR);
}

}  // namespace pelmox
