// Quasi-static result cases of the top level (see the header).
#include "solution/quasi_static_cases.hpp"

#include <algorithm>
#include <array>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "shell/print_module.hpp"
#include "solution/result_cases.hpp"

namespace pelmox {

namespace {

// Degrees to radians, formed as the constants block forms it.
const Real kDegree = std::numbers::pi * (1.0 / 3.0) * (1.0 / 3.0) * 0.05;

enum class Kind { None, Frequency, Time, Gust };

Kind kindOf(Int IOPT) {
  if (IOPT == 2 || IOPT == 12) return Kind::Time;
  if (IOPT == 6 || IOPT == 7) return Kind::Frequency;
  if (IOPT == 13) return Kind::Gust;
  return Kind::None;
}

// One stored LOHI record: its values 1..n.
struct LohiRecord {
  std::vector<Real> values;
  Int value(Int k) const {
    return k >= 1 && k <= Int(values.size()) ? nearestInt(values[std::size_t(k - 1)]) : 0;
  }
  Int id() const { return value(1); }
  Int option() const { return value(3); }
  Int lcom() const { return value(4); }
  Int tilo() const { return value(5); }
  Int seas() const { return value(9); }
  Int wind() const { return value(10); }
};

// Splits the stored LOHI area into records (a count word n and n values each). False for a
// record whose count is below 12 or runs past the area: a cut area.
bool splitRecords(const std::vector<Real>& area, std::vector<LohiRecord>& records) {
  std::size_t at = 0;
  while (at < area.size()) {
    const Int n = nearestInt(area[at]);
    if (n < 12 || Int(area.size() - at - 1) < n) return false;
    records.push_back({std::vector<Real>(area.begin() + Int(at) + 1,
                                         area.begin() + Int(at) + 1 + n)});
    at += std::size_t(n) + 1;
  }
  return true;
}

void idlohiLines(const LohiRecord& r) {
  writeMessageBlanks(1);
  writeMessage("     IDLOHI =" + intField(r.id(), 5) + " IOPT   =" + intField(r.option(), 5) +
               " IDLCOM =" + intField(r.lcom(), 5) + " IDTILO =" + intField(r.tilo(), 5));
}

// A line on the print file and the same line on the message unit.
void both(const std::string& line) {
  WRLINE(std::string_view(line));
  writeMessage(line);
}

// The list of identified command NAME with identifier ID into LIST: 0, or -2 for any lookup
// status other than 0 (a command or identifier not given included).
Int lookUp(std::string_view name, Int ID, Int half, std::vector<Real>& list, Real* par = nullptr) {
  std::vector<Real> work(std::size_t(half), 0.0);
  Int n = 0, f = 0;
  Real p = 0.0;
  CARI80(name, ID, 0, half, work, n, p, f);
  if (f != 0) return -2;
  list.assign(work.begin(), work.begin() + std::clamp<Int>(n, 0, half));
  if (par != nullptr) *par = p;
  return 0;
}

Real valueOf(const std::vector<Real>& v, Int k) {
  return k >= 1 && k <= Int(v.size()) ? v[std::size_t(k - 1)] : 0.0;
}

// Column headings 4 to 6 of the connection table for the kind that heads it.
std::vector<std::string> columnHeadings(Kind kind) {
  switch (kind) {
    case Kind::Frequency:
      return {" TOP LEVEL EXT.RESULT INDEX   FREQUENCY    WAVE DIR.      WATER ",
              " LOADCASE  IDENT.NO.            (RAD)        (RAD)        DEPTH ",
              "           C = COMPLEX "};
    case Kind::Time:
      return {" TOP LEVEL EXT.RESULT  INDEX    TIME       WAVE DIR.   WAVE HEIGHT    WATER ",
              " LOADCASE  IDENT.NO.                         (RAD)                    DEPTH "};
    case Kind::Gust:
      return {" TOP LEVEL EXT.RESULT  COMP.  WIND VEL.    WIND DIR.       H0          HEXP         "
              "WATER",
              " LOADCASE  IDENT.NO.  (INDEX)                (RAD)                                  "
              "DEPTH"};
    case Kind::None: break;
  }
  return {};
}

class Builder {
 public:
  Builder(Int IELT, Int IPRINT) : IELT_(IELT), IPRINT_(IPRINT) {}
  Int run();

 private:
  Int passes();
  Int writeEntries(Int k, const LohiRecord& r, Int& R);
  void setHeading() { TABHDG(heading_, Int4(heading_.size())); }

  Int IELT_, IPRINT_;
  Int B_ = 0, MAXLC_ = 0, half_ = 1;
  std::vector<LohiRecord> records_;
  Int LMIN_ = 0, LMAX_ = 0, T_ = 0;
  bool withLcom_ = false;
  std::vector<Int> cases_;  // every load case named by the LCOM lists, in record order
  Int IFMREF_ = 0, IPMREF_ = 0;
  std::vector<std::string> heading_;
};

Int Builder::passes() {
  // First pass: IOPT and the use of LCOM.
  bool some = false, none = false;
  for (const LohiRecord& r : records_) {
    if (kindOf(r.option()) == Kind::None || r.values.size() > 12) {
      // IOPT 1 (or one unknown here) has no meaning in a quasi-static sequence; continuation
      // cards would add entries whose result cases are not settled.
      idlohiLines(r);
      return -4;
    }
    (r.lcom() > 0 ? some : none) = true;
  }
  if (some && none) return -5;
  withLcom_ = some;
  LMIN_ = some ? 999999 : 1;
  LMAX_ = 0;
  // Second pass: the range of load cases and the number of entries.
  std::vector<Real> list, instants;
  for (const LohiRecord& r : records_) {
    const Kind kind = kindOf(r.option());
    Int entries = 0, instantCount = -1;
    if (kind != Kind::Gust) {
      if (r.tilo() <= 0) {
        idlohiLines(r);
        return -4;
      }
      if (lookUp(kind == Kind::Time ? "TILO" : "FRLO", r.tilo(), half_, instants) < 0) return -2;
      instantCount = Int(instants.size());
    } else if (r.lcom() <= 0) {
      idlohiLines(r);
      return -4;
    }
    if (r.lcom() > 0) {
      if (lookUp("LCOM", r.lcom(), half_, list) < 0) return -2;
      for (Real v : list) {
        const Int L = nearestInt(v);
        if (L < 1) return -8;
        LMIN_ = std::min(LMIN_, L);
        LMAX_ = std::max(LMAX_, L);
        cases_.push_back(L);
      }
      entries = Int(list.size());
      // Each entry takes its instant from the list: a list shorter than the LCOM list would be
      // read past its end.
      if (instantCount >= 0 && instantCount < entries) {
        idlohiLines(r);
        return -4;
      }
    } else {
      entries = instantCount;
      LMAX_ += entries;
    }
    T_ += entries;
  }
  if (LMAX_ < LMIN_) return -6;
  if (LMAX_ > MAXLC_) {
    writeMessageBlanks(1);
    writeMessage("     LOADCASE NUMBERS ON LCOM EXCEED THE NO. OF EXISTING LOADCASES");
    writeMessage("     MAXLCO =" + intField(LMAX_, 6) + " NRR =" + intField(MAXLC_, 6));
    return -3;
  }
  return 0;
}

Int Builder::writeEntries(Int k, const LohiRecord& r, Int& R) {
  const Kind kind = kindOf(r.option());
  std::vector<Real> seas, wind, list, instants;
  if (r.seas() > 0 && lookUp("SEAS", r.seas(), half_, seas) < 0) return -2;
  if (r.wind() > 0 && lookUp("WIND", r.wind(), half_, wind) < 0) return -2;
  if (kind == Kind::Gust && r.wind() <= 0) return -45;
  if (kind == Kind::Gust && r.seas() <= 0) return -46;
  const Int ext = LMIN_ - 1 + k;
  std::array<Real, kResfWords> w{};
  Int used = 13;
  const auto triplet = [&](Real code, Real value) {
    if (used + 3 > kResfWords) {
      used += 3;
      return;
    }
    w[std::size_t(used)] = code;
    w[std::size_t(used + 1)] = Real(ext);
    w[std::size_t(used + 2)] = value;
    used += 3;
  };
  w[3] = Real(ext);
  w[7] = 10.0;
  w[8] = Real(ext);
  w[10] = kind == Kind::Time ? 2.0 : kind == Kind::Frequency ? 7.0 : 11.0;
  const Real direction = valueOf(seas, 6) * kDegree, height = valueOf(seas, 7),
             depth = valueOf(seas, 10);
  const bool seasKind = valueOf(seas, 4) > 6.0;
  if (kind != Kind::Gust && !seas.empty()) {
    triplet(5.0, direction);
    triplet(8.0, depth);
    if (seasKind) triplet(17.0, valueOf(seas, 12));
    if (kind == Kind::Time) triplet(6.0, height);
  } else if (kind == Kind::Gust) {
    triplet(8.0, depth);
    triplet(17.0, valueOf(seas, 12));
  }
  if (!wind.empty()) {
    triplet(12.0, valueOf(wind, 2));
    triplet(13.0, valueOf(wind, 3) * kDegree);
    triplet(14.0, valueOf(wind, 5));
    triplet(15.0, valueOf(wind, 6));
    triplet(16.0, wind.size() >= 9 ? valueOf(wind, 9) : 0.0);
    triplet(18.0, valueOf(wind, 4));
    triplet(19.0, valueOf(wind, 7));
    triplet(20.0, valueOf(wind, 8));
  }
  if (used >= 50) return -75;
  w[0] = Real(used);
  w[6] = Real((used - 7) / 3);
  if (r.lcom() > 0 && lookUp("LCOM", r.lcom(), half_, list) < 0) return -2;
  if (kind != Kind::Gust &&
      lookUp(kind == Kind::Time ? "TILO" : "FRLO", r.tilo(), half_, instants) < 0)
    return -2;
  const Int entries = r.lcom() > 0 ? Int(list.size()) : Int(instants.size());
  for (Int i = 1; i <= entries; ++i) {
    ++R;
    const Int L = r.lcom() > 0 ? nearestInt(list[std::size_t(i - 1)]) : R;
    if (L < 1) return -8;
    const bool complex = ICDR00(61, B_ + L) >= 1;
    if (safe.IERR() < 0) return -1;
    Real value = 0.0;
    if (kind == Kind::Time) value = instants[std::size_t(i - 1)];
    if (kind == Kind::Frequency) value = 2.0 * std::numbers::pi * instants[std::size_t(i - 1)];
    w[1] = Real(R);
    w[4] = kind == Kind::Gust ? 10.0 : complex ? 6.0 : 0.0;
    w[5] = complex ? 1.0 : 0.0;
    w[11] = Real(i);
    w[12] = value;
    MAWT02(IFMREF_, IPMREF_, kResfWords, w.data());
    if (safe.IERR() < 0) return -1;
    if (IPRINT_ > 0) {
      std::string row = intField(L, 8) + "  " + intField(ext, 8) + (complex ? " C" : "  ") +
                        intField(i, 6);
      const auto add = [&](Real v) { row += "  " + realField("(1PE11.3)", v); };
      if (kind == Kind::Gust) {
        for (Int j : {2, 3, 5, 6}) add(valueOf(wind, j) * (j == 3 ? kDegree : 1.0));
        add(depth);
      } else {
        add(value);
        if (!seas.empty()) {
          add(direction);
          if (kind == Kind::Time) add(height);
          add(depth);
        }
      }
      both(row);
    }
  }
  if (safe.IPSW08() > 3) PRRM30(w.data(), 1, kResfWords, "RESF", R);
  return 0;
}

Int Builder::run() {
  if (!loadCaseTable(IELT_, B_, MAXLC_)) return -1;
  const CommandTriple t = globalCommand(1, globalCommandSlot("LOHI"));
  if (safe.IERR() < 0) return -1;
  if (t.length < 1) return 0;
  std::vector<Real> area;
  if (!readCommandArea(t, area)) return -1;
  if (!splitRecords(area, records_)) return -7;
  half_ = std::max<Int>(safe.NWORK() / 2, 1);
  if (Int f = passes(); f < 0) return f;
  const Int NREC = T_ + MAXLC_ - (LMAX_ - LMIN_ + 1);
  if (Int f = allocateRecords(IELT_, NREC, IFMREF_, IPMREF_); f < 0) return f;
  const Int start = IPMREF_;
  if (IPRINT_ > 0) {
    Kind head = Kind::None;
    for (const LohiRecord& r : records_) head = std::max(head, kindOf(r.option()));
    heading_ = {"", "     *** CONNECTION BETWEEN LOADCASE AND RESULTCASE NUMBERS ***", ""};
    for (std::string& line : columnHeadings(head)) heading_.push_back(std::move(line));
    setHeading();
    CHGPAG(0);
    writeMessage("1");
    writeMessage("");
    writeMessage("     *** CONNECTION BETWEEN INPUT LOADS AND RESULTCASES ***");
    writeMessage("");
    for (std::size_t i = 3; i < heading_.size(); ++i) writeMessage(heading_[i]);
  }
  Int f = 0;
  if (LMIN_ >= 2) {
    Int LC1 = 1, LC2 = LMIN_ - 1;
    SLCA80(IELT_, IPRINT_, LC1, LC2, IFMREF_, IPMREF_, f);
    if (f < 0) return -2;
    if (IPRINT_ > 0) setHeading();
  }
  Int R = LMIN_ - 1;
  for (std::size_t k = 0; k < records_.size(); ++k)
    if (f = writeEntries(Int(k) + 1, records_[k], R); f < 0) return f;
  // The entries must stand for the load cases LMIN..LMAX, each once: the static solution gives
  // result case R the displacements of load case R.
  std::vector<Int> sorted = cases_;
  std::sort(sorted.begin(), sorted.end());
  const bool repeated = std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
  if (R != LMAX_ || repeated) {
    writeMessageBlanks(1);
    writeMessage("     THERE ARE HOLES IN THE LOADCASE NUMBERS REFERENCED OR THEY ARE NOT UNIQUE ");
    writeMessage("     MAXLCO =" + intField(LMAX_, 6) + " EXPECTED TO BE =" + intField(R, 6));
    CHGLIN(1);
    for (const std::string& line :
         {std::string(" *** ERROR "), std::string("     Loadcase numbers in LCOM are not unique"),
          std::string("     or there aare holes in the loadcase numbering."),
          "     Largest loadcase number =" + intField(LMAX_, 6) + " ecpected to be " +
              intField(R, 6),
          std::string("     This is not permitted in a quasistatic analysis.")})
      WRLINE(std::string_view(line));
    return -9;
  }
  if (LMAX_ < MAXLC_) {
    Int LC1 = LMAX_ + 1, LC2 = MAXLC_;
    SLCA80(IELT_, IPRINT_, LC1, LC2, IFMREF_, IPMREF_, f);
    if (f < 0) return -2;
  }
  if (IPMREF_ - start != kResfWords * NREC) return -7;
  return 0;
}

}  // namespace

void SLOH80(Int IELT, Int IPRINT, Int& IERR) {
  const std::string parameters =
      "     IELT =" + intField(IELT, 8) + " IPRINT =" + intField(IPRINT, 5);
  if (safe.IPSW08() > 2) {
    writeMessage(" ENTERING SLOH80");
    writeMessage(parameters);
  }
  IERR = Builder(IELT, IPRINT).run();
  if (IPRINT > 0) TABHDG(std::span<const std::string>(), 0);
  if (IERR < 0) {
    writeMessage(" *** ERROR RETURN FROM SLOH80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage(parameters);
  }
  if (safe.IPSW08() > 2) writeMessage(" LEAVING  SLOH80 IERR =" + intField(IERR, 5));
}

}  // namespace pelmox
