// A freshly booted emulated PC over a fake host, and a short way to call the mouse driver.
#pragma once

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "tests/support/fake_host.h"

class Booted : public testing::Test {
 protected:
  void SetUp() override { platform::boot(host); }

  dos::REGPACK mouse(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    dos::REGPACK r{};
    r.r_ax = ax;
    r.r_bx = bx;
    r.r_cx = cx;
    r.r_dx = dx;
    dos::intr(0x33, &r);
    return r;
  }

  testsupport::fake_host host;
};
