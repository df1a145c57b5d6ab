// Whether a file can be handed to the system's loader (Linux): an ELF
// shared object for the machine the program runs on, whose segments all lie
// inside the file. The loader maps segments without checking them against
// the file's length, and a page mapped past the end of a truncated file
// ends the process with SIGBUS when touched; checked first, a damaged copy
// is a failure with a reason instead.
#pragma once

#include <string>

// Empty when the file at `path` looks loadable; otherwise why not, as one
// line that names the file.
std::string ElfLoadProblem(const std::string &path);
