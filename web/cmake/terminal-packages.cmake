# SPDX-License-Identifier: MIT
# cmake -D NPM=npm -D SOURCE=web -D DIR=dir -P terminal-packages.cmake: installs the site's
# npm packages, pinned by package-lock.json, into DIR/node_modules. npm's cache is used first and
# a failed fetch is not retried, so that a build without a network ends at once and says so.
file(COPY ${SOURCE}/package.json ${SOURCE}/package-lock.json DESTINATION ${DIR})
set(log ${DIR}/npm.log)
execute_process(COMMAND ${NPM} ci --prefix ${DIR} --omit=dev --prefer-offline --fetch-retries=0
    --no-audit --no-fund --loglevel=error
  RESULT_VARIABLE status OUTPUT_FILE ${log} ERROR_FILE ${log})
if(NOT status EQUAL 0)
  file(READ ${SOURCE}/package.json manifest)
  string(JSON count LENGTH "${manifest}" dependencies)
  math(EXPR last "${count} - 1")
  set(packages "")
  foreach(i RANGE ${last})
    string(JSON name MEMBER "${manifest}" dependencies ${i})
    string(JSON version GET "${manifest}" dependencies ${name})
    list(APPEND packages "${name}@${version}")
  endforeach()
  list(JOIN packages " " packages)
  message(NOTICE "lastcoin: npm could not fetch the site's packages ${packages}: build once with "
    "the npm registry in reach, or put them in npm's cache first (npm cache add ${packages})")
  message(FATAL_ERROR "npm's own words are in ${log}")
endif()
