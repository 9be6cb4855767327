// Writing and reading the records of unformatted interface files. Values are 4-byte reals at
// field width 16 and 8-byte reals at width 24; a record's length tells how many values it
// holds, so the last continuation record of a record may hold fewer than four.
#include "results/unformatted_records.hpp"

#include <algorithm>
#include <cstring>

#include "platform/io_status.hpp"
#include "platform/units.hpp"

namespace pelmox {

namespace {

void appendValue(std::vector<unsigned char>& b, Real v, bool wide) {
  const std::size_t at = b.size();
  if (wide) {
    b.resize(at + 8);
    std::memcpy(b.data() + at, &v, 8);
  } else {
    const Real4 f = static_cast<Real4>(v);
    b.resize(at + 4);
    std::memcpy(b.data() + at, &f, 4);
  }
}

Real valueAt(const unsigned char* p, bool wide) {
  if (wide) {
    Real v;
    std::memcpy(&v, p, 8);
    return v;
  }
  Real4 f;
  std::memcpy(&f, p, 4);
  return f;
}

}  // namespace

std::vector<unsigned char>& UnformattedRecords::recordBuffer() {
  static std::vector<unsigned char> buffer;
  return buffer;
}

int UnformattedRecords::writeNamed(const std::string* name, const Real* v, Int n) {
  // The buffer is sized once and filled in place: the name, then the values in the width of
  // the file.
  const bool w = wide();
  const std::size_t nameBytes = name ? name->size() : 0, count = static_cast<std::size_t>(std::max<Int>(n, 0));
  bytes_.resize(nameBytes + count * (w ? 8 : 4));
  unsigned char* p = bytes_.data();
  if (nameBytes > 0) std::memcpy(p, name->data(), nameBytes);
  p += nameBytes;
  for (std::size_t i = 0; i < count; ++i) {
    if (w) {
      std::memcpy(p + 8 * i, &v[i], 8);
    } else {
      const Real4 f = static_cast<Real4>(v[i]);
      std::memcpy(p + 4 * i, &f, 4);
    }
  }
  return writeRecord(unit(), bytes_.data(), bytes_.size());
}

int UnformattedRecords::writeFirst(std::string_view name, const Real* v, Int n, Int) {
  const std::string nm = name8(name);
  return writeNamed(&nm, v, std::clamp<Int>(n, 0, 4));
}

int UnformattedRecords::writeContinuation(const Real* v, Int n) {
  const std::string blank(8, ' ');
  return writeNamed(&blank, v, std::clamp<Int>(n, 0, 4));
}

int UnformattedRecords::writeChunk(const Real4* v, Int n) {
  bytes_.clear();
  if (wide()) {
    bytes_.reserve(static_cast<std::size_t>(n) * 8);
    for (Int i = 0; i < n; ++i) appendValue(bytes_, v[i], true);
  } else {
    bytes_.resize(static_cast<std::size_t>(n) * 4);
    std::memcpy(bytes_.data(), v, bytes_.size());
  }
  return writeRecord(unit(), bytes_.data(), bytes_.size());
}

int UnformattedRecords::writeChunk(const Real* v, Int n) {
  bytes_.clear();
  if (wide()) {
    bytes_.resize(static_cast<std::size_t>(n) * 8);
    std::memcpy(bytes_.data(), v, bytes_.size());
  } else {
    bytes_.reserve(static_cast<std::size_t>(n) * 4);
    for (Int i = 0; i < n; ++i) appendValue(bytes_, v[i], false);
  }
  return writeRecord(unit(), bytes_.data(), bytes_.size());
}

int UnformattedRecords::writeText(std::string_view text, bool group) {
  std::string t(text);
  if (!group) t.resize(72, ' ');
  return writeRecord(unit(), t.data(), t.size());
}

int UnformattedRecords::writeFormat24(const std::array<Real, 8>& def) {
  const std::string nm = "FORMAT24";
  if (wide()) {
    const Real v[4] = {2.0, 24.16, 0.0, 0.0};
    return writeNamed(&nm, v, 4);
  }
  const Real v[4] = {2.0, 24.16, def[2], def[3]};
  return writeNamed(&nm, v, 4);
}

int UnformattedRecords::readFirst(std::string& name, std::array<Real, 4>& v, Int& count) {
  v = {0.0, 0.0, 0.0, 0.0};
  count = 0;
  if (int st = readRecord(unit(), bytes_)) return st;
  const std::size_t vs = wide() ? 8 : 4;
  if (bytes_.size() < 8 || (bytes_.size() - 8) % vs != 0 || bytes_.size() > 8 + 4 * vs)
    return ios::kInconsistentRecordLength;
  name.assign(reinterpret_cast<const char*>(bytes_.data()), 8);
  count = static_cast<Int>((bytes_.size() - 8) / vs);
  for (Int i = 0; i < count; ++i)
    v[static_cast<std::size_t>(i)] = valueAt(bytes_.data() + 8 + static_cast<std::size_t>(i) * vs, wide());
  return 0;
}

int UnformattedRecords::readCard(std::string& name, std::array<Real, 4>& v, Int& count) {
  return readFirst(name, v, count);
}

template <class T>
int UnformattedRecords::readValuesOf(T* dst, Int n) {
  for (Int k = 0; k < n; k += 4) {
    std::string name;
    std::array<Real, 4> v;
    Int count = 0;
    if (int st = readFirst(name, v, count)) return st;
    const Int c = std::min<Int>(4, n - k);
    for (Int i = 0; i < c; ++i) dst[k + i] = static_cast<T>(v[static_cast<std::size_t>(i)]);
  }
  return 0;
}

int UnformattedRecords::readValues(Real4* dst, Int n) { return readValuesOf(dst, n); }
int UnformattedRecords::readValues(Real* dst, Int n) { return readValuesOf(dst, n); }

int UnformattedRecords::readChunk(Real4* dst, Int n) {
  if (int st = readRecord(unit(), bytes_)) return st;
  const std::size_t vs = wide() ? 8 : 4;
  if (bytes_.size() != static_cast<std::size_t>(n) * vs) return ios::kInconsistentRecordLength;
  if (!wide()) {
    std::memcpy(dst, bytes_.data(), bytes_.size());
    return 0;
  }
  for (Int i = 0; i < n; ++i)
    dst[i] = static_cast<Real4>(valueAt(bytes_.data() + static_cast<std::size_t>(i) * 8, true));
  return 0;
}

int UnformattedRecords::readChunk(Real* dst, Int n) {
  if (int st = readRecord(unit(), bytes_)) return st;
  const std::size_t vs = wide() ? 8 : 4;
  if (bytes_.size() != static_cast<std::size_t>(n) * vs) return ios::kInconsistentRecordLength;
  if (wide()) {
    std::memcpy(dst, bytes_.data(), bytes_.size());
    return 0;
  }
  for (Int i = 0; i < n; ++i) dst[i] = valueAt(bytes_.data() + static_cast<std::size_t>(i) * 4, false);
  return 0;
}

int UnformattedRecords::readText(Int length, bool, std::string& text) {
  if (int st = readRecord(unit(), bytes_)) return st;
  const std::size_t len = static_cast<std::size_t>(std::max<Int>(length, 0));
  text.assign(len, ' ');
  std::memcpy(text.data(), bytes_.data(), std::min(len, bytes_.size()));
  return 0;
}

}  // namespace pelmox
