/* An engine library with every operation that cannot be opened: it needs
 * tarvo_absent, which the build keeps out of every folder the system
 * searches. Binding must fail naming that library. */
#include "abi/zgl_abi.h"

int tarvo_absent_answer(void);

#define ZGL_OPERATION(ret, name, params, args) \
  ZGL_EXPORT void name(void) { (void)tarvo_absent_answer(); }
#include "abi/zgl_operations.def"
