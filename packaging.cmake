# SPDX-License-Identifier: MIT
# Packages made by cpack: a Debian package and a tarball on Linux, a ZIP for Windows.
set(CPACK_PACKAGE_NAME lastcoin)
set(CPACK_PACKAGE_VENDOR "lastcoin developers")
set(CPACK_PACKAGE_CONTACT "${LASTCOIN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "take coins from a pile against the computer; the last coin decides")
set(CPACK_PACKAGE_DESCRIPTION
  "A console game for one player against the computer. A pile of coins lies
between them; each turn a player takes from one coin up to a set maximum.
Depending on the chosen rule, whoever takes the last coin wins or loses.
The computer plays the winning move whenever one exists. A one-letter menu
sets the pile, the maximum, the rule and who moves first.")
set(CPACK_RESOURCE_FILE_README ${CMAKE_CURRENT_SOURCE_DIR}/README.md)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# The Debian package is one package of the game component (cmake/cpack-per-generator.cmake),
# as its copyright file already holds the licence; the archives hold every component.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cmake/cpack-per-generator.cmake)
# Directories made while packaging take their permissions from
# CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS, whatever the umask; archive members take their
# times from SOURCE_DATE_EPOCH when it is set.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86_64)
else()
  set(CPACK_GENERATOR DEB TGZ)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
