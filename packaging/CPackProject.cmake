# Read by cpack before it makes each package (CPACK_PROJECT_CONFIG_FILE),
# with CPACK_GENERATOR naming the one at work.
#
# Every file of a package gets one time, that of the source,
# SOURCE_DATE_EPOCH: CPack's DEB generator stamps the archives' entries
# with it (and with each staged file's own time otherwise, which differs
# from one build to the next); the Windows packages take it in the strip
# step and in stage.cmake. A time given from outside is kept; else it is
# the last commit's time, or, without git, the time of the changelog's
# newest entry, as Debian's own package builds take it.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "")
  if(CPACK_TARVO_GIT)
    execute_process(
      COMMAND ${CPACK_TARVO_GIT} -C ${CPACK_TARVO_SOURCE_DIR} log -1 --format=%ct
      RESULT_VARIABLE status
      OUTPUT_VARIABLE epoch
      OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_QUIET)
    if(NOT status EQUAL 0)
      set(epoch "")
    endif()
  endif()
  if(NOT epoch MATCHES "^[0-9]+$" AND CPACK_TARVO_PARSECHANGELOG)
    execute_process(
      COMMAND ${CPACK_TARVO_PARSECHANGELOG} -l ${CPACK_TARVO_CHANGELOG} -STimestamp
      OUTPUT_VARIABLE epoch
      OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "No time for the package's files: no git history in "
                        "${CPACK_TARVO_SOURCE_DIR} and no dpkg-parsechangelog; set SOURCE_DATE_EPOCH")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()

# The Windows packages' file names (packaging/windows/install.cmake). The
# zip holds the installation folder as its one folder, staged below a
# prefix of that name (a zip's top folder would otherwise take the file's
# name).
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_TARVO_ZIP_FILE_NAME})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_PACKAGING_INSTALL_PREFIX /${CPACK_TARVO_ZIP_FOLDER})
elseif(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_TARVO_NSIS_FILE_NAME})
endif()

# dpkg-shlibdeps looks for the libraries of the architecture the package is
# for (DEB_HOST_ARCH): a cross build's are arm64's, beside the build
# machine's own.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  set(ENV{DEB_HOST_ARCH} ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
endif()
