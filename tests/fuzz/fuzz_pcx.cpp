// Loads arbitrary bytes as a picture. A damaged picture may change any pixel, but nothing
// of the adapter besides its planes: the Map Mask ends at all four planes again, and the
// palette, the DAC and the read side are as they were. The row table is left alone.
// Writes anywhere else are the address sanitizer's to catch.
#include <cstring>

#include "files/pcx.h"
#include "host/quiet_host.h"
#include "platform/dos.h"
#include "platform/vga.h"
#include "tests/fuzz/scratch.h"

namespace {

host::QuietHost quiet(true);
fuzzsupport::memory_file input;
vga::Adapter before;
farbyteptr rows_before[480];

bool same_registers(const vga::Adapter& a, const vga::Adapter& b) {
  return a.gc_index == b.gc_index && a.read_map == b.read_map &&
         a.attr_expect_index == b.attr_expect_index && a.attr_index == b.attr_index &&
         std::memcmp(a.attr, b.attr, sizeof a.attr) == 0 && a.dac_index == b.dac_index &&
         a.dac_component == b.dac_component && a.dac_read_index == b.dac_read_index &&
         a.dac_read_component == b.dac_read_component &&
         std::memcmp(a.dac, b.dac, sizeof a.dac) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::boot(quiet);
  InitPCX();
  fuzzsupport::enter_scratch_folder("fuzz-pcx");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  input.hold(data, size);
  vga::reset();
  before = vga::adapter();
  std::memcpy(rows_before, ra, sizeof ra);

  LoadPCX(input.path());

  const vga::Adapter& after = vga::adapter();
  fuzzsupport::require(after.map_mask == 0x0F, "Map Mask not back to all planes");
  fuzzsupport::require(same_registers(before, after), "adapter registers changed");
  fuzzsupport::require(std::memcmp(rows_before, ra, sizeof ra) == 0, "row table changed");
  return 0;
}
