// The browser's one program for the three pages: each page names its
// program as the first argument (Module.arguments), which picks that
// program's description, so one WebAssembly file serves all three and a
// visitor downloads it once.
#include <cstdio>
#include <cstring>

#include "engine/uZenGL.h"
#include "programs/uPrograms.h"
#include "shell/uMain.h"

int main(int argc, char **argv) {
  for (const TVariant *variant : {&ProtoA, &ProtoB, &ProtoC}) {
    if (argc > 1 && std::strcmp(argv[1], variant->Name) == 0) {
      return RunProgram(*variant, BindEngineBesideExecutable);
    }
  }
  std::fprintf(stderr, "tarvo: no program named \"%s\" (proto_a, proto_b or proto_c)\n",
               argc > 1 ? argv[1] : "");
  return 2;
}
