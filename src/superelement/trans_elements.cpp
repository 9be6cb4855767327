// ALLT42, TRAN43, ALLC42, CTRA43 and CTRA53. A temporary X = TᵀA of the congruence lives in
// scratch control-data arrays 1 and 2 and is released after use.
#include "superelement/trans_elements.hpp"

#include <string>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/congruence_transform.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_products.hpp"
#include "superelement/retrack_matrices.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

namespace {

// Builds the matrices of an element type that is derived from a parent type through a
// transformation matrix T. ALLT42 checks the request and lets ALLC42 create records and file
// space; TRAN43 checks again and lets CTRA43 fill them, so the allocation must come first, and the
// pointers left in the type's MPCD words link the two. CTRA53 does allocation and product in one
// call for a single matrix given by its pointers. Data handling errors show up in safe.IERR(),
// which is tested beside the returned codes.
constexpr Int kMdiArray = 41, kMaArray = 42;

// MPCD holds NMPCD words per element type, and both W and IELT count from 1: if NMPCD were 60,
// word 5 of type 3 would be word 125 of the array.
Int mpcdWordAt(Int ielt, Int w) { return ICDR00(kMpcdArray, safe.NMPCD() * (ielt - 1) + w); }
void setMpcdWordAt(Int ielt, Int w, Int v) {
  Int ip = safe.NMPCD() * (ielt - 1) + w;
  SCDW00(kMpcdArray, ip, v);
}
Int typeOf(Int ipmdi) { return ipmdi > 0 ? ICDR00(kMdiArray, ipmdi + 2) : 0; }

const char* typeName(Int type) {
  static const char* names[6] = {"Zero matrix     ", "Unity matrix    ", "Diagonal vector ",
                                 "Block diagonal  ", "Symmetric       ", "Rectangular     "};
  return type >= 0 && type <= 5 ? names[type] : "                ";
}

// Error box of the trans-element routines with the element numbers, file and code list.
void transError(const char* name, Int flag, Int IELTT, Int IFILE, const Int* LIST,
                const char* fileLabel = "IFILE =") {
  writeMessageBlanks(3);
  writeMessage(std::string(" *** ERROR RETURN FROM ") + name + " ***");
  writeMessage("ERROR FLAG =" + seField(flag, 3));
  writeMessage("IELTT =" + seField(IELTT, 8));
  writeMessage(std::string(fileLabel) + seField(IFILE, 8));
  // A length outside 1 to 8 may be the very error reported, and printing by it would read past the
  // list.
  if (LIST != nullptr && LIST[0] >= 1 && LIST[0] <= 8) seIntegerRows("", LIST, LIST[0]);
}

// The checks shared by ALLT42 and TRAN43: 0 or the failure code.
Int checkRequest(Int IELTT, const Int* LIST) {
  if (safe.IERR() < 0) return -1;
  const Int types = safe.lastElementNumber();
  if (IELTT < 1 || IELTT > types) return -2;
  // A trans-element carries its parent's number negated in the NSE word, so a type with a zero or
  // positive word gives a parent below 1 and is refused.
  const Int parent = -mpcdWordAt(IELTT, mpcdWord::NSE);
  if (parent < 1 || parent > types) return -2;
  if (LIST[0] < 2 || LIST[0] > 8) return -2;
  return 0;
}

// X = TᵀA in scratch arrays 1 and 2 on IFILE, then C := X·T, X released.
bool viaTemporary(Int t, Int a, Int c, Int file) {
  // X is rectangular (type 5), since TᵀA is in general not symmetric even when A is. Option 2
  // takes the first operand transposed, so X gets the columns of T as its rows.
  Int x = MPAR03(kMdiArray, t, kMdiArray, a, 1, 2, 5, 2);
  if (x < 1 || safe.IERR() < 0) return false;
  ALSM03(1, x, file);
  Int e = 0;
  if (safe.IERR() >= 0) MULT21(kMdiArray, t, kMdiArray, a, 1, x, 2, e);
  if (e >= 0 && safe.IERR() >= 0) MULT21(1, x, kMdiArray, t, kMdiArray, c, 1, e);
  // X is released whether or not the products succeeded; the codes are judged only afterwards.
  RESM03(1, x);
  return e >= 0 && safe.IERR() >= 0;
}

// C := TᵀAT, by the congruence for a diagonal or block-diagonal T.
bool congruence(Int t, Int a, Int c, Int file) {
  const Int tt = typeOf(t);
  if (tt == kDiagonalVector || tt == kBlockDiagonal) {
    Int e = 0;
    CTRA21(kMdiArray, t, kMdiArray, a, kMdiArray, c, 1, e);
    // A positive code leads on to the general route through X, which computes C anew; only a
    // negative one ends in failure.
    if (e == 0) return true;
    if (e < 0) return false;
  }
  return viaTemporary(t, a, c, file);
}

}  // namespace

void ALLC42(Int IELTT, Int IFILE, const Int* LIST, Int& IERR) {
  IERR = 0;
  const Int parent = -mpcdWordAt(IELTT, mpcdWord::NSE);
  const Int t = transformationMatrix(IELTT);
  if (typeOf(t) < 1) {
    IERR = -2;
    transError("ALLC42", IERR, IELTT, IFILE, nullptr, "IFILI =");
    return;
  }
  const bool unity = typeOf(t) == kUnityMatrix;
  // LIST[0] counts itself: for the list 3, 6, -9 the loop takes k = 1 and 2 and allocates a
  // congruence in word 6 and a load product in word 9.
  for (Int k = 1; k < LIST[0]; ++k) {
    const Int c = LIST[k];
    if (c == 0) continue;
    const Int w = c < 0 ? -c : c;
    const Int a = mpcdWordAt(parent, w);
    if (a == 0) {
      writeMessage(" *** WARNING FROM ALLC42 ***");
      writeMessage("ELEMENT NO." + seField(IELTT, 5) + " MPCD-INDEX" + seField(c, 3));
      writeMessage("THERE IS NO PARENT ELEMENT MATRIX");
      writeMessage("ALLOCATION NOT PERFORMED");
      // The warning does not stop the list: the other codes are still allocated, and IERR stays 1
      // unless one of them fails. TRAN43 with the same list then ends in -3.
      IERR = 1;
      continue;
    }
    Int result = 0, e = 0, file = IFILE;
    if (unity) {
      result = MPAR03(kMdiArray, a, kMdiArray, a, kMdiArray, kMaArray, typeOf(a), 4);
    } else if (c > 0) {
      // TᵀAT has the columns of T on both sides, hence T as both operands, and it keeps the type
      // of A.
      result = MPAR03(kMdiArray, t, kMdiArray, t, kMdiArray, kMaArray, typeOf(a), 2);
    } else {
      result = MPAR03(kMdiArray, t, kMdiArray, a, kMdiArray, kMaArray, 5, 2);
    }
    if (result > 0 && safe.IERR() >= 0) ALSM03(kMdiArray, result, file);
    if (result < 1 || safe.IERR() < 0 || e != 0) {
      IERR = -2;
      transError("ALLC42", IERR, IELTT, IFILE, nullptr, "IFILI =");
      return;
    }
    // The pointer is stored only once record and file space exist. Words set for earlier codes
    // stay set when a later code fails.
    setMpcdWordAt(IELTT, w, result);
  }
}

void CTRA43(Int IELTT, Int IFILE, const Int* LIST, Int& IERR) {
  IERR = 0;
  const Int parent = -mpcdWordAt(IELTT, mpcdWord::NSE);
  const Int t = transformationMatrix(IELTT);
  const Int tt = typeOf(t);
  auto fail = [&](Int flag) {
    IERR = flag;
    transError("CTRA43", IERR, IELTT, IFILE, nullptr);
    writeMessage("IELTP =" + seField(parent, 8));
  };
  if (LIST[0] > 1) writeMessage(std::string("     Transformation matrix is ") + typeName(tt));
  for (Int k = 1; k < LIST[0]; ++k) {
    const Int c = LIST[k];
    if (c == 0) continue;
    const Int w = c < 0 ? -c : c;
    const Int a = mpcdWordAt(parent, w), result = mpcdWordAt(IELTT, w);
    // A zero T is refused only when a code needs it, so a list of zeros passes.
    if (tt < 1) return fail(-2);
    Int e = 0;
    bool ok = true;
    if (tt == kUnityMatrix) {
      TRAM21(kMdiArray, a, kMdiArray, result, 1, e);
      ok = e >= 0;
    } else if (c > 0) {
      ok = congruence(t, a, result, IFILE);
    } else {
      MULT21(kMdiArray, t, kMdiArray, a, kMdiArray, result, 2, e);
      ok = e >= 0;
    }
    if (!ok || safe.IERR() < 0) return fail(-1);
  }
}

void ALLT42(Int IELTT, Int IFILE, const Int* LIST, Int& IERR) {
  IERR = checkRequest(IELTT, LIST);
  if (IERR == 0) {
    const Int kind = ICDR00(kMplcdArray, mpcdWordAt(IELTT, mpcdWord::IPMPLC));
    if (kind != 1) IERR = -3;
  }
  if (IERR == 0) {
    Int e = 0;
    ALLC42(IELTT, IFILE, LIST, e);
    IERR = e < 0 ? -1 : e;
  }
  if (IERR < 0) transError("ALLT42", IERR, IELTT, IFILE, LIST);
}

void TRAN43(Int IELTT, Int IFILE, const Int* LIST, Int& IERR) {
  IERR = checkRequest(IELTT, LIST);
  if (IERR == 0) {
    const Int parent = -mpcdWordAt(IELTT, mpcdWord::NSE);
    // The whole list is checked before the first product, so a gap found here leaves every result
    // matrix as it was.
    for (Int k = 1; k < LIST[0] && IERR == 0; ++k) {
      const Int c = LIST[k], w = c < 0 ? -c : c;
      if (c == 0) continue;
      if (mpcdWordAt(parent, w) <= 0) IERR = -3;
      else if (mpcdWordAt(IELTT, w) <= 0) IERR = -4;
    }
  }
  if (IERR == 0) {
    const Int kind = ICDR00(kMplcdArray, mpcdWordAt(IELTT, mpcdWord::IPMPLC));
    if (kind >= 2 && kind <= 5) IERR = -3;
  }
  if (IERR == 0) {
    Int e = 0;
    CTRA43(IELTT, IFILE, LIST, e);
    if (e != 0) IERR = -1;
  }
  if (IERR < 0) transError("TRAN43", IERR, IELTT, IFILE, LIST);
}

void CTRA53(Int IAMDIP, Int IMDIP, Int IAMDIT, Int IMDIT, Int IAMDIC, Int IAMAC, Int& IMDIC,
            Int IOPT, Int IFILE, Int& IERR) {
  IERR = 0;
  const Int tt = IMDIT > 0 ? ICDR00(IAMDIT, IMDIT + 2) : 0;
  writeMessage(std::string("     Transformation matrix is ") + typeName(tt));
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM CTRA53 ***");
    writeMessage("ERROR FLAG =" + seField(IERR, 3));
    writeMessage("IMDIT =" + seField(IMDIT, 8) + " IMDIP =" + seField(IMDIP, 8) + " IFILE =" +
                 seField(IFILE, 8));
  };
  if (tt < 1) return fail(-2);
  const Int tp = IMDIP > 0 ? ICDR00(IAMDIP, IMDIP + 2) : 0;
  Int e = 0, file = IFILE;
  if (tt == kUnityMatrix) {
    COPY21(IAMDIP, IMDIP, IAMDIC, IMDIC, IAMAC, IFILE, 1, tp, 0, e);
    if (e < 0) return fail(-1);
    return;
  }
  if (IOPT < 0) {
    // A product from one side loses the symmetry of P, so type 4 becomes 5 here; other types are
    // kept.
    IMDIC = MPAR03(IAMDIT, IMDIT, IAMDIP, IMDIP, IAMDIC, IAMAC, tp == 4 ? 5 : tp, 2);
    if (IMDIC > 0) ALSZ03(IAMDIC, IMDIC, file);
    if (IMDIC > 0 && safe.IERR() >= 0) MULT21(IAMDIT, IMDIT, IAMDIP, IMDIP, IAMDIC, IMDIC, 2, e);
  } else if (IOPT == 0) {
    IMDIC = MPAR03(IAMDIP, IMDIP, IAMDIT, IMDIT, IAMDIC, IAMAC, 5, 1);
    if (IMDIC > 0) ALSZ03(IAMDIC, IMDIC, file);
    if (IMDIC > 0 && safe.IERR() >= 0) MULT21(IAMDIP, IMDIP, IAMDIT, IMDIT, IAMDIC, IMDIC, 1, e);
  } else {
    IMDIC = MPAR03(IAMDIT, IMDIT, IAMDIT, IMDIT, IAMDIC, IAMAC, tp, 2);
    if (IMDIC > 0) ALSM03(IAMDIC, IMDIC, file);
    if (IMDIC > 0 && safe.IERR() >= 0 && !congruence(IMDIT, IMDIP, IMDIC, IFILE)) e = -1;
  }
  if (IMDIC < 1 || e < 0 || safe.IERR() < 0) return fail(-1);
}

}  // namespace pelmox
