/* Textures: PNG files, their size read from the header and refused there
 * when too large (picture.h), then decoded by SDL2_image and uploaded to
 * the renderer when first drawn (so a load before the window opens still
 * works), and the frame size kept for animation. The decoded picture goes
 * once uploaded; for a renderer made later (video.h: zgl_video_reopen) the
 * file is decoded again, and a texture whose file has gone since draws
 * nothing. One the renderer cannot take is reported once and not tried
 * again. */
#include "texture.h"

#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>

#include "exports.h"
#include "path.h"
#include "picture.h"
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

/* The renderer's largest texture, 0 x 0 where there is no renderer yet or
 * it names no limit (SDL's software renderer). */
static void LargestTexture(int *max_w, int *max_h) {
  SDL_RendererInfo info;
  SDL_Renderer *renderer = zgl_video_renderer();
  if (renderer == NULL || SDL_GetRendererInfo(renderer, &info) != 0) {
    *max_w = *max_h = 0;
    return;
  }
  *max_w = info.max_texture_width;
  *max_h = info.max_texture_height;
}

/* The file's picture, decoded, with its colour key; NULL with the reason in
 * the system's words (the file cannot be opened: strerror; not a PNG; too
 * large; what the decoder found). */
static SDL_Surface *Decode(const char *file, uint32_t transparent_color, char *reason,
                           size_t reason_size) {
  size_t size = 0;
  uint8_t *bytes = zgl_read_file(file, &size, reason, reason_size);
  if (bytes == NULL) {
    return NULL;
  }
  uint32_t width, height;
  int max_w, max_h;
  LargestTexture(&max_w, &max_h);
  if (!zgl_png_size(bytes, size, &width, &height)) {
    snprintf(reason, reason_size, "not a PNG file");
    free(bytes);
    return NULL;
  }
  if (zgl_picture_refused(width, height, max_w, max_h, reason, reason_size)) {
    free(bytes);
    return NULL;
  }
  /* libpng reports a corrupt file on stderr itself (SDL_image installs no
   * handler of its own); the only line should be ours. */
  int quiet = zgl_stderr_silence();
  SDL_RWops *stream = SDL_RWFromConstMem(bytes, (int)size);
  SDL_Surface *surface = stream != NULL ? IMG_LoadPNG_RW(stream) : NULL;
  if (stream != NULL) {
    SDL_RWclose(stream);
  }
  zgl_stderr_restore(quiet);
  free(bytes);
  if (surface == NULL) {
    snprintf(reason, reason_size, "%s", IMG_GetError());
  } else if (transparent_color != TEX_NO_COLORKEY) {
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
  char reason[200] = "";
  SDL_Surface *surface = Decode(file, transparent_color, reason, sizeof reason);
  if (surface == NULL) {
    free(file);
    zgl_report_load_failure("texture", path, reason);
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
  zgl_resource_add(&textures, &texture->resource, path);
  /* Upload now when a renderer exists, so the first frame does not. */
  zgl_texture_for_drawing(texture);
  return texture;
}

SDL_Texture *zgl_texture_for_drawing(EngineTexture *texture) {
  if (texture == NULL) {
    return NULL;
  }
  SDL_Texture *uploaded = zgl_resource_texture(&texture->resource);
  if (uploaded != NULL || zgl_video_generation() == 0 || zgl_resource_refused(&texture->resource)) {
    return uploaded;
  }
  if (texture->surface == NULL && texture->file != NULL) {
    /* Uploaded to an earlier renderer, which took it along. */
    char reason[200] = "";
    texture->surface = Decode(texture->file, texture->transparent_color, reason, sizeof reason);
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
    zgl_resource_refuse(&texture->resource, "texture");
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
