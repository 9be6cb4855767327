// The predefined record names of the interface files and the identification of record names
// against the record layer's directory, with the repair of text records read byte-swapped.
#include "results/data_group_table.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "datahandling/low_level_files.hpp"
#include "datahandling/packed_text_order.hpp"
#include "results/record_layer_state.hpp"
#include "shell/text_packing.hpp"

namespace pelmox {

const std::array<DataGroupSlot, kDataGroupSlots> DATA_GROUP_TABLE = {{
    // 1-10
    {"IDENT", 20}, {"CPDATA", 0}, {"DATE", 40}, {"TEXT", 40}, {"GNODE", 31},
    {"GCOORD", 21}, {"GELMNT1", 31}, {"GELREF1", 21}, {"GELTH", 21}, {"GBEAMG", 20},
    // 11-20
    {"GIORH", 20}, {"GUSYI", 20}, {"GCHAN", 20}, {"GBOX", 20}, {"GPIPE", 20},
    {"GBARM", 20}, {"GTONP", 20}, {"MISOSEL", 20}, {"MISOPL", 20}, {"MISOHL", 20},
    // 21-30
    {"MISOHNL", 20}, {"MISOEML", 20}, {"MISOAL", 20}, {"MORSMEL", 20}, {"MORSSEL", 20},
    {"MAXSPR", 20}, {"MAXDMP", 20}, {"MGSPRNG", 20}, {"MGDAMP", 20}, {"ADDATA", 21},
    // 31-40
    {"AMDSTIFF", 3}, {"AMDMASS", 3}, {"AMDDAMP", 3}, {"AMDLOAD", 3}, {"AME", 22},
    {"BNBCD", 21}, {"BLDEP", 20}, {"BQDP", 21}, {"BNDOF", 21}, {"BNTRCOS", 21},
    // 41-50
    {"BNDISPL", 52}, {"BNLOAD", 52}, {"BEUSLO", 52}, {"", 0}, {"BEUVLO", 52},
    {"BELLO2", 52}, {"BELOAD1", 52}, {"BNMASS", 51}, {"GELMNT2", 21}, {"GGELDES", 0},
    // 51-60
    {"BSELL", 22}, {"CADATA", 0}, {"GELINT", 21}, {"GCROINT", 21}, {"GECCEN", 21},
    {"GUNIVEC", 21}, {"", 0}, {"GLMASS", 20}, {"GELSTRP", 21}, {"ASTR", 0},
    // 61-70
    {"BGRAV", 51}, {"BROT", 20}, {"BEISTE", 52}, {"BELFIX", 21}, {"BNTEMP", 52},
    {"BNINCO", 52}, {"BNACCLO", 52}, {"MORSSOL", 20}, {"MTRSOL", 21}, {"MTRMEL", 21},
    // 71-80
    {"MTRSEL", 21}, {"BNWALO", 22}, {"BEWALO1", 22}, {"BEMASS1", 31}, {"ACFD", 20},
    {"BELLAX", 52}, {"BNLOAX", 52}, {"GDOBO", 20}, {"GLSEC", 20}, {"GIORHR", 20},
    // 81-90
    {"GCHANR", 20}, {"GLSECR", 20}, {"MSHGLSP", 20}, {"MGLMASS", 20}, {"MGLDAMP", 20},
    {"MGMASS", 20}, {"MCNT", 20}, {"AMATRIX", 1}, {"", 0}, {"GSETMEMB", 3},
    // 91-100
    {"TDNODE", 41}, {"TDELEM", 41}, {"TDRESREF", 41}, {"TDSERIES", 41}, {"TDSUPNAM", 41},
    {"TDSETNAM", 41}, {"TDLOAD", 41}, {"TDSECT", 41}, {"TDMATER", 41}, {"TSLAYER", 41},
    // 101-110
    {"HIERARCH", 1}, {"HSUPTRAN", 1}, {"HSUPSTAT", 1}, {"GSLAYER", 21}, {"GSLPLATE", 21},
    {"GSLSTIFF", 21}, {"GSEPSPEC", 21}, {"GECC", 21}, {"", 0}, {"", 0},
    // 111-120
    {"BRIGDI", 21}, {"BRIGVE", 21}, {"BRIGAC", 51}, {"BEDRAG1", 31}, {"BNIEQ", 51},
    {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0},
    // 121-130
    {"AMDDISP", 3}, {"AMDACCL", 3}, {"AMDVELO", 3}, {"AMDFREQ", 1}, {"", 0},
    {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0},
    // 131-140
    {"TDSCONC", 41}, {"SCONCEPT", 1}, {"SCONMESH", 1}, {"SCONPLIS", 1}, {"SPROSELE", 1},
    {"SPROSECT", 1}, {"SPROMATR", 1}, {"SPROSEGM", 1}, {"SPROHYDR", 1}, {"SPROCODE", 1},
    // 141-150
    {"SPROORIE", 1}, {"SPROECCE", 1}, {"SPROPILE", 1}, {"SPROSOIL", 1}, {"", 0},
    {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0},
    // 151-160
    {"RSUMLOAD", 1}, {"RSUMREAC", 1}, {"RSUMMASS", 0}, {"", 0}, {"", 0},
    {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0},
    // 161-170
    {"WDRESREF", 1}, {"", 0}, {"", 0}, {"", 0}, {"", 0},
    {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0},
    // 171-200
    {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0},
    {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0},
    {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0},
}};

Int dataGroupType(std::string_view NAME) {
  if (blankText(NAME.substr(0, 8))) return 0;
  // The slots by their eight-character names, built once (the table is constant); the first
  // slot of a name wins.
  static const std::unordered_map<std::string, Int> slots = [] {
    std::unordered_map<std::string, Int> m;
    for (Int i = kDataGroupSlots - 1; i >= 0; --i) {
      const std::string_view n = DATA_GROUP_TABLE[static_cast<std::size_t>(i)].name;
      if (!n.empty()) m[name8(n)] = i + 1;
    }
    return m;
  }();
  const auto it = slots.find(name8(NAME));
  return it == slots.end() ? 0 : it->second;
}

namespace {

// Whether the texts A and B are equal: two names of eight characters as two 8-byte words.
bool sameName(const std::string& a, const std::string& b) {
  if (a.size() != 8 || b.size() != 8) return a == b;
  std::uint64_t x = 0, y = 0;
  std::memcpy(&x, a.data(), 8);
  std::memcpy(&y, b.data(), 8);
  return x == y;
}

// Whether entry K bears NAME (already eight characters) and lies on file FILE.
bool entryMatches(Int k, const std::string& name, Int file) {
  if (k < 1 || k > kDirectoryEntries) return false;
  return recordLayer.word(idgrOf(k), 6) == file && sameName(recordLayer.name(k), name);
}

void digitsOf(Int code, Int& NREF, Int& IREC) {
  IREC = (code % 100) / 10;
  NREF = code % 10;
}

void traceHit(std::string_view name, Int IDGR, Int NREF, Int IREC) {
  if (recordLayer.printSwitch < 4) return;
  layerPrint("     Pointer table, IDGR: " + std::string(name) + "  IND:" + fmtInt(IDGR, 4) +
             "  NREF:" + fmtInt(NREF, 2) + "  IREC:" + fmtInt(IREC, 2));
}

void tracePredefined(std::string_view name, Int NREF, Int IREC) {
  if (recordLayer.printSwitch < 4) return;
  layerPrint("     Predefined data group, IDGR: " + std::string(name) + "  NREF:" + fmtInt(NREF, 2) +
             "  IREC:" + fmtInt(IREC, 2));
}

void traceUnknown(std::string_view name) {
  if (recordLayer.printSwitch < 4) return;
  layerPrint("     Unknown data group type, IDGR: " + std::string(name));
}

// Finishes an identification with the entry K as the hit, the latest of its look-up's cache.
// Puts entry K at the head of look-up cache CACHEINDEX (0 writing, 1 reading).
void leadLookups(Int k, Int cacheIndex) {
  auto& cache = recordLayer.lookupCache[static_cast<std::size_t>(cacheIndex)];
  if (cache[0] != k) {
    const auto at = std::find(cache.begin(), cache.end(), k);
    std::rotate(cache.begin(), at == cache.end() ? cache.end() - 1 : at, at == cache.end() ? cache.end() : at + 1);
    cache[0] = k;
  }
}

void hit(Int k, Int cacheIndex, const std::string& name, Int& IDGR, Int& NREF, Int& IREC) {
  leadLookups(k, cacheIndex);
  IDGR = idgrOf(k);
  digitsOf(recordLayer.word(IDGR, 7), NREF, IREC);
  traceHit(name, IDGR, NREF, IREC);
}

}  // namespace

void leadWritingLookups(Int k) { leadLookups(k, 0); }

void leadReadingLookups(Int k) { leadLookups(k, 1); }

void IDGW73(std::string_view NAME, Int& IDGR, Int& NREF, Int& IREC, Int& ISTAT) {
  identifyForWriting(name8(NAME), IDGR, NREF, IREC, ISTAT);
}

void identifyForWriting(const std::string& name, Int& IDGR, Int& NREF, Int& IREC, Int& ISTAT) {
  ISTAT = 0;
  IDGR = 0;
  const Int file = outputFile();
  const Int count = std::min<Int>(recordLayer.directoryCount, kDirectoryEntries);
  for (const Int cached : recordLayer.lookupCache[0])
    if (cached > 0 && cached <= count && entryMatches(cached, name, file)) {
      hit(cached, 0, name, IDGR, NREF, IREC);
      return;
    }
  Int other = 0;
  if (!blankText(name)) {
    for (Int k = 1; k <= count; ++k) {
      if (recordLayer.name(k) != name) continue;
      if (recordLayer.word(idgrOf(k), 6) == file) {
        hit(k, 0, name, IDGR, NREF, IREC);
        return;
      }
      other = k;
    }
  }
  if (const Int t = dataGroupType(name); t > 0) {
    digitsOf(DATA_GROUP_TABLE[static_cast<std::size_t>(t - 1)].code, NREF, IREC);
    ISTAT = 7309;
    tracePredefined(name, NREF, IREC);
    return;
  }
  if (other > 0) {
    digitsOf(recordLayer.word(idgrOf(other), 7), NREF, IREC);
    ISTAT = 7309;
    tracePredefined(name, NREF, IREC);
    return;
  }
  if (blankText(name)) layerPrint("     Data group name is blank, IDGR: " + name);
  NREF = IREC = 0;
  ISTAT = 7331;
  traceUnknown(name);
}

void IDGR73(std::string_view NAME, Int& IDGR, Int& NREF, Int& IREC, Int& ISTAT) {
  identifyForReading(name8(NAME), IDGR, NREF, IREC, ISTAT);
}

void identifyForReading(const std::string& name, Int& IDGR, Int& NREF, Int& IREC, Int& ISTAT) {
  ISTAT = IDGR = NREF = IREC = 0;
  const Int count = std::min<Int>(recordLayer.directoryCount, kDirectoryEntries);
  const Int inFile = inputFile();
  for (const Int cached : recordLayer.lookupCache[1])
    if (cached > 0 && cached <= count && entryMatches(cached, name, inFile)) {
      hit(cached, 1, name, IDGR, NREF, IREC);
      return;
    }
  if (!blankText(name)) {
    for (Int k = 1; k <= count; ++k)
      if (entryMatches(k, name, inFile)) {
        hit(k, 1, name, IDGR, NREF, IREC);
        return;
      }
    const Int outFile = outputFile();
    for (Int k = 1; k <= count; ++k)
      if (entryMatches(k, name, outFile)) {
        hit(k, 1, name, IDGR, NREF, IREC);
        return;
      }
  }
  if (const Int t = dataGroupType(name); t > 0) {
    digitsOf(DATA_GROUP_TABLE[static_cast<std::size_t>(t - 1)].code, NREF, IREC);
    ISTAT = 7309;
    tracePredefined(name, NREF, IREC);
    return;
  }
  ISTAT = 7331;
  traceUnknown(name);
}

namespace {

// First word of the packed texts of record NAME (6 for DATE and TEXT, 5 for a text data
// group), 0 when the record holds none.
Int firstTextWord(std::string_view NAME) {
  static const std::vector<std::string> textGroups = [] {
    std::vector<std::string> list;
    for (const DataGroupSlot& s : DATA_GROUP_TABLE)
      if (s.code == 41 && !s.name.empty()) list.push_back(name8(s.name));
    return list;
  }();
  const std::string name = name8(NAME);
  if (name == "DATE    " || name == "TEXT    ") return 6;
  for (const std::string& t : textGroups)
    if (t == name) return 5;
  return 0;
}

}  // namespace

void SWTX73(std::string_view NAME, Int IFILE, Real4* REC, Int NWORD) {
  if (ISWP00(0, IFILE) <= 0) return;
  Int k = firstTextWord(NAME);
  if (k == 0) return;
  while (k <= NWORD) {
    Int4 words[kPackedTextWords];
    const Int avail = std::min<Int>(NWORD - k + 1, kPackedTextWords);
    std::memcpy(words, REC + (k - 1), static_cast<std::size_t>(avail) * 4);
    const Int n = BSWP73(IFILE, words, avail);
    std::memcpy(REC + (k - 1), words, static_cast<std::size_t>(avail) * 4);
    if (n < 1) break;  // a damaged header would leave the walk on the same word
    k += n;
  }
}

void SWTX73(std::string_view NAME, Int IFILE, Real* REC, Int NWORD) {
  if (ISWP00(0, IFILE) <= 0) return;
  Int k = firstTextWord(NAME);
  if (k == 0) return;
  // In a record of 8-byte words a text item of n packed words fills the first 4n bytes from
  // record word k on, and the next item starts at record word k + n. An 8-byte word read with
  // the other byte order has its two 4-byte halves exchanged as well as reversed: exchanging
  // them back leaves each 4-byte word as a 4-byte read would, for BSWP73 to repair.
  while (k <= NWORD) {
    const Int avail = std::min<Int>(NWORD - k + 1, kPackedTextWords);
    const Int avail8 = (avail + 1) / 2;
    Int4 words[kPackedTextWords + 1] = {};
    unsigned char* base = reinterpret_cast<unsigned char*>(REC + (k - 1));
    for (Int j = 0; j < avail8; ++j) {
      std::memcpy(&words[2 * j], base + 8 * j + 4, 4);
      std::memcpy(&words[2 * j + 1], base + 8 * j, 4);
    }
    const Int n = BSWP73(IFILE, words, avail);
    if (n < 1 || n > avail) break;  // a damaged header would leave the walk on the same word
    std::memcpy(base, words, static_cast<std::size_t>(n) * 4);
    k += n;
  }
}

}  // namespace pelmox
