# What the Windows installation folder holds beyond the rules every system
# shares (packaging/CMakeLists.txt): the SDL DLLs the engine library
# imports, the licence texts of everything that ships, the binaries
# stripped, and the two packages cpack makes of it, the zip and the
# installer. Included by packaging/CMakeLists.txt in a Windows build.
#
#   cpack -G "ZIP;NSIS" -B <folder>    (tools/build-windows.sh)
#
# makes <folder>/tarvo-windows-x86_64.zip, which holds the folder as tarvo/,
# and <folder>/tarvo-setup-x86_64.exe, which installs it (tarvo.nsi).

# ---- game: the DLLs ZenGL.dll imports -----------------------------------------

install(IMPORTED_RUNTIME_ARTIFACTS SDL2::SDL2 SDL2_image::SDL2_image
        RUNTIME DESTINATION ${TARVO_INSTALL_PKGDIR} COMPONENT game)
foreach(target SDL2::SDL2 SDL2_image::SDL2_image)
  list(APPEND installed_binaries "${installed_pkgdir}/$<TARGET_FILE_NAME:${target}>")
endforeach()

# A stripped install (cpack's, or `cmake --install --strip`) keeps of every
# executable and DLL only what Windows loads. strip writes the time into a
# file's header, SOURCE_DATE_EPOCH when it is set (as cpack sets it,
# CPackProject.cmake), so that two builds of one commit make the same files.
list(JOIN installed_binaries "\" \"" quoted_binaries)
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(
      COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"${quoted_binaries}\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()" COMPONENT game)

# ---- documentation: the licences ----------------------------------------------

# The sources of the libraries that ship, as Debian source packages
# (tools/build-windows.sh fetches them): the licence texts are theirs.
set(TARVO_THIRD_PARTY_SOURCES "" CACHE PATH
    "Folder of the unpacked Debian source packages of SDL2, SDL2_image and Box2D")
# The folder a source package unpacked into: <package>-<version>.
function(tarvo_source_dir package out)
  file(GLOB found LIST_DIRECTORIES true "${TARVO_THIRD_PARTY_SOURCES}/${package}-[0-9]*")
  list(FILTER found INCLUDE REGEX "/${package}-[0-9][^/]*$")
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "TARVO_THIRD_PARTY_SOURCES ('${TARVO_THIRD_PARTY_SOURCES}') must hold the "
                        "unpacked source package ${package} once; it holds: '${found}'")
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
tarvo_source_dir(libsdl2 sdl2_source)
tarvo_source_dir(libsdl2-image sdl2_image_source)
tarvo_source_dir(box2d box2d_source)

# SDL2_image reads PNG with stb_image, whose licence closes its header: the
# lines from "This software is available under 2 licenses" up to the line
# that ends the comment.
set(stb_licence ${CMAKE_CURRENT_BINARY_DIR}/stb_image.txt)
file(READ ${sdl2_image_source}/stb_image.h stb)
string(FIND "${stb}" "\nThis software is available under 2 licenses" start)
if(start LESS 0)
  message(FATAL_ERROR "No licence text found in ${sdl2_image_source}/stb_image.h")
endif()
math(EXPR start "${start} + 1")
string(SUBSTRING "${stb}" ${start} -1 stb)
string(FIND "${stb}" "\n*/" end)
if(end LESS 0)
  message(FATAL_ERROR "The licence text of ${sdl2_image_source}/stb_image.h does not end")
endif()
math(EXPR end "${end} + 1")
string(SUBSTRING "${stb}" 0 ${end} stb)
file(WRITE ${stb_licence}.new "${stb}")
file(COPY_FILE ${stb_licence}.new ${stb_licence} ONLY_IF_DIFFERENT)

# licences/<name>: the project's own; SDL2's, SDL2_image's, stb_image's and
# Box2D's; the font's; and, linked into every program, those of the C++
# library and GCC's runtime (GPL with the runtime library exception), and
# of MinGW-w64's C runtime start-up code and winpthreads. The last three
# come from this machine's Debian packages, outside the cross build's root.
set(licences
  Tarvo.txt ${CMAKE_SOURCE_DIR}/LICENSE
  SDL2.txt ${sdl2_source}/LICENSE.txt
  SDL2_image.txt ${sdl2_image_source}/LICENSE.txt
  stb_image.txt ${stb_licence}
  Box2D.txt ${box2d_source}/LICENSE
  DejaVu-fonts.txt /usr/share/doc/fonts-dejavu-core/copyright
  GCC-runtime.txt /usr/share/doc/gcc-mingw-w64-base/copyright
  MinGW-w64.txt /usr/share/doc/mingw-w64-common/copyright)
while(licences)
  list(POP_FRONT licences name file)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "The licence text ${file} (licences/${name}) is missing")
  endif()
  install(FILES ${file} RENAME ${name} DESTINATION ${TARVO_INSTALL_PKGDIR}/licences
          COMPONENT documentation)
endwhile()

# ---- the zip and the installer ----------------------------------------------

# Each package's file name, and the one folder the zip holds
# (CPackProject.cmake takes those of the generator at work).
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_TARVO_ZIP_FILE_NAME tarvo-windows-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_TARVO_ZIP_FOLDER tarvo)
set(CPACK_TARVO_NSIS_FILE_NAME tarvo-setup-${CMAKE_SYSTEM_PROCESSOR})
# Before either is made, the staged folder's files get the source's time
# and their imports are checked (stage.cmake).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/windows/stage.cmake)
set(CPACK_TARVO_OBJDUMP ${CMAKE_OBJDUMP})

# The installer: cpack stages the folder, lists its files and folders for
# the install and the uninstall, and configures NSIS.template.in, which
# hands all that with the project's values to the script, tarvo.nsi.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_SOURCE_DIR}/windows)
set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS -V2 "-INPUTCHARSET UTF8")
set(CPACK_TARVO_NSIS_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/windows/tarvo.nsi)
set(CPACK_TARVO_VERSION_QUAD
    ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
set(CPACK_TARVO_COPYRIGHT ${TARVO_COPYRIGHT})
set(CPACK_TARVO_ICON ${TARVO_HOST_ICON})
set(CPACK_TARVO_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
# The programs, for the script's shortcuts: `!insertmacro
# TarvoForEachProgram MACRO` inserts `MACRO <program> "<comment>"` once for
# each, the comment its desktop entry's (a shortcut's description). The
# first program's icon stands for the game in Windows' list of apps, and
# "Start Tarvo" and the desktop shortcut start it.
set(for_each_program "!macro TarvoForEachProgram macro\n")
foreach(program ${TARVO_PROGRAMS})
  # An NSIS string: $ doubled, quotes as $\".
  string(REPLACE "$" "$$" comment "${TARVO_${program}_COMMENT}")
  string(REPLACE "\"" "$\\\"" comment "${comment}")
  string(APPEND for_each_program "  !insertmacro \${macro} ${program} \"${comment}\"\n")
endforeach()
string(APPEND for_each_program "!macroend\n")
set(CPACK_TARVO_PROGRAMS_NSH ${CMAKE_CURRENT_BINARY_DIR}/programs.nsh)
file(CONFIGURE OUTPUT ${CPACK_TARVO_PROGRAMS_NSH} CONTENT "${for_each_program}" @ONLY)
list(GET TARVO_PROGRAMS 0 CPACK_TARVO_MAIN_PROGRAM)
include(CPack)
