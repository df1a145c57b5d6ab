/* An engine library that exports every operation but mouse_ClearState
 * (and, built with LACKS_PR2D_LINE, pr2d_Line too, which the interface lists
 * before it): binding must refuse it, naming the first one missing. */
#include "abi/zgl_abi.h"

#define mouse_ClearState absent_mouse_ClearState
#ifdef LACKS_PR2D_LINE
#define pr2d_Line absent_pr2d_Line
#endif
#define ZGL_OPERATION(ret, name, params, args) \
  ZGL_EXPORT void name(void) {}
#include "abi/zgl_operations.def"
