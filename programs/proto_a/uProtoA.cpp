// proto_a: the prototype with three ropes that the laser heats and cuts.
#include "programs/uPrograms.h"
#include "programs/uShared.h"

namespace {

// Rows step down by 24 from y 30, which leaves 20 below the Fps position at y 10.
const THudLine kHelp[] = {
    {10, 30, "Left mouse button click - box, right mouse button click - ball"},
    {10, 54, "Middle mouse button click - reset"},
    {10, 78, "The laser can cut the ropes"},
};

}  // namespace

const TVariant ProtoA = {
    .Name = "proto_a",
    .Caption = "Plinkwell - prototype 1",
    .Console = false,
    .Resources = kPlayResources,
    .Game =
        {
            .World = {.Level = TLevel::HangingBallAndDiamonds,
                      .Ropes = TRopeKind::HeatAndCut,
                      .VelocityIterations = 7,
                      .PositionIterations = 5,
                      .LaserBudget = 10},
            .View = {.BodyOutlines = false},
            .Hud = {.Extended = false, .FpsX = 10, .FpsY = 10, .Lines = kHelp},
            .Counter = {.X = 412,
                        .Y = 5,
                        .W = 200,
                        .H = 20,
                        .TextX = 512,
                        .TextY = 15,
                        .TextFlags = TEXT_ALIGN_CENTER | TEXT_ALIGN_MIDDLE},
            .MenuKey = false,
            .SkyMoves = false,
        },
    .Menus = {.MainMenu = {.DrawsPage = false, .Logo = nullptr},
              .InfoPages = false,
              .HowToPicture = nullptr},
};
