/* PNG headers and the picture size limits (see picture.h). No SDL. */
#include "picture.h"

#include <stdio.h>
#include <string.h>

static uint32_t BigEndian32(const uint8_t *p) {
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

bool zgl_png_size(const uint8_t *bytes, size_t size, uint32_t *width, uint32_t *height) {
  /* The signature, then the first chunk, which must be IHDR: its length
   * (13), its type, then width and height, each big-endian. */
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes == NULL || size < 24 || memcmp(bytes, kSignature, sizeof kSignature) != 0 ||
      BigEndian32(bytes + 8) != 13 || memcmp(bytes + 12, "IHDR", 4) != 0) {
    return false;
  }
  *width = BigEndian32(bytes + 16);
  *height = BigEndian32(bytes + 20);
  return *width > 0 && *height > 0;
}

bool zgl_picture_refused(uint32_t width, uint32_t height, int max_w, int max_h, char *reason,
                         size_t reason_size) {
  if ((max_w > 0 && width > (uint32_t)max_w) || (max_h > 0 && height > (uint32_t)max_h)) {
    snprintf(reason, reason_size,
             "too large: %lu x %lu pixels, past the renderer's largest texture (%d x %d)",
             (unsigned long)width, (unsigned long)height, max_w, max_h);
    return true;
  }
  uint64_t bytes = (uint64_t)width * height * 4u;
  if (bytes > ZGL_PICTURE_MAX_BYTES) {
    snprintf(reason, reason_size,
             "too large: %lu x %lu pixels would take %llu MiB decoded, past the %u MiB a picture "
             "may take",
             (unsigned long)width, (unsigned long)height,
             (unsigned long long)((bytes + (1u << 20) - 1) >> 20), ZGL_PICTURE_MAX_BYTES >> 20);
    return true;
  }
  return false;
}
