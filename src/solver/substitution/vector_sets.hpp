// Vector sets handed to the host's store callback (QFXS68) supernode by supernode in the
// solver's numbering: from the front matrix that a forward or backward sweep left (code 9) or
// from the caller's array (code 136). The rows of every supernode go in runs whose target rows
// (the equation's number where it occurs in an internal row list, else 0) follow each other.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

// Hands NRHS vectors to the host: FLAG 0 from the front matrix (attribute 7 of MATRIX), else
// from ARRAY with leading dimension FLAG (row e = solver equation e). IERR 0; -10 IWORK; -2 the
// host refused vectors of ARRAY; the codes of QFX_EXTRACT_PARTITION.
void QFXEXV(QfxDataContext& DATA, QfxMatrixDescriptor& MATRIX, Int NDOF, Real* ARRAY, Int4 FLAG,
            Int4 NRHS, QfxInfo& INFO, Int4* MTREE, Int4* MSIFA, Int4& IERR);

// One supernode's share from the front matrix: rows R of partition I0 (and, for more than 64
// vectors, the partitions after it), runs RUNS(1..NRUNS+1) over the positions 1..R+1 with
// target rows TARGET(1..NRUNS). IERR 0; one partition: -1 fetch, -7 not NRHS columns, -2 host,
// -3 hand-back; several: -4 fetch, -5 host, -6 hand-back, -8 a partition of no columns.
void QFX_EXTRACT_PARTITION(Int4 I0, Int R, const MmfKey& KEY, Int NRUNS, const Int* RUNS,
                           const Int* TARGET, Int NRHS, Int4& IERR);

}  // namespace pelmox
