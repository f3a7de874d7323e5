// What the user is told, beside the screen, about the data files: each text names the
// file ("mand.2") and goes to the host through dos::notice at the moment the program
// beeps for it (or would have). Numbers of points are written in groups of three ("90 000").
#pragma once

#include <cstdint>

#include "files/datafile.h"

// A rendering's file: saved whole ("mand.2 guardado: 90 000 pontos"), saved short after
// an abort ("mand.2 interrompido: 21 119 de 90 000 pontos", and that the file before it
// was replaced), or not saved ("mand.2 não foi guardado: disco cheio", and that the file
// before it was kept). `points` were computed of the `whole` picture.
void tellsave(const char* kind, int16_t number, const savedfile& s, int32_t points, int32_t whole);

// The viewer: a file that cannot be opened (`error`, an errno: "mand.7 não existe"), one
// with a damaged header ("mand.2 danificado"), one shown short ("mand.2 incompleto:
// 21 119 de 90 000 pontos").
void tellunreadable(const char* kind, int16_t number, int error);
void telldamaged(const char* kind, int16_t number);
void tellshort(const char* kind, int16_t number, int32_t points, int32_t whole);

// The program ends (the window closed) while a rendering writes its file: the file is
// given up, so that the one that stood at its name stays, and the user is told so beside
// the screen and in a line on standard error ("mand.2 interrompido: o anterior foi
// mantido"). Nothing when no file is being written.
void tellunfinishedsave();
