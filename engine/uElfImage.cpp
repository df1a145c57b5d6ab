#include "engine/uElfImage.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Reads `size` bytes at `offset`; false when the file holds fewer.
bool ReadAt(int fd, void *into, size_t size, uint64_t offset) {
  auto *bytes = static_cast<char *>(into);
  while (size > 0) {
    const ssize_t got = pread(fd, bytes, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<size_t>(got);
    offset += static_cast<uint64_t>(got);
  }
  return true;
}

// The running program's own ELF header: what "this machine" is (its class,
// byte order and machine), whatever the system is built for.
bool OwnHeader(ElfW(Ehdr) & header) {
  const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool read = ReadAt(fd, &header, sizeof header, 0);
  close(fd);
  return read;
}

std::string Problem(int fd, uint64_t fileSize) {
  ElfW(Ehdr) header;
  if (fileSize < sizeof header || !ReadAt(fd, &header, sizeof header, 0) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    return fileSize < SELFMAG ? "not a library: the file is too short to be one"
                              : "not a library: no ELF header";
  }
  ElfW(Ehdr) own;
  if (OwnHeader(own) &&
      (header.e_ident[EI_CLASS] != own.e_ident[EI_CLASS] ||
       header.e_ident[EI_DATA] != own.e_ident[EI_DATA] || header.e_machine != own.e_machine)) {
    return "a library for another kind of machine (ELF machine " +
           std::to_string(header.e_machine) + ", class " +
           std::to_string(header.e_ident[EI_CLASS]) + "; this one is machine " +
           std::to_string(own.e_machine) + ", class " + std::to_string(own.e_ident[EI_CLASS]) + ")";
  }
  if (header.e_type != ET_DYN)
    return "not a shared library (ELF type " + std::to_string(header.e_type) + ")";
  if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0) {
    return "damaged: no valid table of segments";
  }
  const uint64_t tableEnd =
      uint64_t{header.e_phoff} + uint64_t{header.e_phnum} * sizeof(ElfW(Phdr));
  if (header.e_phoff > fileSize || tableEnd > fileSize) {
    return "damaged or cut short: its table of segments ends at byte " + std::to_string(tableEnd) +
           ", the file has " + std::to_string(fileSize);
  }
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!ReadAt(fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff)) {
    return "damaged: its table of segments cannot be read";
  }
  uint64_t reach = 0;
  for (const ElfW(Phdr) & segment : segments) {
    if (segment.p_type != PT_LOAD && segment.p_type != PT_DYNAMIC) continue;
    const uint64_t end = uint64_t{segment.p_offset} + segment.p_filesz;
    if (end < segment.p_offset) return "damaged: a segment's size wraps around";
    if (end > reach) reach = end;
  }
  if (reach > fileSize) {
    return "cut short: its segments reach byte " + std::to_string(reach) + ", the file has " +
           std::to_string(fileSize);
  }
  return {};
}

}  // namespace

std::string ElfLoadProblem(const std::string &path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return path + ": " + std::strerror(errno);
  struct stat status {};
  std::string problem;
  if (fstat(fd, &status) != 0) {
    problem = std::strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    problem = "not a regular file";
  } else {
    problem = Problem(fd, static_cast<uint64_t>(status.st_size));
  }
  close(fd);
  return problem.empty() ? problem : path + ": " + problem;
}
