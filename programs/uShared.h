// What several programs' descriptions share, written once.
#pragma once

#include "game/uGame.h"
#include "resources/uResources.h"

// The font and the pictures of the play screen and the page buttons:
// everything proto_a and proto_b load, and the middle of proto_c's list.
inline constexpr TResourceStep kPlayResources[] = {
    LoadFont("Data\\font_1.zfi"),      // every text
    LoadTexture(TTexture::TexPBT),     // drawn by nothing
    LoadTexture(TTexture::TexPBT_g),   // the balls
    LoadTexture(TTexture::TexPBT1),    // the page buttons
    LoadTexture(TTexture::TexPBT1_g),  // their glow
    LoadTexture(TTexture::TexBox),     // the boxes
};

// The counter box of proto_b and proto_c: 400 x 38 under the top edge,
// its number centred across it.
inline constexpr TCounterBox kWideCounterBox = {
    .X = 312,
    .Y = 7,
    .W = 400,
    .H = 38,
    .TextX = 512,
    .TextY = 15,
    .TextFlags = TEXT_ALIGN_CENTER,
};
