// proto_c: the console program; the laser destroys every rope segment it
// reaches, and a reset reports each body it destroys on standard output.
#include "programs/uPrograms.h"
#include "programs/uShared.h"

namespace {

// Steps name slots by address, since the textures do not exist until LoadResources runs. Each
// SetFrameSize must follow the LoadTexture of the same slot: it reads the slot when it runs, and
// before the load that is still null.
const TResourceStep kResources[] = {
    LoadTexture(&TexName, "Data\\Name.PNG"),
    LoadFont("Data\\font_1.zfi"),
    LoadTexture(&TexPBT, "Data\\PBT.PNG"),
    LoadTexture(&TexPBT_g, "Data\\PBT_g.PNG"),
    LoadTexture(&TexPBT1, "Data\\PBT1.PNG"),
    LoadTexture(&TexPBT1_g, "Data\\PBT1_g.PNG"),
    LoadTexture(&TexBox, "Data\\box.PNG"),
    LoadTexture(&TexParticle1, "Data\\particle1.PNG"),
    LoadTexture(&TexParticle2, "Data\\particle2.PNG"),
    SetFrameSize(&TexParticle1, 64, 64),
    SetFrameSize(&TexParticle2, 64, 64),
    LoadTexture(&TexSkyM, "Data\\sky_m.PNG"),
    SetFrameSize(&TexSkyM, 512, 256),
    LoadTexture(&TexBg, "Data\\bg.PNG"),
    LoadTexture(&TexHowTo, "Data\\HowTo.PNG"),
};

const THudLine kHelp[] = {
    {10, 25, "Use your mouse: Left Click - box, Right Click - ball"},
};

}  // namespace

// Logo and HowToPicture hold the addresses of the slots, not their values: the slots are null when
// this constant is initialised and are filled only at the load event. Console makes TMyApp::Load
// pass std::cout to the game, where the other two programs pass null.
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
                      .LaserBudget = 20,
                      .BodyOutlines = false},
            .Hud = {.Extended = false, .FpsX = 10, .FpsY = 5, .Lines = kHelp},
            .Counter = kWideCounterBox,
            .MenuKey = true,
            .SkyMoves = true,
        },
    .Menus = {.MainMenu = {.DrawsPage = true, .Logo = &TexName},
              .InfoPages = true,
              .HowToPicture = &TexHowTo},
};
