# SPDX-License-Identifier: MIT
# cmake-lint's settings (Debian's cmake-format 0.6.13), as CI runs it on every CMake file.
with section("format"):
  # The width the C++ keeps.
  line_width = 115

with section("lint"):
  # C0103: local variables in lower case are this project's style.
  # C0113: a target that only gathers what it depends on has nothing to say while it builds.
  # E1120, E1122, E1126: its parser predates file(CONFIGURE), file(CHMOD) and string(JSON), and
  #   takes a variable named "length" for a keyword.
  # W0105: mingw_notices is not MINGW in another case.
  disabled_codes = ["C0103", "C0113", "E1120", "E1122", "E1126", "W0105"]
