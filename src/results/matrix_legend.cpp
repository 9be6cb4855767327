// The legend tables of the matrix codes.
#include "results/matrix_legend.hpp"

#include <array>
#include <algorithm>
#include <map>
#include <tuple>

namespace pelmox {

namespace {

// Turns a matrix code into a short name and a text. MTXT50 picks a table by the range of the code
// and the sign of the element kind, and place then fits the entry into the caller's strings.
// Superelement slots come from a map built on first use, results codes from a fixed array. A code
// without an entry gives blanks, not an error.
struct Entry {
  const char* name;
  const char* text;
};

// The map is filled once, inside the initializer of a function-local static, and not changed
// after. Slots without an entry, such as 28 or 60, are simply absent, so callers must use find and
// not index it.
const std::map<Int, Entry>& superelementTable() {
  static const std::map<Int, Entry> table = [] {
    std::map<Int, Entry> t;
    t[1] = {"t", "Group transformation matrix"};
    t[2] = {"L", "Load transformation matrix"};
    t[3] = {"Q", "External nodal loads"};
    t[4] = {"Rs", "Nodal displacements"};
    const char* k[] = {"Kss", "Ksi", "Kii", "Ksr", "Kir", "Krr"};
    // The arrays of names fill runs of consecutive slots: k[0] goes to slot 5 and k[5] to slot 10.
    // The order of the names is therefore the order of the slots.
    for (int i = 0; i < 6; ++i) t[5 + i] = {k[i], "Assembly stiffness matrix"};
    const char* r[] = {"Rs", "Ri", "Rr", "Rs-", "Ri-", "Rr-"};
    for (int i = 0; i < 6; ++i) t[11 + i] = {r[i], "Assembly load matrix"};
    t[17] = {"Uii", "Triangularized matrix"};
    t[18] = {"Hir", "Influence matrix"};
    t[19] = {"Pi", ""};
    const char* m[] = {"Mss", "Msi", "Mii", "Msr", "Mir", "Mrr"};
    for (int i = 0; i < 6; ++i) t[20 + i] = {m[i], "Assembly mass matrix"};
    t[26] = {"W", ""};
    t[27] = {"Mp", "Point masses"};
    const char* c[] = {"Css", "Csi", "Cii", "Csr", "Cir", "Crr"};
    for (int i = 0; i < 6; ++i) t[30 + i] = {c[i], "Assembly damping matrix"};
    t[36] = {"Fi", "Eigenvectors"};
    t[37] = {"", "Eigenvalues"};
    t[40] = {"Vs", "Displacements"};
    t[41] = {"Vi", "Displacements"};
    t[42] = {"Vr", "Displacements"};
    t[45] = {"Rig", "Top level load matrix"};
    t[46] = {"Kiig", "Top level stiffness matrix"};
    t[47] = {"Uiig", "Top level triangul. matrix"};
    t[48] = {"C_v", "Top level viscous damping"};
    t[49] = {"C_s", "Top level structural damping"};
    t[50] = {"Miig", "Top level mass matrix"};
    t[51] = {"Kg", "Eigenvalues"};
    t[52] = {"Fii", "Eigenvectors"};
    t[53] = {"Fig", "Eigenvectors"};
    t[54] = {"Pg", "Loadvector"};
    t[55] = {"Kgg", "Stiffness matrix"};
    t[56] = {"Mgs", ""};
    t[57] = {"Mgi", ""};
    t[58] = {"Mgr", ""};
    t[59] = {"Rg", "Load matrix"};
    t[61] = {"MOLF", ""};
    t[62] = {"RDRESR", "EF"};
    t[63] = {"RDRESR", "EF"};
    const char* g[] = {"Cg", "Cgg", "Cgs", "Cgi", "Cgr"};
    for (int i = 0; i < 5; ++i) t[64 + i] = {g[i], ""};
    t[132] = {"K_g", "Geometrical stiffness matrix"};
    return t;
  }();
  return table;
}

// Indexed by -ICODE - 1, so code -1 takes the blank first entry and -2 takes "L*". The last entry
// is blank too and serves every code from -16 down.
constexpr std::array<Entry, 16> kResults = {{{"", ""},
                                             {"L*", "Results combinations"},
                                             {"V*s", "Displacements"},
                                             {"V*i", "Displacements"},
                                             {"V*r", "Displacements"},
                                             {"R*s", "Reaction forces"},
                                             {"", "Element forces"},
                                             {"", "Stresses"},
                                             {"", "Element forces"},
                                             {"V*", "Displacements"},
                                             {"G*e", "Generalized displacements"},
                                             {"G*i", "Generalized displacements"},
                                             {"", "Internal load"},
                                             {"", "Initial stress"},
                                             {"", "Initial strain"},
                                             {"", ""}}};

// TEXT's first WIDTH characters become VALUE, the rest of the caller's length blanks.
void place(std::string& out, const std::string& value, std::size_t width) {
  // An empty string from the caller takes the value as it is. Otherwise the caller's length is
  // kept: "Kss" put into eight characters gives "Kss" and five blanks, and a value longer than the
  // string is cut.
  std::string v = value.substr(0, width);
  if (out.empty()) {
    out = v;
    return;
  }
  std::string filled(out.size(), ' ');
  filled.replace(0, std::min(v.size(), filled.size()), v.substr(0, filled.size()));
  out = filled;
}

}  // namespace

std::pair<std::string, std::string> superelementLegend(Int K) {
  const auto& t = superelementTable();
  const auto it = t.find(K);
  // A slot missing from the table answers with two empty strings, which place turns into blanks.
  if (it == t.end()) return {"", ""};
  return {it->second.name, it->second.text};
}

void MTXT50(Int ICODE, Int ITYPE, std::string& NAME, std::string& TEXT) {
  // Returning here leaves the caller's strings as they were. Other codes without a legend, such as
  // 3 or 50, go on to place and blank them.
  if (ICODE == 0 || ICODE == 100) return;
  std::string name, text;
  if (ICODE >= 6 && ICODE <= 9) {
    static const Entry reduced[4] = {{"k", "Reduced stiffness matrix"},
                                     {"p", "Reduced load matrix"},
                                     {"m", "Reduced mass matrix"},
                                     {"c", "Reduced damping matrix"}};
    name = reduced[ICODE - 6].name;
    text = reduced[ICODE - 6].text;
  } else if (ICODE > 100) {
    if (ITYPE > 0) {
      // ICODE 105 asks for slot 5 and gives "Kss". Codes above 233 are held at slot 133, which has
      // no entry, so they give blanks.
      std::tie(name, text) = superelementLegend(std::min<Int>(ICODE, 233) - 100);
    } else {
      // Other element kinds know only slots 1 and 2, or just 1 for a negative ITYPE. Larger codes
      // are held at 4, which matches no case and leaves both texts empty.
      const Int k = std::min<Int>(ICODE - 100, 4);
      if (ITYPE == 0 && k == 1) name = "sig", text = "Element stress matrix";
      if (ITYPE == 0 && k == 2) name = "s", text = "Initial stress matrix";
      if (ITYPE < 0 && k == 1) name = "T", text = "Transformation matrix";
    }
  } else if (ICODE < 0) {
    // The bound of 16 keeps the index within the array: -5 reads entry 4, and -20 reads entry 15,
    // the blank one.
    const Entry& e = kResults[static_cast<std::size_t>(std::min<Int>(-ICODE, 16) - 1)];
    name = e.name;
    text = e.text;
  }
  place(NAME, name, 6);
  place(TEXT, text, 32);
}

}  // namespace pelmox
