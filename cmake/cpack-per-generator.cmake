# SPDX-License-Identifier: MIT
# Read by cpack for each generator: the Debian package has Debian's copyright file, which holds
# the licence, and its changelog, in place of the docs.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL game debian)
endif()
