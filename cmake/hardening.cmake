# SPDX-License-Identifier: MIT
# lastcoin_hardening: the protections a distribution builds with, for optimised builds. Each
# flag is chosen by compiler (MSVC against GNU and Clang) and tried first, so that a toolchain
# that rejects or ignores one builds without it.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

option(LASTCOIN_HARDEN "Harden optimised builds (sanitizer and fuzzer builds turn this off)" ON)
add_library(lastcoin_hardening INTERFACE)

# Clang only warns of a flag it accepts and then ignores (Apple clang and
# -fstack-clash-protection); the checks count that as a rejection.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT MSVC)
  set(CMAKE_REQUIRED_FLAGS "-Werror=unused-command-line-argument")
endif()

# Appends to the list those of the flags that the compiler or the linker takes.
function(accepted_flags kind list)
  set(taken ${${list}})
  foreach(flag IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "LASTCOIN_${kind}${flag}" result)
    if(kind STREQUAL "LINK")
      check_linker_flag(CXX "${flag}" ${result})
    else()
      check_cxx_compiler_flag("${flag}" ${result})
    endif()
    if(${result})
      list(APPEND taken "${flag}")
    endif()
  endforeach()
  set(${list} ${taken} PARENT_SCOPE)
endfunction()

# WebAssembly has none of these: its memory model keeps the stack and code apart already.
if(LASTCOIN_HARDEN AND NOT EMSCRIPTEN)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  set(compile_flags "")
  set(link_flags "")
  set(definitions "")
  if(MSVC)
    accepted_flags(COMPILE compile_flags /guard:cf)
    accepted_flags(LINK link_flags /guard:cf /DYNAMICBASE /NXCOMPAT /HIGHENTROPYVA)
  else()
    accepted_flags(COMPILE compile_flags -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    if(compile_flags MATCHES "-fstack-protector-strong")
      list(APPEND link_flags -fstack-protector-strong)
    endif()
    if(WIN32)
      # mingw-w64 takes the stack protector and fortified functions from libssp, linked statically.
      accepted_flags(LINK link_flags -Wl,--dynamicbase -Wl,--nxcompat -Wl,--high-entropy-va)
      list(APPEND link_flags -static-libgcc -lssp)
    else()
      accepted_flags(LINK link_flags -Wl,-z,relro -Wl,-z,now)
    endif()
    # Some compilers define _FORTIFY_SOURCE themselves; the level is set here once.
    set(definitions -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  endif()
  set(optimised $<NOT:$<CONFIG:Debug>>)
  target_compile_options(lastcoin_hardening INTERFACE "$<${optimised}:${compile_flags};${definitions}>")
  target_link_options(lastcoin_hardening INTERFACE "$<${optimised}:${link_flags}>")
endif()
unset(CMAKE_REQUIRED_FLAGS)
