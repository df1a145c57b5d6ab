// proto_c: the console program; the laser destroys every rope segment it
// reaches, and a reset reports each body it destroys on standard output.
#include "programs/uPrograms.h"
#include "programs/uShared.h"

namespace {

// The logo first, then what every program loads, then the effects' pictures
// and the how-to page's.
constexpr TResourceStep kLogo[] = {LoadTexture(TTexture::TexName)};
constexpr TResourceStep kEffectsAndHowTo[] = {
    LoadTexture(TTexture::TexParticle1),
    LoadTexture(TTexture::TexParticle2),
    SetFrameSize(TTexture::TexParticle1, 64, 64),
    SetFrameSize(TTexture::TexParticle2, 64, 64),
    LoadTexture(TTexture::TexSkyM),
    SetFrameSize(TTexture::TexSkyM, 512, 256),
    LoadTexture(TTexture::TexBg),
    LoadTexture(TTexture::TexHowTo),
};
constexpr auto kResources = JoinResources(kLogo, kPlayResources, kEffectsAndHowTo);

const THudLine kHelp[] = {
    {10, 25, "Use your mouse: Left Click - box, Right Click - ball"},
};

}  // namespace

const TVariant ProtoC = {
    .Name = "proto_c",
    .Caption = "Tarvo",
    .Console = true,
    .Resources = kResources,
    .Game =
        {
            .World = {.Level = TLevel::HangingBall,
                      .Ropes = TRopeKind::DestroyWhenHit,
                      .VelocityIterations = 7,
                      .PositionIterations = 5,
                      .LaserBudget = 20},
            .View = {.BodyOutlines = false},
            .Hud = {.Extended = false, .FpsX = 10, .FpsY = 5, .Lines = kHelp},
            .Counter = kWideCounterBox,
            .MenuKey = true,
            .SkyMoves = true,
        },
    .Menus = {.MainMenu = {.DrawsPage = true, .Logo = &TexName},
              .InfoPages = true,
              .HowToPicture = &TexHowTo},
};
