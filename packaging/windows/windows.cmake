# What the Windows build adds to the files it makes: version information in
# every executable and DLL, and the game's icon in the programs (and in the
# installer, packaging/windows/install.cmake). Included by the top-level
# CMakeLists.txt when building for Windows only.
enable_language(RC)

# The icon is drawn by artgen on the build machine (packaging/CMakeLists.txt,
# target tarvo_windows_icon), which a cross build cannot run: it takes the
# file a native build made, as it takes the Data folder.
set(TARVO_HOST_ICON "" CACHE FILEPATH "tarvo.ico made by a native build (target tarvo_windows_icon)")
if(NOT EXISTS "${TARVO_HOST_ICON}")
  message(FATAL_ERROR "A Windows build needs TARVO_HOST_ICON: the tarvo.ico of a native build")
endif()

# The licence's copyright line, as the files and the installer carry it.
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE TARVO_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT TARVO_COPYRIGHT)
  message(FATAL_ERROR "LICENSE has no line that begins with 'Copyright '")
endif()

# tarvo_windows_resources(TARGET DESCRIPTION [ICON]): compiles version
# information into TARGET, and with ICON the game's icon as its first icon
# (the one Explorer, the Start menu and SDL's window show). A program also
# gets its application manifest (program.manifest.in: the Windows versions
# it supports, awareness of each monitor's DPI, no elevation). DESCRIPTION
# is the file's description as Windows shows it. Every file is made from
# the one template, resources.rc.in; the file's name comes from the target.
function(tarvo_windows_resources target description)
  cmake_parse_arguments(PARSE_ARGV 2 arg "ICON" "" "")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL EXECUTABLE)
    set(TARVO_RC_FILETYPE VFT_APP)
  elseif(type STREQUAL SHARED_LIBRARY)
    set(TARVO_RC_FILETYPE VFT_DLL)
  else()
    message(FATAL_ERROR "tarvo_windows_resources: ${target} is neither a program nor a DLL")
  endif()
  set(TARVO_RC_TARGET ${target})
  set(TARVO_RC_DESCRIPTION ${description})
  set(TARVO_RC_ICON "")
  if(arg_ICON)
    set(TARVO_RC_ICON "1 ICON \"${TARVO_HOST_ICON}\"")
  endif()
  # Resource 1 of type 24 (RT_MANIFEST) is the one Windows reads when it
  # starts a program.
  set(TARVO_RC_MANIFEST "")
  set(manifest "")
  if(type STREQUAL EXECUTABLE)
    set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    set(TARVO_MANIFEST_PROGRAM ${target})
    configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.manifest.in ${manifest} @ONLY)
    set(TARVO_RC_MANIFEST "1 24 \"${manifest}\"")
  endif()
  # The template's @...@ first; the generator expressions naming the
  # target's file at generation time, once every property of it is set.
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/resources.rc.in ${rc}.in @ONLY)
  file(GENERATE OUTPUT ${rc} INPUT ${rc}.in)
  target_sources(${target} PRIVATE ${rc})
  set(depends ${manifest})
  if(arg_ICON)
    list(APPEND depends ${TARVO_HOST_ICON})
  endif()
  if(depends)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${depends}")
  endif()
endfunction()
