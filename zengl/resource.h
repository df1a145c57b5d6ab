/* What a loaded texture and a loaded font have in common (resource.c): a
 * place in their kind's list of everything loaded and not yet freed, and
 * the SDL texture made for them on a renderer. The interface cannot free a
 * texture or a font; zgl_Init frees them all once the exit handler has
 * run, as the programs end when it returns. */
#ifndef TARVO_ZGL_RESOURCE_H
#define TARVO_ZGL_RESOURCE_H

#include <SDL.h>
#include <stdbool.h>

#include "video.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The first member of a texture's or a font's record. */
typedef struct ZglResource {
  struct ZglResource *next;
  SDL_Texture *texture; /* made on the renderer of `generation`, or NULL */
  unsigned generation;
  unsigned refused_generation; /* the renderer that could not take it, or 0 */
  char *name;                  /* the file as the program named it, for the one line of a failure */
} ZglResource;

/* One kind's list, and how that kind frees what it decoded (the record
 * itself is freed here). */
typedef struct ZglResourceList {
  ZglResource *first;
  void (*free_decoded)(ZglResource *resource);
} ZglResourceList;

/* Lists the resource, loaded from the file the program named `name`. */
void zgl_resource_add(ZglResourceList *list, ZglResource *resource, const char *name);

/* The resource's texture when it was made on the current renderer;
 * otherwise NULL, and one made on an earlier renderer, which went with it,
 * is forgotten. Inline: every sprite and every line of text drawn asks. */
static inline SDL_Texture *zgl_resource_texture(ZglResource *resource) {
  if (resource->texture != NULL && resource->generation == zgl_video_generation()) {
    return resource->texture;
  }
  resource->texture = NULL;
  return NULL;
}
/* Keeps a texture just made on the current renderer. */
void zgl_resource_keep_texture(ZglResource *resource, SDL_Texture *texture);

/* Whether the current renderer already failed to take the resource: it is
 * then not tried again on every frame it is drawn. */
static inline bool zgl_resource_refused(const ZglResource *resource) {
  return resource->refused_generation != 0 &&
         resource->refused_generation == zgl_video_generation();
}
/* The current renderer could not make the resource's texture: one line on
 * stderr naming the file and SDL's reason, and no further try on it. */
void zgl_resource_refuse(ZglResource *resource, const char *what);

/* Takes the resource off the list, destroys its texture where the current
 * renderer still has it, and frees what its kind decoded and the record
 * (allocated with the resource at its start). NULL frees nothing. */
void zgl_resource_free(ZglResourceList *list, ZglResource *resource);
void zgl_resource_free_all(ZglResourceList *list);

#ifdef __cplusplus
}
#endif

#endif
