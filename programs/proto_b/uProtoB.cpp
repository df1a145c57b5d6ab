// proto_b: floor and seesaw only; the laser just bounces, and every body
// shows its outline.
#include "programs/uPrograms.h"
#include "programs/uShared.h"

namespace {

// The one row sits at y 50, 25 below the Fps position at y 25.
const THudLine kHelp[] = {
    {10, 50, "ЛКМ - ящик, ПКМ - шар, Средняя кнопка - сброс уровня"},
};

}  // namespace

const TVariant ProtoB = {
    .Name = "proto_b",
    .Caption = "Tarvo",
    .Console = false,
    .Resources = kPlayResources,
    .Game =
        {
            .World = {.Level = TLevel::Seesaw,
                      .Ropes = TRopeKind::None,
                      .VelocityIterations = 7,
                      .PositionIterations = 7,
                      .LaserBudget = 50},
            .View = {.BodyOutlines = true},
            .Hud = {.Extended = true, .FpsX = 10, .FpsY = 25, .Lines = kHelp},
            .Counter = kWideCounterBox,
            .MenuKey = false,
            .SkyMoves = false,
        },
    .Menus = {.MainMenu = {.DrawsPage = true, .Logo = nullptr},
              .InfoPages = true,
              .HowToPicture = nullptr},
};
