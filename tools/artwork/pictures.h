// The six screen pictures. Each draws the whole screen, in the start-up palette, over a
// cleared display; the generator then stores it as a PCX picture.
#pragma once

namespace artwork {

void drawintro();
void drawmenu();
void drawdemo();
void drawmandscreen();
void drawjuliascreen();
void drawviewer();

}  // namespace artwork
