// The mouse module: twenty operations over the INT 33h driver, a table of sixteen
// cursor shapes, and the cursor's visibility. Every query is one status read from the
// driver at the moment of the call.
#pragma once

#include <cstdint>

void initmouse();
void showcursor();
void hidecursor();
void getmousestatus(int16_t* x, int16_t* y, int16_t* b);
int16_t getmousex();
int16_t getmousey();
int16_t getbuttonstatus();
int16_t testleftpressed();
int16_t testrightpressed();
void setmousepos(int16_t x, int16_t y);
void setmousex(int16_t x);
void setmousey(int16_t y);
void getlastpressed(int16_t* x, int16_t* y, int16_t b);
void getlastleft(int16_t* x, int16_t* y);
void getlastright(int16_t* x, int16_t* y);
void setarea(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void getarea(int16_t* x1, int16_t* y1, int16_t* x2, int16_t* y2);
void setcursor(int16_t cur);
void defineshape(const uint16_t* shape, int16_t hx, int16_t hy);
void setmousespeed(int16_t xs, int16_t ys);

// Words 0..15 screen mask, 16..31 cursor mask; the hot spots as (x, y).
extern uint16_t cursorshapes[16][32];
extern int16_t cursorhotspot[16][2];
