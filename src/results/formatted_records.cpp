// Writing and reading the cards of formatted interface files through the edit-descriptor
// engine. A card of numbers counts as many values as it has fields up to its last non-blank
// one, so that the last card of a record may hold fewer than four.
#include "results/formatted_records.hpp"

#include <algorithm>
#include <vector>

#include "platform/format_engine.hpp"
#include "platform/units.hpp"

namespace pelmox {

namespace {

int writeValues(int unit, std::string_view fmt, const std::string* name, const Real* v, Int n) {
  std::vector<FmtItem> items;
  items.reserve(5);
  if (name) items.emplace_back(*name);
  for (Int i = 0; i < n; ++i) items.emplace_back(v[i]);
  return writeUnit(unit, fmt, items);
}

// Parses the four fields of WIDTH columns that follow column 8 of LINE.
int parseFields(std::string line, std::size_t width, std::array<Real, 4>& v, Int& count) {
  const std::size_t full = 8 + 4 * width;
  if (line.size() < full) line.resize(full, ' ');
  v = {0.0, 0.0, 0.0, 0.0};
  count = 0;
  for (Int i = 0; i < 4; ++i) {
    const std::string_view field(line.data() + 8 + static_cast<std::size_t>(i) * width, width);
    if (field.find_first_not_of(' ') != std::string_view::npos) count = i + 1;
  }
  const char* fmt = width == 24 ? "(8X,4E24.16)" : "(8X,4E16.8)";
  const FmtItem items[4] = {v[0], v[1], v[2], v[3]};
  return readText(fmt, line, items);
}

}  // namespace

int FormattedCards::writeFirst(std::string_view name, const Real* v, Int n, Int control) {
  const std::string nm = name8(name);
  const char* fmt = control == 1   ? "(A8,4(8X,F8.2))"
                    : control == 2 ? "(A8,4F16.8)"
                                   : (wide() ? "(A8,1P,4E24.16)" : "(A8,1P,4E16.8)");
  return writeValues(unit(), fmt, &nm, v, std::clamp<Int>(n, 0, 4));
}

int FormattedCards::writeContinuation(const Real* v, Int n) {
  return writeValues(unit(), wide() ? "(8X,1P,4E24.16)" : "(8X,1P,4E16.8)", nullptr, v,
                     std::clamp<Int>(n, 0, 4));
}

namespace {

template <class T>
int writeChunkOf(FormattedCards& f, const T* v, Int n) {
  for (Int k = 0; k < n; k += 4) {
    Real w[4];
    const Int c = std::min<Int>(4, n - k);
    for (Int i = 0; i < c; ++i) w[i] = v[k + i];
    if (int st = f.writeContinuation(w, c)) return st;
  }
  return 0;
}

}  // namespace

int FormattedCards::writeChunk(const Real4* v, Int n) { return writeChunkOf(*this, v, n); }
int FormattedCards::writeChunk(const Real* v, Int n) { return writeChunkOf(*this, v, n); }

int FormattedCards::writeText(std::string_view text, bool group) {
  if (group) return writeLine(unit(), std::string(8, ' ') + std::string(text));
  std::string line(text.substr(0, 72));
  line.resize(72, ' ');
  return writeLine(unit(), line);
}

int FormattedCards::writeFormat24(const std::array<Real, 8>&) {
  // Either width gives the same card: the name, then 2.00 and 24.16 each after eight blanks.
  const std::string nm = "FORMAT24";
  const Real v[2] = {2.0, 24.16};
  return writeValues(unit(), "(A8,4(8X,F8.2))", &nm, v, 2);
}

int FormattedCards::readNamed(std::string& name, std::array<Real, 4>& v, Int& count) {
  std::string line;
  const int st = readLine(unit(), line);
  if (st != 0) return st;
  name = name8(line.substr(0, std::min<std::size_t>(8, line.size())));
  // Control cards ("IEND", "FORMAT..") are written in fields of 16 columns whatever the
  // width of the value cards.
  const bool control = name == "IEND    " || name.compare(0, 6, "FORMAT") == 0;
  return parseFields(std::move(line), wide() && !control ? 24 : 16, v, count);
}

int FormattedCards::readFirst(std::string& name, std::array<Real, 4>& v, Int& count) {
  return readNamed(name, v, count);
}

int FormattedCards::readCard(std::string& name, std::array<Real, 4>& v, Int& count) {
  return readNamed(name, v, count);
}

namespace {

template <class T>
int readValuesOf(FormattedCards& f, T* dst, Int n) {
  for (Int k = 0; k < n; k += 4) {
    std::string line;
    if (int st = readLine(f.unit(), line)) return st;
    std::array<Real, 4> v;
    Int count = 0;
    const int st = parseFields(std::move(line), f.wide() ? 24 : 16, v, count);
    const Int c = std::min<Int>(4, n - k);
    for (Int i = 0; i < c; ++i) dst[k + i] = static_cast<T>(v[static_cast<std::size_t>(i)]);
    if (st != 0) return st;
  }
  return 0;
}

}  // namespace

int FormattedCards::readValues(Real4* dst, Int n) { return readValuesOf(*this, dst, n); }
int FormattedCards::readValues(Real* dst, Int n) { return readValuesOf(*this, dst, n); }
int FormattedCards::readChunk(Real4* dst, Int n) { return readValues(dst, n); }
int FormattedCards::readChunk(Real* dst, Int n) { return readValues(dst, n); }

int FormattedCards::readText(Int length, bool group, std::string& text) {
  std::string line;
  if (int st = readLine(unit(), line)) return st;
  const std::size_t first = group ? 8 : 0;
  const std::size_t len = static_cast<std::size_t>(std::max<Int>(length, 0));
  text.assign(len, ' ');
  if (line.size() > first) {
    const std::size_t n = std::min(len, line.size() - first);
    line.copy(text.data(), n, first);
  }
  return 0;
}

}  // namespace pelmox
