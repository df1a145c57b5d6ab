/* What a PNG file says of its size before it is decoded, and which sizes a
 * load takes (picture.c): pure functions of the bytes and the numbers, so
 * that they are tested without a window. texture.c refuses a picture from
 * its header alone, before decoding takes the memory and time it would. */
#ifndef TARVO_ZGL_PICTURE_H
#define TARVO_ZGL_PICTURE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The most a picture may take decoded, as 32-bit pixels: 64 MiB, a
 * picture of 4096 x 4096. The programs' largest picture is a 1024 x 768
 * canvas (3 MiB); 4096 x 4096 is also the largest texture many renderers
 * take. A 16384 x 16384 PNG fits in 1 MB of file and decodes into 1 GiB
 * (2.1 GB at the peak, 4 to 6 s of a black window): no picture of a 2D
 * game on a 1024 x 768 canvas needs a twentieth of that. */
#define ZGL_PICTURE_MAX_BYTES (64u * 1024u * 1024u)

/* The width and height a PNG's header (its signature and IHDR chunk)
 * gives; false when the bytes do not begin as a PNG does. */
bool zgl_png_size(const uint8_t *bytes, size_t size, uint32_t *width, uint32_t *height);

/* Whether a picture of width x height is refused: larger than the
 * renderer's largest texture (max_w x max_h; 0 where there is no renderer
 * yet or it names no limit), or past ZGL_PICTURE_MAX_BYTES decoded. When
 * it is, `reason` says so with the size. */
bool zgl_picture_refused(uint32_t width, uint32_t height, int max_w, int max_h, char *reason,
                         size_t reason_size);

#ifdef __cplusplus
}
#endif

#endif
