// Program start and stop of the utility module: module start and end, the log and input
// files they open, the program banner with its large letters, the job header of output
// files, the batch-mode test and the module's version record.
#include "shell/program_start_stop.hpp"

#include <algorithm>
#include <vector>

#include "platform/units.hpp"
#include "shell/argument_parser.hpp"
#include "shell/configuration_store.hpp"
#include "shell/dates_and_clocks.hpp"
#include "shell/direct_access_files.hpp"
#include "shell/file_opening.hpp"
#include "shell/named_values.hpp"
#include "shell/orderly_stop.hpp"
#include "shell/system_information.hpp"
#include "shell/text_utilities.hpp"
#include "shell/window_layer.hpp"

namespace pelmox {
namespace {

constexpr int kInstallationLines = 40;     // lines of "INSTALLATION" read by PGMBEG
constexpr int kInstallationLineWidth = 132;
constexpr int kInstallationValueWidth = 80;
constexpr int kLocalAddressLines = 5;      // lines of "LOCAL-ADDRESSES" in the banner
constexpr int kLocalAddressWidth = 50;
constexpr int kFactWidth = 25;             // processor, system and installation texts
constexpr int kRemarkPiece = 50;           // characters of a remark line

// Shows the failure to open FILE with status IOSTAT and stops the program with status 1.
[[noreturn]] void openFailure(std::string_view file, Int4 iostat) {
  KexMessageBox(boxError, "Error opening " + std::string(withoutTrailingBlanks(file)));
  if (!RUNMOD()) {
    std::string text(80, ' ');
    IOSTXT(iostat, text);
    KexMessageBox(boxError, text);
  }
  PGSTOP(1);
}

// The banner page: 70 lines of 131 characters, addressed from line 1 and column 1.
class BannerPage {
 public:
  BannerPage() : lines_(kBannerLines, std::string(kBannerWidth, ' ')) {}

  // TEXT on LINE from column COLUMN (at least 1); what passes column 131 or lies off the
  // page is dropped.
  void put(int line, int column, std::string_view text) {
    if (line < 1 || line > kBannerLines) return;
    column = std::max(column, 1);
    if (column > kBannerWidth) return;
    const std::size_t n = std::min<std::size_t>(text.size(), std::size_t(kBannerWidth - column + 1));
    lines_[std::size_t(line - 1)].replace(std::size_t(column - 1), n, text.substr(0, n));
  }
  // Character C from column FIRST to column LAST of LINE.
  void run(int line, int first, int last, char c) {
    for (int j = std::max(first, 1); j <= std::min(last, kBannerWidth); ++j)
      put(line, j, std::string_view(&c, 1));
  }
  void clearLine(int line) {
    if (line >= 1 && line <= kBannerLines) lines_[std::size_t(line - 1)].assign(kBannerWidth, ' ');
  }
  const std::string& line(int i) const { return lines_[std::size_t(i - 1)]; }

 private:
  std::vector<std::string> lines_;
};

// The family name "TORVA" in ten rows of large asterisk letters, 11 columns each, three
// columns apart: 67 columns in all.
constexpr std::string_view kFamilyRows[10] = {
    "***********     *******     **********    ***     ***      *****   ",
    "***********    *********    ***********   ***     ***     *******  ",
    "    ***       ***     ***   ***     ***   ***     ***    ***   *** ",
    "    ***       ***     ***   ***     ***   ***     ***   ***     ***",
    "    ***       ***     ***   ***********    ***   ***    ***     ***",
    "    ***       ***     ***   **********     ***   ***    ***********",
    "    ***       ***     ***   ***   ***       *** ***     ***********",
    "    ***       ***     ***   ***    ***      *** ***     ***     ***",
    "    ***        *********    ***     ***      *****      ***     ***",
    "    ***         *******     ***     ***       ***       ***     ***",
};

void drawFamilyName(BannerPage& page, int firstLine, int column) {
  for (int r = 0; r < 10; ++r)
    page.put(firstLine + r, column, withoutTrailingBlanks(kFamilyRows[r]));
}

// One glyph of the large-letter font: 7 rows, '#' for a mark.
struct Glyph {
  char c;
  std::string_view rows[kBigTextRows];
};

constexpr Glyph kFont[] = {
    {'A', {" ##### ", "#     #", "#     #", "#######", "#     #", "#     #", "#     #"}},
    {'B', {"###### ", "#     #", "#     #", "###### ", "#     #", "#     #", "###### "}},
    {'C', {" ##### ", "#     #", "#      ", "#      ", "#      ", "#     #", " ##### "}},
    {'D', {"###### ", "#     #", "#     #", "#     #", "#     #", "#     #", "###### "}},
    {'E', {"#######", "#      ", "#      ", "#####  ", "#      ", "#      ", "#######"}},
    {'F', {"#######", "#      ", "#      ", "#####  ", "#      ", "#      ", "#      "}},
    {'G', {" ##### ", "#     #", "#      ", "#  ####", "#     #", "#     #", " ##### "}},
    {'H', {"#     #", "#     #", "#     #", "#######", "#     #", "#     #", "#     #"}},
    {'I', {"  ###  ", "   #   ", "   #   ", "   #   ", "   #   ", "   #   ", "  ###  "}},
    {'J', {"    ###", "     # ", "     # ", "     # ", "#    # ", "#    # ", " ####  "}},
    {'K', {"#    #", "#   # ", "#  #  ", "###   ", "#  #  ", "#   # ", "#    #"}},
    {'L', {"#      ", "#      ", "#      ", "#      ", "#      ", "#      ", "#######"}},
    {'M', {"#     #", "##   ##", "# # # #", "#  #  #", "#     #", "#     #", "#     #"}},
    {'N', {"#     #", "##    #", "# #   #", "#  #  #", "#   # #", "#    ##", "#     #"}},
    {'O', {" ##### ", "#     #", "#     #", "#     #", "#     #", "#     #", " ##### "}},
    {'P', {"###### ", "#     #", "#     #", "###### ", "#      ", "#      ", "#      "}},
    {'Q', {" ##### ", "#     #", "#     #", "#     #", "#   # #", "#    # ", " #### #"}},
    {'R', {"###### ", "#     #", "#     #", "###### ", "#   #  ", "#    # ", "#     #"}},
    {'S', {" ##### ", "#     #", "#      ", " ##### ", "      #", "#     #", " ##### "}},
    {'T', {"#######", "   #   ", "   #   ", "   #   ", "   #   ", "   #   ", "   #   "}},
    {'U', {"#     #", "#     #", "#     #", "#     #", "#     #", "#     #", " ##### "}},
    {'V', {"#     #", "#     #", "#     #", "#     #", " #   # ", "  # #  ", "   #   "}},
    {'W', {"#     #", "#     #", "#     #", "#  #  #", "# # # #", "##   ##", "#     #"}},
    {'X', {"#     #", " #   # ", "  # #  ", "   #   ", "  # #  ", " #   # ", "#     #"}},
    {'Y', {"#     #", " #   # ", "  # #  ", "   #   ", "   #   ", "   #   ", "   #   "}},
    {'Z', {"#######", "     # ", "    #  ", "   #   ", "  #    ", " #     ", "#######"}},
    {'0', {" ##### ", "#    ##", "#   # #", "#  #  #", "# #   #", "##    #", " ##### "}},
    {'1', {"  #  ", " ##  ", "# #  ", "  #  ", "  #  ", "  #  ", "#####"}},
    {'2', {" ##### ", "#     #", "      #", " ##### ", "#      ", "#      ", "#######"}},
    {'3', {" ##### ", "#     #", "      #", "  #### ", "      #", "#     #", " ##### "}},
    {'4', {"#    # ", "#    # ", "#    # ", "#######", "     # ", "     # ", "     # "}},
    {'5', {"#######", "#      ", "#      ", "###### ", "      #", "#     #", " ##### "}},
    {'6', {" ##### ", "#      ", "#      ", "###### ", "#     #", "#     #", " ##### "}},
    {'7', {"#######", "     # ", "    #  ", "   #   ", "  #    ", "  #    ", "  #    "}},
    {'8', {" ##### ", "#     #", "#     #", " ##### ", "#     #", "#     #", " ##### "}},
    {'9', {" ##### ", "#     #", "#     #", " ######", "      #", "      #", " ##### "}},
    {'.', {"     ", "     ", "     ", "     ", " ### ", " ### ", " ### "}},
    {' ', {"       ", "       ", "       ", "       ", "       ", "       ", "       "}},
};

const Glyph* findGlyph(char c) {
  for (const Glyph& g : kFont)
    if (g.c == c) return &g;
  return nullptr;
}

// The layout switches of a banner keyword.
struct BannerLayout {
  bool narrow = true;
  bool eject = false;
  bool small = false;
};

BannerLayout chooseLayout(std::string_view keyword, bool batch) {
  if (keyword == "SHORT") return {true, false, false};
  if (keyword == "SHORT/SMALL") return {true, false, true};
  if (keyword == "NARROW") return {true, true, false};
  if (keyword == "NARROW/SMALL") return {true, true, true};
  if (keyword == "LONG" || keyword == "WIDE") return {false, true, false};
  return batch ? BannerLayout{false, true, false} : BannerLayout{true, false, false};
}

// Draws the box or frame rows of the narrow layouts: asterisks on lines TOP and BOTTOM from
// LEFT to RIGHT and in columns LEFT and RIGHT between them.
void drawBox(BannerPage& page, int top, int bottom, int left, int right) {
  page.run(top, left, right, '*');
  page.run(bottom, left, right, '*');
  for (int i = top; i <= bottom; ++i) {
    page.run(i, left, left, '*');
    page.run(i, right, right, '*');
  }
}

}  // namespace

void resetBatchModeFlag() { batchModeFlag = BatchModeFlag{}; }

bool RUNMOD() {
  if (!batchModeFlag.known) {
    std::string value(10, ' ');
    Int4 status = 0;
    GETARS("RUN-MODE", value, status);
    UPCASE(value);
    batchModeFlag.batch = status == 0 && withoutTrailingBlanks(value) == "BATCH";
    batchModeFlag.known = true;
  }
  return batchModeFlag.batch;
}

void PGMBEG(std::string_view program, std::string_view title, std::string_view version,
            std::string_view update, std::string_view remark, std::string_view releaseDate,
            std::string_view layout, bool& startOk) {
  Int4 inputUnit = 5, printUnit = 6;
  UNITST(2, inputUnit, printUnit);
  MODNAM("PUT", program);
  OPNLOG(program, printUnit);
  OPNINP(program, inputUnit);
  BANNER(printUnit, program, title, version, update, remark, releaseDate, layout);

  // The installation name: its lines joined by one blank within 80 characters.
  std::vector<std::string> lines(kInstallationLines, std::string(kInstallationLineWidth, ' '));
  Int4 found = 0;
  CFGIDS("GET", "INSTALLATION", lines, kInstallationLines, found);
  std::string name(withoutTrailingBlanks(lines[0]).substr(0, kInstallationValueWidth));
  for (Int4 i = 1; i < found; ++i) {
    if (name.size() + 1 >= std::size_t(kInstallationValueWidth)) break;
    name += ' ';
    name += withoutTrailingBlanks(lines[std::size_t(i)]);
    if (name.size() > std::size_t(kInstallationValueWidth)) name.resize(kInstallationValueWidth);
  }
  if (name != ",") NAMVAL("PUT", "INSTALLATION", std::string_view(name));
  startOk = true;
}

void PGMEND(std::string_view program) {
  Int4 inputUnit = 5, printUnit = 6, status = 0;
  UNITST(2, inputUnit, printUnit);
  CLOSU5(printUnit, status);
  std::string inputFile(80, ' ');
  NAMVAL("GET", "INPFILE", inputFile);
  if (!withoutTrailingBlanks(inputFile).empty()) CLOSUN(inputUnit, status);
}

void OPNLOG(std::string_view module, Int4 unit) {
  std::string outName(kNamedValueWidth, ' ');
  NAMVAL("GET", "OUTNAME", outName);
  const std::string_view name = withoutTrailingBlanks(outName);
  if (name == "NOOPEN") return;
  Int4 iostat = 0;
  if (name.empty()) {
    OPNPRT(unit, "", withoutTrailingBlanks(module), ".MLG", "NEW", iostat);
    if (iostat != 0) openFailure(std::string(withoutTrailingBlanks(module)) + ".MLG", iostat);
  } else {
    OPNPRT(unit, "", name, "", "NEW", iostat);
    if (iostat != 0) openFailure(name, iostat);
  }
}

void OPNINP(std::string_view module, Int4 unit) {
  std::string inpName(kNamedValueWidth, ' ');
  NAMVAL("GET", "INPNAME", inpName);
  const std::string_view name = withoutTrailingBlanks(inpName);
  if (name.empty()) return;
  Int4 iostat = 0;
  OPNFIL(unit, "", name, "", "READ", "FORMATTED", iostat);
  if (iostat != 0) openFailure(name, iostat);
}

void OPNPRT(Int4 unit, std::string_view prefix, std::string_view name,
            std::string_view extension, std::string_view status, Int4& iostat) {
  const std::string_view mode =
      withoutTrailingBlanks(status) == "NEW" ? std::string_view("PRINT") : status;
  OPNFIL(unit, prefix, name, extension, mode, "FORMATTED", iostat);
}

void BIGTXT(std::string_view text, char fill, std::array<std::string, kBigTextRows>& block,
            Int4& widthUsed, Int4 blockWidth) {
  const std::size_t width = std::size_t(std::max<Int4>(blockWidth, 0));
  for (std::string& row : block) row.assign(width, ' ');
  int position = -2;
  for (char c : withoutTrailingBlanks(text)) {
    position += 2;
    char upper = c;
    UPCHAR(upper, c);
    const Glyph* g = findGlyph(upper);
    if (!g) {  // not in the font: takes no room
      position -= 2;
      continue;
    }
    const int w = int(g->rows[0].size());
    if (position + w > int(width)) {  // does not fit: the gap is not used either
      position -= 2;
      break;
    }
    for (int r = 0; r < kBigTextRows; ++r)
      for (int j = 0; j < w; ++j)
        if (g->rows[r][std::size_t(j)] != ' ') block[std::size_t(r)][std::size_t(position + j)] = fill;
    position += w;
  }
  widthUsed = std::max(position, 0);
}

void BNRLIN(Int4 switchValue, std::string_view text, Int4 length) {
  if (switchValue != 0) return;
  Int4 inputUnit = 5, printUnit = 6;
  UNITST(2, inputUnit, printUnit);
  const std::size_t n = std::min<std::size_t>(text.size(), std::size_t(std::max(length, 1)));
  writeLine(printUnit, n == 0 ? std::string_view(" ") : text.substr(0, n));
}

void BANNER(Int4 unit, std::string_view program, std::string_view title,
            std::string_view version, std::string_view update, std::string_view remark,
            std::string_view releaseDate, std::string_view layout) {
  const std::string_view keyword = withoutTrailingBlanks(layout);
  if (keyword == "NONE") return;
  std::string user(20, ' '), account(20, ' ');
  bool batch = false;
  USERID(user, account, batch);
  const BannerLayout lay = chooseLayout(keyword, batch);
  const int width = lay.narrow ? 79 : kBannerWidth;
  const int eject = lay.eject ? 1 : 0;

  BannerPage page;
  if (lay.eject) page.put(1, 1, "1");
  const std::string_view title80 =
      withoutTrailingBlanks(title.substr(0, std::min<std::size_t>(title.size(), 80)));
  const std::string_view name = withoutTrailingBlanks(program);
  int l = 0, m = 0;

  if (lay.narrow) {
    const int H = int(name.size());
    const int v = int(title80.size());
    const int o = lay.small ? 3 : (lay.eject ? 20 : 16);
    const int smallEject = lay.small && lay.eject ? 1 : 0;
    int nameLine = o + 2;
    if (!lay.small) {
      drawFamilyName(page, 4, 7);
    } else {
      const int familyLine = o + 2 + eject;
      page.put(familyLine, 33, "T  O  R  V  A");
      nameLine = familyLine + 2 + eject;
    }
    std::string spaced;
    for (char c : name) {
      spaced += c;
      spaced += ' ';
    }
    page.put(nameLine, 40 - H, spaced);
    const int titleLine = nameLine + 2 + smallEject;
    page.put(titleLine, 40 - v / 2, title80);
    const int bottom = titleLine + 2 + smallEject;
    int left = lay.small ? 28 : 40, right = lay.small ? 51 : 40;
    if (right < 44 + H) {
      right = 44 + H;
      left = 35 - H;
    }
    if (right < (40 - v / 2) + v + 5) {
      right = (40 - v / 2) + v + 5;
      left = 40 - v / 2 - 5;
    }
    if (left >= 1) drawBox(page, o, bottom, left, right);
    l = bottom + (lay.eject ? 4 : 2);
    m = 40;
  } else {
    drawFamilyName(page, 7, 32);
    std::array<std::string, kBigTextRows> block;
    Int4 C = 0;
    BIGTXT(program, '*', block, C, kBannerWidth);
    const int t = 65 - C / 2;
    const int start = t >= 2 ? t : 1;
    for (int r = 0; r < kBigTextRows; ++r)
      page.put(24 + r, start, std::string_view(block[std::size_t(r)]).substr(0, std::size_t(C)));
    int n = t - 7, r = t + C + 7;
    const int u = int(title80.size());
    const int titleColumn = 65 - u / 2;
    page.put(33, titleColumn, title80);
    if (r < titleColumn + u + 6) {
      r = titleColumn + u + 7;
      n = titleColumn - 7;
    }
    if (n >= 1) {
      for (int line : {20, 21, 36, 37}) page.run(line, n, r, '*');
      for (int line = 20; line <= 37; ++line)
        for (int col : {n, n + 1, r - 1, r}) page.run(line, col, col, '*');
    }
    l = 40;
    m = 65;
  }

  // The second part of a long title, centred.
  if (title.size() > 80) {
    const std::string_view second = withoutTrailingBlanks(title.substr(80, 80));
    if (!second.empty()) {
      page.put(l, m - int(second.size()) / 2, second);
      l += lay.narrow && lay.eject ? 3 : 2;
    }
  }

  // The table of run facts.
  const int a = l + (lay.eject ? 4 : 2);
  const int cL = m - m / 2 - 17;
  const int cR = m + m / 2 - 17;
  std::string installation(kFactWidth, ' '), processor(kFactWidth, ' '), system(kFactWidth, ' ');
  bool letterCase = false;
  GETINS(installation, processor, system, letterCase);
  std::string date(11, ' '), time(8, ' ');
  DATTXT(date);
  TIMTXT(time);
  page.put(a, cL, "Program id   : " + std::string(withoutTrailingBlanks(version)));
  page.put(a, cR, "Computer         : " + processor);
  page.put(a + 1, cL, "Release date : " + std::string(withoutTrailingBlanks(releaseDate)));
  page.put(a + 1, cR, "Impl. update     : " + std::string(withoutTrailingBlanks(update)));
  page.put(a + 2, cL, "Access time  : " + date + " " + time);
  page.put(a + 2, cR, "Operating system : " + system);
  if (!withoutTrailingBlanks(user).empty()) page.put(a + 3, cL, "User id      : " + user);
  if (!withoutTrailingBlanks(account).empty()) page.put(a + 4, cL, "Account      : " + account);
  page.put(a + 4, cR, "Installation     : " + installation);

  // The remark in pieces of 50 characters.
  int D = a + 4;
  const std::string_view note = withoutTrailingBlanks(remark);
  if (!note.empty()) {
    int line = a + 6 + eject;
    page.put(line, cL, "Special notes for this program version :");
    for (std::size_t p = 0; p < note.size(); p += kRemarkPiece)
      page.put(++line, cL + 3, note.substr(p, kRemarkPiece));
    D = line;
  }

  // The third part of a long title.
  int F = D + 2 + eject;
  if (title.size() > 160) {
    const std::string_view third = withoutTrailingBlanks(title.substr(160, 95));
    if (!third.empty()) {
      page.clearLine(F);
      page.put(F, cL, third);
    }
  }

  // The local addresses.
  std::vector<std::string> addresses(kLocalAddressLines, std::string(kLocalAddressWidth, ' '));
  Int4 found = 0;
  CFGIDS("GET", "LOCAL-ADDRESSES", addresses, kLocalAddressLines, found);
  for (Int4 i = 0; i < found; ++i)
    page.put(++F, cL + 3, withoutTrailingBlanks(addresses[std::size_t(i)]));

  // Output.
  Int4 inputUnit = 5, printUnit = 6;
  UNITST(2, inputUnit, printUnit);
  const bool onPrintUnit = unit == printUnit;
  const int last = std::min(F + 2, kBannerLines);
  std::string record;
  for (int i = 1; i <= last; ++i) {
    const int length = std::clamp(LENTRM(page.line(i)), 1, width);
    record.assign(page.line(i), 0, std::size_t(length));
    if (letterCase) UPCASE(record);
    if (onPrintUnit) BNRLIN(0, record, length);
    else writeLine(unit, record);
  }
  if (onPrintUnit) BNRLIN(0, " ", 1);
}

void JOBHDR(std::string_view program, std::string_view version, std::string_view releaseDate,
            Int4& nLines, std::span<std::string> lines) {
  const std::size_t count = std::min<std::size_t>(std::size_t(std::max<Int4>(nLines, 0)), lines.size());
  for (std::size_t i = 0; i < count; ++i) std::fill(lines[i].begin(), lines[i].end(), ' ');
  if (count < std::size_t(kJobHeaderLines)) return;
  for (std::size_t i = 0; i < std::size_t(kJobHeaderLines); ++i)
    if (lines[i].size() < std::size_t(kJobHeaderWidth)) return;

  std::string date(11, ' '), time(8, ' ');
  DATTXT(date);
  TIMTXT(time);
  std::string installation(16, ' '), processor(16, ' '), system(16, ' ');
  bool letterCase = false;
  GETINS(installation, processor, system, letterCase);
  std::string user(20, ' '), account(20, ' ');
  bool batch = false;
  USERID(user, account, batch);

  // TEXT into columns FIRST to LAST of LINE, cut at LAST.
  auto field = [](std::string& line, int first, int last, std::string_view text) {
    const std::size_t n = std::min<std::size_t>(text.size(), std::size_t(last - first + 1));
    line.replace(std::size_t(first - 1), n, text.substr(0, n));
  };
  auto fill = [&](std::string& line, std::string_view label1, std::string_view value1,
                  std::string_view label2, std::string_view value2) {
    field(line, 9, 18, label1);
    field(line, 19, 38, value1);
    field(line, 39, 52, label2);
    field(line, 53, 72, value2);
  };
  fill(lines[0], "DATE:", date, "TIME:", time);
  fill(lines[1], "PROGRAM:", "TORVA " + std::string(withoutTrailingBlanks(program)), "VERSION:",
       std::string(withoutTrailingBlanks(version)) + " " + std::string(releaseDate));
  fill(lines[2], "COMPUTER:", std::string(withoutTrailingBlanks(processor)) + " " + system,
       "INSTALLATION:", installation);
  fill(lines[3], "USER:", user, "ACCOUNT:", account);
  for (std::size_t i = 0; i < std::size_t(kJobHeaderLines); ++i) UPCASE(lines[i]);
}

void VRSDOM(std::string& name, std::string& title, std::string& version, std::string& update,
            std::string& remark, std::string& releaseDate) {
  assignPadded(name, "DOMRAK");
  assignPadded(title, "Utility module");
  assignPadded(version, "8.2-02");
  assignPadded(update, "");
  assignPadded(remark, "");
  assignPadded(releaseDate, "20-NOV-2008");
}

}  // namespace pelmox
