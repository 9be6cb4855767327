// Edit-descriptor format engine. A format text is compiled once into a flat list of operations
// (data descriptors with their repeat counts, positioning, literals, group brackets); one
// interpreter runs that list for output (fields written straight into the record being built)
// and for input (fields taken from the current record, padded with blanks). Numbers are written
// from the correctly rounded decimal digits of the exact binary value (std::to_chars, which
// does not depend on the locale) and read by assembling the digits and the decimal exponent
// into one plain text converted once by strtod or strtof. The compiled formats of the
// program's format texts are kept in a table with a small per-thread front cache.
#include "platform/format_engine.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "platform/io_status.hpp"

namespace pelmox {

namespace fmtdetail {

constexpr int kMaxDepth = 20;                     // parenthesis levels, the outer pair included
constexpr std::int64_t kMaxCount = 100000;        // repeat counts, widths, positions
constexpr std::int64_t kMaxSteps = 10000000;      // operations of one pass through the format
constexpr std::size_t kMaxRecord = std::size_t{1} << 24;  // characters of one output record
constexpr int kMaxInputDigits = 800;              // significant digits kept from an input field

enum class OpCode : std::uint8_t {
  Data,       // letter I F E D G A, repeated rep times
  Literal,    // n characters of the pool from off
  Skip,       // nX and TRn
  TabLeft,    // TLn
  TabTo,      // Tn
  Scale,      // kP (n = k)
  Slash,      // rep record ends
  Colon,      // ends the transfer when no items remain
  Group,      // opening bracket of a group repeated rep times
  GroupEnd,   // its closing bracket
  BlankNull,  // BN
  BlankZero,  // BZ
  PlusOn,     // SP
  PlusOff,    // SS and S
  End         // the closing bracket of the format
};

struct Op {
  OpCode code = OpCode::End;
  char letter = 0;
  bool hasWidth = false;
  std::int32_t rep = 1;
  std::int32_t w = 0;
  std::int32_t d = 0;
  std::int32_t e = 0;   // exponent digits of Ew.dEe (0: none)
  std::int32_t m = -1;  // minimum digits of Iw.m (-1: none)
  std::int32_t n = 0;
  std::int32_t off = 0;
};

}  // namespace fmtdetail

struct FormatProgram {
  int status = ios::kFormatSyntax;
  std::vector<fmtdetail::Op> ops;
  std::string pool;              // characters of the literals
  std::int32_t revertPc = 0;     // where a reverted pass starts
  bool revertHasData = false;    // whether a reverted pass can consume an item
};

namespace {

using fmtdetail::kMaxCount;
using fmtdetail::kMaxDepth;
using fmtdetail::kMaxInputDigits;
using fmtdetail::kMaxRecord;
using fmtdetail::kMaxSteps;
using fmtdetail::Op;
using fmtdetail::OpCode;

// ------------------------------------------------------------------------------------------
// Compilation

class Parser {
 public:
  Parser(std::string_view text, FormatProgram& prog) : s_(text), p_(prog) {}

  // Compiles the whole text into the program; false when the text is not a valid format.
  bool parse() {
    if (peek() != '(') return false;
    ++i_;
    std::int64_t cost = 0;
    if (!list(1, cost)) return false;
    if (peek() != -1) return false;
    Op end;
    end.code = OpCode::End;
    p_.ops.push_back(end);
    for (std::size_t k = static_cast<std::size_t>(p_.revertPc); k < p_.ops.size(); ++k)
      if (p_.ops[k].code == OpCode::Data) p_.revertHasData = true;
    return true;
  }

 private:
  // The next character that is not a blank, in upper case; -1 at the end of the text.
  int peek() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    if (i_ >= s_.size()) return -1;
    const unsigned char c = static_cast<unsigned char>(s_[i_]);
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
  }
  bool digitNext() {
    const int c = peek();
    return c >= '0' && c <= '9';
  }
  // An unsigned decimal number (blanks between its digits ignored); false when there is none
  // or it exceeds a billion.
  bool number(std::int64_t& v) {
    if (!digitNext()) return false;
    v = 0;
    while (digitNext()) {
      v = v * 10 + (s_[i_] - '0');
      if (v > 1000000000) return false;
      ++i_;
    }
    return true;
  }
  static void addCost(std::int64_t& cost, std::int64_t rep, std::int64_t inner) {
    // Saturating: the caller refuses anything above kMaxSteps.
    if (inner > 0 && rep > (kMaxSteps + 1) / inner) cost = kMaxSteps + 1;
    else cost += rep * inner;
    if (cost > kMaxSteps) cost = kMaxSteps + 1;
  }
  void push(OpCode code, std::int32_t n = 0, std::int32_t rep = 1) {
    Op op;
    op.code = code;
    op.n = n;
    op.rep = rep;
    p_.ops.push_back(op);
  }

  // Items up to and including the closing bracket of the list.
  bool list(int depth, std::int64_t& cost) {
    bool first = true;
    bool afterComma = false;
    for (;;) {
      const int c = peek();
      if (c == -1) return false;
      if (c == ')') {
        if (afterComma) return false;
        ++i_;
        return true;
      }
      if (c == ',') {
        if (first || afterComma) return false;
        ++i_;
        afterComma = true;
        continue;
      }
      if (!item(depth, cost)) return false;
      if (cost > kMaxSteps) return false;
      first = false;
      afterComma = false;
    }
  }

  bool literal(char quote, std::int64_t& cost) {
    ++i_;  // the opening quote
    const std::size_t off = p_.pool.size();
    for (;;) {
      if (i_ >= s_.size()) return false;
      const char c = s_[i_];
      if (c == quote) {
        if (i_ + 1 < s_.size() && s_[i_ + 1] == quote) {
          p_.pool.push_back(quote);
          i_ += 2;
          continue;
        }
        ++i_;
        break;
      }
      p_.pool.push_back(c);
      ++i_;
    }
    const std::size_t n = p_.pool.size() - off;
    if (n > static_cast<std::size_t>(kMaxSteps)) return false;
    push(OpCode::Literal, static_cast<std::int32_t>(n));
    p_.ops.back().off = static_cast<std::int32_t>(off);
    addCost(cost, 1, static_cast<std::int64_t>(n) + 1);
    return true;
  }

  bool dataDescriptor(char letter, std::int64_t rep, std::int64_t& cost) {
    ++i_;
    Op op;
    op.code = OpCode::Data;
    op.letter = letter;
    op.rep = static_cast<std::int32_t>(rep);
    std::int64_t v = 0;
    if (letter == 'A') {
      if (digitNext()) {
        if (!number(v) || v < 1 || v > kMaxCount) return false;
        op.hasWidth = true;
        op.w = static_cast<std::int32_t>(v);
      }
    } else {
      if (!number(v) || v < 1 || v > kMaxCount) return false;
      op.hasWidth = true;
      op.w = static_cast<std::int32_t>(v);
      if (letter == 'I') {
        if (peek() == '.') {
          ++i_;
          if (!number(v) || v > op.w) return false;
          op.m = static_cast<std::int32_t>(v);
        }
      } else {
        if (peek() != '.') return false;
        ++i_;
        if (!number(v) || v > kMaxCount) return false;
        op.d = static_cast<std::int32_t>(v);
        if ((letter == 'E' || letter == 'G') && peek() == 'E') {
          const std::size_t save = i_;
          ++i_;
          if (digitNext()) {
            if (!number(v) || v < 1 || v > kMaxCount) return false;
            op.e = static_cast<std::int32_t>(v);
          } else {
            i_ = save;  // the E of the next descriptor
          }
        }
      }
    }
    p_.ops.push_back(op);
    addCost(cost, rep, 1);
    return true;
  }

  bool item(int depth, std::int64_t& cost) {
    int c = peek();
    if (c == '\'' || c == '"') return literal(static_cast<char>(c), cost);
    if (c == '+' || c == '-') {  // signed scale factor
      ++i_;
      std::int64_t k = 0;
      if (!number(k) || k > kMaxCount || peek() != 'P') return false;
      ++i_;
      push(OpCode::Scale, static_cast<std::int32_t>(c == '-' ? -k : k));
      addCost(cost, 1, 1);
      return true;
    }
    std::int64_t r = 1;
    bool hasCount = false;
    if (c >= '0' && c <= '9') {
      if (!number(r)) return false;
      hasCount = true;
      c = peek();
      if (c == 'P') {
        if (r > kMaxCount) return false;
        ++i_;
        push(OpCode::Scale, static_cast<std::int32_t>(r));
        addCost(cost, 1, 1);
        return true;
      }
      if (r < 1 || r > kMaxCount) return false;
      if (c == 'H') {  // Hollerith literal: the next r characters, blanks included
        ++i_;
        if (s_.size() - i_ < static_cast<std::size_t>(r)) return false;
        const std::size_t off = p_.pool.size();
        p_.pool.append(s_.substr(i_, static_cast<std::size_t>(r)));
        i_ += static_cast<std::size_t>(r);
        push(OpCode::Literal, static_cast<std::int32_t>(r));
        p_.ops.back().off = static_cast<std::int32_t>(off);
        addCost(cost, 1, r + 1);
        return true;
      }
      if (c == 'X') {
        ++i_;
        push(OpCode::Skip, static_cast<std::int32_t>(r));
        addCost(cost, 1, 1);
        return true;
      }
    }
    switch (c) {
      case '(': {
        if (depth + 1 > kMaxDepth) return false;
        ++i_;
        const std::size_t open = p_.ops.size();
        push(OpCode::Group, 0, static_cast<std::int32_t>(r));
        std::int64_t inner = 0;
        if (!list(depth + 1, inner)) return false;
        push(OpCode::GroupEnd);
        p_.ops[open].off = static_cast<std::int32_t>(p_.ops.size() - 1);
        addCost(cost, r, inner + 2);
        if (depth == 1) p_.revertPc = static_cast<std::int32_t>(open);
        return true;
      }
      case '/':
        ++i_;
        push(OpCode::Slash, 0, static_cast<std::int32_t>(r));
        addCost(cost, r, 1);
        return true;
      case ':':
        if (hasCount) return false;
        ++i_;
        push(OpCode::Colon);
        addCost(cost, 1, 1);
        return true;
      case 'I': case 'F': case 'E': case 'D': case 'G': case 'A':
        return dataDescriptor(static_cast<char>(c), r, cost);
      default:
        break;
    }
    if (hasCount) return false;
    ++i_;
    addCost(cost, 1, 1);
    std::int64_t n = 0;
    switch (c) {
      case 'X':
        push(OpCode::Skip, 1);
        return true;
      case 'T': {
        const int c2 = peek();
        OpCode code = OpCode::TabTo;
        if (c2 == 'L' || c2 == 'R') {
          ++i_;
          code = c2 == 'L' ? OpCode::TabLeft : OpCode::Skip;
        }
        if (!number(n) || n < 1 || n > kMaxCount) return false;
        push(code, static_cast<std::int32_t>(n));
        return true;
      }
      case 'B': {
        const int c2 = peek();
        if (c2 != 'N' && c2 != 'Z') return false;
        ++i_;
        push(c2 == 'N' ? OpCode::BlankNull : OpCode::BlankZero);
        return true;
      }
      case 'S': {
        const int c2 = peek();
        if (c2 == 'P' || c2 == 'S') ++i_;
        push(c2 == 'P' ? OpCode::PlusOn : OpCode::PlusOff);
        return true;
      }
      default:
        return false;
    }
  }

  std::string_view s_;
  std::size_t i_ = 0;
  FormatProgram& p_;
};

// ------------------------------------------------------------------------------------------
// Interpreter shared by output and input

struct EditState {
  int scale = 0;          // kP
  bool blankZero = false; // BZ
  bool plus = false;      // SP
};

// Runs program P over ITEMS with the transfer IO (writer or reader). IO offers data(),
// newRecord(), finish(), literal(), skip(), tabTo(), tabLeft().
template <class Io>
int runFormat(const FormatProgram& p, std::span<const FmtItem> items, Io& io) {
  if (p.status != 0) return p.status;
  EditState st;
  const std::size_t nItems = items.size();
  std::size_t next = 0;
  struct Frame {
    std::int32_t open;
    std::int32_t left;
  };
  Frame stack[kMaxDepth + 1];
  int top = 0;
  const Op* ops = p.ops.data();
  std::int32_t pc = 0;
  for (;;) {
    const Op& op = ops[pc];
    switch (op.code) {
      case OpCode::Data:
        for (std::int32_t r = 0; r < op.rep; ++r) {
          if (next == nItems) return io.finish();
          if (const int s = io.data(op, items[next], st)) return s;
          ++next;
        }
        ++pc;
        break;
      case OpCode::Literal:
        if (const int s = io.literal(p.pool.data() + op.off, static_cast<std::size_t>(op.n)))
          return s;
        ++pc;
        break;
      case OpCode::Skip:
        io.skip(static_cast<std::size_t>(op.n));
        ++pc;
        break;
      case OpCode::TabLeft:
        io.tabLeft(static_cast<std::size_t>(op.n));
        ++pc;
        break;
      case OpCode::TabTo:
        io.tabTo(static_cast<std::size_t>(op.n));
        ++pc;
        break;
      case OpCode::Scale:
        st.scale = op.n;
        ++pc;
        break;
      case OpCode::Slash:
        for (std::int32_t r = 0; r < op.rep; ++r)
          if (const int s = io.newRecord()) return s;
        ++pc;
        break;
      case OpCode::Colon:
        if (next == nItems) return io.finish();
        ++pc;
        break;
      case OpCode::Group:
        stack[top++] = Frame{pc, op.rep};
        ++pc;
        break;
      case OpCode::GroupEnd:
        if (--stack[top - 1].left > 0) {
          pc = stack[top - 1].open + 1;
        } else {
          --top;
          ++pc;
        }
        break;
      case OpCode::BlankNull:
        st.blankZero = false;
        ++pc;
        break;
      case OpCode::BlankZero:
        st.blankZero = true;
        ++pc;
        break;
      case OpCode::PlusOn:
        st.plus = true;
        ++pc;
        break;
      case OpCode::PlusOff:
        st.plus = false;
        ++pc;
        break;
      case OpCode::End:
        if (next == nItems) return io.finish();
        // Items remain: a new record and the reverted part of the format, which must be able
        // to take an item (else the transfer would never end).
        if (!p.revertHasData) return ios::kFormatSyntax;
        if (const int s = io.newRecord()) return s;
        pc = p.revertPc;
        top = 0;
        break;
    }
  }
}

bool isInteger(const FmtItem& it) {
  return it.kind == FmtItem::Kind::Int32 || it.kind == FmtItem::Kind::Int64;
}
bool isReal(const FmtItem& it) {
  return it.kind == FmtItem::Kind::Real32 || it.kind == FmtItem::Kind::Real64;
}

// Scratch space for digit strings: on the stack, on the heap only for very wide fields.
class DigitBuffer {
 public:
  char* get(std::size_t n) {
    if (n <= sizeof(small_)) return small_;
    if (n > bigSize_) {
      big_.reset(new char[n]);
      bigSize_ = n;
    }
    return big_.get();
  }

 private:
  char small_[1200];
  std::unique_ptr<char[]> big_;
  std::size_t bigSize_ = 0;
};

// ------------------------------------------------------------------------------------------
// Output fields. Each writer fills all W characters of the field F.

void fillStars(char* f, std::size_t w) { std::memset(f, '*', w); }

// Writes |value| right-justified with at least M digits (M 0 and value 0: all blanks).
void putInteger(char* f, std::size_t w, std::int64_t v, int m, bool plus) {
  std::memset(f, ' ', w);
  const bool neg = v < 0;
  const std::uint64_t u = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  if (m == 0 && u == 0) return;
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof(digits), u);
  const std::size_t nd = static_cast<std::size_t>(r.ptr - digits);
  const std::size_t zeros = m > 0 && static_cast<std::size_t>(m) > nd ? m - nd : 0;
  const std::size_t len = ((neg || plus) ? 1 : 0) + zeros + nd;
  if (len > w) return fillStars(f, w);
  char* q = f + (w - len);
  if (neg) *q++ = '-';
  else if (plus) *q++ = '+';
  std::memset(q, '0', zeros);
  std::memcpy(q + zeros, digits, nd);
}

// Infinity and NaN: "Infinity", "Inf" or "NaN" right-justified, asterisks when too narrow.
void putSpecial(char* f, std::size_t w, double x, bool plus) {
  std::memset(f, ' ', w);
  if (std::isnan(x)) {
    if (w < 3) return fillStars(f, w);
    std::memcpy(f + w - 3, "NaN", 3);
    return;
  }
  const bool sign = std::signbit(x) || plus;
  const char s = std::signbit(x) ? '-' : '+';
  const std::size_t signLen = sign ? 1 : 0;
  const char* word = "Infinity";
  std::size_t n = 8;
  if (w < 8 + signLen) {
    word = "Inf";
    n = 3;
  }
  if (w < n + signLen) return fillStars(f, w);
  std::memcpy(f + w - n, word, n);
  if (sign) f[w - n - 1] = s;
}

// Writes the decimal exponent EXPO at Q: "E", sign and E digits when E > 0, else the LETTER,
// sign and two digits, or for |EXPO| > 99 the sign and three digits; false when it does not fit.
bool putExponent(char* q, int expo, int e, char letter) {
  const unsigned ae = static_cast<unsigned>(expo < 0 ? -expo : expo);
  const char s = expo < 0 ? '-' : '+';
  if (e > 0) {
    // E followed by the sign and e digits.
    unsigned limit = 1;
    for (int i = 0; i < e && limit <= ae; ++i) limit *= 10;
    if (limit <= ae) return false;
    q[0] = 'E';
    q[1] = s;
    unsigned v = ae;
    for (int i = e + 1; i >= 2; --i) {
      q[i] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
    return true;
  }
  if (ae <= 99) {
    q[0] = letter;
    q[1] = s;
    q[2] = static_cast<char>('0' + ae / 10);
    q[3] = static_cast<char>('0' + ae % 10);
    return true;
  }
  if (ae <= 999) {  // a three-digit exponent takes the place of the letter
    q[0] = s;
    q[1] = static_cast<char>('0' + ae / 100);
    q[2] = static_cast<char>('0' + ae / 10 % 10);
    q[3] = static_cast<char>('0' + ae % 10);
    return true;
  }
  return false;
}

// The SIG (1 to 9) correctly rounded significant digits of the finite A >= 0, contiguous
// at DIGITS, and the decimal exponent X of the first. A is scaled by an exact power of ten in
// one correctly rounded operation; the bounds 10^(SIG-1), 10^SIG and every midpoint n + 1/2
// are doubles at that scale, and rounding is monotone, so the scaled value lies on the same
// side of each as the exact one, or on it. The nearest integer is taken only off the midpoint
// (by four ulps, a margin to spare); false (nothing decided) near or on it, and for exponents
// that no exact power reaches: the caller then takes the digits from std::to_chars.
bool roundedDigits(double a, int sig, char* digits, int& x) {
  static constexpr double kTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (sig < 1 || sig > 9 || !(a >= 0.0) || !std::isfinite(a)) return false;
  if (a == 0.0) {  // as the exact conversion writes it: zeros, exponent 0
    std::memset(digits, '0', static_cast<std::size_t>(sig));
    x = 0;
    return true;
  }
  // The binary exponent gives the decimal one or one less; the scaled value's bounds decide.
  int e = static_cast<int>(std::floor(std::ilogb(a) * 0.30102999566398120));
  double m = 0.0;
  for (int tries = 0;; ++tries) {
    if (tries == 3) return false;
    const int s = sig - 1 - e;
    if (s > 22 || s < -22) return false;
    m = s >= 0 ? a * kTen[s] : a / kTen[-s];
    if (m < kTen[sig - 1]) {
      --e;
    } else if (m >= kTen[sig]) {
      ++e;
    } else {
      break;
    }
  }
  const double whole = std::floor(m), frac = m - whole;
  if (std::fabs(frac - 0.5) <= 4.0 * m * std::numeric_limits<double>::epsilon()) return false;
  auto n = static_cast<std::uint64_t>(whole) + (frac > 0.5 ? 1 : 0);
  if (n == static_cast<std::uint64_t>(kTen[sig])) {
    n /= 10;
    ++e;
  }
  for (int i = sig - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  x = e;
  return true;
}

// kPEw.d[Ee] and kPDw.d of A = |value| with the sign NEG; asterisks when it does not fit or
// the scale factor is outside -d < k < d+2.
void putExponential(char* f, std::size_t w, double a, bool neg, int d, int e, char letter, int k,
                    bool plus, DigitBuffer& db) {
  std::memset(f, ' ', w);
  if (k <= -d || k >= d + 2) return fillStars(f, w);
  const int sig = k > 0 ? d + 1 : d + k;
  const std::size_t signLen = (neg || plus) ? 1 : 0;
  const std::size_t expLen = e > 0 ? static_cast<std::size_t>(e) + 2 : 4;
  const std::size_t mantLen = static_cast<std::size_t>(d) + 1 + (k > 0 ? 1 : 0);
  std::size_t len = signLen + mantLen + expLen;
  if (len > w) return fillStars(f, w);

  const std::size_t cap = static_cast<std::size_t>(sig) + 16;
  char* digits = db.get(cap);
  int x = 0;
  if (!exponentialDigitsFast || !roundedDigits(a, sig, digits, x)) {
    const auto r = std::to_chars(digits, digits + cap, a, std::chars_format::scientific, sig - 1);
    // digits: "d.ddd e±xx" or "d e±xx"; make the significant digits contiguous.
    const char* ep = sig > 1 ? digits + sig + 1 : digits + 1;
    std::from_chars(ep + 2, r.ptr, x);
    if (ep[1] == '-') x = -x;
    if (sig > 1) std::memmove(digits + 1, digits + 2, static_cast<std::size_t>(sig - 1));
  }
  const int expo = a == 0 ? 0 : x + 1 - k;

  const bool leadZero = k <= 0 && len + 1 <= w;
  if (leadZero) ++len;
  char* q = f + (w - len);
  if (neg) *q++ = '-';
  else if (plus) *q++ = '+';
  if (leadZero) *q++ = '0';
  if (k > 0) {
    std::memcpy(q, digits, static_cast<std::size_t>(k));
    q += k;
    *q++ = '.';
    std::memcpy(q, digits + k, static_cast<std::size_t>(sig - k));
    q += sig - k;
  } else {
    *q++ = '.';
    std::memset(q, '0', static_cast<std::size_t>(-k));
    q += -k;
    std::memcpy(q, digits, static_cast<std::size_t>(sig));
    q += sig;
  }
  if (!putExponent(q, expo, e, letter)) return fillStars(f, w);
}

// kPFw.d of A = |value| with the sign NEG (the value is multiplied by 10**k); false, with the
// field filled with asterisks, when it does not fit.
bool putFixed(char* f, std::size_t w, double a, bool neg, int d, int k, bool plus,
              DigitBuffer& db) {
  std::memset(f, ' ', w);
  int p = d + k;  // decimals of |value| that the field shows
  if (p < 0) {    // rounding left of the point of the value itself: scale first
    a = static_cast<double>(static_cast<long double>(a) * std::pow(10.0L, k));
    k = 0;
    p = d;
  }
  const std::size_t cap = static_cast<std::size_t>(p) + 330;
  char* buf = db.get(cap);
  const auto r = std::to_chars(buf, buf + cap, a, std::chars_format::fixed, p);
  const std::size_t total = static_cast<std::size_t>(r.ptr - buf);
  const std::size_t il = p > 0 ? total - static_cast<std::size_t>(p) - 1 : total;
  // Integer digits I, then the decimals: Z zeros, F1 and F2.
  const char* ip = buf;
  std::size_t ilen = il;
  std::size_t zeros = 0;
  const char* f1 = nullptr;
  std::size_t f1len = 0;
  const char* f2 = buf + il + 1;
  std::size_t f2len = static_cast<std::size_t>(p);
  if (k > 0) {  // the first k decimals join the integer part
    std::memmove(buf + il, buf + il + 1, static_cast<std::size_t>(k));
    ilen = il + static_cast<std::size_t>(k);
    f2 = buf + ilen + 1;
    f2len = static_cast<std::size_t>(d);
  } else if (k < 0) {  // the last |k| integer digits become the first decimals
    const std::size_t kk = static_cast<std::size_t>(-k);
    if (il >= kk) {
      ilen = il - kk;
      f1 = buf + ilen;
      f1len = kk;
    } else {
      ilen = 0;
      zeros = kk - il;
      f1 = buf;
      f1len = il;
    }
  }
  while (ilen > 0 && *ip == '0') {
    ++ip;
    --ilen;
  }
  const std::size_t signLen = (neg || plus) ? 1 : 0;
  const std::size_t intLen = ilen > 0 ? ilen : (d == 0 ? 1 : 0);
  std::size_t len = signLen + intLen + 1 + static_cast<std::size_t>(d);
  if (len > w) {
    fillStars(f, w);
    return false;
  }
  const bool leadZero = ilen == 0 && d > 0 && len + 1 <= w;
  if (leadZero) ++len;
  char* q = f + (w - len);
  if (neg) *q++ = '-';
  else if (plus) *q++ = '+';
  if (ilen > 0) {
    std::memcpy(q, ip, ilen);
    q += ilen;
  } else if (d == 0 || leadZero) {
    *q++ = '0';
  }
  *q++ = '.';
  std::memset(q, '0', zeros);
  q += zeros;
  if (f1len) std::memcpy(q, f1, f1len);
  q += f1len;
  std::memcpy(q, f2, f2len);
  return true;
}

// Gw.d[Ee]: the fixed form F(w-n).(d-s) followed by n blanks when the value rounded to d
// digits lies in [0.1, 10**d), else the exponential form with the scale factor.
void putGeneral(char* f, std::size_t w, double a, bool neg, int d, int e, int k, bool plus,
                DigitBuffer& db) {
  std::memset(f, ' ', w);
  const std::size_t n = e > 0 ? static_cast<std::size_t>(e) + 2 : 4;
  if (d == 0) return putExponential(f, w, a, neg, d, e, 'E', k, plus, db);
  int decimals = 0;
  if (a == 0) {
    decimals = d - 1;
  } else {
    const std::size_t cap = static_cast<std::size_t>(d) + 16;
    char* digits = db.get(cap);
    const auto r = std::to_chars(digits, digits + cap, a, std::chars_format::scientific, d - 1);
    const char* ep = d > 1 ? digits + d + 1 : digits + 1;
    int x = 0;
    std::from_chars(ep + 2, r.ptr, x);
    if (ep[1] == '-') x = -x;
    const int s = x + 1;  // the rounded value lies in [10**(s-1), 10**s)
    if (s < 0 || s > d) return putExponential(f, w, a, neg, d, e, 'E', k, plus, db);
    decimals = d - s;
  }
  if (w <= n || !putFixed(f, w - n, a, neg, decimals, 0, plus, db)) return fillStars(f, w);
  std::memset(f + (w - n), ' ', n);
}

// ------------------------------------------------------------------------------------------
// Output

// Collects the records of a write into a vector of lines.
struct VectorSink {
  std::vector<std::string>& out;
  int put(std::string_view rec) {
    out.emplace_back(rec);
    return 0;
  }
};

// Puts the one record of an internal write into a fixed-length text.
struct TextSink {
  char* text;
  std::size_t len;
  int records = 0;
  int put(std::string_view rec) {
    if (records++ > 0) return ios::kRecordOverflow;
    const std::size_t n = std::min(rec.size(), len);
    if (n > 0) std::memcpy(text, rec.data(), n);
    return rec.size() > len ? ios::kRecordOverflow : 0;
  }
};

template <class Sink>
class Writer {
 public:
  Writer(std::string& rec, Sink& sink) : rec_(rec), sink_(sink) { rec_.clear(); }

  int data(const Op& op, const FmtItem& it, const EditState& st) {
    if (op.letter == 'A') {
      if (it.kind != FmtItem::Kind::Text) return ios::kFormatTypeMismatch;
      const std::size_t w = op.hasWidth ? static_cast<std::size_t>(op.w) : it.len;
      char* f = field(w);
      if (f == nullptr) return ios::kRecordOverflow;
      const char* src = static_cast<const char*>(it.ptr);
      if (w <= it.len) {
        std::memcpy(f, src, w);
      } else {
        std::memset(f, ' ', w - it.len);
        std::memcpy(f + (w - it.len), src, it.len);
      }
      return 0;
    }
    const std::size_t w = static_cast<std::size_t>(op.w);
    if (op.letter == 'I') {
      if (!isInteger(it)) return ios::kFormatTypeMismatch;
      const std::int64_t v = it.kind == FmtItem::Kind::Int32 ? *static_cast<const Int4*>(it.ptr)
                                                             : *static_cast<const Int*>(it.ptr);
      char* f = field(w);
      if (f == nullptr) return ios::kRecordOverflow;
      putInteger(f, w, v, op.m, st.plus);
      return 0;
    }
    if (!isReal(it)) return ios::kFormatTypeMismatch;
    const double x = it.kind == FmtItem::Kind::Real32 ? *static_cast<const Real4*>(it.ptr)
                                                      : *static_cast<const Real*>(it.ptr);
    char* f = field(w);
    if (f == nullptr) return ios::kRecordOverflow;
    if (!std::isfinite(x)) {
      putSpecial(f, w, x, st.plus);
      return 0;
    }
    const bool neg = std::signbit(x);
    const double a = std::fabs(x);
    switch (op.letter) {
      case 'F':
        putFixed(f, w, a, neg, op.d, st.scale, st.plus, digits_);
        break;
      case 'E':
        putExponential(f, w, a, neg, op.d, op.e, 'E', st.scale, st.plus, digits_);
        break;
      case 'D':
        putExponential(f, w, a, neg, op.d, 0, 'D', st.scale, st.plus, digits_);
        break;
      default:
        putGeneral(f, w, a, neg, op.d, op.e, st.scale, st.plus, digits_);
        break;
    }
    return 0;
  }
  int literal(const char* s, std::size_t n) {
    char* f = field(n);
    if (f == nullptr) return ios::kRecordOverflow;
    std::memcpy(f, s, n);
    return 0;
  }
  void skip(std::size_t n) { pos_ += n; }
  void tabTo(std::size_t c) { pos_ = c - 1; }
  void tabLeft(std::size_t n) { pos_ = pos_ > n ? pos_ - n : 0; }
  int newRecord() {
    const int s = sink_.put(rec_);
    rec_.clear();
    pos_ = 0;
    return s;
  }
  int finish() { return sink_.put(rec_); }

 private:
  // The next W characters of the record (blank-filled up to them); null beyond the longest
  // record this engine builds.
  char* field(std::size_t w) {
    const std::size_t end = pos_ + w;
    if (end > kMaxRecord) return nullptr;
    if (rec_.size() < end) rec_.resize(end, ' ');
    char* f = rec_.data() + pos_;
    pos_ = end;
    return f;
  }

  std::string& rec_;
  Sink& sink_;
  std::size_t pos_ = 0;
  DigitBuffer digits_;
};

// The record being built, reused from one write to the next of the same thread (writes never
// call back into the engine).
std::string& scratchRecord() {
  thread_local std::string rec;
  return rec;
}

// ------------------------------------------------------------------------------------------
// Input fields

// Reads an integer from the field FLD (blanks ignored, or zeros under BZ); kInvalidNumber for
// any other character, kInputOverflow outside LO..HI.
int readInteger(std::string_view fld, bool blankZero, std::int64_t lo, std::int64_t hi,
                std::int64_t& out) {
  std::size_t i = 0;
  const std::size_t n = fld.size();
  while (i < n && fld[i] == ' ') ++i;
  out = 0;
  if (i == n) return 0;
  bool neg = false;
  if (fld[i] == '+' || fld[i] == '-') {
    neg = fld[i] == '-';
    ++i;
  }
  std::uint64_t acc = 0;
  bool overflow = false;
  bool sawDigit = false;
  for (; i < n; ++i) {
    char c = fld[i];
    if (c == ' ') {
      if (!blankZero) continue;
      c = '0';
    }
    if (c < '0' || c > '9') return ios::kInvalidNumber;
    sawDigit = true;
    const unsigned dgt = static_cast<unsigned>(c - '0');
    if (acc > (std::numeric_limits<std::uint64_t>::max() - dgt) / 10) overflow = true;
    else acc = acc * 10 + dgt;
  }
  if (!sawDigit) return ios::kInvalidNumber;
  if (overflow) return ios::kInputOverflow;
  if (neg) {
    if (acc > static_cast<std::uint64_t>(-(lo + 1)) + 1) return ios::kInputOverflow;
    out = acc == 0 ? 0 : -static_cast<std::int64_t>(acc - 1) - 1;
  } else {
    if (acc > static_cast<std::uint64_t>(hi)) return ios::kInputOverflow;
    out = static_cast<std::int64_t>(acc);
  }
  return 0;
}

bool sameWordUpper(std::string_view s, const char* word) {
  const std::size_t n = std::strlen(word);
  if (s.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = s[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != word[i]) return false;
  }
  return true;
}

// Stores V into the real item IT.
void storeReal(const FmtItem& it, double v) {
  if (it.kind == FmtItem::Kind::Real32) *static_cast<Real4*>(it.ptr) = static_cast<Real4>(v);
  else *static_cast<Real*>(it.ptr) = v;
}

// Reads a real from the field FLD into IT: blanks ignored (zeros under BZ), D implied decimals
// when there is no point, the scale factor K when there is no exponent.
int readReal(std::string_view fld, int d, int k, bool blankZero, const FmtItem& it) {
  const std::size_t n = fld.size();
  std::size_t i = 0;
  while (i < n && fld[i] == ' ') ++i;
  if (i == n) {
    storeReal(it, 0.0);
    return 0;
  }
  bool neg = false;
  if (fld[i] == '+' || fld[i] == '-') {
    neg = fld[i] == '-';
    ++i;
  }
  while (i < n && fld[i] == ' ') ++i;
  if (i < n && ((fld[i] >= 'A' && fld[i] <= 'Z') || (fld[i] >= 'a' && fld[i] <= 'z'))) {
    // Infinity and NaN, as this engine writes them.
    std::size_t end = n;
    while (end > i && fld[end - 1] == ' ') --end;
    const std::string_view word = fld.substr(i, end - i);
    if (sameWordUpper(word, "INF") || sameWordUpper(word, "INFINITY")) {
      storeReal(it, neg ? -HUGE_VAL : HUGE_VAL);
      return 0;
    }
    if (sameWordUpper(word, "NAN")) {
      storeReal(it, std::numeric_limits<double>::quiet_NaN());
      return 0;
    }
    return ios::kInvalidNumber;
  }

  // text = [-] digits e exponent, the digits without leading zeros.
  char text[kMaxInputDigits + 40];
  char* dig = text + 1;
  int nd = 0;
  bool sawDigit = false;
  bool sawPoint = false;
  bool sticky = false;
  std::int64_t exp10 = 0;
  for (; i < n; ++i) {
    char c = fld[i];
    if (c == ' ') {
      if (!blankZero) continue;
      c = '0';
    }
    if (c >= '0' && c <= '9') {
      sawDigit = true;
      if (nd == 0 && c == '0') {
        if (sawPoint) --exp10;
      } else if (nd < kMaxInputDigits) {
        dig[nd++] = c;
        if (sawPoint) --exp10;
      } else {
        if (!sawPoint) ++exp10;
        if (c != '0') sticky = true;
      }
      continue;
    }
    if (c == '.') {
      if (sawPoint) return ios::kInvalidNumber;
      sawPoint = true;
      continue;
    }
    break;
  }
  if (!sawDigit) return ios::kInvalidNumber;
  bool hasExp = false;
  std::int64_t ex = 0;
  if (i < n) {  // exponent: a letter E, D or Q and an optional sign, or a sign alone
    const char c = fld[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') ++i;
    else if (c != '+' && c != '-') return ios::kInvalidNumber;
    while (i < n && fld[i] == ' ') ++i;
    bool exNeg = false;
    if (i < n && (fld[i] == '+' || fld[i] == '-')) {
      exNeg = fld[i] == '-';
      ++i;
    }
    bool exDigit = false;
    for (; i < n; ++i) {
      char e = fld[i];
      if (e == ' ') {
        if (!blankZero) continue;
        e = '0';
      }
      if (e < '0' || e > '9') return ios::kInvalidNumber;
      exDigit = true;
      if (ex < 1000000000) ex = ex * 10 + (e - '0');
    }
    if (!exDigit) return ios::kInvalidNumber;
    hasExp = true;
    if (exNeg) ex = -ex;
  }
  if (!sawPoint) exp10 -= d;
  if (hasExp) exp10 += ex;
  else exp10 -= k;
  if (nd == 0) {
    storeReal(it, neg ? -0.0 : 0.0);
    return 0;
  }
  if (sticky) {  // digits beyond those kept: only their being non-zero matters for rounding
    dig[nd++] = '1';
    --exp10;
  }
  char* q = dig + nd;
  *q++ = 'e';
  if (exp10 > 2000000000) exp10 = 2000000000;
  if (exp10 < -2000000000) exp10 = -2000000000;
  q = std::to_chars(q, text + sizeof(text) - 1, exp10).ptr;
  *q = '\0';
  const char* start = dig;
  if (neg) {
    text[0] = '-';
    start = text;
  }
  if (it.kind == FmtItem::Kind::Real32) {
    const float v = std::strtof(start, nullptr);
    if (std::isinf(v)) return ios::kInputOverflow;
    *static_cast<Real4*>(it.ptr) = v;
  } else {
    const double v = std::strtod(start, nullptr);
    if (std::isinf(v)) return ios::kInputOverflow;
    *static_cast<Real*>(it.ptr) = v;
  }
  return 0;
}

// ------------------------------------------------------------------------------------------
// Input

// Records of a file, one at a time from the caller's function.
struct FunctionSource {
  const std::function<bool(std::string&)>& next;
  std::string buf;
  bool get(std::string_view& rec) {
    buf.clear();
    if (!next(buf)) return false;
    rec = buf;
    return true;
  }
};

// The one record of an internal read.
struct TextSource {
  std::string_view text;
  bool used = false;
  bool get(std::string_view& rec) {
    if (used) return false;
    used = true;
    rec = text;
    return true;
  }
};

template <class Source>
class Reader {
 public:
  explicit Reader(Source& src) : src_(src) {}

  int data(const Op& op, const FmtItem& it, const EditState& st) {
    if (op.letter == 'A') {
      if (it.kind != FmtItem::Kind::Text) return ios::kFormatTypeMismatch;
      const std::size_t w = op.hasWidth ? static_cast<std::size_t>(op.w) : it.len;
      const std::string_view fld = take(w);
      char* dst = static_cast<char*>(it.ptr);
      const std::size_t len = it.len;
      // Field character J (0-based), blanks beyond the record.
      const auto at = [&](std::size_t j) { return j < fld.size() ? fld[j] : ' '; };
      if (w >= len) {
        for (std::size_t j = 0; j < len; ++j) dst[j] = at(w - len + j);
      } else {
        for (std::size_t j = 0; j < w; ++j) dst[j] = at(j);
        std::memset(dst + w, ' ', len - w);
      }
      return 0;
    }
    const std::string_view fld = take(static_cast<std::size_t>(op.w));
    if (op.letter == 'I') {
      if (!isInteger(it)) return ios::kFormatTypeMismatch;
      std::int64_t v = 0;
      if (it.kind == FmtItem::Kind::Int32) {
        const int s = readInteger(fld, st.blankZero, std::numeric_limits<Int4>::min(),
                                  std::numeric_limits<Int4>::max(), v);
        if (s != 0) return s;
        *static_cast<Int4*>(it.ptr) = static_cast<Int4>(v);
      } else {
        const int s = readInteger(fld, st.blankZero, std::numeric_limits<Int>::min(),
                                  std::numeric_limits<Int>::max(), v);
        if (s != 0) return s;
        *static_cast<Int*>(it.ptr) = v;
      }
      return 0;
    }
    if (!isReal(it)) return ios::kFormatTypeMismatch;
    return readReal(fld, op.d, st.scale, st.blankZero, it);
  }
  int literal(const char*, std::size_t n) {
    pos_ += n;  // a literal in an input format passes over its columns
    return 0;
  }
  void skip(std::size_t n) { pos_ += n; }
  void tabTo(std::size_t c) { pos_ = c - 1; }
  void tabLeft(std::size_t n) { pos_ = pos_ > n ? pos_ - n : 0; }
  int newRecord() {
    pos_ = 0;
    return src_.get(rec_) ? 0 : ios::kEndOfFile;
  }
  int finish() { return 0; }

 private:
  // The characters of the next W columns that the record holds (the rest are blanks).
  std::string_view take(std::size_t w) {
    const std::size_t b = std::min(pos_, rec_.size());
    const std::size_t e = std::min(pos_ + w, rec_.size());
    pos_ += w;
    return rec_.substr(b, e - b);
  }

  Source& src_;
  std::string_view rec_;
  std::size_t pos_ = 0;
};

template <class Source>
int readRecords(const FormatProgram* p, Source& src, std::span<const FmtItem> items) {
  if (p == nullptr) return ios::kFormatSyntax;
  if (p->status != 0) return p->status;
  Reader<Source> reader(src);
  if (const int s = reader.newRecord()) return s;
  return runFormat(*p, items, reader);
}

// ------------------------------------------------------------------------------------------
// Table of compiled formats

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept {
    return std::hash<std::string_view>{}(s);
  }
};

struct FormatTable {
  std::mutex mutex;
  std::unordered_map<std::string, std::unique_ptr<Format>, TextHash, std::equal_to<>> formats;
};

FormatTable& formatTable() {
  static FormatTable table;
  return table;
}

// Per-thread front of the table: one slot per hash bucket, holding the last format seen there.
struct CacheSlot {
  std::string text;
  const Format* format = nullptr;
};
constexpr std::size_t kCacheSlots = 32;

}  // namespace

// ------------------------------------------------------------------------------------------
// Public interface

void appendItems(std::vector<FmtItem>& items, const Real* p, std::size_t count) {
  items.reserve(items.size() + count);
  for (std::size_t i = 0; i < count; ++i) items.emplace_back(p[i]);
}
void appendItems(std::vector<FmtItem>& items, const Real4* p, std::size_t count) {
  items.reserve(items.size() + count);
  for (std::size_t i = 0; i < count; ++i) items.emplace_back(p[i]);
}
void appendItems(std::vector<FmtItem>& items, const Int* p, std::size_t count) {
  items.reserve(items.size() + count);
  for (std::size_t i = 0; i < count; ++i) items.emplace_back(p[i]);
}
void appendItems(std::vector<FmtItem>& items, const Int4* p, std::size_t count) {
  items.reserve(items.size() + count);
  for (std::size_t i = 0; i < count; ++i) items.emplace_back(p[i]);
}

Format::Format() = default;
Format::~Format() = default;
Format::Format(Format&&) noexcept = default;
Format& Format::operator=(Format&&) noexcept = default;

int Format::compile(std::string_view text) {
  program_ = std::make_unique<FormatProgram>();
  Parser parser(text, *program_);
  if (parser.parse()) {
    program_->status = 0;
  } else {
    program_->ops.clear();
    program_->pool.clear();
    program_->status = ios::kFormatSyntax;
  }
  return program_->status;
}

int Format::status() const { return program_ ? program_->status : ios::kFormatSyntax; }

int Format::write(std::span<const FmtItem> items, std::vector<std::string>& out) const {
  if (status() != 0) return status();
  VectorSink sink{out};
  Writer<VectorSink> writer(scratchRecord(), sink);
  return runFormat(*program_, items, writer);
}

int Format::writeRecord(std::span<const FmtItem> items, char* text, std::size_t len) const {
  if (len > 0) std::memset(text, ' ', len);
  if (status() != 0) return status();
  TextSink sink{text, len};
  Writer<TextSink> writer(scratchRecord(), sink);
  return runFormat(*program_, items, writer);
}

int Format::read(const std::function<bool(std::string&)>& next,
                 std::span<const FmtItem> items) const {
  FunctionSource src{next, {}};
  return readRecords(program_.get(), src, items);
}

int Format::readRecord(std::string_view text, std::span<const FmtItem> items) const {
  TextSource src{text};
  return readRecords(program_.get(), src, items);
}

const Format& cachedFormat(std::string_view text, int* status) {
  thread_local CacheSlot slots[kCacheSlots];
  const std::size_t h = TextHash{}(text);
  CacheSlot& slot = slots[h % kCacheSlots];
  if (slot.format == nullptr || slot.text != text) {
    FormatTable& table = formatTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.formats.find(text);
    if (found == table.formats.end()) {
      auto fmt = std::make_unique<Format>();
      fmt->compile(text);
      found = table.formats.emplace(std::string(text), std::move(fmt)).first;
    }
    slot.text.assign(text);
    slot.format = found->second.get();
  }
  if (status != nullptr) *status = slot.format->status();
  return *slot.format;
}

int writeText(std::string_view fmt, std::span<const FmtItem> items, char* text, std::size_t len) {
  return cachedFormat(fmt).writeRecord(items, text, len);
}

int writeText(std::string_view fmt, std::span<const FmtItem> items, std::string& text) {
  return cachedFormat(fmt).writeRecord(items, text.data(), text.size());
}

int readText(std::string_view fmt, std::string_view text, std::span<const FmtItem> items) {
  return cachedFormat(fmt).readRecord(text, items);
}

bool significantDigits(double a, int sig, char* digits, int& x) {
  return roundedDigits(a, sig, digits, x);
}

}  // namespace pelmox
