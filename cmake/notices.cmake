# SPDX-License-Identifier: MIT
# Writes the Debian package's copyright file and changelog from LICENSE and NEWS.md, so
# that each is kept in one place.

# The licence's text after its copyright line, in the copyright format's indented form.
function(write_debian_copyright license output)
  file(READ ${license} text)
  string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" notice "${text}")
  set(holder ${CMAKE_MATCH_1})
  string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n\n" "" body "${text}")
  string(REGEX REPLACE "\n+$" "" body "${body}")
  string(REPLACE "\n\n" "\n.\n" body "${body}")
  string(REPLACE "\n" "\n " body "${body}")
  file(WRITE ${output}
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: ${PROJECT_NAME}\n\n"
    "Files: *\n"
    "Copyright: ${holder}\n"
    "License: Expat\n ${body}\n")
endfunction()

# The day of the week of a date, as the changelog's RFC 2822 dates give it.
function(weekday year month day result)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  math(EXPR n "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${n} name)
  set(${result} ${name} PARENT_SCOPE)
endfunction()

# NEWS.md's entries ("## VERSION (YYYY-MM-DD)", then "- " items) as a Debian changelog. The
# newest entry must be this version.
function(write_debian_changelog news maintainer output)
  file(STRINGS ${news} lines)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(log "")
  set(trailer "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ([^ ]+) \\(([0-9]+)-([0-9]+)-([0-9]+)\\)$")
      set(version ${CMAKE_MATCH_1})
      set(year ${CMAKE_MATCH_2})
      math(EXPR month "${CMAKE_MATCH_3}")
      math(EXPR day "${CMAKE_MATCH_4}")
      if(NOT newest)
        set(newest ${version})
      endif()
      weekday(${year} ${month} ${day} name)
      math(EXPR index "${month} - 1")
      list(GET months ${index} month_name)
      string(APPEND log "${trailer}${PROJECT_NAME} (${version}) unstable; urgency=medium\n\n")
      set(trailer "\n -- ${maintainer}  ${name}, ${day} ${month_name} ${year} 12:00:00 +0000\n\n")
    elseif(line MATCHES "^- (.*)$")
      string(APPEND log "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  (.*)$" AND trailer)
      string(APPEND log "    ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  if(NOT newest STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "The newest entry of ${news} is ${newest}, but this is version ${PROJECT_VERSION}")
  endif()
  string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
  file(WRITE ${output} "${log}${trailer}")
endfunction()
