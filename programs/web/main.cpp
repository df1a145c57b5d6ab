// The browser's one program for the three pages: each page names its
// program as the first argument (Module.arguments), which picks that
// program's description, so one WebAssembly file serves all three and a
// visitor downloads it once.
#include <cstdio>
#include <cstring>

#include "engine/uZenGL.h"
#include "programs/uPrograms.h"
#include "shell/uMain.h"

namespace {

struct TNamedProgram {
  const char *Name;
  const TVariant *Variant;
};

const TNamedProgram kPrograms[] = {
    {"proto_a", &ProtoA}, {"proto_b", &ProtoB}, {"proto_c", &ProtoC}};

}  // namespace

int main(int argc, char **argv) {
  for (const TNamedProgram &program : kPrograms) {
    if (argc > 1 && std::strcmp(argv[1], program.Name) == 0) {
      return RunProgram(*program.Variant, BindEngineBesideExecutable);
    }
  }
  std::fprintf(stderr, "tarvo: no program named \"%s\" (proto_a, proto_b or proto_c)\n",
               argc > 1 ? argv[1] : "");
  return 2;
}
