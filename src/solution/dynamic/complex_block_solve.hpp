// Complex symmetric systems A·X = B held out of core, A = A_R + i·A_I as two real symmetric
// supermatrices, B and X as pairs of rectangular ones: the block factorisation A = U'·D·U
// (CDEC26, U block unit upper triangular, each diagonal block D_I triangularised with scaled
// row pivoting) and the substitution (CSUB26), block by block through six MAXSUB² arrays of
// /WORK/ and the complex block kernels. Absent blocks cost nothing and U blocks with nothing
// in them are never written.
#pragma once
#include <cstddef>
#include <functional>

#include "platform/types.hpp"

namespace pelmox {

// The most words of the U and V blocks it wrote that CDEC26 keeps in memory for its later reads;
// empty: largeAreaCacheBound() bytes. Tests give smaller bounds to read blocks back from the file.
inline std::function<std::size_t()> cdec26KeptWords;
// The most words of a column partition of X that CSUB26 keeps in memory for its own reads;
// empty: a sixteenth of largeAreaCacheBound() bytes. Tests give 0 to read X back from the file.
inline std::function<std::size_t()> csub26KeptWords;

// Factorises A = (IPAR, IPAI) (array 41). EPSLOC the pivot tolerance of CTRI16 (0 < EPSLOC <=
// 1), EPSGLO printed only. Out: U = (IPUR, IPUI) type 4, the factors of every P_I·D_I in
// (IPDDR, IPDDI) type 3, all on MD file MDFI word 30, and IPPIV, MAXSUB·NP words of CD array 86
// with the pivots. A pivot is judged against A_II before the updates of earlier block rows,
// so the verdict does not depend on MAXSUB. IERR 0; -2 arguments; -5 MDFI word 30 not a file
// or fewer than 86 CD arrays; -3 /WORK/ or /IWORK/ too small, or MAXSUB above 150; -4 the
// descriptions do not fit /IWORK/; -6 a singular diagonal block; -1 any other failure.
void CDEC26(Int IPAR, Int IPAI, Real EPSGLO, Real EPSLOC, Int& IPUR, Int& IPUI, Int& IPDDR,
            Int& IPDDI, Int& IPPIV, Int& IERR);

// X = (IPXR, IPXI) (new, type 5, partitions of B, MD file MDFI word 30) = A⁻¹·B for B = (IPBR,
// IPBI) and the factors of CDEC26; B and the factors are not changed. IERR 0; -2 an argument
// below 1; -4 MDFI word 30 not a file, fewer than 86 CD arrays, or the descriptions do not fit
// /IWORK/; -3 /WORK/ or /IWORK/ too small, or MAXSUB above 150; -1 any other failure.
void CSUB26(Int IPBR, Int IPBI, Int IPUR, Int IPUI, Int IPDDR, Int IPDDI, Int IPPIV, Int& IPXR,
            Int& IPXI, Int& IERR);

}  // namespace pelmox
