# SPDX-License-Identifier: MIT
# lastcoin_hardening: the protections a distribution builds with, for optimised builds.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

option(LASTCOIN_HARDEN "Harden optimised builds (sanitizer and fuzzer builds turn this off)" ON)
add_library(lastcoin_hardening INTERFACE)
# WebAssembly has none of these: its memory model keeps the stack and code apart already.
if(LASTCOIN_HARDEN AND NOT EMSCRIPTEN)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  set(compile_flags -fstack-protector-strong)
  set(link_flags -fstack-protector-strong)
  # Accepted by some compilers and targets only, so each is tried first.
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "LASTCOIN_HAS${flag}" accepted)
    check_cxx_compiler_flag(${flag} ${accepted})
    if(${accepted})
      list(APPEND compile_flags ${flag})
    endif()
  endforeach()
  if(WIN32)
    # mingw-w64 takes the stack protector and fortified functions from libssp, linked statically.
    list(APPEND link_flags -Wl,--dynamicbase -Wl,--nxcompat -Wl,--high-entropy-va -static-libgcc -lssp)
  else()
    list(APPEND link_flags -Wl,-z,relro -Wl,-z,now)
  endif()
  set(optimised $<NOT:$<CONFIG:Debug>>)
  target_compile_options(lastcoin_hardening INTERFACE "$<${optimised}:${compile_flags}>")
  target_compile_definitions(lastcoin_hardening INTERFACE "$<${optimised}:_FORTIFY_SOURCE=2>")
  target_link_options(lastcoin_hardening INTERFACE "$<${optimised}:${link_flags}>")
endif()
