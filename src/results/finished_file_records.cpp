// Records put into a finished sequential results file: see the header. The file is read whole
// (results files of a structure's sums are small), its frames checked, and written anew.
#include "results/finished_file_records.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/format_engine.hpp"

namespace pelmox {
namespace {

constexpr std::size_t kHeadBytes = 24, kNameBytes = 8;

std::int32_t lengthAt(const std::string& d, std::size_t at) {
  std::array<char, 4> b{};
  std::copy_n(d.data() + at, 4, b.begin());
  return std::bit_cast<std::int32_t>(b);
}

void appendLength(std::string& out, std::size_t n) {
  const auto b = std::bit_cast<std::array<char, 4>>(static_cast<std::int32_t>(n));
  out.append(b.data(), b.size());
}

void appendFrame(std::string& out, const std::string& body) {
  appendLength(out, body.size());
  out += body;
  appendLength(out, body.size());
}

std::string realBytes(const Real4* w, std::size_t n) {
  std::string s(4 * n, '\0');
  if (n > 0) std::memcpy(s.data(), w, 4 * n);
  return s;
}

// The frames of D; false when a frame's lengths disagree or run past the end.
bool framesOf(const std::string& d, std::vector<std::string>& frames) {
  frames.clear();
  std::size_t at = 0;
  while (at < d.size()) {
    if (d.size() - at < 8) return false;
    const std::int32_t n = lengthAt(d, at);
    if (n < 0 || std::size_t(n) > d.size() - at - 8) return false;
    if (lengthAt(d, at + 4 + std::size_t(n)) != n) return false;
    frames.push_back(d.substr(at + 4, std::size_t(n)));
    at += 8 + std::size_t(n);
  }
  return true;
}

bool readWhole(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Whether frame F can open a record: 24 bytes whose name starts with a letter and holds
// letters, digits and blanks only.
bool headFrame(const std::string& f) {
  if (f.size() != kHeadBytes || f[0] < 'A' || f[0] > 'Z') return false;
  return std::all_of(f.begin(), f.begin() + kNameBytes, [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
  });
}

// The records of FRAMES with the frame numbers where each starts. A record is its head frame,
// the frame of its further words when its first word's magnitude is above 4, and any frames
// that follow up to the next head (the text lines of a record such as "DATE"). False when the
// first frame is no head or a record's further words are missing.
bool recordsOf(const std::vector<std::string>& frames, std::vector<SequentialRecord>& records,
               std::vector<std::size_t>& starts) {
  records.clear();
  starts.clear();
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const std::string& f = frames[k];
    if (!headFrame(f)) {
      if (records.empty()) return false;
      continue;  // a line of the record before
    }
    SequentialRecord r;
    r.name = trimmed(f.substr(0, kNameBytes));
    r.words.resize(4);
    std::memcpy(r.words.data(), f.data() + kNameBytes, 16);
    starts.push_back(k);
    if (std::fabs(r.words[0]) > 4.0f) {
      if (k + 1 >= frames.size() || frames[k + 1].size() % 4 != 0) return false;
      const std::string& rest = frames[++k];
      const std::size_t n = rest.size() / 4;
      r.words.resize(4 + n);
      if (n > 0) std::memcpy(r.words.data() + 4, rest.data(), rest.size());
    }
    records.push_back(std::move(r));
  }
  return true;
}

std::string recordBytes(const SequentialRecord& r) {
  std::string out;
  std::string head = r.name.substr(0, kNameBytes);
  head.resize(kNameBytes, ' ');
  std::array<Real4, 4> first{};
  std::copy_n(r.words.begin(), std::min<std::size_t>(4, r.words.size()), first.begin());
  head += realBytes(first.data(), 4);
  appendFrame(out, head);
  if (r.words.size() > 4) appendFrame(out, realBytes(r.words.data() + 4, r.words.size() - 4));
  return out;
}

}  // namespace

bool readSequentialRecords(const std::string& path, std::vector<SequentialRecord>& records) {
  std::string bytes;
  std::vector<std::string> frames;
  std::vector<std::size_t> starts;
  return readWhole(path, bytes) && framesOf(bytes, frames) && recordsOf(frames, records, starts);
}

namespace {

// Writes OUT to PATH + "+" and renames it over PATH: 0, or -3 (nothing of PATH changed).
Int writeInPlaceOf(const std::string& path, const std::string& out) {
  const std::string partial = path + "+";
  {
    std::ofstream f(partial, std::ios::binary | std::ios::trunc);
    if (!f) return -3;
    f.write(out.data(), std::streamsize(out.size()));
    f.close();
    if (!f) {
      std::remove(partial.c_str());
      return -3;
    }
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    std::remove(partial.c_str());
    return -3;
  }
  return 0;
}

// The name field of a card: columns 1 to 8 without trailing blanks ("" for a continuation).
std::string cardName(const std::string& line) { return trimmed(line.substr(0, std::min<std::size_t>(8, line.size()))); }

}  // namespace

Int replaceRecordsBeforeEnd(const std::string& path, const std::vector<std::string>& names,
                            const std::vector<SequentialRecord>& records) {
  std::string bytes;
  std::vector<std::string> frames;
  std::vector<SequentialRecord> kept;
  std::vector<std::size_t> starts;
  if (!readWhole(path, bytes) || !framesOf(bytes, frames) || !recordsOf(frames, kept, starts))
    return -1;
  // The closing IEND records: the run of them at the file's end.
  std::size_t end = kept.size();
  while (end > 0 && kept[end - 1].name == "IEND") --end;
  if (end == kept.size()) return -2;
  auto replaced = [&](const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  // The frames are copied as they are, so that what is kept stays bit for bit.
  std::string out;
  auto copyRecord = [&](std::size_t i) {
    const std::size_t last = i + 1 < starts.size() ? starts[i + 1] : frames.size();
    for (std::size_t k = starts[i]; k < last; ++k) appendFrame(out, frames[k]);
  };
  for (std::size_t i = 0; i < end; ++i)
    if (!replaced(kept[i].name)) copyRecord(i);
  for (const SequentialRecord& r : records) {
    if (!r.words.empty()) {
      out += recordBytes(r);
      continue;
    }
    for (std::size_t i = 0; i < end; ++i)
      if (kept[i].name == r.name) copyRecord(i);
  }
  for (std::size_t i = end; i < kept.size(); ++i) copyRecord(i);
  return writeInPlaceOf(path, out);
}

Int replaceFormattedRecordsBeforeEnd(const std::string& path, const std::vector<std::string>& names,
                                     const std::vector<SequentialRecord>& records) {
  std::string bytes;
  if (!readWhole(path, bytes)) return -1;
  // Each record as its lines, the first one naming it.
  std::vector<std::vector<std::string>> kept;
  std::istringstream in(bytes);
  bool wide = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string name = cardName(line);
    if (name.empty()) {
      if (kept.empty()) return -1;
      kept.back().push_back(line);
      continue;
    }
    wide = wide || name == "FORMAT24";
    kept.push_back({line});
  }
  std::size_t end = kept.size();
  while (end > 0 && cardName(kept[end - 1][0]) == "IEND") --end;
  if (end == kept.size()) return -2;
  std::string out;
  auto copy = [&](std::size_t i) {
    for (const std::string& l : kept[i]) out += l + "\n";
  };
  for (std::size_t i = 0; i < end; ++i)
    if (std::find(names.begin(), names.end(), cardName(kept[i][0])) == names.end()) copy(i);
  const char* first = wide ? "(A8,1P,4E24.16)" : "(A8,1P,4E16.8)";
  const char* more = wide ? "(8X,1P,4E24.16)" : "(8X,1P,4E16.8)";
  for (const SequentialRecord& r : records) {
    if (r.words.empty()) {
      for (std::size_t i = 0; i < end; ++i)
        if (cardName(kept[i][0]) == r.name) copy(i);
      continue;
    }
    const std::string name = std::string(r.name).append(8, ' ').substr(0, 8);
    for (std::size_t k = 0; k == 0 || k < r.words.size(); k += 4) {
      // The items point at their values: the values live beside them for the call.
      std::array<Real, 4> values{};
      std::vector<FmtItem> items;
      if (k == 0) items.emplace_back(name);
      for (std::size_t j = k; j < std::min(k + 4, r.words.size()); ++j) {
        values[j - k] = Real(r.words[j]);
        items.emplace_back(values[j - k]);
      }
      std::string line(8 + 4 * 24, ' ');
      if (writeText(k == 0 ? first : more, items, line) != 0) return -3;
      line.erase(line.find_last_not_of(' ') + 1);
      out += line + "\n";
    }
  }
  for (std::size_t i = end; i < kept.size(); ++i) copy(i);
  return writeInPlaceOf(path, out);
}

}  // namespace pelmox
