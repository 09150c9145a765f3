# SPDX-License-Identifier: MIT
# lastcoin_hardening: the protections a distribution builds with, for optimised builds. Each
# flag is chosen by compiler (MSVC against GNU and Clang) and tried first, so that a toolchain
# that rejects or ignores one builds without it.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CheckPIESupported)

option(LASTCOIN_HARDEN "Harden optimised builds (sanitizer and fuzzer builds turn this off)" ON)
add_library(lastcoin_hardening INTERFACE)

# Clang only warns of a flag it accepts and then ignores (Apple clang and
# -fstack-clash-protection); the checks count that as a rejection.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT MSVC)
  set(CMAKE_REQUIRED_FLAGS "-Werror=unused-command-line-argument")
endif()

# The flags the build is given (a distribution's CXXFLAGS and LDFLAGS among them), for the
# build type or, with a generator of several configurations, for each: whatever they already
# say of a protection is left as they say it.
set(given_flags "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}")
get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(multi_config)
  set(configurations ${CMAKE_CONFIGURATION_TYPES})
else()
  set(configurations ${CMAKE_BUILD_TYPE})
endif()
foreach(configuration IN LISTS configurations)
  string(TOUPPER "${configuration}" build_type)
  string(APPEND given_flags " ${CMAKE_CXX_FLAGS_${build_type}} ${CMAKE_EXE_LINKER_FLAGS_${build_type}}")
endforeach()

# Appends the flag to the list when the given flags say nothing that matches the pattern and the
# compiler or the linker takes it.
function(add_protection kind list flag pattern)
  if(given_flags MATCHES "${pattern}")
    return()
  endif()
  string(MAKE_C_IDENTIFIER "LASTCOIN_${kind}${flag}" result)
  if(kind STREQUAL "LINK")
    check_linker_flag(CXX "${flag}" ${result})
  else()
    check_cxx_compiler_flag("${flag}" ${result})
  endif()
  if(${result})
    set(${list} ${${list}} "${flag}" PARENT_SCOPE)
  endif()
endfunction()

# _FORTIFY_SOURCE, unless the given flags, the compiler or the C library's headers define it
# already: level 3 where the C library (glibc 2.34 on) and the compiler support it, else 2.
function(fortify_definition result)
  set(${result} "" PARENT_SCOPE)
  if(given_flags MATCHES "_FORTIFY_SOURCE")
    return()
  endif()
  # It needs an optimised build: unoptimised, the C library leaves it out with a warning.
  if(NOT given_flags MATCHES "(^| )-O([1-3sgz]|fast)?( |$)")
    return()
  endif()
  set(CMAKE_REQUIRED_FLAGS "${CMAKE_REQUIRED_FLAGS} -O2")
  check_cxx_source_compiles("#include <cstdio>
#ifdef _FORTIFY_SOURCE
#error defined already
#endif
int main() {}" LASTCOIN_FORTIFY_UNDEFINED)
  if(NOT LASTCOIN_FORTIFY_UNDEFINED)
    return()
  endif()
  check_cxx_source_compiles("#include <cstdio>
#if !defined(__GLIBC__) || __GLIBC__ * 100 + __GLIBC_MINOR__ < 234 || !defined(__has_builtin)
#error no level 3
#elif !__has_builtin(__builtin_dynamic_object_size)
#error no level 3
#endif
int main() {}" LASTCOIN_FORTIFY_3)
  if(LASTCOIN_FORTIFY_3)
    set(${result} -D_FORTIFY_SOURCE=3 PARENT_SCOPE)
  else()
    set(${result} -D_FORTIFY_SOURCE=2 PARENT_SCOPE)
  endif()
endfunction()

# WebAssembly has none of these: its memory model keeps the stack and code apart already.
if(LASTCOIN_HARDEN AND NOT EMSCRIPTEN)
  check_pie_supported()
  # What links the protections is made position-independent (the program a PIE) too.
  set_property(TARGET lastcoin_hardening PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)
  set(compile_flags "")
  set(link_flags "")
  set(definitions "")
  if(MSVC)
    add_protection(COMPILE compile_flags /guard:cf "guard:cf")
    add_protection(LINK link_flags /guard:cf "guard:cf")
    add_protection(LINK link_flags /DYNAMICBASE "DYNAMICBASE")
    add_protection(LINK link_flags /NXCOMPAT "NXCOMPAT")
    add_protection(LINK link_flags /HIGHENTROPYVA "HIGHENTROPYVA")
  else()
    add_protection(COMPILE compile_flags -fstack-protector-strong "stack-protector")
    add_protection(COMPILE compile_flags -fstack-clash-protection "stack-clash-protection")
    add_protection(COMPILE compile_flags -fcf-protection "cf-protection")
    if(compile_flags MATCHES "-fstack-protector-strong")
      list(APPEND link_flags -fstack-protector-strong)
    endif()
    if(WIN32)
      # mingw-w64 takes the stack protector and fortified functions from libssp, linked statically.
      add_protection(LINK link_flags -Wl,--dynamicbase "dynamicbase")
      add_protection(LINK link_flags -Wl,--nxcompat "nxcompat")
      add_protection(LINK link_flags -Wl,--high-entropy-va "high-entropy-va")
      list(APPEND link_flags -static-libgcc -lssp)
    else()
      add_protection(LINK link_flags -Wl,-z,relro "relro")
      add_protection(LINK link_flags -Wl,-z,now "-z,now|-z now|-z,lazy|-z lazy")
    endif()
    fortify_definition(definitions)
  endif()
  set(optimised $<NOT:$<CONFIG:Debug>>)
  target_compile_options(lastcoin_hardening INTERFACE "$<${optimised}:${compile_flags};${definitions}>")
  target_link_options(lastcoin_hardening INTERFACE "$<${optimised}:${link_flags}>")
endif()
unset(CMAKE_REQUIRED_FLAGS)
