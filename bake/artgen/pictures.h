// One function per picture: each draws its picture and writes it into the
// Data folder dir (or, for the icon, at path).
#pragma once

#include <string>

#include "canvas.h"

namespace artgen {

void MakeBox(const std::string &dir);                        // box.PNG
void MakeBalls(const std::string &dir);                      // PBT.PNG, PBT_g.PNG
void MakeButtons(const std::string &dir);                    // PBT1.PNG, PBT1_g.PNG
void MakeLogo(const std::string &dir, const Fonts &fonts);   // Name.PNG
void MakeParticles(const std::string &dir);                  // particle1.PNG, particle2.PNG
void MakeSky(const std::string &dir);                        // sky_m.PNG
void MakeBackground(const std::string &dir);                 // bg.PNG
void MakeHowTo(const std::string &dir, const Fonts &fonts);  // HowTo.PNG
void MakeIcon(int size, const std::string &path);            // the desktop icon
void MakeMaskableIcon(int size, const std::string &path);    // the same for masking systems

}  // namespace artgen
