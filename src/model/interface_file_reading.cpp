// Reading and storage of interface-file records (ALMD81). The work area of the first pass is
// collected in memory and written to its place on the scratch matrix-data file in one
// transfer, then read back for the second pass; every group is built whole and written with
// one transfer, so that the cost of a large T-file is the reading of its cards.
#include "model/interface_file_reading.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "model/stored_records.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"
#include "results/data_group_table.hpp"
#include "shell/print_module.hpp"
#include "shell/text_packing.hpp"

namespace pelmox {

int readCardNumber(std::string_view field, Real& value) {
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
  if (res.ec == std::errc::result_out_of_range) {
    // Underflow reads as 0; overflow is a value out of range.
    if (scale < 0) return 0;
    return ios::kInputOverflow;
  }
  if (res.ec != std::errc()) return ios::kInvalidNumber;
  value = v;
  return 0;
}

namespace {

// One card: the record name and the four numbers.
struct Card {
  std::string name = std::string(8, ' ');
  std::array<Real, 4> f{};
};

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
  if (s.formatted) {
    int st = readLine(static_cast<int>(s.unit), line);
    if (st != 0) return st;
    card.name.assign(8, ' ');
    std::memcpy(card.name.data(), line.data(), std::min<std::size_t>(8, line.size()));
    for (std::size_t k = 0; k < 4; ++k) {
      const std::size_t from = 8 + 16 * k;
      std::string_view field =
          from < line.size() ? std::string_view(line).substr(from, 16) : std::string_view();
      st = readCardNumber(field, card.f[k]);
      if (st != 0) return st;
    }
    return 0;
  }
  int st = readRecord(static_cast<int>(s.unit), bytes);
  if (st != 0) return st;
  if (bytes.size() < 24) return ios::kEndOfFileDuringRead;
  card.name.assign(reinterpret_cast<const char*>(bytes.data()), 8);
  for (std::size_t k = 0; k < 4; ++k) {
    float v;
    std::memcpy(&v, bytes.data() + 8 + 4 * k, 4);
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

// Reads NW wave-load values as 4-byte reals; CARDS the cards read (formatted: four to a
// card, columns 1-8 not read; unformatted: one record).
int readWaveValues(const Source& s, Int nw, std::vector<Real>& w, Int& cards, std::string& line,
                   std::vector<unsigned char>& bytes) {
  w.assign(static_cast<std::size_t>(nw), 0.0);
  cards = 0;
  if (nw < 1) return 0;
  if (s.formatted) {
    for (Int k = 0; k < nw; k += 4) {
      int st = readLine(static_cast<int>(s.unit), line);
      ++cards;
      if (st != 0) return st;
      for (Int j = 0; j < 4 && k + j < nw; ++j) {
        const std::size_t from = 8 + 16 * static_cast<std::size_t>(j);
        std::string_view field =
            from < line.size() ? std::string_view(line).substr(from, 16) : std::string_view();
        Real v = 0.0;
        st = readCardNumber(field, v);
        if (st != 0) return st;
        w[static_cast<std::size_t>(k + j)] = static_cast<Real>(static_cast<float>(v));
      }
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

std::uint32_t floatBits(Real v) {
  const float f = static_cast<float>(v);
  std::uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

// The state of one call.
class Reader {
 public:
  Reader(Int& isetyp, Int& level, Int& ierr) : ISETYP(isetyp), LEVEL(level), IERR(ierr) {}

  void run(Int IUT, std::string_view FORMT, Int IUL, std::string_view FORML, bool NEWLOA,
           Int IELT, Int& IP57);

 private:
  Int& ISETYP;
  Int& LEVEL;
  Int& IERR;
  std::vector<Real> work_;            // the work area of the first pass
  std::array<Int, 201> counts_{};     // words of every group
  Int cardCounter_ = 0;
  Source current_;
  bool levelKnown_ = false;

  bool fail(Int code) {
    IERR = code;
    return false;
  }
  // Appends N words to the work area; false (IERR -8, with the message) when they do not fit.
  bool append(std::initializer_list<Real> words) { return append(words.begin(), words.size()); }
  bool append(const Real* words, std::size_t n);
  void readFailure(int status);
  void countFailure(std::string_view name, std::string_view reason);
  bool firstPass(const Source& tfile, const Source& lfile, bool haveT, bool haveL);
  bool storeText(Int g, const Card& card, std::string& line, std::vector<unsigned char>& bytes);
  bool storeWaveLoad(Int g, const Card& card, std::string& line,
                     std::vector<unsigned char>& bytes);
  bool secondPass(Int IP57, const std::array<Int, 59>& mdfi);
};

bool Reader::append(const Real* words, std::size_t n) {
  if (work_.size() + n > static_cast<std::size_t>(kWorkAreaWords)) {
    blankBoth();
    writeBoth(" *** ERROR *** The interface files of superelement type" + intField(ISETYP, 8) +
              " exceed the work area of" + intField(kWorkAreaWords, 9) + " words");
    writeBoth("     on line" + intField(cardCounter_, 9) +
              ". Split the superelement or the load file.");
    return fail(-8);
  }
  work_.insert(work_.end(), words, words + n);
  return true;
}

void Reader::readFailure(int status) {
  writeMessage(" *** ERROR *** STATUS FROM FORTRAN READ :  IOSTAT =" + intField(status, 6) +
               "  IU =" + intField(current_.unit, 3) + "  FORM = " + padded(current_.form, 11));
  CHGLIN(1);
  writeBoth(current_.loadFile ? " *** ERROR *** Reading Input Load File failed "
                              : " *** ERROR *** Reading Input Interface File failed ");
  writeBoth("     for superelement type " + intField(ISETYP, 6) + " on line " +
            intField(cardCounter_, 8));
  fail(-7);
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
  std::vector<Int> blocks;  // (lines, characters) per block
  if (!td) {
    const Int lines = nearestInt(card.f[2]);
    if (lines < 0) {
      countFailure(groupName(g), "has a negative number of text lines.");
      return false;
    }
    blocks = {lines};
    if (!append({static_cast<Real>(g), 5.0, card.f[0], card.f[1], card.f[2], card.f[3]}))
      return false;
    counts_[static_cast<std::size_t>(g)] += 5;
  } else {
    for (Real code : {card.f[2], card.f[3]}) {
      const Int c = nearestInt(code);
      if (c < 0 || c % 100 > 64) {
        countFailure(groupName(g), "has a line code that cannot be met (at most 64 characters).");
        return false;
      }
      blocks.push_back(c / 100);
    }
    if (!append({static_cast<Real>(g), card.f[0], card.f[1], card.f[2], card.f[3]})) return false;
    counts_[static_cast<std::size_t>(g)] += 4;
  }
  const std::size_t width = td ? 64 : 72;
  const Int packedWords = td ? 17 : 19;
  std::string text;
  std::array<Int4, kPackedTextWords> packed{};
  std::array<Real, 2 + kPackedTextWords> item{};
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const Int maxChars = td ? nearestInt(b == 0 ? card.f[2] : card.f[3]) % 100 : 72;
    for (Int k = 0; k < blocks[b]; ++k) {
      ++cardCounter_;
      int st = readTextLine(current_, !td, static_cast<std::size_t>(maxChars), width, text,
                            line, bytes);
      if (st != 0) {
        readFailure(st);
        return false;
      }
      packed.fill(0);
      packText(text, packed.data());
      item[0] = 0.0;
      item[1] = static_cast<Real>(packedWords + 1);
      for (Int j = 0; j < packedWords; ++j) item[static_cast<std::size_t>(2 + j)] = packed[static_cast<std::size_t>(j)];
      if (!append(item.data(), static_cast<std::size_t>(2 + packedWords))) return false;
      counts_[static_cast<std::size_t>(g)] += packedWords;
      if (g == grp::DATE) {
        CHGLIN(1);
        WRLINE(text);
        writeMessage(text);
      }
      if (safe.IPSW08() > 3) writeMessage(text);
    }
  }
  return true;
}

bool Reader::storeWaveLoad(Int g, const Card& card, std::string& line,
                           std::vector<unsigned char>& bytes) {
  const Int f3 = nearestInt(card.f[2]);
  const Int f4 = nearestInt(card.f[3]);
  std::vector<Real> w;
  Int cards = 0;
  if (g == grp::BNWALO) {
    if ((f3 != 0 && f3 != 1) || f4 != 6) {
      countFailure("BNWALO", "is a wave load of a kind that cannot be read (F3 0 or 1, F4 6).");
      return false;
    }
    const Int nw = f4 * (1 + f3);
    int st = readWaveValues(current_, nw, w, cards, line, bytes);
    cardCounter_ += cards;
    if (st != 0) {
      readFailure(st);
      return false;
    }
    std::vector<Real> rec = {card.f[0], 0.0, card.f[2], 0.0, card.f[1], card.f[3]};
    rec.insert(rec.end(), w.begin(), w.begin() + 6);
    if (f3 == 1) {
      rec.insert(rec.end(), w.begin() + 6, w.begin() + 12);
      rec.push_back(0.0);
      rec.push_back(0.0);
    }
    std::vector<Real> items;
    for (std::size_t k = 0; k < rec.size(); k += 4) {
      items.push_back(k == 0 ? static_cast<Real>(grp::BNLOAD) : 0.0);
      items.insert(items.end(), rec.begin() + static_cast<long>(k), rec.begin() + static_cast<long>(k) + 4);
    }
    if (!append(items.data(), items.size())) return false;
    counts_[grp::BNLOAD] += 13 + 8 * f3;
    return true;
  }
  // BEWALO1: nP = F3 (0 or 1), nS = F4 stations.
  const Int np = f3, ns = f4;
  if ((np != 0 && np != 1) || ns < 0 || ns > kWorkAreaWords) {
    countFailure("BEWALO1", "is a wave load of a kind that cannot be read (F3 0 or 1, F4 >= 0).");
    return false;
  }
  const Int nw = 1 + 4 * ns + 3 * np * ns;
  int st = readWaveValues(current_, nw, w, cards, line, bytes);
  cardCounter_ += cards;
  if (st != 0) {
    readFailure(st);
    return false;
  }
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
    std::vector<Real> items;
    for (std::size_t j = 0; j < rec.size(); j += 4) {
      items.push_back(j == 0 ? static_cast<Real>(grp::BELOAD1) : 0.0);
      items.insert(items.end(), rec.begin() + static_cast<long>(j), rec.begin() + static_cast<long>(j) + 4);
    }
    if (!append(items.data(), items.size())) return false;
    counts_[grp::BELOAD1] += 17 + 8 * np;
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
      readFailure(st);
      return false;
    }
    const bool end = st != 0 || card.name == "IEND    ";
    if (end) {
      if (!current_.loadFile && haveL) {
        current_ = lfile;
        storing = false;
        if (safe.IPSW08() > 4) writeMessage(" INTERFACE FILE FROM LOADPROGRAM");
        continue;
      }
      return append({99999.0, 0.0, 0.0, 0.0, 0.0});
    }
    if (safe.IPSW08() > 4) writeMessage(" " + line);
    if (card.name == "        ") {
      if (storing) {
        if (!append({0.0, card.f[0], card.f[1], card.f[2], card.f[3]})) return false;
        counts_[static_cast<std::size_t>(previousType)] += 4;
      }
      continue;
    }
    if (card.f[0] < -0.5) {
      storing = false;
      continue;
    }
    if (card.name != previousName) {
      previousName = card.name;
      previousType = dataGroupType(card.name);
      if (previousType == 0)
        writeMessage(" *** WARNING *** UNKNOWN RECORD IDENTIFICATION:     " + card.name);
    }
    const Int g = previousType;
    storing = false;
    if (g <= 0) continue;
    if (g == grp::IDENT) {
      const Int level = nearestInt(card.f[0]);
      if (!current_.loadFile) {
        LEVEL = level;
        levelKnown_ = true;
      } else if (!levelKnown_) {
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
    if (!append({static_cast<Real>(g), card.f[0], card.f[1], card.f[2], card.f[3]})) return false;
    counts_[static_cast<std::size_t>(g)] += 5;
    storing = true;
  }
}

bool Reader::secondPass(Int IP57, const std::array<Int, 59>& mdfi) {
  // Allocation of every group in its final size.
  std::array<GroupEntry, 201> place{};
  for (Int g = 1; g <= kDataGroupSlots; ++g) {
    const Int n = counts_[static_cast<std::size_t>(g)];
    if (n < 1) continue;
    Int file = isSinglePrecisionGroup(g) ? mdfi[43] : mdfi[2];
    const Int address = isSinglePrecisionGroup(g) ? IAMS03(file, n) : IAMD03(file, n);
    if (safe.IERR() < 0) return fail(-112);
    place[static_cast<std::size_t>(g)] = GroupEntry{file, address, n};
    const Int entry[3] = {file, address, n};
    Int ip = IP57 + 3 * (g - 1);
    NCDW01(kMladiArray, ip, 3, entry);
    if (safe.IERR() < 0) return fail(-112);
    if (safe.IPSW08() > 4)
      writeMessage(" GR.NO =" + intField(g, 4) + " MDFILE =" + intField(file, 3) + " IP =" +
                   intField(address, 10) + " NW =" + intField(n, 9));
  }
  // Build every group whole from the work area.
  std::array<std::vector<Real>, 201> doubles;
  std::array<std::vector<std::uint32_t>, 201> singles;
  for (Int g = 1; g <= kDataGroupSlots; ++g) {
    const std::size_t n = static_cast<std::size_t>(counts_[static_cast<std::size_t>(g)]);
    if (n == 0) continue;
    if (isSinglePrecisionGroup(g)) singles[static_cast<std::size_t>(g)].reserve(n);
    else doubles[static_cast<std::size_t>(g)].reserve(n);
  }
  const std::size_t total = work_.size();
  std::size_t i = 0;
  while (i + 5 <= total) {
    const Int g = nearestInt(work_[i]);
    if (g == 99999) break;
    if (g < 1 || g > kDataGroupSlots) return fail(-113);
    const std::size_t gi = static_cast<std::size_t>(g);
    if (isSinglePrecisionGroup(g)) {
      auto& out = singles[gi];
      const std::size_t start = out.size();
      out.push_back(0);  // length word, set below
      std::size_t next;
      if (isTextGroup(g)) {
        const bool td = g != grp::DATE && g != grp::TEXT;
        const std::size_t headerWords = td ? 4 : 5;
        // DATE/TEXT header item [g, 5, F1..F4]; TD header item [g, F1..F4].
        const std::size_t firstNumber = td ? 2 : 2;
        const std::size_t numbers = td ? 3 : 4;
        for (std::size_t k = 0; k < numbers; ++k) out.push_back(floatBits(work_[i + firstNumber + k]));
        next = i + headerWords + (td ? 0 : 1);
        while (next + 2 <= total && nearestInt(work_[next]) == 0) {
          const std::size_t words = static_cast<std::size_t>(nearestInt(work_[next + 1]) - 1);
          for (std::size_t k = 0; k < words; ++k)
            out.push_back(static_cast<std::uint32_t>(static_cast<Int4>(work_[next + 2 + k])));
          next += 2 + words;
        }
      } else {
        for (std::size_t k = 1; k < 5; ++k) out.push_back(floatBits(work_[i + k]));
        next = i + 5;
        while (next + 5 <= total && nearestInt(work_[next]) == 0) {
          for (std::size_t k = 1; k < 5; ++k) out.push_back(floatBits(work_[next + k]));
          next += 5;
        }
      }
      out[start] = floatBits(static_cast<Real>(out.size() - start - 1));
      i = next;
    } else {
      auto& out = doubles[gi];
      const std::size_t start = out.size();
      out.push_back(0.0);
      out.insert(out.end(), work_.begin() + static_cast<long>(i) + 1, work_.begin() + static_cast<long>(i) + 5);
      std::size_t next = i + 5;
      while (next + 5 <= total && work_[next] == 0.0) {
        out.insert(out.end(), work_.begin() + static_cast<long>(next) + 1, work_.begin() + static_cast<long>(next) + 5);
        next += 5;
      }
      out[start] = static_cast<Real>(out.size() - start - 1);
      i = next;
    }
  }
  for (Int g = 1; g <= kDataGroupSlots; ++g) {
    const GroupEntry& p = place[static_cast<std::size_t>(g)];
    if (p.words < 1) continue;
    Int ip = p.address;
    if (isSinglePrecisionGroup(g)) {
      const auto& v = singles[static_cast<std::size_t>(g)];
      if (static_cast<Int>(v.size()) != p.words) return fail(-117);
      MAWS02(p.file, ip, p.words, v.data());
      if (safe.IERR() < 0) return fail(g == grp::BELOAD1 ? -116 : -117);
    } else {
      const auto& v = doubles[static_cast<std::size_t>(g)];
      if (static_cast<Int>(v.size()) != p.words) return fail(-124);
      MAWT02(p.file, ip, p.words, v.data());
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
  Int f20 = mdfi[20];
  const Int area = IAMD03(f20, kWorkAreaWords);
  if (safe.IERR() < 0) return void(fail(-103));
  if (!haveT && !haveL) {
    // Nothing to read: the area is given back at once.
    REMD03(f20, area, kWorkAreaWords);
    return;
  }
  Source t{IUT, isFormatted(FORMT), false, std::string(FORMT)};
  Source l{IUL, isFormatted(FORML), true, std::string(FORML)};
  if (safe.IPSW08() > 4)
    writeMessage(haveT ? " INTERFACE FILE FROM PREPROSESSOR" : " INTERFACE FILE FROM LOADPROGRAM");
  work_.reserve(1 << 16);
  if (!firstPass(t, l, haveT, haveL)) return;
  Int ip = area;
  MAWT02(f20, ip, static_cast<Int>(work_.size()), work_.data());
  if (safe.IERR() < 0) return void(fail(-109));
  ip = area;
  MARD02(f20, ip, static_cast<Int>(work_.size()), work_.data());
  if (safe.IERR() < 0) return void(fail(-113));
  if (!secondPass(IP57, mdfi)) return;
  REMD03(f20, area, kWorkAreaWords);
  if (safe.IERR() > 0) safe.IERR() = 0;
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
