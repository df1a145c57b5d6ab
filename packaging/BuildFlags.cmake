# The flags the package's binaries are built with: Debian's hardening, as
# `DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags` gives them
# (_FORTIFY_SOURCE, the strong stack protector, format checks, read-only
# relocations bound at start-up; PIE is the compiler's default on Debian),
# and what makes two builds of one commit the same byte for byte. Included
# by the top CMakeLists.txt, before any target, when TARVO_HARDENING is ON
# (tools/package.sh, the reproducibility test).
#
# The build type's optimisation stays: dpkg-buildflags' -O2 and -g are
# dropped (the binaries are stripped anyway, and -g would only slow the
# build down). Paths of the source and build folders are mapped away, so
# nothing that lands in a binary names the folders it was built in, and
# __DATE__ and __TIME__ are errors: they would make every build differ.

# A cross build takes the flags Debian gives the architecture it builds for
# (dpkg-architecture -a, which the toolchain file names as TARVO_DEBIAN_ARCH).
find_program(TARVO_DPKG_BUILDFLAGS dpkg-buildflags
  DOC "Debian's build flags (dpkg-dev), the package's hardening"
  REQUIRED)
set(buildflags ${TARVO_DPKG_BUILDFLAGS})
if(CMAKE_CROSSCOMPILING)
  if(NOT TARVO_DEBIAN_ARCH)
    message(FATAL_ERROR "TARVO_HARDENING in a cross build needs the toolchain file to name "
                        "TARVO_DEBIAN_ARCH, the Debian architecture it builds for")
  endif()
  find_program(TARVO_DPKG_ARCHITECTURE dpkg-architecture REQUIRED)
  # CC names the cross compiler, which dpkg-architecture checks the
  # architecture against.
  set(buildflags CC=${CMAKE_C_COMPILER} ${TARVO_DPKG_ARCHITECTURE} -a${TARVO_DEBIAN_ARCH} -c
                 ${TARVO_DPKG_BUILDFLAGS})
endif()

foreach(kind CFLAGS CXXFLAGS CPPFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${buildflags} --get ${kind}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE flags
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  # -O<level> and -g<anything>: the build type says how far to optimise.
  # dpkg-buildflags' own -ffile-prefix-map maps the folder it ran in; the
  # maps below cover the source and the build folder.
  list(FILTER flags EXCLUDE REGEX "^-(O|g|ffile-prefix-map=)")
  set(TARVO_DEB_${kind} ${flags})
endforeach()
if(NOT "-fstack-protector-strong" IN_LIST TARVO_DEB_CFLAGS
   OR NOT "-Wl,-z,now" IN_LIST TARVO_DEB_LDFLAGS)
  message(FATAL_ERROR "dpkg-buildflags gave no hardening: CFLAGS '${TARVO_DEB_CFLAGS}', "
                      "LDFLAGS '${TARVO_DEB_LDFLAGS}'")
endif()

# The build folder may lie inside the source folder (build-package/): its
# map comes last, and GCC uses the last map that matches.
set(prefix_maps "-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=build")
list(JOIN TARVO_DEB_CPPFLAGS " " cppflags)
list(JOIN TARVO_DEB_CFLAGS " " cflags)
list(JOIN TARVO_DEB_CXXFLAGS " " cxxflags)
list(JOIN TARVO_DEB_LDFLAGS " " ldflags)
list(JOIN prefix_maps " " prefix_maps)
string(APPEND CMAKE_C_FLAGS " ${cppflags} ${cflags} ${prefix_maps} -Werror=date-time")
string(APPEND CMAKE_CXX_FLAGS " ${cppflags} ${cxxflags} ${prefix_maps} -Werror=date-time")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${ldflags}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${ldflags}")
string(APPEND CMAKE_MODULE_LINKER_FLAGS " ${ldflags}")
message(STATUS "Debian's hardening: C++ ${cppflags} ${cxxflags}; link ${ldflags}")
