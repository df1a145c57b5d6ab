/* The library's face: every operation of the interface, declared from the
 * one list the binding uses, so that a definition with another signature
 * does not compile. ZGL_EXPORT, the system's mark of an exported function,
 * comes from the build (TARVO_EXPORT in the top CMakeLists.txt); whatever
 * the other headers of this folder declare stays inside the library (and
 * its own tests and benchmark, which link its objects directly). */
#ifndef TARVO_ZGL_EXPORTS_H
#define TARVO_ZGL_EXPORTS_H

#include "abi/zgl_abi.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ZGL_OPERATION(ret, name, params, args) ZGL_EXPORT ret name params;
#include "abi/zgl_operations.def"

#ifdef __cplusplus
}
#endif

#endif
