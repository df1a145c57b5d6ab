/*
 * Starts proto_c by handing its description and engine binder to RunProgram.
 */
#include "engine/uZenGL.h"
#include "programs/uPrograms.h"
#include "shell/uMain.h"

int main() { return RunProgram(ProtoC, BindEngineBesideExecutable); }
