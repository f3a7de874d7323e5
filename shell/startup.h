// The display as the program starts it, shared with the artwork generator: the linked
// EGA/VGA driver registered, the 640 x 480 16-colour mode, palette entry i on colour
// register i with the start-up colours, a cleared screen, the picture module and the
// mouse driver reset.
#pragma once

// Ends the program with code 2 when no mouse driver is installed (initmouse).
void startdisplay();
