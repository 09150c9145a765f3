# SPDX-License-Identifier: MIT
# Read by cpack for each generator: the Debian package leaves out the notices component,
# as its copyright file already holds the licence.
if(CPACK_GENERATOR STREQUAL "DEB")
  string(REPLACE ";ALL;" ";game;" CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_INSTALL_CMAKE_PROJECTS}")
endif()
