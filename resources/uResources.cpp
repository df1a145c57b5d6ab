#include "resources/uResources.h"

#include "engine/uZenGL.h"

EngineFont *GameFont = nullptr;
#define TEXTURE_SLOT(global, file) EngineTexture *global = nullptr;
#include "resources/uTextures.def"

void LoadResources(std::span<const TResourceStep> steps) {
  GameFont = nullptr;
  for (const TTextureSlot &slot : kTextureSlots) *slot.Global = nullptr;
  for (const TResourceStep &step : steps) {
    switch (step.Kind) {
      case TResourceStep::TKind::Texture:
        *step.Texture = tex_LoadFromFile(step.Path, TEX_NO_COLORKEY, TEX_DEFAULT_2D);
        break;
      case TResourceStep::TKind::Font:
        GameFont = font_LoadFromFile(step.Path);
        break;
      case TResourceStep::TKind::FrameSize:
        tex_SetFrameSize(*step.Texture, step.FrameWidth, step.FrameHeight);
        break;
    }
  }
}
