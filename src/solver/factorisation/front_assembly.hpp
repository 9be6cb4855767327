// Assembly of a supernode's front: the element matrices of an assembly step fetched from the
// host and reduced to the front variables (QFXFA2), then added with the children's update
// matrices into the blocked front by one scatter-and-add kernel on reversed row indices, so
// that each target is one subtraction from a column pointer; QFXFA3 and QFXFA4 add the source
// rows that fall on consecutive front rows as one contiguous slice. The partitioned forms add
// only the columns of one partition of a big front. A large child update may be shared among a
// team of threads by source columns, each of which goes into one front column, so that the
// front is the same bit for bit. Work arrays come from the caller, sized from the symbolic
// analysis. A source row that the front does not hold is an assembly error, never a
// write outside the front.
#pragma once
#include <array>
#include <functional>
#include <vector>

#include "platform/types.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/constraints/element_equations.hpp"
#include "solver/factorisation/front_team.hpp"

namespace pelmox {

// START(1..K+1), K = min(N, M): the first position of each column of a lower triangle of order
// N packed by columns, and the position behind column K.
void QFX_PACKED_COLUMN_STARTS(Int4 N, Int4 M, Int* START);
// POS(LIST(k)) = N - k + 1, or POS(k) = N - k + 1 without a list.
void QFX_MARK_POSITIONS(Int4 N, const Int4* LIST, Int4* POS);
// REL(j) = position of CHILD(j) in PARENT(1..LP) (both ascending), 0 when it is not there.
// Returns the number of entries not found.
Int4 QFX_RELATIVE_INDICES(Int4 U, Int4 LP, const Int4* PARENT, const Int4* CHILD, Int4* REL);
// OUT(k) = MAP(IDX(k)), 0 where IDX(k) = 0.
void QFX_MAP_INDICES(Int4 U, const Int4* IDX, const Int4* MAP, Int4* OUT);
// Adds the source of order U (column i from SRCSTART(i), target reversed indices MAPPED) into
// the front of order N: pivot-part columns into FACTOR, the others into UPDATE (skipped when
// null). Entries with MAPPED 0 are not written. Only source columns I0..I1 (I1 < 0: to U): a
// source column goes into one front column, so column ranges may be added apart, in any
// order, each entry getting the same sum. With RUNEND, RUNEND(j) is the last source row of the
// run of consecutive front rows that holds row j: a run's targets are consecutive too and go
// in as one slice (the same sums).
void QFX_EXTEND_ADD(Int4 N, Int4 NCOL, Int4 U, const Int* XCOL, const Int* SRCSTART,
                    const Int4* MAPPED, const Real* SRC, Real* FACTOR, Real* UPDATE,
                    const Int4* RUNEND = nullptr, Int4 I0 = 1, Int4 I1 = -1);

// Work of the front assembly: index tables of the largest front and element step.
struct QfxAssemblyWork {
  // MAXFRT (at least the largest element order). REL: relative indices of a source; while
  // QFXFA3/QFXFA4 add it, the last source row of each row's run of consecutive front rows.
  std::vector<Int4> REL, MAPPOS, MAPPED;
  std::vector<Int> SRCSTART;               // MAXFRT + 1
  std::vector<Int> ELPTR, XDOF;            // INFO(30) + 1
  std::vector<Int4> ELVAR;                 // INFO(31)
  std::vector<Int4> IWK;                   // INFO(27): host statuses of one element
  std::vector<Int> DOFS;                   // INFO(27): its freedoms as the host lists them
  QfxElementWork element;                  // scratch of QFXFEB, grown to the largest element
};

// Sources of at least this many entries are shared among a team's threads.
inline constexpr Int kQfxTeamEntries = Int{1} << 17;

// Element step: the NEL elements STEPEL of the step, each fetched through QFXE58 (FETCH 0) into
// ELMAT and reduced by QFXFEB into ELMATS from POS on (POS moves behind the last), with the
// pointers ELPTR and variables ELVAR of the work. NENTRY grows by the packed host sizes. On
// failure an entry (code, "QFXFA2") goes on TRACE: -6 host failure, -7 reduction failure, -8
// FETCH not 0 (nothing fills ELMAT then), -9 ELMAT, ELMATS or the work too small.
void QFXFA2(const QfxDataContext& DATA, Int NEL, Int DMAX, Int NIWK, Int FETCH, Int& NENTRY,
            const Int4* STEPEL, QfxAssemblyWork& WORK, Int& POS, Real* ELMATS, Int LENELS,
            Real* ELMAT, Int LENEL, QfxTraceback& TRACE);
// Adds the step's packed element matrices (ELMATS, LENGTH entries) into the front of order N
// with rows FRONTIDX, and their diagonals and row sums into DIAG, ROWSUM and PIVCHK(4) (both
// indexed by equation). Failure (code, "QFXFA3") on TRACE: -1 past LENGTH, -2 an element
// variable not in the front. Without FACTOR (a merge that forms no front) only the checks and
// the sums.
void QFXFA3(Int NEL, Int4 N, Int4 NCOL, const Int4* FRONTIDX, QfxAssemblyWork& WORK,
            const Int* XCOL, Real* FACTOR, Real* UPDATE, const Real* ELMATS, Int LENGTH,
            QfxTraceback& TRACE, Real* DIAG, Real* ROWSUM, std::array<Real, 4>& PIVCHK);
// Told the number of leading words of a child's update that its extend-add has read for good.
using QfxConsumedWords = std::function<void(Int)>;
// The extend-add tells CONSUMED after column ranges of about this many words (2 MiB).
inline constexpr Int kQfxConsumedWords = Int{1} << 18;

// Adds the update matrix CHILDUPD of child E (rows LINDX behind its pivot columns) into the
// front. Failure (-2, "QFXFA4"): a child row not in the front. With TEAM, an update of at least
// kQfxTeamEntries entries is added by the team's threads, each taking whole columns: every
// front entry gets the same sum as without. With CONSUMED, the columns go in ranges of about
// kQfxConsumedWords words in order, CONSUMED told after each the words read for good (the
// caller may give their memory back); the sums are the same. Without FACTOR only the check.
void QFXFA4(Int4 E, Int4 N, Int4 NCOL, const Int4* XSUPER, const Int4* XLINDX,
            const Int4* FRONTIDX, const Int4* LINDX, const Int* XCOL, QfxAssemblyWork& WORK,
            Real* FACTOR, Real* UPDATE, const Real* CHILDUPD, QfxTraceback& TRACE,
            QfxFrontTeam* TEAM = nullptr, const QfxConsumedWords& CONSUMED = {});

// A child's update for addChildUpdatesTogether: child E, its update matrix, index work of its
// own (REL, MAPPED, SRCSTART of the front's order), and who is told its words read for good.
struct QfxChildUpdate {
  Int4 E = 0;
  const Real* update = nullptr;
  QfxAssemblyWork* work = nullptr;
  QfxConsumedWords consumed;
};
// Children that addChildUpdatesTogether takes at most.
inline constexpr std::size_t kQfxChildrenTogether = 4;
// Told to clear front columns C0 + 1 .. C1 (words XCOL(C0) .. XCOL(C1) - 1) before anything is
// added into them.
using QfxClearColumns = std::function<void(Int4 C0, Int4 C1)>;
// Adds the updates of CHILDREN (at most kQfxChildrenTogether, in the list's order; false and
// nothing added when there are more) into the front as QFXFA4 does one after
// the other, but by ranges of front columns of about kQfxConsumedWords words, every child's
// columns of a range before the next range: each front word gets the children's entries in the
// list's order, the same sums, while the front's pages are reached range by range and each
// child tells its words read for good as it goes. Ranges hold about RANGEWORDS words; with
// CLEAR, each range is cleared just before its first add (every front word once, the whole
// front by the end), so that a front not cleared ahead gets the same sums while its range is
// still in cache. Failure (-2, "QFXFA4"): a child row not in the front (nothing added or
// cleared then).
bool addChildUpdatesTogether(Int4 N, Int4 NCOL, const Int4* XSUPER, const Int4* XLINDX,
                             const Int4* FRONTIDX, const Int4* LINDX, const Int* XCOL, Real* FACTOR,
                             Real* UPDATE, std::vector<QfxChildUpdate>& CHILDREN,
                             QfxTraceback& TRACE, QfxFrontTeam* TEAM = nullptr,
                             Int RANGEWORDS = kQfxConsumedWords, const QfxClearColumns& CLEAR = {});

// FM: leading entries of SRC(1..n) below ROWS(1); FO: FM plus the following entries, merged
// against ROWS(1..NR), that are not greater than LAST.
void QFX_COUNT_BELOW(Int4 NR, Int4 n, const Int4* ROWS, const Int4* SRC, Int4 LAST, Int4& FM,
                     Int4& FO);
// Adds source columns FIRST..LASTC of a source of order n into partition TGT of a front of
// order N (F the storage in front of the partition, O the offset of the source slice).
void QFX_ADD_PARTITION_COLUMNS(Int4 N, Int4 n, Int F, Int O, Int4 FIRST, Int4 LASTC,
                               const Int* XCOL, const Int* SRCSTART, const Int4* MAPPED,
                               const Real* SRC, Real* TGT);

}  // namespace pelmox
