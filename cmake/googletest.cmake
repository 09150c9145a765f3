# SPDX-License-Identifier: MIT
# GoogleTest for the tests, with the game's own compiler and C++ library: the system's if a test
# links against it, else built from its sources where the system has them (Debian's), else none,
# and the game builds without its tests. Sets lastcoin_googletest.
set(LASTCOIN_GTEST_SOURCE "" CACHE PATH
  "GoogleTest's sources, to build it with the game's own compiler and standard library (libc++, cross builds)")
set(debian_gtest_source /usr/src/googletest)

set(lastcoin_googletest OFF)
set(gtest_source "")
if(LASTCOIN_GTEST_SOURCE AND NOT CMAKE_DISABLE_FIND_PACKAGE_GTest)
  set(gtest_source ${LASTCOIN_GTEST_SOURCE})
elseif(NOT CMAKE_DISABLE_FIND_PACKAGE_GTest)
  string(REPLACE ";" "\\;" prefixes "${CMAKE_PREFIX_PATH}")
  try_compile(LASTCOIN_SYSTEM_GTEST_LINKS PROJECT gtest_link
    SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/gtest-link BINARY_DIR ${CMAKE_BINARY_DIR}/gtest-link
    CMAKE_FLAGS -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER} -DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}
      -DCMAKE_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS} -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DCMAKE_PREFIX_PATH=${prefixes} -DGTest_DIR=${GTest_DIR})
  if(LASTCOIN_SYSTEM_GTEST_LINKS)
    find_package(GTest)
    set(lastcoin_googletest ${GTest_FOUND})
  elseif(EXISTS ${debian_gtest_source}/CMakeLists.txt)
    message(STATUS "No installed GoogleTest links with ${CMAKE_CXX_COMPILER} and these flags: "
      "building it from ${debian_gtest_source}")
    set(gtest_source ${debian_gtest_source})
  endif()
endif()

if(gtest_source)
  set(BUILD_GMOCK OFF)
  set(INSTALL_GTEST OFF)
  add_subdirectory(${gtest_source} googletest EXCLUDE_FROM_ALL SYSTEM)
  # GoogleTest's own warnings are its makers' to mend, not errors of this build.
  set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
  set(lastcoin_googletest ON)
endif()
if(NOT lastcoin_googletest)
  set(why "GoogleTest not found, or not built for this compiler and its C++ library")
  if(CMAKE_REQUIRE_FIND_PACKAGE_GTest)
    message(FATAL_ERROR "${why}, and this build requires it")
  endif()
  message(STATUS "${why}: the tests that need it are left out (the game builds without them)")
endif()
