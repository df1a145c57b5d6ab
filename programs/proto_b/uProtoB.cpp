// proto_b: floor and seesaw only; the laser just bounces, and every body
// shows its outline.
#include "programs/uPrograms.h"

namespace {

const TResourceStep kResources[] = {
    LoadFont("Data\\font_1.zfi"),
    LoadTexture(&TexPBT, "Data\\PBT.PNG"),
    LoadTexture(&TexPBT_g, "Data\\PBT_g.PNG"),
    LoadTexture(&TexPBT1, "Data\\PBT1.PNG"),
    LoadTexture(&TexPBT1_g, "Data\\PBT1_g.PNG"),
    LoadTexture(&TexBox, "Data\\box.PNG"),
};

const THudLine kHelp[] = {
    {10, 50, "ЛКМ - ящик, ПКМ - шар, Средняя кнопка - сброс уровня"},
};

}  // namespace

const TVariant ProtoB = {
    .Name = "proto_b",
    .Caption = "Tarvo",
    .Console = false,
    .Resources = kResources,
    .Game =
        {
            .World = {.Level = TLevel::Seesaw,
                      .Ropes = TRopeKind::None,
                      .VelocityIterations = 7,
                      .PositionIterations = 7,
                      .LaserBudget = 50,
                      .BodyOutlines = true},
            .Hud = {.Extended = true, .FpsX = 10, .FpsY = 25, .Lines = kHelp},
            .Counter = {.X = 312,
                        .Y = 7,
                        .W = 400,
                        .H = 38,
                        .TextX = 512,
                        .TextY = 15,
                        .TextFlags = TEXT_ALIGN_CENTER},
            .MenuKey = false,
            .SkyMoves = false,
        },
    .Menus = {.MainMenu = {.DrawsPage = true, .Logo = nullptr},
              .InfoPages = true,
              .HowToPicture = nullptr},
};
