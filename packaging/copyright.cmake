# Writes the package's copyright file in Debian's machine-readable format:
# the project's MIT licence, taken from LICENSE, and the licence of the
# DejaVu font that Data/font_1.zfi is baked from, taken word for word from
# the copyright file of the Debian package that supplied the font.
#
#   cmake -DLICENSE=<LICENSE> -DFONT_COPYRIGHT=<fonts-dejavu-core copyright>
#         -DCONTACT=<maintainer> -DOUT=<file> -P copyright.cmake

# A text as the body of a field: every line indented by one space, empty
# lines written as " ."
function(as_field_body text out)
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(REPLACE "\n" "\n " text " ${text}")
  # Twice: in a run of empty lines the matches overlap.
  string(REPLACE "\n \n" "\n .\n" text "${text}")
  string(REPLACE "\n \n" "\n .\n" text "${text}")
  set(${out} "${text}\n" PARENT_SCOPE)
endfunction()

file(READ "${LICENSE}" mit)
string(FIND "${mit}" "Permission is hereby granted" start)
if(start LESS 0)
  message(FATAL_ERROR "${LICENSE} holds no MIT permission notice")
endif()
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" holder "${mit}")
set(holder "${CMAKE_MATCH_1}")
string(SUBSTRING "${mit}" ${start} -1 mit)
as_field_body("${mit}" mit)

# The paragraph "Files: *" of the font's copyright covers the fonts
# themselves (the others cover Debian's packaging of them).
file(READ "${FONT_COPYRIGHT}" dejavu)
string(REGEX MATCH "\nFiles: \\*\n(Copyright: [^\n]*\n( [^\n]*\n)*License: bitstream-vera\n( [^\n]*\n)+)" found
       "${dejavu}")
if(NOT found)
  message(FATAL_ERROR "${FONT_COPYRIGHT} has no bitstream-vera licence for its fonts")
endif()
set(font "${CMAKE_MATCH_1}")

file(WRITE "${OUT}.tmp"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Tarvo
Upstream-Contact: ${CONTACT}

Files: *
Copyright: ${holder}
License: Expat

Files: Data/font_1.zfi
Comment: The game's font, baked at build time by the project's font baker
 from DejaVu Sans (Debian's fonts-dejavu-core); the glyphs are DejaVu's.
${font}
License: Expat
${mit}")
file(RENAME "${OUT}.tmp" "${OUT}")
