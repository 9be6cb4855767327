// Byte order of packed texts read from the files of the data handling system: a file written
// with the other byte order has the character order of its packed text words repaired after
// each read, according to the swap state that the low-level layer keeps for the file.
#pragma once
#include "platform/types.hpp"
#include "shell/text_packing.hpp"

namespace pelmox {

// When matrix-data file IFILE is read with reversed byte order (its swap state is positive),
// reverses the four bytes of every text word 2..n of the packed text in IBUF, n being IBUF(1)
// modulo 256, and returns n; returns 0 for a file of native order. Words beyond NBUF (the
// words IBUF holds) are never touched.
Int BSWP73(Int IFILE, Int4* IBUF, Int NBUF = kPackedTextWords);

}  // namespace pelmox
