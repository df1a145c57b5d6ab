# Run by cpack on the staged installation folder before it makes the zip or
# the installer of it (CPACK_PRE_BUILD_SCRIPTS, packaging/windows/install.cmake):
# - every file and folder gets the source's time, SOURCE_DATE_EPOCH
#   (CPackProject.cmake): the installer and the zip keep the times (the
#   zip gives that time as each file's access and change time too), so two
#   builds of one commit make the same zip and the same installer;
# - no executable or DLL may import a DLL that is neither part of Windows
#   nor staged beside it: the folder must run on a Windows that has nothing
#   else installed. (The zip's staged tree holds the folder one level
#   down, CPackProject.cmake.)
set(stage ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
if(NOT IS_DIRECTORY "${stage}")
  message(FATAL_ERROR "stage.cmake: no staged folder at '${stage}'")
endif()

# The DLLs a Windows installation has by itself.
set(system_dlls
    "^(kernel32|user32|gdi32|winmm|imm32|ole32|oleaut32|version|setupapi|shell32|advapi32|msvcrt|api-ms-win-.*)\\.dll$")
file(GLOB_RECURSE binaries "${stage}/*.exe" "${stage}/*.dll")
set(missing "")
foreach(binary ${binaries})
  execute_process(COMMAND ${CPACK_TARVO_OBJDUMP} -p ${binary}
                  OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
  foreach(import ${imports})
    string(REGEX REPLACE "^DLL Name: *" "" dll "${import}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" lower)
    cmake_path(GET binary PARENT_PATH folder)
    if(NOT lower MATCHES "${system_dlls}" AND NOT EXISTS "${folder}/${dll}")
      file(RELATIVE_PATH name "${stage}" "${binary}")
      string(APPEND missing "\n  ${name} needs ${dll}")
    endif()
  endforeach()
endforeach()
if(missing)
  message(FATAL_ERROR "DLLs neither staged nor part of Windows:${missing}")
endif()

if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  message(FATAL_ERROR "stage.cmake: SOURCE_DATE_EPOCH is '$ENV{SOURCE_DATE_EPOCH}', not a time")
endif()
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${stage}/*")
execute_process(COMMAND touch -h -d @$ENV{SOURCE_DATE_EPOCH} ${stage} ${entries}
                COMMAND_ERROR_IS_FATAL ANY)
