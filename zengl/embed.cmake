# cmake -DINPUT=file -DOUTPUT=file.c -DNAME=name -P embed.cmake
# Writes a C source defining the bytes of INPUT as
#   const unsigned char NAME[];  const size_t NAME_size;
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Two hex digits a byte, sixteen bytes a line (CMake's expressions have no
# counted repeats).
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x..," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n  " bytes "${bytes}")
get_filename_component(source "${INPUT}" NAME)
file(WRITE "${OUTPUT}"
  "/* ${source}, made at build time by embed.cmake. */\n"
  "#include <stddef.h>\n\n"
  "const unsigned char ${NAME}[] = {\n  ${bytes}\n};\n"
  "const size_t ${NAME}_size = ${size};\n")
