// Supermatrix control data. A supermatrix is named by the control-data array and first word of
// its matrix description MDI: words 1-2 identification, 3 the type IT (0 zero, 1 unity,
// 2 diagonal vector, 3 block diagonal, 4 symmetric, 5 rectangular; 105 a matrix kept in one
// piece), 4-5 the array and first word of its address array MA, 6 NRP, 7 NCP (-1 below type
// 5), then the row partition starts and, for type 5, the column partition starts. MA holds the
// matrix-data file, a 0, then one entry per stored block by block columns: -1 no space yet,
// 0 a zero block, positive the block's word address, other negative values reserved space of
// a block that reads as zero. MCDE03 and MPAR03 establish supermatrices, MDIR29 copies an MDI
// into IWORK (copyMdi and copyOperandMdis with a verdict for their callers) and INDX29 gives
// the position of a block's entry in MA.
#pragma once
#include <array>
#include <initializer_list>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// Type codes of the MDI.
inline constexpr Int kZeroMatrix = 0;
inline constexpr Int kUnityMatrix = 1;
inline constexpr Int kDiagonalVector = 2;
inline constexpr Int kBlockDiagonal = 3;
inline constexpr Int kSymmetric = 4;
inline constexpr Int kRectangular = 5;
inline constexpr Int kSingleBlock = 105;

// Read-only view of an MDI copy (word K at W[K-1]), such as the copy MDIR29 leaves in IWORK.
struct MdiCopy {
  const Int* w;
  Int word(Int k) const { return w[k - 1]; }
  Int type() const { return w[2]; }
  Int IAMA() const { return w[3]; }
  Int IPMA() const { return w[4]; }
  Int NRP() const { return w[5]; }
  Int NCP() const { return w[6]; }
  // Block columns of the block walks: NCP for type 5, NRP for types 2 to 4.
  Int blockColumns() const { return type() == 5 ? NCP() : NRP(); }
  // First row of row partition P (1..NRP+1); first column of column partition P.
  Int rowStart(Int p) const { return w[7 + p - 1]; }
  Int colStart(Int p) const { return type() == 5 ? w[7 + NRP() + 1 + p - 1] : rowStart(p); }
  Int rows(Int p) const { return rowStart(p + 1) - rowStart(p); }
  Int cols(Int p) const { return colStart(p + 1) - colStart(p); }
  // Words of the stored block (M, L): type 2 r(M), type 3 r(M)², type 4 r(M)·r(L), type 5
  // r(M)·c(L).
  Int blockWords(Int m, Int l) const {
    switch (type()) {
      case 2: return rows(m);
      case 3: return rows(m) * rows(m);
      case 4: return rows(m) * rows(l);
      default: return rows(m) * cols(l);
    }
  }
};

// Calls VISIT(M, L) for every stored block of a supermatrix of type IT (2..5) in block order:
// block columns L = 1.. (NCP for type 5, else NRP), within each the block rows M = 1..NRP,
// only M = L for types 2 and 3 and M <= L for type 4. The K-th call is MA entry K. VISIT
// returns false to stop the walk.
template <class Visit>
void forEachStoredBlock(Int IT, Int NRP, Int NCP, Visit&& visit) {
  const Int columns = IT == 5 ? NCP : NRP;
  for (Int l = 1; l <= columns; ++l) {
    const Int first = (IT == 2 || IT == 3) ? l : 1;
    const Int last = (IT == 2 || IT == 3 || IT == 4) ? l : NRP;
    for (Int m = first; m <= last; ++m)
      if (!visit(m, l)) return;
  }
}

// Whether control-data array number IA exists (1..NCDA of /SAFE/).
bool validArray(Int IA);
// Whether the data handling system has failed: IERR of /SAFE/ negative, or MDIR29's 2906 (a
// copy outside IWORK) standing in it.
bool dhsFailed();

// Fills words 1 to 7 of the MDI at W: two zero words, the type IT, IAMA, IPMA, NRP and NCP.
void fillMdiHead(Int* W, Int IT, Int IAMA, Int IPMA, Int NRP, Int NCP);

// Consistency check of an MDI copy of type 2 to 5: IAMA in 1..NCDA, IPMA >= 1, NRP >= 1, NCP
// >= 1 for type 5 and -1 below it, partition starts from 1 rising by 1 to MAXSUB² each.
bool mdiConsistent(const MdiCopy& mdi);

// Reads the block entries of an MA (COUNT entries from MA word 3 of array IAMA, first word
// IPMA) in stored order, 300 at a time, and writes back each piece in which SET changed an
// entry when the walk leaves it or at FLUSH. Stops at a failure of the data handling system.
class MaWalker {
 public:
  MaWalker(Int IAMA, Int IPMA, Int count) : iama_(IAMA), ipma_(IPMA), count_(count) {}
  ~MaWalker() = default;
  // The next entry; false at the end or on a failure (IERR negative).
  bool next(Int& entry);
  // Replaces the entry last returned by next.
  void set(Int value);
  // Writes back the current piece when it was changed.
  void flush();
  // Number of the entry last returned (1-based).
  Int position() const { return done_; }

 private:
  static constexpr Int kPiece = 300;
  Int iama_, ipma_, count_;
  Int done_ = 0;        // entries returned so far
  Int pieceStart_ = 0;  // 0-based entry index of buf_[0]
  Int pieceCount_ = 0;  // entries held in buf_
  bool dirty_ = false;
  Int buf_[kPiece] = {};
};

// Reads the whole MDI at word IP of array IA into OUT (words 1..3, then the rest by the type:
// NRP + NCP + 9 words for types 2 to 5, 7 for other types from 6 up). False, OUT holding what
// was read, when the data handling system fails or the length is not plausible.
bool readMdi(Int IA, Int IP, std::vector<Int>& out);

// Number of stored blocks of a supermatrix of type IT (2..5) with NRP row and NCP column
// partitions (NCP read for type 5 only); -1 when the count does not fit a word.
Int storedBlockCount(Int IT, Int NRP, Int NCP);
// Words of the MDI of a supermatrix of type IT: 3 for types 0 and 1, NRP + NCP + 9 for types
// 2 to 5 (NCP = -1 below type 5), 7 for other types.
Int mdiLength(Int IT, Int NRP, Int NCP);

// Establishes a supermatrix of type IT with NROW x NCOL values in equal partitions of ISUBR
// rows and ISUBC columns (the last ones the remainder); its MDI goes to control-data array
// IAMDI, its MA to array IAMA. Returns the MDI's first word. IERR -1 (IAMA <= 0 or a failure
// of the data handling system) or -2 (another argument out of range); returns 0 then.
Int MCDE03(Int IT, Int NROW, Int NCOL, Int ISUBR, Int ISUBC, Int IAMDI, Int IAMA);

// Establishes C of type ITC (MDI in array IAMDIC, MA in IAMAC) partitioned for the result of
// an operation IOP (|IOP| 1 A·B, 2 A'·B, 3 A·B', 4 A'·B') on A = (IAMDIA, IPMDIA) and, for ITC
// 5, B = (IAMDIB, IPMDIB). IOP > 0 leaves every block to be given space; IOP < 0 makes every
// block a zero block without a file. Returns C's first word; IERR -1 (data handling), -2
// (arguments), -3 (A not usable), -4 (B not usable); returns 0 then.
Int MPAR03(Int IAMDIA, Int IPMDIA, Int IAMDIB, Int IPMDIB, Int IAMDIC, Int IAMAC, Int ITC,
           Int IOP);

// Copies the MDI at word IP of array IA into IWORK from IPOS (IPOS = NIWORK places it so that
// it ends at IWORK(NIWORK) and returns its first position in IPOS); NEXT returns the position
// behind the copy. IP 0 gives three zero words. IERR 2906 when the copy does not fit IWORK,
// or the data handling system's negative flag.
void MDIR29(Int IA, Int IP, Int& IPOS, Int& NEXT);

// MDIR29 with a verdict: false when the copy failed (a negative flag, or the flag 2906 set by
// this call; a 2906 that was standing before the call does not count).
bool copyMdi(Int IA, Int IP, Int& IPOS, Int& NEXT);
// Copies the MDIs of the operands (array, first word) one behind the other into IWORK from its
// first word: POS[k] receives the first word of copy k, NEXT the word behind the last. Stops at
// the first copy that fails; false then (dhsFailed).
bool copyOperandMdis(std::initializer_list<std::array<Int, 2>> operands, Int* POS, Int& NEXT);

// Position (1 = MA word 3) of block (I, K) of a supermatrix of type ITYP with M row and N
// column partitions; IORD 1 counts in stored order, 2 or more a rectangular one row by row.
// IFLAG 0, or -1 (result 0) for a block outside the partitions or off the stored pattern.
Int INDX29(Int I, Int K, Int M, Int N, Int ITYP, Int IORD, Int& IFLAG);

}  // namespace pelmox
