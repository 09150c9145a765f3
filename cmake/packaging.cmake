# SPDX-License-Identifier: MIT
# Packages made by cpack: a Debian package, an RPM and a tarball on Linux, a ZIP for Windows,
# and the site as a ZIP from the web build, its files under one folder.
set(CPACK_PACKAGE_NAME lastcoin)
set(CPACK_PACKAGE_VERSION ${LASTCOIN_VERSION})
set(CPACK_PACKAGE_VENDOR "lastcoin developers")
set(CPACK_PACKAGE_CONTACT "${LASTCOIN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "take coins from a pile against the computer; the last coin decides")
set(CPACK_PACKAGE_DESCRIPTION
  "A console game for one player against the computer. A pile of coins lies
between them; each turn a player takes from one coin up to a set maximum.
Depending on the chosen rule, whoever takes the last coin wins or loses.
The computer plays the winning move whenever one exists. A one-letter menu
sets the pile, the maximum, the rule and who moves first.")
set(CPACK_STRIP_FILES ON)
# The Debian package is the game and Debian's notices (cmake/cpack-per-generator.cmake); the
# others are what a plain install has: the game and its docs.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-per-generator.cmake)
# Directories made while packaging take their permissions from
# CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS, whatever the umask; archive members take their
# times from SOURCE_DATE_EPOCH when it is set.
if(EMSCRIPTEN)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${LASTCOIN_VERSION}-site)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
elseif(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86_64)
else()
  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_SYSTEM_NAME Linux-${CMAKE_SYSTEM_PROCESSOR})
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Debian's name for the processor the game is built for, which may not be this machine's.
set(debian_architectures x86_64 amd64 aarch64 arm64 i686 i386 s390x s390x)
list(FIND debian_architectures "${CMAKE_SYSTEM_PROCESSOR}" at)
if(at GREATER_EQUAL 0)
  math(EXPR at "${at} + 1")
  list(GET debian_architectures ${at} CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
endif()
# A program linked statically depends on no other package.
if(LASTCOIN_STATIC_NOTICES)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 0 1 initial)
string(TOUPPER "${initial}" initial)
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 1 -1 rest)
set(CPACK_RPM_PACKAGE_SUMMARY "${initial}${rest}")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP Amusements/Games)
set(CPACK_RPM_CHANGELOG_FILE ${CMAKE_CURRENT_BINARY_DIR}/rpm-changelog)
# The RPM preset installs into /usr, where the package puts its files.
set(docs ${CMAKE_INSTALL_FULL_DOCDIR})
# The system owns the manual's directories, and those of desktop entries, metainfo and icons.
set(hicolor ${CMAKE_INSTALL_FULL_DATAROOTDIR}/icons/hicolor)
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION ${CMAKE_INSTALL_FULL_MANDIR} ${CMAKE_INSTALL_FULL_MANDIR}/man6
  ${CMAKE_INSTALL_FULL_DATAROOTDIR}/applications ${CMAKE_INSTALL_FULL_DATAROOTDIR}/metainfo
  ${CMAKE_INSTALL_FULL_DATAROOTDIR}/icons ${hicolor} ${hicolor}/scalable ${hicolor}/scalable/apps
  ${hicolor}/192x192 ${hicolor}/192x192/apps ${hicolor}/512x512 ${hicolor}/512x512/apps)
set(CPACK_RPM_USER_FILELIST "%doc ${docs}/README.md" "%doc ${docs}/NEWS.md")
if(LASTCOIN_INSTALL_LICENSE)
  list(APPEND CPACK_RPM_USER_FILELIST "%license ${CMAKE_INSTALL_PREFIX}/${LASTCOIN_LICENSE_DIR}/LICENSE")
  list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION ${CMAKE_INSTALL_PREFIX}/share/licenses)
endif()
# The same RPM from any machine at any time: the build host's name and the time come from
# the release, and no build-id links point into a debug package that is never made. cpack has
# stripped the program and the manual page is compressed already, so rpmbuild's own steps for
# those are left out.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${LASTCOIN_MAINTAINER}
%define _buildhost reproducible
%define __os_install_post %{nil}
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _build_id_links none")

include(CPack)
