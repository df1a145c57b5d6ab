/* Fonts and text: ZFI files (docs/font-format.md) decoded by zfi.c, their
 * coverage atlas uploaded as a white texture whose alpha is the coverage
 * and tinted per draw; placement, scale, step and alignment of a line of
 * Windows-1251 text, and its width. */
#include "text.h"

#include <math.h>
#include <stdlib.h>

#include "exports.h"
#include "path.h"
#include "resource.h"
#include "video.h"
#include "zfi.h"

struct EngineFont {
  ZglResource resource; /* first: the list and the uploaded atlas */
  ZfiFont *zfi;         /* kept whole: the atlas is uploaded again for a new renderer */
};

static void FreeZfi(ZglResource *resource) { zfi_free(((EngineFont *)resource)->zfi); }

/* Every font loaded and not yet freed. The interface has no call to free
 * one: they live until zgl_Init returns, which frees them all. */
static ZglResourceList fonts = {NULL, FreeZfi};

EngineFont *font_LoadFromFile(const char *path) {
  char *file = zgl_data_path(path);
  if (file == NULL) {
    zgl_report_load_failure("font", path, path == NULL ? "no file name" : "out of memory");
    return NULL;
  }
  char reason[160] = "";
  size_t size = 0;
  uint8_t *bytes = zgl_read_file(file, &size, reason, sizeof reason);
  free(file);
  ZfiFont *zfi = bytes != NULL ? zfi_decode(bytes, size, reason, sizeof reason) : NULL;
  free(bytes);
  if (zfi == NULL) {
    zgl_report_load_failure("font", path, reason);
    return NULL;
  }
  EngineFont *font = calloc(1, sizeof *font);
  if (font == NULL) {
    zfi_free(zfi);
    zgl_report_load_failure("font", path, "out of memory");
    return NULL;
  }
  font->zfi = zfi;
  zgl_resource_add(&fonts, &font->resource, path);
  return font;
}

void zgl_font_free(EngineFont *font) {
  if (font != NULL) {
    zgl_resource_free(&fonts, &font->resource);
  }
}

void zgl_fonts_free_all(void) { zgl_resource_free_all(&fonts); }

static SDL_Texture *AtlasForDrawing(EngineFont *font) {
  SDL_Texture *atlas = zgl_resource_texture(&font->resource);
  if (atlas != NULL || zgl_video_generation() == 0 || zgl_resource_refused(&font->resource)) {
    return atlas;
  }
  const ZfiFont *zfi = font->zfi;
  atlas = SDL_CreateTexture(zgl_video_renderer(), SDL_PIXELFORMAT_ARGB8888,
                            SDL_TEXTUREACCESS_STATIC, zfi->atlas_w, zfi->atlas_h);
  if (atlas == NULL) {
    zgl_resource_refuse(&font->resource, "font");
    return NULL;
  }
  size_t count = (size_t)zfi->atlas_w * zfi->atlas_h;
  uint32_t *pixels = malloc(count * sizeof *pixels);
  if (pixels == NULL) {
    SDL_DestroyTexture(atlas);
    return NULL;
  }
  for (size_t i = 0; i < count; i++) {
    pixels[i] = (uint32_t)zfi->atlas[i] << 24 | 0xFFFFFFu;
  }
  SDL_UpdateTexture(atlas, NULL, pixels, zfi->atlas_w * (int)sizeof *pixels);
  free(pixels);
  SDL_SetTextureBlendMode(atlas, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(atlas, SDL_ScaleModeLinear);
  zgl_resource_keep_texture(&font->resource, atlas);
  return atlas;
}

/* How glyphs drawn at `scale` are sampled. Where each glyph pixel covers a
 * whole number of window pixels (the canvas shown at 2 x 2 on a display
 * scaled to 200 %, say) it is copied as a sharp block, as the font was
 * baked; otherwise it is scaled smoothly (at one window pixel per canvas
 * pixel and scale 1 both copy the glyph as it is). */
static SDL_ScaleMode GlyphSampling(float scale) {
  const ZglView *view = zgl_video_view();
  if (view->canvas_w <= 0 || view->canvas_h <= 0 || view->w % view->canvas_w != 0) {
    return SDL_ScaleModeLinear;
  }
  int factor = view->w / view->canvas_w;
  float pixels = (float)factor * scale;
  bool whole = factor >= 1 && view->h == factor * view->canvas_h && pixels == floorf(pixels);
  return whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
}

/* Advance of a text at scale 1 in 1/64 pixel, and how many of its bytes
 * the font has (only those take room and get the step). */
static void Measure(const ZfiFont *zfi, const char *text, uint64_t *advance64, unsigned *glyphs) {
  *advance64 = 0;
  *glyphs = 0;
  for (const unsigned char *p = (const unsigned char *)text; *p != 0; p++) {
    if (zfi->glyphs[*p].present) {
      *advance64 += zfi->glyphs[*p].advance64;
      (*glyphs)++;
    }
  }
}

float text_GetWidth(EngineFont *font, const char *text, float step) {
  if (font == NULL || text == NULL) {
    return 0;
  }
  uint64_t advance64;
  unsigned glyphs;
  Measure(font->zfi, text, &advance64, &glyphs);
  return (float)advance64 / 64.0f + step * (float)glyphs;
}

void text_DrawEx(EngineFont *font, float x, float y, float scale, float step, const char *text,
                 uint8_t alpha, uint32_t color, uint32_t flags) {
  if (font == NULL || text == NULL || !isfinite(x) || !isfinite(y) || !isfinite(scale) ||
      !isfinite(step) || scale <= 0) {
    return;
  }
  SDL_Texture *atlas = AtlasForDrawing(font);
  if (atlas == NULL) {
    return;
  }
  const ZfiFont *zfi = font->zfi;
  if (flags & TEXT_ALIGN_CENTER) {
    uint64_t advance64;
    unsigned glyphs;
    Measure(zfi, text, &advance64, &glyphs);
    x -= 0.5f * ((float)advance64 / 64.0f * scale + step * (float)glyphs);
  }
  if (flags & TEXT_ALIGN_MIDDLE) {
    y -= 0.5f * (float)zfi->line_height * scale;
  }
  SDL_Renderer *renderer = zgl_video_renderer();
  SDL_ScaleMode sampling = GlyphSampling(scale), was;
  if (SDL_GetTextureScaleMode(atlas, &was) == 0 && was != sampling) {
    /* SDL applies a texture's sampling at once, also to the copies it has
     * queued: those go first. */
    SDL_RenderFlush(renderer);
    SDL_SetTextureScaleMode(atlas, sampling);
  }
  SDL_SetTextureColorMod(atlas, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
  SDL_SetTextureAlphaMod(atlas, alpha);
  float pen = x;
  for (const unsigned char *p = (const unsigned char *)text; *p != 0; p++) {
    const ZfiGlyph *g = &zfi->glyphs[*p];
    if (!g->present) {
      continue;
    }
    if (g->w > 0 && g->h > 0) {
      /* Whole canvas pixels keep unscaled glyphs as sharp as baked; in a
       * scaled window they are then scaled smoothly with the canvas. */
      SDL_Rect src = {g->x, g->y, g->w, g->h};
      SDL_FRect dst =
          zgl_canvas_to_window(floorf(pen + g->xoff * scale + 0.5f),
                               floorf(y + g->yoff * scale + 0.5f), g->w * scale, g->h * scale);
      SDL_RenderCopyF(renderer, atlas, &src, &dst);
    }
    pen += (float)g->advance64 / 64.0f * scale + step;
  }
}

void text_Draw(EngineFont *font, float x, float y, const char *text, uint32_t flags) {
  text_DrawEx(font, x, y, 1.0f, 0.0f, text, 255, 0xFFFFFF, flags);
}
