// Task pool, its accessor, the administration file and the pool prints: see the header.
#include "parallel/task_pool.hpp"

#include <algorithm>

#include <bit>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "control/line_helpers.hpp"
#include "parallel/named_variables.hpp"
#include "parallel/reduction_exchange.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"
#include "shell/dates_and_clocks.hpp"
#include "shell/direct_access_files.hpp"
#include "shell/file_opening.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {

// The administration file holds the pool's words as they lie in memory; the file is shared by
// every process of a run, so the program is built for little-endian machines only.
static_assert(std::endian::native == std::endian::little,
              "the administration file is written as little-endian 8-byte words");

namespace {

Int scratchWord = 0;
constexpr Int kNspi = 2;  // 4-byte storage units per word

Int unitOf(std::string_view name) { return namedInteger(name); }

void put(Int unit, std::string_view text) { writeLine(static_cast<int>(unit), text); }

// Words FIRST..LAST of BUF (1-based) as fields of WIDTH.
std::string fields(const Int* buf, Int first, Int last, int width) {
  std::string text;
  for (Int k = first; k <= last; ++k) text += intField(buf[k - 1], width);
  return text;
}

}  // namespace

Int& SHPOOL::word(Int R, Int K) {
  if (R < 1 || R > kPoolRecords || K < 1 || K > kPoolWords) {
    scratchWord = 0;
    return scratchWord;
  }
  return words[static_cast<std::size_t>((R - 1) * kPoolWords + (K - 1))];
}

void resetTaskPool() { shpool.words.fill(0); }

void WRPO01(std::string_view MODE, Int IREC, Int NREC, Int* BUF) {
  // The record width is read straight from the mailbox (word 1, "MAILBX1+NWIREC") and the
  // print unit only for a refusal: the pool's accessor runs once per record of every walk.
  const Int nwirec = steering.MAILBX1[0];
  auto unitOfPrint = [] { return unitOf("PARCOM+IUPRINT"); };
  bool refused = false;
  if (nwirec > kPoolWords || nwirec < 1) {
    put(unitOfPrint(), " *** ERROR FROM WRPO01 ***");
    put(unitOfPrint(), "     WRONG NWIREC         ");
    refused = true;
  }
  if (IREC <= 0) {
    put(unitOfPrint(), " *** ERROR FROM WRPO01 ***");
    put(unitOfPrint(), "     INPUT IREC IS WRONG");
    put(unitOfPrint(), "     IREC, NREC" + intField(IREC, 12) + intField(NREC, 12));
    return;
  }
  if (NREC > 0 && IREC + NREC > kPoolRecords + 1) {
    put(unitOfPrint(), " *** ERROR FROM WRPO01 ***");
    put(unitOfPrint(), "     ATTEMPT TO READ/WRITE OUTSIDE /SHPOOL/");
    refused = true;
  }
  // A record outside the pool or a width the records do not have moves no word at all.
  if (refused || NREC <= 0 || BUF == nullptr) return;
  const bool write = MODE == "W";
  if (!write && MODE != "R") return;
  if (nwirec == kPoolWords) {  // full records lie end to end on both sides: one transfer
    Int* records = &shpool.word(IREC, 1);
    if (write) std::copy_n(BUF, NREC * kPoolWords, records);
    else std::copy_n(records, NREC * kPoolWords, BUF);
    return;
  }
  for (Int r = 0; r < NREC; ++r) {
    Int* record = &shpool.word(IREC + r, 1);
    Int* words = BUF + r * nwirec;
    if (write) std::copy_n(words, nwirec, record);
    else std::copy_n(record, nwirec, words);
  }
}

namespace {

// What every SAVS85 call fetches from the store.
struct AdminFile {
  Int nwirec = 0, iprint = 0, unit = 0, sunit = 0;
  std::string directory, name;

  AdminFile() {
    nwirec = namedInteger("MAILBX1+NWIREC");
    iprint = namedInteger("PARCOM+IPRINT");
    unit = namedInteger("PARCOM+IUPRINT");
    sunit = namedInteger("MAILBX1+SUNIT");
    directory = std::string(trimmedRight(namedText("ADMDIR1")));
    std::string digits(8, ' ');
    Int4 count = 0;
    INTTXT(static_cast<Int4>(namedInteger("PARCOM+ADMNAM")), "LEFT", digits, 8, count);
    name = "A" + std::string(trimmedRight(digits));
  }
  std::string path() const { return composedFileName(directory, name, ".ADM"); }
  Int4 recordUnits() const { return static_cast<Int4>(nwirec * kNspi); }
};

void errorHead(const AdminFile& f) { put(f.unit, " *** ERROR RETURN FROM SAVS85   *** "); }

void openFailure(const AdminFile& f, Int4 status, bool fresh) {
  errorHead(f);
  put(f.unit, "     IOSTAT=" + intField(status, 6) +
                  (fresh ? " from OPENDA, new file" : " from OPENDA, old file"));
  put(f.unit, "     Unsuccesful opening of \"ADM\" file");
  put(f.unit, "     with the name: " + f.path());
}

void transferFailure(const AdminFile& f, std::string_view what, Int label, Int4 status) {
  errorHead(f);
  put(f.unit, std::string("     Unsuccesful ") + std::string(what) + " of \"ADM\" file");
  put(f.unit, "     LABEL" + intField(label, 6) + " IOSTAT=" + intField(status, 6) +
                  " IUNIT=" + intField(f.sunit, 4) + " from WRRDDAG");
}

bool openFile(const AdminFile& f, bool fresh, Int& IERR) {
  Int4 status = 0;
  DAOPEN(static_cast<Int4>(f.sunit), f.directory, f.name, ".ADM", fresh ? "UNKNOWN" : "OLD",
         f.recordUnits(), "UNFORMATTED", status);
  if (status == 0) return true;
  openFailure(f, status, fresh);
  IERR = fresh ? -1 : -2;
  return false;
}

// A section of the pool: pool records FIRST..LAST placed from file record AT.
struct Section {
  Int first, last, at;
};

// The sections that "DUMP" writes and "READ" reads, in order, from the two header records
// HEAD (52 words). Load sums and GRF records come along only when the pool has them.
std::vector<Section> sectionsOf(const std::array<Int, 2 * kPoolWords>& head, bool reading) {
  auto h = [&](Int k) { return head[static_cast<std::size_t>(k - 1)]; };
  std::vector<Section> s;
  s.push_back({h(kHeadIpsel), h(kHeadIphis) - 1, h(26 + kHeadIpsel)});
  s.push_back({h(kHeadIphis), h(kHeadIpbck) - 1, h(26 + kHeadIphis)});
  s.push_back({h(kHeadIpbck), h(kHeadListEnd), h(26 + kHeadIpbck)});
  s.push_back({h(kHeadIprs), h(kHeadIpre), h(26 + kHeadIprs)});
  if (h(kHeadLoadSums) > 0) {
    s.push_back({h(kHeadLoadSums), h(kHeadGrfFirst) - 1, h(26 + kHeadLoadSums)});
    if (reading || h(kHeadGrfFirst) > 0)
      s.push_back({h(kHeadGrfFirst), h(kHeadGrfLast), h(26 + kHeadGrfFirst)});
  } else if (!reading && h(kHeadGrfFirst) > 0) {
    s.push_back({h(kHeadGrfFirst), h(kHeadGrfLast), h(26 + kHeadGrfFirst)});
  }
  return s;
}

// Whether the section S lies inside the pool and behind the two header records of the file.
bool sectionFits(const Section& s) {
  if (s.last < s.first) return true;
  return s.first >= 1 && s.last <= kPoolRecords && s.at >= 3 &&
         s.at + (s.last - s.first) <= static_cast<Int>(INT32_MAX);
}

void dumpPool(const AdminFile& f, Int& IERR) {
  // The two header records, each at its 26 words of HEAD whatever the record width.
  std::array<Int, 2 * kPoolWords> head{};
  WRPO01("R", 1, 1, head.data());
  WRPO01("R", 2, 1, head.data() + kPoolWords);
  Int4 status = 0;
  for (Int r = 0; r < 2; ++r) {
    DAXFER("W", static_cast<Int4>(f.sunit), static_cast<Int4>(r + 1), &head[std::size_t(r * 26)],
           f.recordUnits(), status);
    if (status != 0) {
      transferFailure(f, "write", 9007, status);
      IERR = -7;
      return;
    }
  }
  std::array<Int, kPoolWords> record{};
  for (const Section& s : sectionsOf(head, false)) {
    if (!sectionFits(s)) {
      // A header that places a section outside the pool or over the header records.
      transferFailure(f, "write", 9007, -3);
      IERR = -7;
      return;
    }
    for (Int r = s.first; r <= s.last; ++r) {
      WRPO01("R", r, 1, record.data());
      DAXFER("W", static_cast<Int4>(f.sunit), static_cast<Int4>(s.at + (r - s.first)),
             record.data(), f.recordUnits(), status);
      if (status != 0) {
        transferFailure(f, "write", 9007, status);
        IERR = -7;
        return;
      }
    }
  }
  // Close and open again, so that everything written is on disk before the run goes on.
  Int4 closed = 0;
  CLOSUN(static_cast<Int4>(f.sunit), closed);
  openFile(f, false, IERR);
}

// A read-back whose retracking had begun: the first process to ask for work takes it up anew.
void markRetrackingRestart() {
  std::array<Int, kPoolWords> first{};
  WRPO01("R", 1, 1, first.data());
  if (first[kHeadIpre - 1] - first[kHeadIprs - 1] > 0) {
    first[kHeadRestart - 1] = 1;
    WRPO01("W", 1, 1, first.data());
  }
}

// The read-back of a file of full-width records whose sections all lie in the file and the
// pool, as it is whenever the run itself wrote the file: the two header records in one
// transfer, then the sections straight into the pool, runs of sections that follow one another
// both in the file and in the pool in one transfer each. Nothing changes before every check
// has passed; false (and the caller reads the file the long way, reporting what is wrong) when
// one fails. A read that fails after the checks, which only a failing device does, leaves the
// pool as far as it was read.
bool readPoolDirectly(const AdminFile& f) {
  if (f.nwirec != kPoolWords) return false;
  const int unit = static_cast<int>(f.sunit);
  const Int size = refreshedUnitFileSize(unit);
  const Int recordBytes = static_cast<Int>(f.recordUnits()) * 4;
  std::array<Int, 2 * kPoolWords> head{};
  if (size < 0 || size % recordBytes != 0 || readDirectRecords(unit, 1, 2, head.data()) != 0)
    return false;
  if (head[1] != f.nwirec || head[kPoolWords + 1] != f.nwirec) return false;
  const std::vector<Section> sections = sectionsOf(head, true);
  for (const Section& s : sections) {
    if (!sectionFits(s)) return false;
    if (s.last >= s.first && (s.at + (s.last - s.first)) > size / recordBytes) return false;
  }
  WRPO01("W", 1, 2, head.data());
  for (std::size_t k = 0; k < sections.size();) {
    const Section& s = sections[k];
    if (s.last < s.first) {
      ++k;
      continue;
    }
    Int last = s.last;
    for (++k; k < sections.size(); ++k) {
      const Section& n = sections[k];
      if (n.last < n.first) continue;
      if (n.first != last + 1 || n.at != s.at + (last + 1 - s.first)) break;
      last = n.last;
    }
    if (readDirectRecords(unit, s.at, last - s.first + 1, &shpool.word(s.first, 1)) != 0) return false;
  }
  return true;
}

void readPool(const AdminFile& f, Int& IERR, bool markRestart) {
  if (readPoolDirectly(f)) {
    if (markRestart) markRetrackingRestart();
    return;
  }
  std::array<Int, 2 * kPoolWords> head{};
  Int4 status = 0;
  for (Int r = 0; r < 2; ++r) {
    DAXFER("R", static_cast<Int4>(f.sunit), static_cast<Int4>(r + 1), &head[std::size_t(r * 26)],
           f.recordUnits(), status);
    if (status != 0) {
      transferFailure(f, "read", r == 0 ? 9005 : 9006, status);
      put(f.unit, "     NWIREC=" + intField(f.nwirec, 6) +
                      (r == 0 ? " IWHEAD(2)=" : " IWHEAD(NWIREC+2)=") +
                      intField(head[r == 0 ? 1 : 27], 6));
      IERR = r == 0 ? -5 : -6;
      return;
    }
  }
  // A file written with other records (its length no multiple of ours, or headers of another
  // width) is refused before the pool changes.
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(f.path(), ec);
  const auto recordBytes = static_cast<std::uintmax_t>(f.recordUnits()) * 4;
  if (head[1] != f.nwirec || head[27] != f.nwirec || (!ec && bytes % recordBytes != 0)) {
    errorHead(f);
    put(f.unit, "     From ITPR00, Incompatible record length");
    put(f.unit, "     NWIREC=" + intField(f.nwirec, 6) + " IWHEAD(2)=" + intField(head[1], 6));
    put(f.unit, "     NWIREC=" + intField(f.nwirec, 6) + " IWHEAD(NWIREC+2)=" +
                    intField(head[27], 6));
    IERR = -4;
    return;
  }
  // Every section is read into a staging copy first, each in one transfer: a file that ends
  // early or places a section outside the pool leaves the pool as it was. The staging area is
  // kept from one read to the next, so that a read-back works in memory it has touched before.
  static std::vector<Int> staging;
  const std::vector<Section> sections = sectionsOf(head, true);
  std::size_t words = 0;
  for (const Section& s : sections) {
    if (!sectionFits(s)) {
      transferFailure(f, "read", 9009, -3);
      IERR = -9;
      return;
    }
    if (s.last >= s.first) words += static_cast<std::size_t>((s.last - s.first + 1) * f.nwirec);
  }
  if (staging.size() < words) staging.resize(words);
  std::size_t at = 0;
  for (const Section& s : sections) {
    if (s.last < s.first) continue;
    const Int count = s.last - s.first + 1;
    status = static_cast<Int4>(
        readDirectRecords(static_cast<int>(f.sunit), s.at, count, staging.data() + at));
    if (status == ios::kEndOfFile) status = -3;
    if (status != 0) {
      transferFailure(f, "read", 9009, status);
      IERR = -9;
      return;
    }
    at += static_cast<std::size_t>(count * f.nwirec);
  }
  WRPO01("W", 1, 1, head.data());
  WRPO01("W", 2, 1, head.data() + kPoolWords);
  at = 0;
  for (const Section& s : sections) {
    if (s.last < s.first) continue;
    WRPO01("W", s.first, s.last - s.first + 1, staging.data() + at);
    at += static_cast<std::size_t>((s.last - s.first + 1) * f.nwirec);
  }
  if (markRestart) markRetrackingRestart();
}

}  // namespace

// Full-width records inside the pool move as WRPO01 moves them, without its checks and
// lines (none applies): the walks over the pool fetch and store every record.
std::array<Int, kPoolWords> poolRecord(Int R) {
  std::array<Int, kPoolWords> r;
  if (steering.MAILBX1[0] == kPoolWords && R >= 1 && R <= kPoolRecords) {
    std::copy_n(&shpool.word(R, 1), kPoolWords, r.data());
    return r;
  }
  r.fill(0);
  WRPO01("R", R, 1, r.data());
  return r;
}

void storePoolRecord(Int R, std::array<Int, kPoolWords>& r) {
  if (steering.MAILBX1[0] == kPoolWords && R >= 1 && R <= kPoolRecords) {
    std::copy_n(r.data(), kPoolWords, &shpool.word(R, 1));
    return;
  }
  WRPO01("W", R, 1, r.data());
}

void SAVS85(std::string_view OP, Int& IERR) {
  IERR = 0;
  const AdminFile f;
  const std::string op(trimmedRight(OP));
  if (op == "OPEN+NEW" || op == "OPEN+OLD") {
    openFile(f, op == "OPEN+NEW", IERR);
  } else if (op == "DUMP") {
    dumpPool(f, IERR);
  } else if (op == "READ") {
    readPool(f, IERR, true);
  } else if (op == "CLOSE") {
    Int4 status = 0;
    CLOSUN(static_cast<Int4>(f.sunit), status);
  }
  if (IERR == 0 && f.iprint > 0) DUMP85("POOL", 1, "Dump in SAVS85");
}

std::string administrationFilePath() { return AdminFile().path(); }

void reloadPool(Int& IERR) {
  IERR = 0;
  readPool(AdminFile(), IERR, false);
}

namespace {

void dumpHeader(Int unit, std::string_view label) {
  put(unit, " Dump of superelement header records ");
  put(unit, "   Nrec  Nwrec  Ipsel  Iphis  Ipbck   Iprs   Ipre   Ipnp   Ipno  Ipwrk   Ircp   Nlev");
  put(unit, " Index of elements dumped");
  put(unit, " User ident: " + std::string(trimmedRight(label)));
  std::array<Int, kPoolWords> r{};
  for (Int rec = 1; rec <= 2; ++rec) {
    WRPO01("R", rec, 1, r.data());
    put(unit, fields(r.data(), 1, 10, 7) + fields(r.data(), 25, 26, 7));
  }
}

void dumpRecords(Int unit, std::string_view title, Int first, Int last,
                 std::initializer_list<Int> words) {
  put(unit, title);
  std::array<Int, kPoolWords> r{};
  for (Int rec = first; rec <= last && rec <= kPoolRecords; ++rec) {
    if (rec < 1) continue;
    WRPO01("R", rec, 1, r.data());
    std::string line = intField(rec, 6) + ":";
    for (Int k : words) line += intField(r[std::size_t(k - 1)], 8);
    put(unit, line);
  }
}

void dumpPoolSections(Int unit, Int mode, std::string_view label) {
  std::array<Int, kPoolWords> h{};
  WRPO01("R", 1, 1, h.data());
  auto w = [&](Int k) { return h[std::size_t(k - 1)]; };
  if (mode == 0 || mode == 1) dumpHeader(unit, label);
  if (mode == 0 || mode == 2)
    dumpRecords(unit, " Dump of superelement task records ", w(kHeadIpsel), w(kHeadIphis) - 1,
                {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12});
  if (mode == 0 || mode == 3)
    dumpRecords(unit, " Dump of retracking task records ", w(kHeadIprs), w(kHeadIpre),
                {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 19});
  if (mode == 0 || mode == 4) {
    put(unit, " Dump of subelement lists");
    std::array<Int, kPoolWords> r{};
    for (Int rec = std::max<Int>(w(kHeadIpbck), 1); rec <= w(kHeadListEnd) && rec <= kPoolRecords;
         ++rec) {
      WRPO01("R", rec, 1, r.data());
      put(unit, " RECORD =" + intField(rec, 6) + fields(r.data(), 1, 13, 8));
      put(unit, std::string(15, ' ') + fields(r.data(), 14, 26, 8));
    }
  }
  if (mode == 0 || mode == 5) {
    put(unit, " Dump of GRF records ");
    std::array<Int, kPoolWords> r{};
    for (Int rec = std::max<Int>(w(kHeadGrfFirst), 1); w(kHeadGrfFirst) > 0 &&
                                                      rec <= w(kHeadGrfLast) && rec <= kPoolRecords;
         ++rec) {
      WRPO01("R", rec, 1, r.data());
      std::string line = " RECORD =" + intField(rec, 6);
      for (Int k = 10; k <= 12; ++k)
        line += intField(nearestInt(std::bit_cast<Real>(r[std::size_t(k - 1)])), 8);
      for (Int k = 1; k <= 6; ++k)
        line += realField("(1PE13.4)", std::bit_cast<Real>(r[std::size_t(k - 1)]));
      put(unit, line);
    }
  }
}

void dumpSteering(Int unit, std::string_view label) {
  put(unit, " Dump of PARCOM Steering Data ");
  put(unit, " " + std::string(trimmedRight(label)));
  for (Int first = 1; first <= kParcomSize; first += 10) {
    std::string line;
    for (Int k = first; k < first + 10; ++k) line += intField(steering.parcom(k), 8);
    put(unit, line);
  }
  put(unit, " Dump of SCHEDL: Type,     Inod       Ixxx    IDIR");
  for (Int e = 1; e <= 32; ++e) {
    std::string line;
    for (Int k = 1; k <= 4; ++k) line += intField(steering.schedule(e, k), 10);
    put(unit, line);
  }
  Int last = 0;
  for (Int n = 1; n <= kMaxNodes; ++n)
    if (!steering.NODNAM[std::size_t(n - 1)].isBlank()) last = n;
  for (Int n = 1; n <= last; ++n) {
    const std::size_t i = std::size_t(n - 1);
    put(unit, " Node: " + std::string(steering.NODNAM[i].trimmed()));
    put(unit, "     Pelmox   Speed    Matrix");
    put(unit, intField(steering.NODEPM[i][0], 10) + intField(steering.NODEPM[i][1], 10) +
                  intField(steering.NODEPM[i][2], 10));
    for (const auto& dir : steering.WRKDIR[i]) put(unit, " wrk: " + std::string(dir.trimmed()));
  }
}

}  // namespace

void DUMP85(std::string_view KIND, Int MODE, std::string_view LABEL) {
  const Int unit = unitOf("PARCOM+IUPRINT");
  const std::string kind(trimmedRight(KIND));
  if (kind == "POOL") dumpPoolSections(unit, MODE, LABEL);
  else if (kind == "PARCOM") dumpSteering(unit, LABEL);
}

void TOPS00(Int VALUE) {
  if (namedInteger("PARCOM+IPAR1") == 5) return;
  // The processes of a split run share the pool: the value goes into the file's pool.
  sharedPoolChange([&] {
    // The two header records lie end to end in the buffer, each as wide as the pool's records.
    const Int width = steering.MAILBX1[0];
    if (width < kHeadTopValue || width > kPoolWords) return Int(0);
    std::array<Int, 2 * kPoolWords> head{};
    WRPO01("R", 1, 2, head.data());
    head[std::size_t(kHeadTopValue - 1)] = VALUE;
    head[std::size_t(width + kHeadTopValue - 1)] = VALUE;
    WRPO01("W", 1, 2, head.data());
    return Int(0);
  });
}

}  // namespace pelmox
