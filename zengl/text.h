/* Fonts (text.c): what the loop needs of them. */
#ifndef TARVO_ZGL_TEXT_H
#define TARVO_ZGL_TEXT_H

#include "abi/zgl_abi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What a load made, freed: the atlas on the current renderer, the decoded
 * font, the engine's own record (see resource.h). */
void zgl_font_free(EngineFont *font);
void zgl_fonts_free_all(void);

#ifdef __cplusplus
}
#endif

#endif
