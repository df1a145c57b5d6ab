// artgen: draws the game's PNG pictures with cairo at build time. Every
// picture is made for a black screen; anything outside a sprite's shape is
// fully transparent. Random details come from fixed-seed generators, so a
// build always makes the same pictures. One file per picture.
//
//   artgen <dir with DejaVuSans.ttf and DejaVuSans-Bold.ttf> <out dir>
//   artgen --icon <size> <out file>     the desktop icon, size x size pixels
//   artgen --icon-maskable <size> <out file>
//                                       the same picture inside the safe circle of
//                                       a full square, for systems that mask icons
//   artgen --unseen <w> <h> <out file>  a fully transparent w x h picture: stands
//                                       in for one the programs load and never
//                                       draw, where a download must stay small
#include <cstdlib>
#include <string>

#include "pictures.h"

using namespace artgen;

int main(int argc, char **argv) {
  if (argc == 4 &&
      (std::string(argv[1]) == "--icon" || std::string(argv[1]) == "--icon-maskable")) {
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 1024) {
      Fail("icon size must be from 16 to 1024");
    }
    if (std::string(argv[1]) == "--icon") {
      MakeIcon(size, argv[3]);
    } else {
      MakeMaskableIcon(size, argv[3]);
    }
    return 0;
  }
  if (argc == 5 && std::string(argv[1]) == "--unseen") {
    const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
    if (w < 1 || h < 1 || w > 4096 || h > 4096) {
      Fail("a picture's sides must be from 1 to 4096");
    }
    Canvas c(w, h);
    SaveAs(c, argv[4]);
    return 0;
  }
  if (argc != 3) {
    Fail(
        "usage: artgen <font dir> <out dir> | artgen --icon[-maskable] <size> <out file> | "
        "artgen --unseen <w> <h> <out file>");
  }
  std::string out = argv[2];
  Fonts fonts(argv[1]);
  MakeBox(out);
  MakeBalls(out);
  MakeButtons(out);
  MakeLogo(out, fonts);
  MakeParticles(out);
  MakeSky(out);
  MakeBackground(out);
  MakeHowTo(out, fonts);
  return 0;
}
