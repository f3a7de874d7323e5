// The picture module: row table, run-length decoding into display memory, the writer's
// encoding, round trips, damaged files and where pictures are found.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/pcx.h"
#include "files/supplied.h"
#include "platform/dos.h"
#include "platform/vga.h"
#include "tests/support/fake_host.h"
#include "tests/support/program.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr int kLineBytes = 4 * vga::kBytesPerLine;  // one scan line, all planes

// Display memory as one sequence in file order: line by line, planes 0..3 in each.
Bytes screen_in_file_order() {
  Bytes out(size_t(vga::kLines) * kLineBytes);
  for (int r = 0; r < vga::kLines; ++r)
    for (int p = 0; p < 4; ++p)
      for (int b = 0; b < vga::kBytesPerLine; ++b)
        out[size_t(r) * kLineBytes + p * vga::kBytesPerLine + b] =
            vga::adapter().plane[p][r * vga::kBytesPerLine + b];
  return out;
}

// The inverse of screen_in_file_order(). It writes the planes directly, past the Map Mask, so the
// adapter's registers stay as they were. The sequence must hold all 480 * 320 = 153600 bytes, as
// no length is checked.
void fill_screen_in_file_order(const Bytes& s) {
  for (int r = 0; r < vga::kLines; ++r)
    for (int p = 0; p < 4; ++p)
      for (int b = 0; b < vga::kBytesPerLine; ++b)
        vga::adapter().plane[p][r * vga::kBytesPerLine + b] =
            s[size_t(r) * kLineBytes + p * vga::kBytesPerLine + b];
}

// Sets only the identifying bytes, the plane count and the line length, low byte first. The
// picture's size at 8 to 15 stays zero, so the loading cases expect whole screens to decode
// without it.
Bytes header(uint8_t planes, uint16_t bytes_per_line) {
  Bytes h(128, 0);
  h[0] = 10;
  h[1] = 3;
  h[2] = 1;
  h[3] = 1;
  h[65] = planes;
  h[66] = uint8_t(bytes_per_line & 0xFF);
  h[67] = uint8_t(bytes_per_line >> 8);
  return h;
}

// The left side is taken by value, so a chain such as hdr + a + b extends a copy and the shared
// parts stay usable for the next case.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes repeat(const Bytes& part, int times) {
  Bytes out;
  for (int i = 0; i < times; ++i) out = out + part;
  return out;
}

void write_file(const std::string& path, const Bytes& bytes) {
  // The stream is a temporary: it is flushed and closed at the end of this statement, so the whole
  // file is there before a load opens it. An older file of the same name is replaced.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A screen of runs of every length and value, some across planes and lines.
Bytes busy_screen() {
  Bytes s(size_t(vga::kLines) * kLineBytes);
  uint32_t seed = 12345;
  // Steps the seed, wrapping at 32 bits, and returns its upper 16 bits. The fixed start gives the
  // same screen in every run, so a failure can be repeated.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  for (size_t i = 0; i < s.size();) {
    const uint8_t value = uint8_t(next());
    // Lengths go from 1 to 90, beyond the 63 that one count can hold, so the saver has to split
    // runs as well. The second condition cuts the last run at the end of the screen.
    for (size_t n = next() % 90 + 1; n > 0 && i < s.size(); --n) s[i++] = value;
  }
  return s;
}

// A span of display memory in file order that a load must have written.
struct Fill {
  size_t pos;
  uint8_t value;
  size_t count;
};

class Pcx : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::boot(h);
    // Fills the row table ra that RowTableAddressesEveryScanLine reads.
    InitPCX();
    // The folder carries the test's name, so tests that use the same file names do not meet each
    // other's files.
    dir = testsupport::scratch_dir(
        "pcx_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  }
  std::string file(const std::string& name) const { return dir + "/" + name; }

  // A whole file and the spans of display memory its load must write.
  struct LoadCase {
    const char* name;
    Bytes file;
    std::vector<Fill> fills;
  };
  void expect_loads(const std::vector<LoadCase>& cases) {
    for (const LoadCase& c : cases) {
      // Puts the case's name into any failure below. The checks in expect_load() do not stop the
      // test, so the remaining cases still run.
      SCOPED_TRACE(c.name);
      expect_load(c.file, c.fills);
    }
  }

  // Loads `bytes` over a screen of 5Ah and checks that exactly `fills` changed.
  void expect_load(const Bytes& bytes, const std::vector<Fill>& fills) {
    // The expected screen starts from the same 5Ah as display memory, so both a missing byte and a
    // stray one differ. A case must not use 5Ah as data, or a byte that was never written would
    // pass. With no fills, the screen must stay untouched.
    Bytes expected(size_t(vga::kLines) * kLineBytes, 0x5A);
    fill_screen_in_file_order(expected);
    for (const Fill& f : fills)
      for (size_t i = 0; i < f.count; ++i) expected[f.pos + i] = f.value;
    write_file(file("case.pcx"), bytes);
    LoadPCX(file("case.pcx").c_str());
    const Bytes got = screen_in_file_order();
    size_t first_diff = 0;
    while (first_diff < got.size() && got[first_diff] == expected[first_diff]) ++first_diff;
    if (first_diff < got.size())
      ADD_FAILURE() << "first wrong byte at line " << first_diff / kLineBytes << " plane "
                    << first_diff % kLineBytes / 80 << " byte " << first_diff % 80 << ": got "
                    << int(got[first_diff]) << ", expected " << int(expected[first_diff]);
    EXPECT_EQ(vga::adapter().map_mask, 0x0F) << "all planes must be enabled after a load";
  }

  testsupport::fake_host h;
  std::string dir;
};

TEST_F(Pcx, RowTableAddressesEveryScanLine) {
  // A line is 80 bytes, or 5 paragraphs of 16, so each row's segment is 5 above the last and the
  // offset stays 0. Row 479 lies 479 * 5 = 2395 = 95Bh above A000h.
  EXPECT_EQ(ra[0].seg, 0xA000);
  EXPECT_EQ(ra[0].off, 0);
  EXPECT_EQ(ra[1].seg, 0xA005);
  EXPECT_EQ(ra[479].seg, 0xA95B);
  EXPECT_EQ(ra[479].off, 0);
}

TEST_F(Pcx, DecodesRunsIntoDisplayMemory) {
  const Bytes hdr = header(4, 80);
  expect_loads({
      {"count 0 consumes its value and writes nothing",
       hdr + Bytes{0xC0, 0x77, 0x11},
       {{0, 0x11, 1}}},
      {"single bytes, and bytes of 192 or more behind a count",
       hdr + Bytes{0x05, 0xC1, 0xC8, 0xC2, 0xFF},
       {{0, 0x05, 1}, {1, 0xC8, 1}, {2, 0xFF, 2}}},
      {"a run goes on from the end of plane 0 into plane 1",
       hdr + Bytes(78, 0x01) + Bytes{0xC5, 0xAA},
       {{0, 0x01, 78}, {78, 0xAA, 5}}},
      {"a run goes on from the end of plane 3 into the next scan line",
       hdr + repeat({0xFF, 0x02}, 5) + Bytes{0xC4, 0x02, 0xC3, 0xBB},
       {{0, 0x02, 319}, {319, 0xBB, 3}}},
  });
}

TEST_F(Pcx, DamagedFilesWriteOnlyInsideTheScreen) {
  // The cut at 70 bytes keeps the plane count and the line length, yet a header that is not whole
  // must draw nothing.
  const Bytes full_header = header(4, 80);
  // 5 * 63 + 5 = 320 bytes, exactly one scan line; 482 of them run two lines past the screen.
  const Bytes full_line_21 = repeat({0xFF, 0x21}, 5) + Bytes{0xC5, 0x21};
  expect_loads({
      {"empty file", {}, {}},
      {"header cut short", Bytes(full_header.begin(), full_header.begin() + 70), {}},
      {"file ends between a count and its value",
       header(4, 80) + Bytes{0x01, 0x02, 0xC5},
       {{0, 0x01, 1}, {1, 0x02, 1}}},
      {"more than four planes are taken as four",
       header(6, 80) + repeat({0xFF, 0x33}, 5) + Bytes{0xC5, 0x33, 0x44},
       {{0, 0x33, 320}, {320, 0x44, 1}}},
      {"fewer planes fill only the first ones",
       header(1, 80) + Bytes{0xFF, 0x66, 0xFF, 0x66, 0xE2, 0x66},
       {{0, 0x66, 80}, {320, 0x66, 80}}},
      {"data past scan line 479 is ignored",
       header(4, 80) + repeat(full_line_21, 482),
       {{0, 0x21, size_t(vga::kLines) * kLineBytes}}},
      {"0 bytes per line: each byte starts the next plane line",
       header(4, 0) + Bytes{0x11, 0x22, 0x33, 0x44, 0x55},
       {{0, 0x11, 1}, {80, 0x22, 1}, {160, 0x33, 1}, {240, 0x44, 1}, {320, 0x55, 1}}},
      {"lines longer than 80 bytes keep to their 80 bytes",
       header(4, 100) + Bytes{0xFF, 0x10, 0xE5, 0x10, 0xFF, 0x20, 0xE5, 0x20},
       {{0, 0x10, 80}, {80, 0x20, 80}}},
  });
}

TEST_F(Pcx, MissingPictureLeavesTheScreenAndSaysSo) {
  // A varied screen shows up a load that clears or partly overwrites it before finding that there
  // is no file.
  fill_screen_in_file_order(busy_screen());
  const Bytes before = screen_in_file_order();
  ::testing::internal::CaptureStderr();
  LoadPCX("no-such-picture.pcx");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "fractais: picture not found: no-such-picture.pcx\n");
  EXPECT_EQ(screen_in_file_order(), before);
}

// The encoding of scan line 0 for screens that are all 0 but for the bytes set; every
// further line of zeros is five runs of 63 and one of 5.
TEST_F(Pcx, SaverEncodesEachScanLineOnItsOwn) {
  struct Case {
    const char* name;
    std::vector<Fill> line0;  // positions within the line's 320 bytes
    Bytes encoded;
  };
  const Bytes zero63 = {0xFF, 0x00};
  // A run is written as C0h plus its length, then the value; a lone byte below C0h stands for
  // itself. For the run across the planes, 78 zeros are 63 + 15 (FFh, CFh), three bytes of 33h
  // follow, and the 239 zeros left are 3 * 63 + 50 (F2h).
  const Case cases[] = {
      {"320 equal bytes: five runs of 63 and one of 5",
       {{0, 0xAB, 320}},
       repeat({0xFF, 0xAB}, 5) + Bytes{0xC5, 0xAB}},
      {"single byte of 192 or more",
       {{0, 0xC8, 1}},
       Bytes{0xC1, 0xC8} + repeat(zero63, 5) + Bytes{0xC4, 0x00}},
      {"single byte below 192",
       {{0, 0x05, 1}},
       Bytes{0x05} + repeat(zero63, 5) + Bytes{0xC4, 0x00}},
      {"two equal bytes",
       {{0, 0x07, 2}},
       Bytes{0xC2, 0x07} + repeat(zero63, 5) + Bytes{0xC3, 0x00}},
      {"a run across the planes",
       {{78, 0x33, 3}},
       Bytes{0xFF, 0x00, 0xCF, 0x00, 0xC3, 0x33} + repeat(zero63, 3) + Bytes{0xF2, 0x00}},
      {"63 equal bytes, then another value",
       {{0, 0x44, 63}},
       Bytes{0xFF, 0x44} + repeat(zero63, 4) + Bytes{0xC5, 0x00}},
      {"a different last byte", {{319, 0x09, 1}}, repeat(zero63, 5) + Bytes{0xC4, 0x00, 0x09}},
      {"a different last byte of 192 or more",
       {{319, 0xF0, 1}},
       repeat(zero63, 5) + Bytes{0xC4, 0x00, 0xC1, 0xF0}},
      {"the last two bytes equal",
       {{318, 0xF0, 2}},
       repeat(zero63, 5) + Bytes{0xC3, 0x00, 0xC2, 0xF0}},
  };
  const Bytes zero_line = repeat(zero63, 5) + Bytes{0xC5, 0x00};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes screen(size_t(vga::kLines) * kLineBytes, 0);
    for (const Fill& f : c.line0)
      for (size_t i = 0; i < f.count; ++i) screen[f.pos + i] = f.value;
    fill_screen_in_file_order(screen);
    SavePCX(file("saved.pcx").c_str());
    const Bytes saved = testsupport::read_bytes(file("saved.pcx"));
    const Bytes expected_data = c.encoded + repeat(zero_line, vga::kLines - 1);
    // Must come before the slice below, which needs at least 128 bytes; a wrong size ends the test
    // here. The header's contents are checked in SavedHeaderAndReadPlaneAfterwards.
    ASSERT_EQ(saved.size(), 128 + expected_data.size());
    EXPECT_EQ(Bytes(saved.begin() + 128, saved.end()), expected_data);
  }
}

// The caller learns whether the picture was written: a file that cannot be made, and a
// device that takes no byte (the failure shows only when the close writes the buffer).
TEST_F(Pcx, SaveReportsWhetherThePictureWasWritten) {
  fill_screen_in_file_order(busy_screen());
  // The same screen is saved to a good path first, so a false below comes from the path alone.
  EXPECT_TRUE(SavePCX(file("saved.pcx").c_str()));
  const struct {
    const char* name;
    std::string path;
  } failures[] = {{"no such folder", file("missing/saved.pcx")}, {"full device", "/dev/full"}};
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(SavePCX(f.path.c_str()));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "fractais: cannot write picture: " + f.path + "\n");
  }
}

TEST_F(Pcx, SavedHeaderAndReadPlaneAfterwards) {
  // Index 4 of the graphics controller selects the plane that the processor reads. Starting from
  // plane 2 makes the check for 0 after the save mean something.
  vga::outportb(0x3CE, 4);
  vga::outportb(0x3CF, 2);
  SavePCX(file("saved.pcx").c_str());
  EXPECT_EQ(vga::adapter().read_map, 0);
  const Bytes saved = testsupport::read_bytes(file("saved.pcx"));
  ASSERT_GE(saved.size(), 128u);
  Bytes expected(128, 0);
  const std::pair<int, uint16_t> words[] = {{8, 639}, {10, 479}, {12, 640}, {14, 480}, {66, 80}};
  expected[0] = 10;
  expected[1] = 3;
  expected[2] = 1;
  expected[3] = 1;
  expected[65] = 4;
  // Words are stored low byte first: 639 = 027Fh becomes 7Fh at 8 and 02h at 9. Every byte not set
  // here must be zero, the palette included.
  for (const auto& [at, v] : words) {
    expected[at] = uint8_t(v & 0xFF);
    expected[at + 1] = uint8_t(v >> 8);
  }
  EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 128), expected);
}

TEST_F(Pcx, SavedScreenLoadsBackTheSame) {
  const Bytes screen = busy_screen();
  fill_screen_in_file_order(screen);
  SavePCX(file("busy.pcx").c_str());
  // Wipes the picture in between, so a load that does nothing cannot pass.
  fill_screen_in_file_order(Bytes(screen.size(), 0x5A));
  LoadPCX(file("busy.pcx").c_str());
  EXPECT_TRUE(screen_in_file_order() == screen);
}

// netpbm's reader sees the same pixels. The saved header carries no palette, so the
// copy it reads is given one of 16 distinct test colours.
TEST_F(Pcx, SavedScreenDecodesTheSameWithAnIndependentReader) {
  if (std::system("command -v pcxtoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pcxtoppm";
  fill_screen_in_file_order(busy_screen());
  SavePCX(file("busy.pcx").c_str());
  Bytes with_palette = testsupport::read_bytes(file("busy.pcx"));
  ASSERT_GT(with_palette.size(), 128u);
  // The first component alone, 0 to 240 in steps of 16, tells the 16 colours apart. Colour 5 is
  // 80, 175, 43.
  auto test_colour = [](int i) {
    return Bytes{uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i * 8 + 3)};
  };
  // The palette lies inside the header, three bytes a colour from byte 16; colour 15 ends at byte
  // 63, so the picture data is not touched.
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 3; ++k) with_palette[16 + 3 * i + k] = test_colour(i)[k];
  write_file(file("palette.pcx"), with_palette);
  const std::string ppm = file("busy.ppm");
  ASSERT_EQ(std::system(("pcxtoppm " + file("palette.pcx") + " > " + ppm + " 2>/dev/null").c_str()),
            0);
  const Bytes out = testsupport::read_bytes(ppm);
  const std::string head = "P6\n640 480\n255\n";
  // The size is checked before the head and the pixels are sliced out: 15 bytes of head and three
  // for each of the 640 * 480 pixels.
  ASSERT_EQ(out.size(), head.size() + size_t(host::kScreenPixels) * 3);
  ASSERT_EQ(std::string(out.begin(), out.begin() + long(head.size())), head);

  std::vector<uint8_t> indices(host::kScreenPixels);
  // Display memory has not changed since the save, so this gives the colour number each pixel of
  // the picture must have.
  vga::compose(indices.data());
  for (int i = 0; i < host::kScreenPixels; ++i) {
    const Bytes rgb(out.begin() + long(head.size()) + 3 * i,
                    out.begin() + long(head.size()) + 3 * i + 3);
    // Stops at the first wrong pixel instead of reporting up to 307200 of them.
    ASSERT_EQ(rgb, test_colour(indices[i])) << "pixel " << i % 640 << "," << i / 640;
  }
}

TEST(SuppliedPath, CurrentDirectoryThenBesideTheProgram) {
  const fs::path exe_dir = fs::read_symlink("/proc/self/exe").parent_path();
  // The ".." is left in place because the found path is compared as text and must be spelled the
  // same way.
  const fs::path share = exe_dir / ".." / "share" / "fractais";
  const std::string work = testsupport::scratch_dir("supplied_path");
  // The current directory belongs to the whole process, so it is put back at the end for the tests
  // that follow.
  const fs::path old_cwd = fs::current_path();
  fs::current_path(work);
  fs::create_directories(share);
  struct Case {
    std::vector<fs::path> copies;
    std::string found;
  };
  // A name of its own, since the copies beside the program are overwritten and then deleted.
  const std::string name = "supplied-path-probe.pcx";
  // Each case drops the place that won before, which proves the order. A file in the current
  // directory is returned by its bare name, the others with their folder, and nothing found gives
  // an empty string.
  const Case cases[] = {
      {{fs::path(work) / name, exe_dir / name, share / name}, name},
      {{exe_dir / name, share / name}, (exe_dir / name).string()},
      {{share / name}, (share / name).string()},
      {{}, ""},
  };
  for (const Case& c : cases) {
    for (const fs::path& p : c.copies) std::ofstream(p) << "x";
    EXPECT_EQ(supplied_path(name.c_str()), c.found);
    // A copy left behind would be found by the next case. The check above does not end the test,
    // so this runs after a failure too.
    for (const fs::path& p : c.copies) fs::remove(p);
  }
  fs::current_path(old_cwd);
}

}  // namespace
