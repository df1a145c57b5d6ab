/* Textures: PNG files decoded by SDL2_image, uploaded to the renderer when
 * first drawn (so a load before the window opens still works), and the
 * frame size kept for animation. The decoded picture goes once uploaded;
 * for a renderer made later (video.h: zgl_video_reopen) the file is
 * decoded again, and a texture whose file has gone since draws nothing. */
#include "texture.h"

#include <SDL_image.h>
#include <stdlib.h>

#include "exports.h"
#include "path.h"
#include "platform.h"
#include "resource.h"
#include "video.h"

struct EngineTexture {
  ZglResource resource; /* first: the list and the uploaded texture */
  SDL_Surface *surface; /* decoded, until uploaded */
  char *file;           /* decoded again for a new renderer; NULL once that failed */
  uint32_t transparent_color;
  int width, height;
  uint16_t frame_width, frame_height;
};

static void FreeDecoded(ZglResource *resource) {
  EngineTexture *texture = (EngineTexture *)resource;
  SDL_FreeSurface(texture->surface);
  free(texture->file);
}

/* Every texture loaded and not yet freed. The interface has no call to
 * free one: they live until zgl_Init returns, which frees them all. */
static ZglResourceList textures = {NULL, FreeDecoded};

/* The picture in a file, with its colour key; NULL when it cannot be
 * decoded (IMG_GetError says why). */
static SDL_Surface *Decode(const char *file, uint32_t transparent_color) {
  /* libpng reports a corrupt file on stderr itself (SDL_image installs no
   * handler of its own); the only line should be ours. */
  int quiet = zgl_stderr_silence();
  SDL_Surface *surface = IMG_Load(file);
  zgl_stderr_restore(quiet);
  if (surface != NULL && transparent_color != TEX_NO_COLORKEY) {
    SDL_SetColorKey(surface, SDL_TRUE,
                    SDL_MapRGB(surface->format, (transparent_color >> 16) & 0xFF,
                               (transparent_color >> 8) & 0xFF, transparent_color & 0xFF));
  }
  return surface;
}

EngineTexture *tex_LoadFromFile(const char *path, uint32_t transparent_color, uint32_t flags) {
  /* 0x432 (the 2D default) is the only flag set the programs use; mipmaps,
   * filtering and clamping choices have no meaning for SDL's renderer. */
  (void)flags;
  char *file = zgl_data_path(path);
  if (file == NULL) {
    zgl_report_load_failure("texture", path, path == NULL ? "no file name" : "out of memory");
    return NULL;
  }
  SDL_Surface *surface = Decode(file, transparent_color);
  if (surface == NULL) {
    free(file);
    zgl_report_load_failure("texture", path, IMG_GetError());
    return NULL;
  }
  EngineTexture *texture = calloc(1, sizeof *texture);
  if (texture == NULL) {
    SDL_FreeSurface(surface);
    free(file);
    zgl_report_load_failure("texture", path, "out of memory");
    return NULL;
  }
  texture->surface = surface;
  texture->file = file;
  texture->transparent_color = transparent_color;
  texture->width = surface->w;
  texture->height = surface->h;
  texture->frame_width = (uint16_t)surface->w;
  texture->frame_height = (uint16_t)surface->h;
  zgl_resource_add(&textures, &texture->resource);
  /* Upload now when a renderer exists, so the first frame does not. */
  zgl_texture_for_drawing(texture);
  return texture;
}

SDL_Texture *zgl_texture_for_drawing(EngineTexture *texture) {
  if (texture == NULL) {
    return NULL;
  }
  SDL_Texture *uploaded = zgl_resource_texture(&texture->resource);
  if (uploaded != NULL || zgl_video_generation() == 0) {
    return uploaded;
  }
  if (texture->surface == NULL && texture->file != NULL) {
    /* Uploaded to an earlier renderer, which took it along. */
    texture->surface = Decode(texture->file, texture->transparent_color);
    if (texture->surface == NULL) {
      free(texture->file);
      texture->file = NULL;
    }
  }
  if (texture->surface == NULL) {
    return NULL;
  }
  uploaded = SDL_CreateTextureFromSurface(zgl_video_renderer(), texture->surface);
  if (uploaded == NULL) {
    return NULL;
  }
  zgl_resource_keep_texture(&texture->resource, uploaded);
  SDL_SetTextureBlendMode(uploaded, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(uploaded, SDL_ScaleModeLinear);
  SDL_FreeSurface(texture->surface);
  texture->surface = NULL;
  return uploaded;
}

void zgl_texture_free(EngineTexture *texture) {
  if (texture != NULL) {
    zgl_resource_free(&textures, &texture->resource);
  }
}

void zgl_textures_free_all(void) { zgl_resource_free_all(&textures); }

void tex_SetFrameSize(EngineTexture *texture, uint16_t frame_width, uint16_t frame_height) {
  if (texture == NULL) {
    return;
  }
  texture->frame_width = frame_width;
  texture->frame_height = frame_height;
}
