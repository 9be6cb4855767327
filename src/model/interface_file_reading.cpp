// Reading and storage of interface-file records (ALMD81). The work area of the first pass is
// held in memory for the call as the images of the groups; its size starts at 1,000,000 words
// and doubles whenever the cards need more, so that a model is bounded by the memory of the
// machine alone. Every group is built whole and written with one transfer, so that the cost of
// a large T-file is the reading of its cards. Memory running out ends the call with -8.
#include "model/interface_file_reading.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "model/stored_records.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"
#include "results/data_group_table.hpp"
#include "shell/print_module.hpp"
#include "shell/text_packing.hpp"

namespace pelmox {

namespace {

// Any field: blanks removed, then the number parsed as written (see readCardNumber).
int readCardNumberGeneral(std::string_view field, Real& value) {
  value = 0.0;
  char buf[48];
  std::size_t n = 0;
  for (char c : field) {
    if (c == ' ' || c == '\t') continue;
    if (n >= sizeof buf - 1) return ios::kInvalidNumber;
    buf[n++] = c;
  }
  if (n == 0) return 0;
  std::size_t i = 0;
  bool negative = false;
  if (buf[i] == '+' || buf[i] == '-') negative = buf[i++] == '-';
  char digits[48];
  std::size_t nd = 0, intDigits = 0;
  bool point = false;
  for (; i < n; ++i) {
    const char c = buf[i];
    if (c >= '0' && c <= '9') {
      digits[nd++] = c;
      if (!point) ++intDigits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  long exponent = 0;
  bool hasExponent = false;
  if (i < n) {
    char c = buf[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      ++i;
    } else if (c != '+' && c != '-') {
      return ios::kInvalidNumber;
    }
    bool expNegative = false;
    if (i < n && (buf[i] == '+' || buf[i] == '-')) expNegative = buf[i++] == '-';
    if (i >= n) return ios::kInvalidNumber;
    for (; i < n; ++i) {
      if (buf[i] < '0' || buf[i] > '9') return ios::kInvalidNumber;
      if (exponent < 100000) exponent = exponent * 10 + (buf[i] - '0');
    }
    if (expNegative) exponent = -exponent;
    hasExponent = true;
  }
  if (nd == 0) return hasExponent ? ios::kInvalidNumber : 0;
  // Value = 0.d1 d2 ... x 10^(intDigits + exponent), less 8 implied decimals without a point.
  long scale = static_cast<long>(intDigits) + exponent - (point ? 0 : 8);
  char text[80];
  std::size_t t = 0;
  if (negative) text[t++] = '-';
  text[t++] = '.';
  std::memcpy(text + t, digits, nd);
  t += nd;
  text[t++] = 'e';
  auto r = std::to_chars(text + t, text + sizeof text, scale);
  t = static_cast<std::size_t>(r.ptr - text);
  double v = 0.0;
  auto res = std::from_chars(text, text + t, v);
  // A number that no real holds, however large or (not zero) however small, is out of range:
  // read as 0 or as infinity it would pass for a value the card does not hold.
  if (res.ec == std::errc::result_out_of_range) return ios::kInputOverflow;
  if (res.ec != std::errc()) return ios::kInvalidNumber;
  value = v;
  return 0;
}

constexpr double kExactPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

int readCardNumber(std::string_view field, Real& value) {
  // The usual field, read in one sweep: blanks only before and after the number, at most 15
  // significant digits and a power of ten up to 22, so that one multiplication or division
  // of exact doubles gives the correctly rounded value. Anything else takes the general road.
  const char* p = field.data();
  const char* const end = p + field.size();
  while (p < end && *p == ' ') ++p;
  if (p == end) {
    value = 0.0;
    return 0;
  }
  const char* const start = p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  std::uint64_t m = 0;
  int significant = 0, afterPoint = 0, digits = 0;
  bool point = false;
  for (; p < end; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      ++digits;
      if (point) ++afterPoint;
      if (m != 0 || c != '0') ++significant;
      m = m * 10 + static_cast<std::uint64_t>(c - '0');
      if (significant > 15) return readCardNumberGeneral(field, value);
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  long exponent = 0;
  if (p < end && *p != ' ') {
    const char c = *p;
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') ++p;
    else if (c != '+' && c != '-') return readCardNumberGeneral(field, value);
    bool expNegative = false;
    if (p < end && (*p == '+' || *p == '-')) expNegative = *p++ == '-';
    const char* const expStart = p;
    for (; p < end && *p >= '0' && *p <= '9' && p - expStart < 4; ++p) exponent = exponent * 10 + (*p - '0');
    if (p == expStart) return readCardNumberGeneral(field, value);
    if (expNegative) exponent = -exponent;
  }
  for (; p < end; ++p)
    if (*p != ' ') return readCardNumberGeneral(field, value);
  if (digits == 0) return readCardNumberGeneral(field, value);
  const long e = exponent - afterPoint - (point ? 0 : 8);
  if (e < -22 || e > 22) return readCardNumberGeneral(std::string_view(start, static_cast<std::size_t>(end - start)), value);
  double v = static_cast<double>(m);
  v = e >= 0 ? v * kExactPowers[e] : v / kExactPowers[-e];
  value = negative ? -v : v;
  return 0;
}

namespace {

// One card: the record name and the four numbers. When a formatted card cannot be read,
// BADFIELD says where: its number field (1-4), or 5 for characters after column 72, where
// the fields end; BADTEXT holds what stands there.
struct Card {
  std::string name = std::string(8, ' ');
  std::array<Real, 4> f{};
  int badField = 0;
  std::string badText;
};

// The four 16-column number fields of a formatted card LINE (columns 9-72) into VALUES: 0, or
// the status of the first field that does not read (an infinity or NaN is out of range), or
// ios::kInvalidNumber for a character after column 72, where the fields end: a number that
// runs past its field would otherwise be read without its last columns. BADFIELD and BADTEXT
// as in Card.
int readCardFields(std::string_view line, std::array<Real, 4>& values, int& badField,
                   std::string& badText) {
  badField = 0;
  const std::size_t n = line.size();
  for (std::size_t k = 0; k < 4; ++k) {
    const std::size_t from = 8 + 16 * k;
    const std::string_view field = from < n ? line.substr(from, 16) : std::string_view();
    int st = readCardNumber(field, values[k]);
    if (st == 0 && !std::isfinite(values[k])) st = ios::kInputOverflow;
    if (st != 0) {
      badField = static_cast<int>(k) + 1;
      badText = std::string(field);
      return st;
    }
  }
  if (n > 72) {
    const std::string_view rest = line.substr(72);
    const std::size_t first = rest.find_first_not_of(' ');
    if (first != std::string_view::npos) {
      badField = 5;
      badText = std::string(trimmedRight(rest));
      return ios::kInvalidNumber;
    }
  }
  return 0;
}

// The file being read.
struct Source {
  Int unit = 0;
  bool formatted = true;
  bool loadFile = false;
  std::string form;
};

bool isFormatted(std::string_view form) {
  return padded(form, 11) == "FORMATTED  ";
}

// Reads one card of SOURCE; the status of the read (-1 end of file).
int readCard(const Source& s, Card& card, std::string& line, std::vector<unsigned char>& bytes) {
  card.badField = 0;
  if (s.formatted) {
    int st = readLine(static_cast<int>(s.unit), line);
    if (st != 0) return st;
    const std::size_t n = line.size();
    if (n < 8) std::memset(card.name.data() + n, ' ', 8 - n);
    std::memcpy(card.name.data(), line.data(), std::min<std::size_t>(8, n));
    return readCardFields(line, card.f, card.badField, card.badText);
  }
  int st = readRecord(static_cast<int>(s.unit), bytes);
  if (st != 0) return st;
  if (bytes.size() < 24) return ios::kEndOfFileDuringRead;
  card.name.assign(reinterpret_cast<const char*>(bytes.data()), 8);
  for (std::size_t k = 0; k < 4; ++k) {
    float v;
    std::memcpy(&v, bytes.data() + 8 + 4 * k, 4);
    // An infinity or NaN in a 4-byte word is no number of a model: refused as out of range.
    if (!std::isfinite(v)) return ios::kInputOverflow;
    card.f[k] = static_cast<Real>(v);
  }
  return 0;
}

// Reads one text line of SOURCE: formatted LINE72 columns 1-72 (WHOLE) or 9-72; unformatted
// one record of at most MAXCHARS characters. The text is blank-padded to WIDTH.
int readTextLine(const Source& s, bool whole, std::size_t maxChars, std::size_t width,
                 std::string& text, std::string& line, std::vector<unsigned char>& bytes) {
  text.assign(width, ' ');
  if (s.formatted) {
    int st = readLine(static_cast<int>(s.unit), line);
    if (st != 0) return st;
    const std::size_t from = whole ? 0 : 8;
    if (line.size() > from) {
      const std::size_t n = std::min<std::size_t>(std::min<std::size_t>(72, line.size()) - from, width);
      std::memcpy(text.data(), line.data() + from, n);
    }
    return 0;
  }
  int st = readRecord(static_cast<int>(s.unit), bytes);
  if (st != 0) return st;
  const std::size_t n = std::min({bytes.size(), maxChars, width});
  std::memcpy(text.data(), bytes.data(), n);
  return 0;
}

// Reads NW wave-load values as written (the caller checks and rounds them to 4-byte reals);
// CARDS the cards read (formatted: four to a card in the fields of a record card, columns 1-8
// not read; unformatted: one record). A formatted card that does not read leaves its field and
// text in BAD (as Card's).
int readWaveValues(const Source& s, Int nw, std::vector<Real>& w, Int& cards, std::string& line,
                   std::vector<unsigned char>& bytes, Card& bad) {
  w.assign(static_cast<std::size_t>(nw), 0.0);
  cards = 0;
  bad.badField = 0;
  if (nw < 1) return 0;
  if (s.formatted) {
    std::array<Real, 4> v{};
    for (Int k = 0; k < nw; k += 4) {
      int st = readLine(static_cast<int>(s.unit), line);
      ++cards;
      if (st != 0) return st;
      st = readCardFields(line, v, bad.badField, bad.badText);
      if (st != 0) return st;
      for (Int j = 0; j < 4 && k + j < nw; ++j) w[static_cast<std::size_t>(k + j)] = v[static_cast<std::size_t>(j)];
    }
    return 0;
  }
  cards = 1;
  int st = readRecord(static_cast<int>(s.unit), bytes);
  if (st != 0) return st;
  if (bytes.size() < static_cast<std::size_t>(nw) * 4) return ios::kEndOfFileDuringRead;
  for (Int k = 0; k < nw; ++k) {
    float v;
    std::memcpy(&v, bytes.data() + 4 * k, 4);
    w[static_cast<std::size_t>(k)] = static_cast<Real>(v);
  }
  return 0;
}

// Whether the magnitude of V is one that a 4-byte real of the results files holds as a
// normal number (0 included): at most 3.4E+38, and 0 or at least 1.2E-38.
bool heldBySingle(Real v) {
  const Real m = std::abs(v);
  return m <= static_cast<Real>(std::numeric_limits<float>::max()) &&
         (m == 0.0 || m >= static_cast<Real>(std::numeric_limits<float>::min()));
}

std::uint32_t floatBits(Real v) {
  const float f = static_cast<float>(v);
  std::uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

// The images of the groups of one call. Their storage is kept from one call to the next (only
// emptied), so that a run reading many superelements does not allocate it again each time.
struct GroupImages {
  std::array<std::vector<Real>, 201> doubles;
  std::array<std::vector<std::uint32_t>, 201> singles;
};
GroupImages& groupImages() {
  static GroupImages images;
  for (auto& v : images.doubles) v.clear();
  for (auto& v : images.singles) v.clear();
  return images;
}

// The state of one call. Every record goes straight into the image of its group (a count
// word, then its data words), and the words that the work area of the first pass would hold
// are counted against its 1,000,000 words; a group image is written once in the second pass.
class Reader {
 public:
  Reader(Int& isetyp, Int& level, Int& ierr) : ISETYP(isetyp), LEVEL(level), IERR(ierr) {}

  void run(Int IUT, std::string_view FORMT, Int IUL, std::string_view FORML, bool NEWLOA,
           Int IELT, Int& IP57);

 private:
  Int& ISETYP;
  Int& LEVEL;
  Int& IERR;
  GroupImages& images_ = groupImages();
  std::array<std::vector<Real>, 201>& doubles_ = images_.doubles;          // 8-byte groups
  std::array<std::vector<std::uint32_t>, 201>& singles_ = images_.singles;  // 4-byte groups
  Int openGroup_ = 0;        // group of the record being written, 0 none
  std::size_t openStart_ = 0;  // position of its count word
  Int used_ = 0;             // words of the work area taken so far
  Int size_ = kWorkAreaWords;  // words of the work area as it stands
  Int cardCounter_ = 0;
  Source current_;
  bool levelKnown_ = false;
  bool temperaturesNoted_ = false;  // the BNTEMP records of this file have been reported

  bool fail(Int code) {
    IERR = code;
    return false;
  }
  // Takes N words of the work area, growing it when they do not fit; false (IERR -8, with the
  // message) when memory cannot hold it.
  bool take(Int n);
  // The refusal when memory runs out with WORDS words of the work area needed: IERR -8.
  void outOfMemory(Int words);
  void closeRecord();
  void openRecord(Int g);
  std::vector<Real>* openDoubles_ = nullptr;         // image of the open 8-byte record
  std::vector<std::uint32_t>* openSingles_ = nullptr;  // image of the open 4-byte record
  void put(Real v) {
    if (openDoubles_ != nullptr) openDoubles_->push_back(v);
    else openSingles_->push_back(floatBits(v));
  }
  // The read error STATUS (-7). For a formatted card that did not read (BAD's field set) the
  // lines name RECORD (blank: a continuation card of no stored record), the field and what
  // stands there; a number that no real holds is refused as outside single precision (-9).
  void readFailure(int status, const Card* bad = nullptr, std::string_view record = {});
  // Warns of the unknown record name NAME on IW and the print file, with its line and file, and
  // records it among what the run went on without.
  void unknownRecord(std::string_view name);
  void unusedTemperatures();
  // Refuses CARD of record RECORD (the open one for a continuation card) when one of its
  // numbers is one that the single-precision results files cannot hold (beyond 3.4E+38 in
  // magnitude, or below 1.2E-38 and not 0):
  // the record, the card's field, the value and the line are named, IERR -9.
  bool outsideSingleRange(const Card& card, std::string_view record);
  // The refusal of the value VALUETEXT of WHAT (" field 2", " value 7") of record RECORD as
  // one that single precision cannot hold: IERR -9.
  void beyondSingle(std::string_view record, std::string_view what, std::string_view valueText);
  void countFailure(std::string_view name, std::string_view reason);
  bool firstPass(const Source& tfile, const Source& lfile, bool haveT, bool haveL);
  bool storeText(Int g, const Card& card, std::string& line, std::vector<unsigned char>& bytes);
  bool storeRecord(Int g, const std::vector<Real>& data);
  bool storeWaveLoad(Int g, const Card& card, std::string& line,
                     std::vector<unsigned char>& bytes);
  // Reads the NW values of the wave load RECORD into W, refusing one that does not read or
  // that single precision cannot hold, and rounds them to 4-byte reals; false with IERR set.
  bool readWave(Int nw, std::vector<Real>& w, std::string_view record, std::string& line,
                std::vector<unsigned char>& bytes);
  bool secondPass(Int IP57, const std::array<Int, 59>& mdfi);
};

bool Reader::take(Int n) {
  const Int need = used_ + n;
  if (need > size_) {
    Int grown = size_;
    while (grown < need) grown += grown;
    try {
      if (almd81WorkAreaGrowth) almd81WorkAreaGrowth(grown);
    } catch (const std::bad_alloc&) {
      outOfMemory(need);
      return false;
    }
    size_ = grown;
  }
  used_ = need;
  return true;
}

void Reader::outOfMemory(Int words) {
  blankBoth();
  writeBoth(" *** ERROR *** The interface files of superelement type" + intField(ISETYP, 8) +
            " need a work area of" + intField(words, 12) + " words");
  writeBoth("     on line" + intField(cardCounter_, 9) +
            "; the memory of the machine cannot hold them.");
  fail(-8);
}

void Reader::closeRecord() {
  if (openGroup_ == 0) return;
  const std::size_t g = static_cast<std::size_t>(openGroup_);
  if (isSinglePrecisionGroup(openGroup_)) {
    auto& v = singles_[g];
    v[openStart_] = floatBits(static_cast<Real>(v.size() - openStart_ - 1));
  } else {
    auto& v = doubles_[g];
    v[openStart_] = static_cast<Real>(v.size() - openStart_ - 1);
  }
  openGroup_ = 0;
}

void Reader::openRecord(Int g) {
  closeRecord();
  openGroup_ = g;
  const std::size_t gi = static_cast<std::size_t>(g);
  const bool single = isSinglePrecisionGroup(g);
  openDoubles_ = single ? nullptr : &doubles_[gi];
  openSingles_ = single ? &singles_[gi] : nullptr;
  openStart_ = single ? singles_[gi].size() : doubles_[gi].size();
  put(0.0);
}

void Reader::readFailure(int status, const Card* bad, std::string_view record) {
  const int field = bad != nullptr ? bad->badField : 0;
  if (field >= 1 && field <= 4 && status == ios::kInputOverflow) {
    std::string_view text = trimmedRight(bad->badText);
    text.remove_prefix(std::min(text.size(), text.find_first_not_of(' ')));
    beyondSingle(record, " field" + intField(field, 2), text);
    return;
  }
  writeMessage(" *** ERROR *** STATUS FROM FORTRAN READ :  IOSTAT =" + intField(status, 6) +
               "  IU =" + intField(current_.unit, 3) + "  FORM = " + padded(current_.form, 11));
  CHGLIN(1);
  writeBoth(current_.loadFile ? " *** ERROR *** Reading Input Load File failed "
                              : " *** ERROR *** Reading Input Interface File failed ");
  writeBoth("     for superelement type " + intField(ISETYP, 6) + " on line " +
            intField(cardCounter_, 8));
  if (field != 0) {
    const bool continuation = isBlankText(bad->name);
    const std::string name =
        isBlankText(record) ? std::string("Continuation card")
                            : "Record " + padded(printableText(record), 8) + (continuation ? " continuation card" : "");
    const std::string text = "\"" + printableText(bad->badText) + "\"";
    if (field == 5) {
      writeBoth("     " + name + " holds " + text +
                " after column 72, where its four 16-column fields end.");
    } else {
      const Int first = 9 + 16 * (field - 1);
      writeBoth("     " + name + " field" + intField(field, 2) + " (columns " +
                std::to_string(first) + "-" + std::to_string(first + 15) + ") is not a number: " + text);
    }
  }
  fail(-7);
}

void Reader::unknownRecord(std::string_view name) {
  const std::string line = " *** WARNING *** UNKNOWN RECORD IDENTIFICATION:     " + printableText(name);
  writeMessage(line);
  // The print file and the end of the run say it too, with the line and file it stands on: a
  // misspelt record name drops the record's data, so the run cannot end as completed.
  std::string file = inquireUnit(int(current_.unit)).file;
  if (file.empty()) file = current_.loadFile ? "the load file" : "the T-file";
  const std::string where = "on line" + intField(cardCounter_, 8) + " of " + file;
  CHGLIN(2);
  WRLINE(std::string_view(line));
  WRLINE("     " + where + ": the record and its continuation cards are skipped.");
  noteRunWentOnWithout("the record " + std::string(trimmedRight(printableText(name))) + " " + where +
                       " (a record name the program does not know)");
  runLog.errorWentOn = true;
}

void Reader::unusedTemperatures() {
  // Nodal temperatures are stored with the model and copied to its results, but no load is formed
  // from them: a model that gives them expects a thermal load, so the run cannot end as completed.
  if (temperaturesNoted_) return;
  temperaturesNoted_ = true;
  std::string file = inquireUnit(int(current_.unit)).file;
  if (file.empty()) file = current_.loadFile ? "the load file" : "the T-file";
  const std::string where = "from line" + intField(cardCounter_, 8) + " of " + file;
  const std::string line = " *** WARNING *** BNTEMP RECORDS: NO LOAD IS FORMED FROM NODAL TEMPERATURES";
  writeMessage(line);
  CHGLIN(2);
  WRLINE(std::string_view(line));
  WRLINE("     The BNTEMP records " + where + " are kept with the model only; give a thermal load by BEISTE.");
  noteRunWentOnWithout("the nodal temperatures of the BNTEMP records " + where + " (no load is formed from them)");
  runLog.errorWentOn = true;
}

bool Reader::outsideSingleRange(const Card& card, std::string_view record) {
  for (std::size_t k = 0; k < card.f.size(); ++k) {
    if (heldBySingle(card.f[k])) continue;
    beyondSingle(record, " field" + intField(static_cast<Int>(k) + 1, 2),
                 realField("(1PE12.4E3)", card.f[k]));
    return true;
  }
  return false;
}

void Reader::beyondSingle(std::string_view record, std::string_view what, std::string_view valueText) {
  CHGLIN(2);
  const std::string value(valueText);
  const std::string owner = isBlankText(record) ? std::string("Continuation card")
                                                : "Record " + padded(printableText(record), 8);
  writeBoth(" *** ERROR *** " + owner + std::string(what) + " =" +
            (value.starts_with(' ') || value.starts_with('-') ? "" : " ") + printableText(value) +
            " is outside the single precision of the results files (1.2E-38 to 3.4E+38)");
  writeBoth("     for superelement type " + intField(ISETYP, 6) + " on line " +
            intField(cardCounter_, 8));
  fail(-9);
}

void Reader::countFailure(std::string_view name, std::string_view reason) {
  CHGLIN(1);
  writeBoth(" *** ERROR *** Record " + padded(name, 8) + " " + std::string(reason));
  writeBoth("     for superelement type " + intField(ISETYP, 6) + " on line " +
            intField(cardCounter_, 8));
  fail(-9);
}

bool Reader::storeText(Int g, const Card& card, std::string& line,
                       std::vector<unsigned char>& bytes) {
  const bool td = g != grp::DATE && g != grp::TEXT;
  std::vector<Int> blocks;  // lines per block
  if (!td) {
    const Int lines = nearestInt(card.f[2]);
    if (lines < 0) {
      countFailure(groupName(g), "has a negative number of text lines.");
      return false;
    }
    blocks = {lines};
    if (!take(6)) return false;
    openRecord(g);
    for (Real v : card.f) put(v);
  } else {
    for (Real code : {card.f[2], card.f[3]}) {
      const Int c = nearestInt(code);
      if (c < 0 || c % 100 > 64) {
        countFailure(groupName(g), "has a line code that cannot be met (at most 64 characters).");
        return false;
      }
      blocks.push_back(c / 100);
    }
    if (!take(5)) return false;
    openRecord(g);
    for (std::size_t k = 1; k < 4; ++k) put(card.f[k]);
  }
  const std::size_t width = td ? 64 : 72;
  const Int packedWords = td ? 17 : 19;
  std::string text;
  std::array<Int4, kPackedTextWords> packed{};
  auto& image = singles_[static_cast<std::size_t>(g)];
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const Int maxChars = td ? nearestInt(b == 0 ? card.f[2] : card.f[3]) % 100 : 72;
    for (Int k = 0; k < blocks[b]; ++k) {
      ++cardCounter_;
      int st = readTextLine(current_, !td, static_cast<std::size_t>(maxChars), width, text,
                            line, bytes);
      if (st != 0) {
        closeRecord();
        readFailure(st);
        return false;
      }
      if (!take(2 + packedWords)) return false;
      packed.fill(0);
      packText(text, packed.data());
      for (Int j = 0; j < packedWords; ++j)
        image.push_back(static_cast<std::uint32_t>(packed[static_cast<std::size_t>(j)]));
      if (g == grp::DATE) {
        CHGLIN(1);
        WRLINE(text);
        writeMessage(text);
      }
      if (safe.IPSW08() > 3) writeMessage(text);
    }
  }
  closeRecord();
  return true;
}

bool Reader::storeRecord(Int g, const std::vector<Real>& data) {
  // Five words of the work area for every four data words, as the cards of the record took.
  if (!take(5 * static_cast<Int>(data.size()) / 4)) return false;
  openRecord(g);
  for (Real v : data) put(v);
  closeRecord();
  return true;
}

bool Reader::readWave(Int nw, std::vector<Real>& w, std::string_view record, std::string& line,
                      std::vector<unsigned char>& bytes) {
  Int cards = 0;
  Card bad;
  const int st = readWaveValues(current_, nw, w, cards, line, bytes, bad);
  cardCounter_ += cards;
  if (st != 0) {
    readFailure(st, &bad, record);
    return false;
  }
  for (std::size_t k = 0; k < w.size(); ++k) {
    if (!heldBySingle(w[k])) {
      // The line of the card that holds the value.
      cardCounter_ -= cards - (current_.formatted ? static_cast<Int>(k / 4) + 1 : 1);
      beyondSingle(record, " value " + std::to_string(k + 1), realField("(1PE12.4E3)", w[k]));
      return false;
    }
    w[k] = static_cast<Real>(static_cast<float>(w[k]));
  }
  return true;
}

bool Reader::storeWaveLoad(Int g, const Card& card, std::string& line,
                           std::vector<unsigned char>& bytes) {
  const Int f3 = nearestInt(card.f[2]);
  const Int f4 = nearestInt(card.f[3]);
  std::vector<Real> w;
  if (g == grp::BNWALO) {
    if ((f3 != 0 && f3 != 1) || f4 != 6) {
      countFailure("BNWALO", "is a wave load of a kind that cannot be read (F3 0 or 1, F4 6).");
      return false;
    }
    const Int nw = f4 * (1 + f3);
    if (!readWave(nw, w, "BNWALO", line, bytes)) return false;
    std::vector<Real> rec = {card.f[0], 0.0, card.f[2], 0.0, card.f[1], card.f[3]};
    rec.insert(rec.end(), w.begin(), w.begin() + 6);
    if (f3 == 1) {
      rec.insert(rec.end(), w.begin() + 6, w.begin() + 12);
      rec.push_back(0.0);
      rec.push_back(0.0);
    }
    return storeRecord(grp::BNLOAD, rec);
  }
  // BEWALO1: nP = F3 (0 or 1), nS = F4 stations.
  const Int np = f3, ns = f4;
  if ((np != 0 && np != 1) || ns < 0 || ns > kWorkAreaWords) {
    countFailure("BEWALO1", "is a wave load of a kind that cannot be read (F3 0 or 1, F4 >= 0).");
    return false;
  }
  const Int nw = 1 + 4 * ns + 3 * np * ns;
  if (!readWave(nw, w, "BEWALO1", line, bytes)) return false;
  auto W = [&](Int k) { return w[static_cast<std::size_t>(k - 1)]; };
  const Real length = W(1);
  for (Int k = 1; k < ns; ++k) {
    const Real p0 = W(k + 1), p1 = W(k + 2);
    if (std::fabs(p1 - p0) < 1.0e-6 * length) continue;
    std::vector<Real> rec = {card.f[0], 1.0, card.f[2], 1.0, card.f[1], p0, length - p1, 6.0, 0.0};
    for (Int s : {k, k + 1})
      for (Int c = 1; c <= 3; ++c) rec.push_back(W(1 + ns + 3 * (s - 1) + c));
    if (np == 0) {
      rec.push_back(0.0);
    } else {
      for (Int s : {k, k + 1})
        for (Int c = 1; c <= 3; ++c) rec.push_back(W(1 + 4 * ns + 3 * (s - 1) + c));
      rec.insert(rec.end(), {0.0, 0.0, 0.0});
    }
    if (!storeRecord(grp::BELOAD1, rec)) return false;
  }
  return true;
}

bool Reader::firstPass(const Source& tfile, const Source& lfile, bool haveT, bool haveL) {
  current_ = haveT ? tfile : lfile;
  Card card;
  std::string line;
  std::vector<unsigned char> bytes;
  std::string previousName;
  Int previousType = -1;
  bool storing = false;  // the current record takes continuation cards
  line.reserve(128);
  for (;;) {
    ++cardCounter_;
    int st = readCard(current_, card, line, bytes);
    if (st > 0) {
      closeRecord();
      const bool continuation = std::memcmp(card.name.data(), "        ", 8) == 0;
      readFailure(st, &card, continuation ? (storing ? std::string_view(previousName) : std::string_view())
                                          : std::string_view(card.name));
      return false;
    }
    const bool end = st != 0 || std::memcmp(card.name.data(), "IEND    ", 8) == 0;
    if (end) {
      closeRecord();
      storing = false;
      if (!current_.loadFile && haveL) {
        current_ = lfile;
        if (safe.IPSW08() > 4) writeMessage(" INTERFACE FILE FROM LOADPROGRAM");
        continue;
      }
      return take(5);  // the end marker
    }
    if (safe.IPSW08() > 4) writeMessage(" " + line);
    if (std::memcmp(card.name.data(), "        ", 8) == 0) {
      if (storing) {
        if (outsideSingleRange(card, previousName)) return false;
        if (!take(5)) return false;
        for (Real v : card.f) put(v);
      }
      continue;
    }
    closeRecord();
    storing = false;
    if (card.f[0] < -0.5) continue;
    if (card.name != previousName) {
      previousName = card.name;
      previousType = dataGroupType(card.name);
      if (previousType == 0) unknownRecord(card.name);
      if (previousType == grp::BNTEMP) unusedTemperatures();
    }
    const Int g = previousType;
    if (g <= 0) continue;
    if (outsideSingleRange(card, card.name)) return false;
    if (g == grp::IDENT) {
      const Int level = nearestInt(card.f[0]);
      if (!current_.loadFile || !levelKnown_) {
        LEVEL = level;
        levelKnown_ = true;
      } else if (level != LEVEL) {
        CHGLIN(1);
        writeBoth(" *** ERROR *** ");
        writeBoth("     There are load files not belonging to this model.");
        writeBoth("     Remove these load files before PELMOX is started.");
        return fail(-6);
      }
      ISETYP = nearestInt(card.f[1]);
    }
    if (isTextGroup(g)) {
      if (!storeText(g, card, line, bytes)) return false;
      continue;
    }
    if (g == grp::BNWALO || g == grp::BEWALO1) {
      if (!storeWaveLoad(g, card, line, bytes)) return false;
      continue;
    }
    if (!take(5)) return false;
    openRecord(g);
    for (Real v : card.f) put(v);
    storing = true;
  }
}

bool Reader::secondPass(Int IP57, const std::array<Int, 59>& mdfi) {
  for (Int g = 1; g <= kDataGroupSlots; ++g) {
    const std::size_t gi = static_cast<std::size_t>(g);
    const bool single = isSinglePrecisionGroup(g);
    const Int n = static_cast<Int>(single ? singles_[gi].size() : doubles_[gi].size());
    if (n < 1) continue;
    Int file = single ? mdfi[43] : mdfi[2];
    const Int address = single ? IAMS03(file, n) : IAMD03(file, n);
    if (safe.IERR() < 0) return fail(-112);
    const Int entry[3] = {file, address, n};
    Int ip = IP57 + 3 * (g - 1);
    NCDW01(kMladiArray, ip, 3, entry);
    if (safe.IERR() < 0) return fail(-112);
    if (safe.IPSW08() > 4)
      writeMessage(" GR.NO =" + intField(g, 4) + " MDFILE =" + intField(file, 3) + " IP =" +
                   intField(address, 10) + " NW =" + intField(n, 9));
    ip = address;
    if (single) {
      MAWS02(file, ip, n, singles_[gi].data());
      if (safe.IERR() < 0) return fail(g == grp::BELOAD1 ? -116 : -117);
    } else {
      MAWT02(file, ip, n, doubles_[gi].data());
      if (safe.IERR() < 0) return fail(-124);
    }
  }
  return true;
}

void Reader::run(Int IUT, std::string_view FORMT, Int IUL, std::string_view FORML, bool NEWLOA,
                 Int IELT, Int& IP57) {
  const bool haveT = IUT >= 1, haveL = IUL >= 1;
  if (haveT) {
    // Each file states its own level and type; nothing is kept from a file read before.
    ISETYP = 0;
    LEVEL = 0;
  }
  if (NEWLOA) {
    const Int entry = IELT > 0 ? FIAS00(IELT) : 0;
    if (IELT < 1 || entry < 1) return void(fail(safe.IERR() < 0 ? -101 : -4));
    Int mpcd[14] = {};
    if (!readControlWords(kMpcdArray, 14 * (IELT - 1) + 1, 14, mpcd)) return void(fail(-101));
    IP57 = mpcd[12] > 0 ? ICDR00(kMplcdArray, mpcd[12] + 56) : 0;
    if (safe.IERR() < 0) return void(fail(-101));
    if (IP57 < 1) return void(fail(-4));
    if (!haveT) {
      // A load file alone is checked against the superelement's own level and type.
      Int ias[5] = {};
      if (!readControlWords(iselty.IAIAS, entry, 5, ias)) return void(fail(-101));
      ISETYP = ias[0];
      LEVEL = ias[2];
      levelKnown_ = true;
    }
  } else {
    IP57 = IACD03(kMladiArray, kMladiWords);
    Int ip = IP57;
    CDAC01(kMladiArray, ip, kMladiWords, 0);
    if (safe.IERR() < 0) return void(fail(-102));
  }
  levelKnown_ = levelKnown_ || haveT;
  std::array<Int, 59> mdfi{};
  if (!readControlWords(kMdfiTable, 1, 48, mdfi.data() + 1)) return void(fail(-102));
  if (!haveT && !haveL) return;
  Source t{IUT, isFormatted(FORMT), false, std::string(FORMT)};
  Source l{IUL, isFormatted(FORML), true, std::string(FORML)};
  if (safe.IPSW08() > 4)
    writeMessage(haveT ? " INTERFACE FILE FROM PREPROSESSOR" : " INTERFACE FILE FROM LOADPROGRAM");
  // The images of the groups take their memory as the cards fill them: memory running out
  // there is refused as when the work area cannot grow.
  try {
    if (!firstPass(t, l, haveT, haveL)) return;
  } catch (const std::bad_alloc&) {
    outOfMemory(used_);
    return;
  }
  if (!secondPass(IP57, mdfi)) return;
  if (safe.IPSW08() > 3) writeMessage(" INTERFACEFILE(S) AS STORED ON MD-FILE");
}

}  // namespace

int readInterfaceCard(Int unit, bool formatted, std::string& name, Real* numbers) {
  Source s{unit, formatted, true, ""};
  Card card;
  std::string line;
  std::vector<unsigned char> bytes;
  const int st = readCard(s, card, line, bytes);
  name = card.name;
  for (std::size_t k = 0; k < 4; ++k) numbers[k] = card.f[k];
  return st;
}

void ALMD81(Int IUT, std::string_view FORMT, Int IUL, std::string_view FORML, bool NEWLOA,
            Int IELT, Int& ISETYP, Int& LEVEL, Int& IP57, Int& IFIN, Int& IERR) {
  IERR = 0;
  IFIN = 0;
  if (safe.IPSW08() > 1) writeMessage(" ENTERING ALMD81");
  if (safe.IPSW08() > 2)
    writeMessage("     IUT =" + intField(IUT, 4) + " FORMT = " + padded(FORMT, 11) + " IUL =" +
                 intField(IUL, 4) + " FORML = " + padded(FORML, 11) + " IELT =" +
                 intField(IELT, 6));
  if (safe.IERR() < 0) {
    IERR = -101;
  } else {
    Reader reader(ISETYP, LEVEL, IERR);
    reader.run(IUT, FORMT, IUL, FORML, NEWLOA, IELT, IP57);
  }
  if (IERR < 0) {
    writeMessage(" *** ERROR RETURN FROM ALMD81");
    writeMessage("     ERROR FLAG =" + intField(IERR, 4));
    writeMessage("     IUT =" + intField(IUT, 4) + " FORMT = " + padded(FORMT, 11) + " IUL =" +
                 intField(IUL, 4) + " FORML = " + padded(FORML, 11) + " NEWLOA = " +
                 (NEWLOA ? "T" : "F") + " IELT =" + intField(IELT, 6));
  }
  if (safe.IPSW08() >= 1) {
    writeMessage(" LEAVING ALMD81");
    if (safe.IPSW08() > 2)
      writeMessage("     ISETYP =" + intField(ISETYP, 8) + " LEVEL =" + intField(LEVEL, 4) +
                   " IP57 =" + intField(IP57, 8) + " IERR =" + intField(IERR, 5));
  }
}

}  // namespace pelmox
