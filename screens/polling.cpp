// The working screens' polling loop.
#include "screens/polling.h"

#include <utility>

#include "devices/mouse.h"
#include "render/render.h"

using controls::b;
using controls::mp;

void pollscreen(controls::shared& s, reading how, std::initializer_list<hotaction> actions) {
  bool doner = false;
  bool wait_for_up = true;
  while (!doner) {
    if (wait_for_up) controls::waitleftup();
    wait_for_up = false;
    if (how == reading::whileup) {
      while (testleftpressed() == 0) getmousestatus(&mp.x, &mp.y, &b);
    } else {
      do getmousestatus(&mp.x, &mp.y, &b);
      while (testleftpressed() == 0);
      getmousestatus(&mp.x, &mp.y, &b);
    }
    // An action may move mp (a zoom selection leaves it where no hot area is): each test
    // takes it as it is then.
    for (const hotaction& a : actions) {
      if (controls::pointinrect(&mp, a.area) == 0) continue;
      if (a.act) a.act();
      if (a.then == afterclick::leave) doner = true;
      if (a.then == afterclick::waitup) wait_for_up = true;
    }
  }
  hidecursor();
  s.menu = 0;
}

hotaction leaves(const controls::rect* area) { return {area, {}, afterclick::leave}; }

hotaction takesover(const controls::rect* area, std::function<void()> act) {
  return {area, std::move(act), afterclick::waitup};
}

void takestop(const std::optional<mousestop>& stop) {
  if (!stop) return;
  mp = stop->mp;
  b = stop->b;
}
