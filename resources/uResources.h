// The font and the textures, loaded once at the engine's load event and
// read by everything that draws. A file that fails to load leaves its slot
// null, and the engine draws nothing with it.
#pragma once

#include <cstdint>
#include <span>

#include "abi/zgl_abi.h"

extern EngineFont *GameFont;
extern EngineTexture *TexName;
extern EngineTexture *TexPBT;
extern EngineTexture *TexPBT_g;
extern EngineTexture *TexPBT1;
extern EngineTexture *TexPBT1_g;
extern EngineTexture *TexBox;
extern EngineTexture *TexParticle1;
extern EngineTexture *TexParticle2;
extern EngineTexture *TexSkyM;
extern EngineTexture *TexBg;
extern EngineTexture *TexHowTo;

// One step of a program's resource list, run in the list's order.
struct TResourceStep {
  enum class TKind : uint8_t { Texture, Font, FrameSize };
  TKind Kind;
  EngineTexture **Texture;  // Texture and FrameSize steps
  const char *Path;         // Texture and Font steps
  uint16_t FrameWidth;
  uint16_t FrameHeight;
};

constexpr TResourceStep LoadTexture(EngineTexture **slot, const char *path) {
  return {TResourceStep::TKind::Texture, slot, path, 0, 0};
}
constexpr TResourceStep LoadFont(const char *path) {
  return {TResourceStep::TKind::Font, nullptr, path, 0, 0};
}
constexpr TResourceStep SetFrameSize(EngineTexture **slot, uint16_t width, uint16_t height) {
  return {TResourceStep::TKind::FrameSize, slot, nullptr, width, height};
}

// Empties every slot, then runs the steps in order.
void LoadResources(std::span<const TResourceStep> steps);
