// The three programs built from this tree, each one constant description.
#pragma once

#include "shell/uVariant.h"

extern const TVariant ProtoA;
extern const TVariant ProtoB;
extern const TVariant ProtoC;
