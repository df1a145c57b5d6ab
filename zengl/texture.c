/* Textures: PNG files decoded by SDL2_image, uploaded to the renderer when
 * first drawn (so a load before the window opens still works), and the
 * frame size kept for animation. A texture made for a renderer that has
 * since been destroyed draws nothing. */
#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>

#include "zgl_internal.h"

struct EngineTexture {
  EngineTexture *next;  /* in `textures` */
  SDL_Surface *surface; /* decoded, until uploaded */
  SDL_Texture *texture;
  unsigned generation; /* the renderer texture belongs to */
  int width, height;
  uint16_t frame_width, frame_height;
};

/* Every texture loaded and not yet freed. The interface has no call to
 * free one: they live until zgl_Init returns, which frees them all. */
static EngineTexture *textures;

EngineTexture *tex_LoadFromFile(const char *path, uint32_t transparent_color, uint32_t flags) {
  /* 0x432 (the 2D default) is the only flag set the programs use; mipmaps,
   * filtering and clamping choices have no meaning for SDL's renderer. */
  (void)flags;
  char *file = zgl_path_normalize(path);
  if (file == NULL) {
    zgl_report_load_failure("texture", path, path == NULL ? "no file name" : "out of memory");
    return NULL;
  }
  /* libpng reports a corrupt file on stderr itself (SDL_image installs no
   * handler of its own); the only line should be ours. */
  int quiet = zgl_stderr_silence();
  SDL_Surface *surface = IMG_Load(file);
  zgl_stderr_restore(quiet);
  free(file);
  if (surface == NULL) {
    zgl_report_load_failure("texture", path, IMG_GetError());
    return NULL;
  }
  if (transparent_color != TEX_NO_COLORKEY) {
    SDL_SetColorKey(surface, SDL_TRUE,
                    SDL_MapRGB(surface->format, (transparent_color >> 16) & 0xFF,
                               (transparent_color >> 8) & 0xFF, transparent_color & 0xFF));
  }
  EngineTexture *texture = calloc(1, sizeof *texture);
  if (texture == NULL) {
    SDL_FreeSurface(surface);
    zgl_report_load_failure("texture", path, "out of memory");
    return NULL;
  }
  texture->surface = surface;
  texture->width = surface->w;
  texture->height = surface->h;
  texture->frame_width = (uint16_t)surface->w;
  texture->frame_height = (uint16_t)surface->h;
  texture->next = textures;
  textures = texture;
  /* Upload now when a renderer exists, so the first frame does not. */
  zgl_texture_for_drawing(texture);
  return texture;
}

SDL_Texture *zgl_texture_for_drawing(EngineTexture *texture) {
  if (texture == NULL) {
    return NULL;
  }
  unsigned current = zgl_video_generation();
  if (texture->texture != NULL && texture->generation == current) {
    return texture->texture;
  }
  /* Whatever texture there was went with its renderer. */
  texture->texture = NULL;
  if (current == 0 || texture->surface == NULL) {
    return NULL;
  }
  texture->texture = SDL_CreateTextureFromSurface(zgl_video_renderer(), texture->surface);
  if (texture->texture == NULL) {
    return NULL;
  }
  texture->generation = current;
  SDL_SetTextureBlendMode(texture->texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture->texture, SDL_ScaleModeLinear);
  SDL_FreeSurface(texture->surface);
  texture->surface = NULL;
  return texture->texture;
}

void zgl_texture_free(EngineTexture *texture) {
  if (texture == NULL) {
    return;
  }
  for (EngineTexture **link = &textures; *link != NULL; link = &(*link)->next) {
    if (*link == texture) {
      *link = texture->next;
      break;
    }
  }
  /* One made for an earlier renderer went with it. */
  if (texture->texture != NULL && texture->generation == zgl_video_generation()) {
    SDL_DestroyTexture(texture->texture);
  }
  SDL_FreeSurface(texture->surface);
  free(texture);
}

void zgl_textures_free_all(void) {
  while (textures != NULL) {
    zgl_texture_free(textures);
  }
}

void tex_SetFrameSize(EngineTexture *texture, uint16_t frame_width, uint16_t frame_height) {
  if (texture == NULL) {
    return;
  }
  texture->frame_width = frame_width;
  texture->frame_height = frame_height;
}
