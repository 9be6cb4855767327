# Writes OUT, the header that gives pelmox --version its build identity: the commit of the
# source tree (with "-modified" when it has changes), the compiler and the build type. The
# header is rewritten only when its text changes, so that an unchanged tree rebuilds nothing.
execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
execute_process(COMMAND git -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
                OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT commit)
  set(commit "unknown commit")
elseif(changes)
  string(APPEND commit "-modified")
endif()
set(text "// Generated at build time: the identity that pelmox --version prints.\n#pragma once\n#define PELMOX_BUILD_IDENTITY \"${commit}, ${COMPILER} ${COMPILER_VERSION}, ${BUILD_TYPE}\"\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
