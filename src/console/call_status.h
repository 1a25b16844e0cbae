// The status line while the program is at its menus.
#pragma once

// "Linkwell" centred on the status line.
void showTitle();

// The title, or "Going back online" once the user has asked to return to a
// call left connected.
void showCallStatus();
