# SPDX-License-Identifier: MIT
# Writes the Debian package's copyright file from LICENSE, and the packages' changelogs and the
# release's date from NEWS.md, so that each is kept in one place.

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

# The version this build carries and its date (YYYY-MM-DD), from NEWS.md. Its newest entry is
# either the release "## X.Y.Z (YYYY-MM-DD)", which project() must name, or "## Unreleased" above
# it: then this is a snapshot after X.Y.Z, named and dated by its commit as Debian names snapshots,
# X.Y.Z+gitYYYYMMDD.HASH (X.Y.Z+snapshot where no commit is known). time is a snapshot's commit's
# ("HH:MM:SS +ZZZZ"), which its changelogs give; a release's entries are dated at the day's start.
function(lastcoin_version news version date time)
  file(STRINGS ${news} newest REGEX "^## " LIMIT_COUNT 1)
  file(STRINGS ${news} released REGEX "^## [^ ]+ \\([0-9]+-[0-9]+-[0-9]+\\)$" LIMIT_COUNT 1)
  if(NOT released MATCHES "^## ([^ ]+) \\(([^)]+)\\)$" OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "The newest release in ${news} is not version ${PROJECT_VERSION}: ${released}")
  endif()
  set(${version} ${PROJECT_VERSION} PARENT_SCOPE)
  set(${date} ${CMAKE_MATCH_2} PARENT_SCOPE)
  set(${time} "00:00:00 +0000" PARENT_SCOPE)
  if(newest STREQUAL released)
    return()
  elseif(NOT newest STREQUAL "## Unreleased")
    message(FATAL_ERROR "The newest entry of ${news} is neither a release nor \"## Unreleased\": ${newest}")
  endif()
  snapshot_commit(commit)
  if(commit MATCHES "^(([0-9]+)-([0-9]+)-([0-9]+))T([0-9:]+)([+-][0-9]+):([0-9]+) ([0-9a-f]+)$")
    string(SUBSTRING ${CMAKE_MATCH_8} 0 7 hash)
    set(${version} ${PROJECT_VERSION}+git${CMAKE_MATCH_2}${CMAKE_MATCH_3}${CMAKE_MATCH_4}.${hash} PARENT_SCOPE)
    set(${date} ${CMAKE_MATCH_1} PARENT_SCOPE)
    set(${time} "${CMAKE_MATCH_5} ${CMAKE_MATCH_6}${CMAKE_MATCH_7}" PARENT_SCOPE)
  else()
    set(${version} ${PROJECT_VERSION}+snapshot PARENT_SCOPE)
  endif()
endfunction()

# The commit's time and hash, "YYYY-MM-DDTHH:MM:SS+ZZ:ZZ HASH": git archive writes them into cmake/commit.txt
# (its export-subst attribute), and a clone has git to ask; empty where neither tells.
function(snapshot_commit result)
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/commit.txt commit LIMIT_COUNT 1)
  find_package(Git QUIET)
  if(commit MATCHES "Format:" AND GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --no-show-signature --format=%cI\ %H
      OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  set(${result} "${commit}" PARENT_SCOPE)
endfunction()

# NEWS.md's entries ("## VERSION (YYYY-MM-DD)", then "- " items) as a changelog in the style of
# a Debian package ("debian") or of an RPM's %changelog ("rpm"), without what is under a "### "
# heading (the page's); "## Unreleased" stands for the snapshot, as "VERSION (YYYY-MM-DD TIME)".
function(write_changelog news snapshot maintainer style output)
  # Its lines as a list, their own semicolons (which would split them) held apart until the end.
  file(READ ${news} text)
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  list(TRANSFORM lines REPLACE "^## Unreleased$" "## ${snapshot}")
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(log "")
  set(trailer "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^### ")
      set(item "")
    elseif(line MATCHES "^## ([^ ]+) \\(([0-9]+)-([0-9]+)-([0-9]+)( [^)]+)?\\)$")
      set(time "00:00:00 +0000")
      if(CMAKE_MATCH_5)
        string(STRIP "${CMAKE_MATCH_5}" time)
      endif()
      set(version ${CMAKE_MATCH_1})
      set(year ${CMAKE_MATCH_2})
      math(EXPR month "${CMAKE_MATCH_3}")
      math(EXPR day "${CMAKE_MATCH_4}")
      weekday(${year} ${month} ${day} name)
      math(EXPR index "${month} - 1")
      list(GET months ${index} month_name)
      if(style STREQUAL "debian")
        string(APPEND log "${trailer}${PROJECT_NAME} (${version}) unstable; urgency=medium\n\n")
        set(trailer "\n -- ${maintainer}  ${name}, ${day} ${month_name} ${year} ${time}\n\n")
      else()
        string(APPEND log "${trailer}* ${name} ${month_name} ${day} ${year} ${maintainer} - ${version}-1\n")
        set(trailer "\n")
      endif()
      set(item "  * ")
      set(more "    ")
      if(style STREQUAL "rpm")
        set(item "- ")
        set(more "  ")
      endif()
    elseif(line MATCHES "^- (.*)$" AND item)
      string(APPEND log "${item}${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  (.*)$" AND item)
      string(APPEND log "${more}${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  if(style STREQUAL "debian")
    string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
    string(APPEND log "${trailer}")
  endif()
  string(REPLACE "<semicolon>" ";" log "${log}")
  file(WRITE ${output} "${log}")
endfunction()

# The AppStream metainfo from its template, its releases those NEWS.md dates, the newest first.
function(write_metainfo news template output)
  file(STRINGS ${news} headings REGEX "^## [^ ]+ \\([0-9]+-[0-9]+-[0-9]+\\)$")
  set(LASTCOIN_RELEASES "")
  foreach(heading IN LISTS headings)
    string(REGEX REPLACE "^## ([^ ]+) \\(([^)]+)\\)$" "    <release version=\"\\1\" date=\"\\2\"/>\n" release
      "${heading}")
    string(APPEND LASTCOIN_RELEASES "${release}")
  endforeach()
  configure_file(${template} ${output} @ONLY)
endfunction()
