# Packages made by cpack: a Debian package and a tarball on Linux, a ZIP for Windows.
set(CPACK_PACKAGE_NAME lastcoin)
set(CPACK_PACKAGE_VENDOR "lastcoin developers")
set(LASTCOIN_MAINTAINER "lastcoin developers <lastcoin@example.org>" CACHE STRING
  "Name and e-mail address of the packages' maintainer")
set(CPACK_PACKAGE_CONTACT "${LASTCOIN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "take coins from a pile against the computer; the last coin decides")
set(CPACK_PACKAGE_DESCRIPTION
  "A console game for one player against the computer. A pile of coins lies
between them; each turn a player takes from one coin up to a set maximum.
Depending on the chosen rule, whoever takes the last coin wins or loses.
The computer plays the winning move whenever one exists. A one-letter menu
sets the pile, the maximum, the rule and who moves first.")
set(CPACK_RESOURCE_FILE_README ${CMAKE_CURRENT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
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
