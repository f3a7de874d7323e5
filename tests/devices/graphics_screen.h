// A booted emulated PC over a fake host with graphics open, as the program has it after
// initgraph.
#pragma once

#include <gtest/gtest.h>

#include "devices/graphics.h"
#include "platform/dos.h"
#include "tests/support/fake_host.h"

class GraphicsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::boot(h);
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
  }
  testsupport::fake_host h;
};
