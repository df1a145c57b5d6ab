/* The steps every loaded texture and font share: listed until freed, and
 * drawn with an SDL texture that belongs to one renderer (see resource.h). */
#include "resource.h"

#include <stdlib.h>
#include <string.h>

#include "path.h"

void zgl_resource_add(ZglResourceList *list, ZglResource *resource, const char *name) {
  resource->next = list->first;
  resource->name = strdup(name); /* NULL when out of memory: the line then says (null) */
  list->first = resource;
}

void zgl_resource_keep_texture(ZglResource *resource, SDL_Texture *texture) {
  resource->texture = texture;
  resource->generation = zgl_video_generation();
}

void zgl_resource_refuse(ZglResource *resource, const char *what) {
  resource->refused_generation = zgl_video_generation();
  zgl_report_load_failure(what, resource->name, SDL_GetError());
}

void zgl_resource_free(ZglResourceList *list, ZglResource *resource) {
  if (resource == NULL) {
    return;
  }
  for (ZglResource **link = &list->first; *link != NULL; link = &(*link)->next) {
    if (*link == resource) {
      *link = resource->next;
      break;
    }
  }
  /* One made for an earlier renderer went with it. */
  if (resource->texture != NULL && resource->generation == zgl_video_generation()) {
    SDL_DestroyTexture(resource->texture);
  }
  list->free_decoded(resource);
  free(resource->name);
  free(resource);
}

void zgl_resource_free_all(ZglResourceList *list) {
  while (list->first != NULL) {
    zgl_resource_free(list, list->first);
  }
}
