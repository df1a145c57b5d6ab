// artgen: draws the game's PNG pictures with cairo at build time. Every
// picture is made for a black screen; anything outside a sprite's shape is
// fully transparent. Random details come from fixed-seed generators, so a
// build always makes the same pictures. One file per picture.
//
//   artgen <dir with DejaVuSans.ttf and DejaVuSans-Bold.ttf> <out dir>
//   artgen --icon <size> <out file>     the desktop icon, size x size pixels
#include <cstdlib>
#include <string>

#include "pictures.h"

using namespace artgen;

int main(int argc, char **argv) {
  if (argc == 4 && std::string(argv[1]) == "--icon") {
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 1024) {
      Fail("icon size must be from 16 to 1024");
    }
    MakeIcon(size, argv[3]);
    return 0;
  }
  if (argc != 3) {
    Fail("usage: artgen <font dir> <out dir> | artgen --icon <size> <out file>");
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
