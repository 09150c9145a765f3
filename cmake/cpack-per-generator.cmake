# SPDX-License-Identifier: MIT
# Read by cpack for each generator: the Debian package leaves out the notices component.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL game)
endif()
