// The browser (Emscripten): a page loads no library at run time, so the
// engine library's objects are linked into each program and "opening the
// library" hands out a table of its operations, bound at link time under
// their export names (the same list as everywhere: abi/zgl_operations.def).
// There is no executable's folder, the message box is the page's alert, and
// the tick count is the page's clock.
#include <emscripten.h>

#include <cstring>

#include "abi/zgl_abi.h"
#include "engine/uPlatform.h"

// The engine library's operations, as it defines them (C linkage). Not the
// game's forwarders of uZenGL.h, which share their names in C++.
namespace linked {
extern "C" {
#define ZGL_OPERATION(ret, name, params, args) ret name params;
#include "abi/zgl_operations.def"
}
}  // namespace linked

namespace Platform {

namespace {

struct TExport {
  const char *Name;
  TProc Proc;
};

const TExport kExports[] = {
#define ZGL_OPERATION(ret, name, params, args) {#name, reinterpret_cast<TProc>(&linked::name)},
#include "abi/zgl_operations.def"
};

// What OpenLibrary hands out: the program itself holds the operations.
int LinkedIn;

}  // namespace

const char *const EngineLibraryName = "the engine linked into the page";

TLibrary OpenLibrary(const std::string &, std::string &) { return &LinkedIn; }

TProc FindProc(TLibrary library, const char *name) {
  if (library != &LinkedIn) return nullptr;
  for (const TExport &entry : kExports) {
    if (std::strcmp(entry.Name, name) == 0) return entry.Proc;
  }
  return nullptr;
}

void CloseLibrary(TLibrary) {}

// The operations are linked in: there is nothing else to need.
std::string MissingDependency(const std::string &) { return {}; }

std::string ExecutableDir() { return {}; }

void ShowErrorBox(const char *title, const char *text) {
  EM_ASM({ alert(UTF8ToString($0) + ": " + UTF8ToString($1)); }, title, text);
}

uint32_t TickCountMs() {
  return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
}

}  // namespace Platform
