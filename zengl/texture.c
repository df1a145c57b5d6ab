/* Textures: PNG files decoded by SDL2_image, uploaded to the renderer when
 * first drawn (so a load before the window opens still works), and the
 * frame size kept for animation. A texture made for a renderer that has
 * since been destroyed draws nothing. */
#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>
#ifdef __unix__
#include <fcntl.h>
#include <unistd.h>
#endif

#include "zgl_internal.h"

struct EngineTexture {
  SDL_Surface *surface; /* decoded, until uploaded */
  SDL_Texture *texture;
  unsigned generation; /* the renderer texture belongs to */
  int width, height;
  uint16_t frame_width, frame_height;
};

/* libpng writes its own "libpng error: ..." lines to stderr (SDL_image
 * installs no handlers of its own), but a failed load must write exactly
 * one line. Decoding runs with stderr pointed at /dev/null; the library is
 * single-threaded, so nothing else loses output meanwhile. */
static SDL_Surface *DecodeQuietly(const char *path) {
#ifdef __unix__
  fflush(stderr);
  int saved = dup(STDERR_FILENO);
  int null_fd = open("/dev/null", O_WRONLY);
  if (saved >= 0 && null_fd >= 0) {
    dup2(null_fd, STDERR_FILENO);
  }
  SDL_Surface *surface = IMG_Load(path);
  if (saved >= 0 && null_fd >= 0) {
    dup2(saved, STDERR_FILENO);
  }
  if (null_fd >= 0) {
    close(null_fd);
  }
  if (saved >= 0) {
    close(saved);
  }
  return surface;
#else
  return IMG_Load(path);
#endif
}

EngineTexture *tex_LoadFromFile(const char *path, uint32_t transparent_color, uint32_t flags) {
  /* 0x432 (the 2D default) is the only flag set the programs use; mipmaps,
   * filtering and clamping choices have no meaning for SDL's renderer. */
  (void)flags;
  char *file = zgl_path_normalize(path);
  if (file == NULL) {
    zgl_report_load_failure("texture", path, path == NULL ? "no file name" : "out of memory");
    return NULL;
  }
  SDL_Surface *surface = DecodeQuietly(file);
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

void tex_SetFrameSize(EngineTexture *texture, uint16_t frame_width, uint16_t frame_height) {
  if (texture == NULL) {
    return;
  }
  texture->frame_width = frame_width;
  texture->frame_height = frame_height;
}
