/* An engine library that exports every operation but mouse_ClearState:
 * binding must refuse it, naming the missing one. */
#include "abi/zgl_abi.h"

#define mouse_ClearState absent_mouse_ClearState
#define ZGL_OPERATION(ret, name, params, args) \
  ZGL_EXPORT void name(void) {}
#include "abi/zgl_operations.def"
