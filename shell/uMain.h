// The programs' common entry: binds the engine, registers the handlers and
// the 15 ms timer, creates the application object and runs the engine's
// loop until it ends.
#pragma once

#include <memory>
#include <string>

#include "engine/uZenGL.h"
#include "shell/uMyApp.h"
#include "shell/uVariant.h"

// Binds the engine's operations; on failure says why in `error`.
using TEngineBinder = bool (*)(TBindError *error);

// The application object; empty until the engine is bound and the handlers
// are registered.
extern std::unique_ptr<TMyApp> App;

// Runs one program and returns its exit status: 1 when the engine cannot
// be bound (nothing registered, no window), 0 after the engine's loop.
int RunProgram(const TVariant &variant, TEngineBinder bind);
