// The version line shown from the Communications Menu.
#pragma once

#include <string>
#include <string_view>

// "Version " + the five-digit number + build date MM/DD/YY + build time HH:MM
// + ".  ", from the compiler's date ("Mmm dd yyyy") and time ("hh:mm:ss").
std::string versionText(int number, std::string_view buildDate, std::string_view buildTime);
// The version line of this build.
std::string programVersion();
// The release, as --version answers it: "linkwell 1.0.0".
std::string releaseLine();

// Shows the version line on the status line until a key is pressed.
void showVersion();
