// The font and the textures, loaded once at the engine's load event and
// read by everything that draws. A file that fails to load leaves its slot
// null, and the engine draws nothing with it. The texture slots and their
// files are listed once, in uTextures.def.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "abi/zgl_abi.h"

extern EngineFont *GameFont;
#define TEXTURE_SLOT(global, file) extern EngineTexture *global;
#include "resources/uTextures.def"

// One step of a program's resource list, run in the list's order.
struct TResourceStep {
  enum class TKind : uint8_t { Texture, Font, FrameSize };
  TKind Kind;
  EngineTexture **Texture;  // Texture and FrameSize steps
  const char *Path;         // Texture and Font steps
  uint16_t FrameWidth;
  uint16_t FrameHeight;
};

// The texture slots by their globals' names, for the programs' lists:
// LoadTexture(TTexture::TexBox).
enum class TTexture : uint8_t {
#define TEXTURE_SLOT(global, file) global,
#include "resources/uTextures.def"
};

// Each slot's global and file, in the order of TTexture.
struct TTextureSlot {
  EngineTexture **Global;
  const char *File;
};
inline constexpr TTextureSlot kTextureSlots[] = {
#define TEXTURE_SLOT(global, file) {&global, file},
#include "resources/uTextures.def"
};

// Loads the slot from its file.
constexpr TResourceStep LoadTexture(TTexture texture) {
  const TTextureSlot &slot = kTextureSlots[static_cast<size_t>(texture)];
  return {TResourceStep::TKind::Texture, slot.Global, slot.File, 0, 0};
}
constexpr TResourceStep LoadFont(const char *path) {
  return {TResourceStep::TKind::Font, nullptr, path, 0, 0};
}
constexpr TResourceStep SetFrameSize(TTexture texture, uint16_t width, uint16_t height) {
  return {TResourceStep::TKind::FrameSize, kTextureSlots[static_cast<size_t>(texture)].Global,
          nullptr, width, height};
}

// The steps of the lists given, one list after the other: a program's list
// made of lists that other programs share.
template <size_t... N>
constexpr std::array<TResourceStep, (N + ...)> JoinResources(const TResourceStep (&...lists)[N]) {
  std::array<TResourceStep, (N + ...)> joined{};
  size_t at = 0;
  const auto append = [&joined, &at](std::span<const TResourceStep> list) {
    for (const TResourceStep &step : list) joined[at++] = step;
  };
  (append(lists), ...);
  return joined;
}

// Empties every slot, then runs the steps in order.
void LoadResources(std::span<const TResourceStep> steps);
