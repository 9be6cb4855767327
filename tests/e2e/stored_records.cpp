// storedRecords and named (see the header): each record is framed as its name with its first
// four words, then the rest; definition records (their first word the negated length) are
// passed over.
#include "e2e/stored_records.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace pelmox::e2e {

// Works in two passes: splits the file into length-delimited frames, then pairs them into records.
// A file that cannot be opened reads as empty and gives no records.
std::vector<StoredRecord> storedRecords(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> frames;
  for (std::size_t i = 0; i + 4 <= d.size();) {
    std::int32_t n = 0;
    std::memcpy(&n, d.data() + i, 4);
    // A negative length, or one reaching past the end of the file, ends the scan; frames already
    // read are kept.
    if (n < 0 || i + 8 + static_cast<std::size_t>(n) > d.size()) break;
    frames.push_back(d.substr(i + 4, static_cast<std::size_t>(n)));
    // A 4-byte length stands on both sides of the payload, so 24 bytes of payload advance 32.
    i += 8 + static_cast<std::size_t>(n);
  }
  auto floats = [](const std::string& f, std::size_t from) {
    std::vector<double> w;
    for (std::size_t k = from; k + 4 <= f.size(); k += 4) {
      float v = 0;
      std::memcpy(&v, f.data() + k, 4);
      w.push_back(v);
    }
    return w;
  };
  std::vector<StoredRecord> out;
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const std::string& f = frames[k];
    // 8 name characters and four 4-byte words make 24 bytes.
    if (f.size() != 24 || f[0] < 'A' || f[0] > 'Z') continue;
    StoredRecord r{f.substr(0, 8), floats(f, 8)};
    while (!r.name.empty() && r.name.back() == ' ') r.name.pop_back();
    // Definition records also consume their second frame here, so it is never tested as a header.
    if (std::abs(r.words[0]) > 4 && k + 1 < frames.size()) {
      const auto rest = floats(frames[++k], 0);
      r.words.insert(r.words.end(), rest.begin(), rest.end());
    }
    if (r.words[0] > 0) out.push_back(std::move(r));
  }
  return out;
}

// NAME must match exactly, without the trailing blanks that storedRecords strips.
std::vector<StoredRecord> named(const std::vector<StoredRecord>& all, const std::string& name) {
  std::vector<StoredRecord> r;
  for (const auto& s : all)
    if (s.name == name) r.push_back(s);
  return r;
}

}  // namespace pelmox::e2e
