/*
 * Holds the global font and texture slots and fills them by running a program's step list in
 * order.
 */
#include "resources/uResources.h"

#include "engine/uZenGL.h"

EngineFont *GameFont = nullptr;
EngineTexture *TexName = nullptr;
EngineTexture *TexPBT = nullptr;
EngineTexture *TexPBT_g = nullptr;
EngineTexture *TexPBT1 = nullptr;
EngineTexture *TexPBT1_g = nullptr;
EngineTexture *TexBox = nullptr;
EngineTexture *TexParticle1 = nullptr;
EngineTexture *TexParticle2 = nullptr;
EngineTexture *TexSkyM = nullptr;
EngineTexture *TexBg = nullptr;
EngineTexture *TexHowTo = nullptr;

void LoadResources(std::span<const TResourceStep> steps) {
  GameFont = nullptr;
  // A slot the list does not mention stays null. A new texture slot has to be added here too, or a
  // second load would leave its old pointer in place.
  for (EngineTexture **slot : {&TexName, &TexPBT, &TexPBT_g, &TexPBT1, &TexPBT1_g, &TexBox,
                               &TexParticle1, &TexParticle2, &TexSkyM, &TexBg, &TexHowTo}) {
    *slot = nullptr;
  }
  for (const TResourceStep &step : steps) {
    switch (step.Kind) {
      case TResourceStep::TKind::Texture:
        *step.Texture = tex_LoadFromFile(step.Path, TEX_NO_COLORKEY, TEX_DEFAULT_2D);
        break;
      case TResourceStep::TKind::Font:
        // There is one font slot, so a later Font step replaces the font of an earlier one.
        GameFont = font_LoadFromFile(step.Path);
        break;
      case TResourceStep::TKind::FrameSize:
        tex_SetFrameSize(*step.Texture, step.FrameWidth, step.FrameHeight);
        break;
    }
  }
}
