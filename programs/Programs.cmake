# The programs this tree builds and what their builds and packages differ
# in, one row a program. Included by the top CMakeLists.txt before any
# folder: every folder takes the list from TARVO_PROGRAMS and a program's
# facts from TARVO_<program>_<FACT>.
#
#   DESCRIPTION the file of programs/<program>/ that holds its description
#               (beside main.cpp, its entry)
#   CONSOLE     a console program: on Windows an executable that opens a
#               console beside its window, on Linux a desktop entry that
#               opens a terminal. Its description in programs/ says Console
#               as well; a test of the Windows suite reads each executable's
#               kind back and holds the two together.
#   TOUCH_KEYS  the keys its web page gives a touch screen a button for
#   COMMENT     its desktop entry's Comment
#   KEYWORDS    its desktop entry's Keywords
#
# Derived from the name: the launcher (tarvo-proto-a) and the title its
# Windows files and shortcuts carry ("Tarvo proto_a").
set(TARVO_PROGRAMS "")

function(tarvo_program name)
  # PARSE_ARGV keeps a value's semicolons (the comments have some).
  cmake_parse_arguments(PARSE_ARGV 1 row "CONSOLE" "DESCRIPTION;COMMENT" "TOUCH_KEYS;KEYWORDS")
  if(row_UNPARSED_ARGUMENTS OR NOT row_DESCRIPTION OR NOT row_COMMENT OR NOT row_KEYWORDS)
    message(FATAL_ERROR "tarvo_program(${name}): a DESCRIPTION, COMMENT and KEYWORDS, and "
                        "nothing but the facts above; left over: '${row_UNPARSED_ARGUMENTS}'")
  endif()
  set(TARVO_PROGRAMS ${TARVO_PROGRAMS} ${name} PARENT_SCOPE)
  set(TARVO_${name}_DESCRIPTION ${name}/${row_DESCRIPTION} PARENT_SCOPE)
  set(TARVO_${name}_CONSOLE ${row_CONSOLE} PARENT_SCOPE)
  set(TARVO_${name}_TOUCH_KEYS "${row_TOUCH_KEYS}" PARENT_SCOPE)
  set(TARVO_${name}_COMMENT "${row_COMMENT}" PARENT_SCOPE)
  set(TARVO_${name}_KEYWORDS "${row_KEYWORDS}" PARENT_SCOPE)
  string(REPLACE _ - launcher "tarvo-${name}")
  set(TARVO_${name}_LAUNCHER ${launcher} PARENT_SCOPE)
  set(TARVO_${name}_TITLE "Tarvo ${name}" PARENT_SCOPE)
endfunction()

tarvo_program(proto_a DESCRIPTION uProtoA.cpp
  COMMENT "Drop boxes and balls on a seesaw; the laser heats a rope until it breaks"
  KEYWORDS physics laser rope box ball seesaw)
tarvo_program(proto_b DESCRIPTION uProtoB.cpp
  COMMENT "Drop boxes and balls on a seesaw; the laser bounces off every outline"
  KEYWORDS physics laser box ball seesaw)
tarvo_program(proto_c DESCRIPTION uProtoC.cpp CONSOLE
  TOUCH_KEYS Escape
  COMMENT "Drop boxes and balls on a seesaw; the laser cuts the ropes; a log in a terminal"
  KEYWORDS physics laser rope box ball seesaw)
