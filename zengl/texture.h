/* Textures (texture.c): what drawing and the loop need of them. */
#ifndef TARVO_ZGL_TEXTURE_H
#define TARVO_ZGL_TEXTURE_H

#include <SDL.h>

#include "abi/zgl_abi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The SDL texture to draw an engine texture with, uploaded to the current
 * renderer on first use; NULL when there is nothing to draw. */
SDL_Texture *zgl_texture_for_drawing(EngineTexture *texture);

/* What a load made, freed: the texture on the current renderer, the
 * decoded picture, the engine's own record (see resource.h). */
void zgl_texture_free(EngineTexture *texture);
void zgl_textures_free_all(void);

#ifdef __cplusplus
}
#endif

#endif
