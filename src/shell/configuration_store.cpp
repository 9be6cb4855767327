// Configuration store, memory-size settings and offset allocator. The store is read once,
// on first lookup, from the file named by "TORVA_CONFIG"; its NAME=VALUE lines become store
// lines of an ident and blank-separated values, long values carried on continuation lines.
#include "shell/configuration_store.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "platform/environment.hpp"
#include "shell/system_information.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {
namespace {

constexpr std::uintmax_t kMaxConfigFileBytes = 1u << 20;  // larger files are not a configuration
constexpr int kMemsizValues = 30;                         // value texts read per size key
constexpr int kMemsizValueWidth = 50;

// The blank-separated words of TEXT.
std::vector<std::string_view> wordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    if (j > i) words.push_back(text.substr(i, j - i));
    i = j;
  }
  return words;
}

// Appends LINE blank-padded to 70 characters to the store.
void pushStoreLine(std::string line) {
  line.resize(kConfigLineWidth, ' ');
  cfgStore.lines.push_back(std::move(line));
}

// Appends WORDS to the store after the text START ("" for a continuation), wrapping onto
// continuation lines; a word longer than a continuation line can hold is cut.
void pushWords(std::string start, const std::vector<std::string_view>& words) {
  std::string line = std::move(start);
  for (std::string_view w : words) {
    w = w.substr(0, std::size_t(kConfigLineWidth - 1));
    if (!line.empty() && line.size() + 1 + w.size() > std::size_t(kConfigLineWidth)) {
      pushStoreLine(std::move(line));
      line.clear();
    }
    line += ' ';
    line += w;
  }
  if (!line.empty()) pushStoreLine(std::move(line));
}

// Reads the file of "TORVA_CONFIG" once.
void ensureLoaded() {
  if (cfgStore.loaded) return;
  cfgStore.loaded = true;
  const std::optional<std::string> path = envValue("TORVA_CONFIG");
  if (path && !withoutTrailingBlanks(*path).empty()) loadConfigurationFile(*path);
}

// Whether LINE begins with IDENT followed by the character NEXT.
bool beginsWith(const std::string& line, std::string_view ident, char next) {
  return line.size() > ident.size() && line.compare(0, ident.size(), ident) == 0 &&
         line[ident.size()] == next;
}

// Whether VALUE begins with the computer name COMPUTER (letter case ignored) and "=".
bool namesComputer(std::string_view value, std::string_view computer) {
  if (computer.empty() || value.size() <= computer.size() || value[computer.size()] != '=')
    return false;
  for (std::size_t i = 0; i < computer.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(value[i])) !=
        std::toupper(static_cast<unsigned char>(computer[i])))
      return false;
  return true;
}

// A size text as a number; 0 when it is not a whole, non-negative number.
Int4 sizeOf(std::string_view text) {
  Int4 status = 0;
  const Int4 value = TXTINT(text, status);
  return status == 0 && value > 0 ? value : 0;
}

void* allocateBytes(std::size_t bytes) {
  return offsetBlockTable.allocate ? offsetBlockTable.allocate(bytes) : std::malloc(bytes);
}

void releaseBlock(void* block) {
  if (offsetBlockTable.release) offsetBlockTable.release(block);
  else std::free(block);
}

// Signed distance in bytes from BASE to P (addresses compared as integers).
Int byteDistance(const void* base, const void* p) {
  return Int(std::uintptr_t(p) - std::uintptr_t(base));
}

// Records the pair (POSITION, BLOCK); false when the table cannot grow.
bool recordPair(const void* position, void* block) {
  OffsetBlockTable& t = offsetBlockTable;
  auto it = std::find_if(t.pairs.begin(), t.pairs.end(),
                         [](const OffsetBlockTable::Pair& p) { return p.block == nullptr; });
  if (it == t.pairs.end()) {
    try {
      const std::size_t old = t.pairs.size();
      t.pairs.resize(old + 100);
      it = t.pairs.begin() + std::ptrdiff_t(old);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  it->position = position;
  it->block = block;
  ++t.used;
  return true;
}

// Allocates N words of WORD bytes; OFFSET in words from BASE to the first word position at
// or after the block's start (0 on failure).
void offsetAlloc(Int N, const void* base, Int& offset, Int word) {
  offset = 0;
  if (N < 1 || N > Int(PTRDIFF_MAX) / word - 1) return;
  void* block = allocateBytes(std::size_t(N * word));
  if (!block) return;
  Int distance = byteDistance(base, block);
  if (distance % word != 0) {
    // Not a whole number of words from the base: one word more leaves room to step in.
    releaseBlock(block);
    block = allocateBytes(std::size_t((N + 1) * word));
    if (!block) return;
    distance = byteDistance(base, block);
  }
  const Int rest = ((distance % word) + word) % word;
  const Int step = rest == 0 ? 0 : word - rest;
  const Int words = (distance + step) / word;
  if (words == 0) {  // cannot be told from failure
    releaseBlock(block);
    return;
  }
  if (step != 0 && !recordPair(static_cast<char*>(block) + step, block)) {
    releaseBlock(block);
    return;
  }
  offset = words;
}

// Releases the block at OFFSET words of WORD bytes from BASE; OFFSET becomes 0.
void offsetFree(const void* base, Int& offset, Int word) {
  if (offset == 0) return;
  const void* position = reinterpret_cast<const void*>(
      std::uintptr_t(base) + std::uintptr_t(offset) * std::uintptr_t(word));
  OffsetBlockTable& t = offsetBlockTable;
  auto it = std::find_if(t.pairs.begin(), t.pairs.end(), [&](const OffsetBlockTable::Pair& p) {
    return p.block != nullptr && p.position == position;
  });
  if (it != t.pairs.end()) {
    releaseBlock(it->block);
    *it = OffsetBlockTable::Pair{};
    --t.used;
  } else {
    releaseBlock(const_cast<void*>(position));
  }
  offset = 0;
}

}  // namespace

void resetConfigurationStore() { cfgStore = CFGSTORE{}; }

int loadConfigurationFile(const std::string& path) {
  cfgStore.lines.clear();
  cfgStore.loaded = true;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) ||
      std::filesystem::file_size(path, ec) > kMaxConfigFileBytes || ec)
    return -1;
  std::ifstream in(path);
  if (!in) return -1;
  std::string line;
  while (std::getline(in, line)) addConfigurationLine(line);
  return int(cfgStore.lines.size());
}

void addConfigurationLine(std::string_view line) {
  std::string text(line);
  std::replace(text.begin(), text.end(), '\t', ' ');
  std::replace(text.begin(), text.end(), '\r', ' ');
  text.resize(withoutTrailingBlanks(text).size());
  if (text.empty() || text[0] == '#' || text[0] == '!') return;
  if (text[0] == ' ') {  // continues the entry before
    if (!cfgStore.lines.empty()) pushWords("", wordsOf(text));
    return;
  }
  const std::size_t eq = text.find('=');
  const std::size_t blank = text.find(' ');
  std::string ident;
  std::string_view rest;
  if (eq != std::string::npos && (blank == std::string::npos || blank > eq) && eq > 0) {
    ident = text.substr(0, eq);  // NAME=VALUE: the name is not case sensitive
    for (char& c : ident) c = char(std::toupper(static_cast<unsigned char>(c)));
    rest = std::string_view(text).substr(eq + 1);
  } else {  // a store line as it stands
    ident = text.substr(0, blank == std::string::npos ? text.size() : blank);
    rest = blank == std::string::npos ? std::string_view() : std::string_view(text).substr(blank);
  }
  if (ident.size() >= std::size_t(kConfigLineWidth)) return;  // no room for a value
  pushWords(std::move(ident), wordsOf(rest));
}

void CFGIDS(std::string_view mode, std::string_view ident, std::span<std::string> values,
            Int4 N, Int4& found) {
  const std::size_t n = std::size_t(std::clamp<Int4>(N, 0, Int4(values.size())));
  for (std::size_t i = 0; i < n; ++i) std::fill(values[i].begin(), values[i].end(), ' ');
  found = 0;
  ensureLoaded();
  const std::string_view key = withoutTrailingBlanks(ident);
  const std::string_view op = withoutTrailingBlanks(mode);
  const std::vector<std::string>& lines = cfgStore.lines;

  if (op == "GET" && !key.empty()) {
    auto it = std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& l) { return beginsWith(l, key, ' '); });
    if (it != lines.end()) {
      std::size_t next = 0;
      auto take = [&](std::string_view text) {
        for (std::string_view w : wordsOf(text))
          if (next < n) assignPadded(values[next++], w);
      };
      take(std::string_view(*it).substr(key.size()));
      for (++it; it != lines.end() && !it->empty() && (*it)[0] == ' '; ++it) take(*it);
      for (std::size_t i = 0; i < n; ++i)
        if (!withoutTrailingBlanks(values[i]).empty()) found = Int4(i + 1);
    }
  } else if (op == "GET-TAIL" && !key.empty()) {
    auto it = std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& l) { return beginsWith(l, key, ':'); });
    if (it != lines.end()) {
      std::string_view tail = std::string_view(*it).substr(key.size() + 1);
      if (!tail.empty() && tail[0] == ' ') {
        const std::size_t first = tail.find_first_not_of(' ');
        tail = first == std::string_view::npos ? std::string_view()
                                               : withoutTrailingBlanks(tail.substr(first));
      } else {
        tail = tail.substr(0, tail.find(' '));
      }
      if (n > 0) assignPadded(values[0], tail);
      found = 1;
    }
  } else if (op == "IDENTS") {
    std::size_t count = 0;
    for (const std::string& l : lines) {
      if (count >= n) break;
      if (l.empty() || l[0] == ' ' || l.compare(0, key.size(), key) != 0) continue;
      assignPadded(values[count++], std::string_view(l).substr(0, l.find(' ')));
    }
    found = Int4(count);
  }
  for (std::size_t i = 0; i < n; ++i)
    if (withoutTrailingBlanks(values[i]).empty()) assignPadded(values[i], ",");
}

void MEMSIZ(std::string_view area, Int4& size) {
  size = 0;
  std::string module(kModuleNameWidth, ' ');
  MODNAM("GET", module);
  std::string computerText(kComputerNameWidth, ' ');
  GETCMP(computerText);
  const std::string_view program = withoutTrailingBlanks(module);
  const std::string_view computer = withoutTrailingBlanks(computerText);
  const std::string_view areaName = withoutTrailingBlanks(area);

  std::vector<std::string> keys;
  if (!areaName.empty())
    keys.push_back("MSIZE-" + std::string(program) + "-" + std::string(areaName));
  keys.push_back("MSIZE-" + std::string(program));
  keys.push_back("MSIZE");

  std::vector<std::string> values(kMemsizValues, std::string(kMemsizValueWidth, ' '));
  for (const std::string& key : keys) {
    Int4 found = 0;
    CFGIDS("GET", key, values, kMemsizValues, found);
    if (found <= 0) continue;
    Int4 general = 0, onComputer = 0;
    bool generalSeen = false;
    for (Int4 i = 0; i < found; ++i) {
      const std::string_view v = withoutTrailingBlanks(values[std::size_t(i)]);
      if (namesComputer(v, computer)) {
        onComputer = sizeOf(v.substr(computer.size() + 1));
      } else if (!generalSeen && v.find('=') == std::string_view::npos) {
        // The key's general size is its first value that names no computer.
        general = sizeOf(v);
        generalSeen = true;
      }
    }
    if (onComputer != 0) { size = onComputer; return; }
    if (general != 0) { size = general; return; }
  }
}

void resetOffsetBlockTable() { offsetBlockTable = OffsetBlockTable{}; }

void OffsetAlloc8(Int N, const void* base, Int& offset) { offsetAlloc(N, base, offset, 8); }

void OffsetFree8(const void* base, Int& offset) { offsetFree(base, offset, 8); }

void OffsetAlloc4(Int N, const void* base, Int& offset) { offsetAlloc(N, base, offset, 4); }

void OffsetFree4(const void* base, Int& offset) { offsetFree(base, offset, 4); }

void ByteOffsetFree(const void* base, Int& offset) { offsetFree(base, offset, 1); }

}  // namespace pelmox
