// Transformed subelement matrices: a working copy of a subelement's symmetric matrix in scratch
// array 3 on the superelement's file, transformed by the group transformations of the
// subelement's transformed input groups, which the merge then reads through the subelement's
// description copy in IWORK.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Subelement G's symmetric matrix (MDI pointer IPMDI in array 41) copied into array IAC (IPC
// in/out; a positive IPC is released first) on IFILE and transformed to TᵀKT; the description
// copy at IWORK position IPOS then describes the copy. IP2, IP3 the positions of MPLCD and MPAR
// in IWORK; LIMIT the last usable IWORK word. IERR 0, -1 copy, -2 group list, -3 transformation,
// -6 saving IWORK.
void MOSK52(Int G, Int IPMDI, Int IAC, Int& IPC, Int IFILE, Int IP2, Int IP3, Int IPOS,
            Int LIMIT, Int& IERR);

}  // namespace pelmox
