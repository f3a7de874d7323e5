// The fractal data file: names, headers, words and the scan order.
#include "files/datafile.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/program.h"

namespace {

// The cases stand on both sides of the ends of the range, 0 against -1 and 999 against 1000, and
// at the limits of int16_t.
TEST(DataFile, NamesAreTheNumbersFrom0To999) {
  const struct {
    int16_t number;
    const char* mand;  // nullptr: the number has no name
    const char* julia;
  } cases[] = {
      {0, "mand.0", "julia.0"},       {2, "mand.2", "julia.2"},       {17, "mand.17", "julia.17"},
      {123, "mand.123", "julia.123"}, {999, "mand.999", "julia.999"}, {1000, nullptr, nullptr},
      {1234, nullptr, nullptr},       {32767, nullptr, nullptr},      {-1, nullptr, nullptr},
      {-32768, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    // Ten chars hold the longest name, "julia.999", and its terminator. The buffer starts
    // uninitialised, so a refused number passes the string check only if datafilename still stores
    // an empty string.
    char name[10];
    EXPECT_EQ(datafilename(name, kMandKind, c.number), c.mand != nullptr) << c.number;
    EXPECT_STREQ(name, c.mand ? c.mand : "");
    EXPECT_EQ(datafilename(name, kJuliaKind, c.number), c.julia != nullptr) << c.number;
    EXPECT_STREQ(name, c.julia ? c.julia : "");
  }
}

// Only the part after the last slash decides, in upper or lower case, and it must match whole:
// "xmand.2" and "mand.2.png" are refused, and "julia.dem/" has nothing after its slash.
TEST(DataFile, KindFromTheNameAlone) {
  const struct {
    const char* path;
    datakind kind;
  } cases[] = {
      {"mand.2", datakind::mandelbrot},  {"some/folder/julia.123", datakind::julia},
      {"julia.dem", datakind::map},      {"/data/JULIA.DEM", datakind::map},
      {"MAND.17", datakind::mandelbrot}, {"mand.1234", datakind::none},
      {"mand.", datakind::none},         {"mand.-5", datakind::none},
      {"mand.2.png", datakind::none},    {"julia.dem/", datakind::none},
      {"xmand.2", datakind::none},       {"mand.pcx", datakind::none},
  };
  for (const auto& c : cases) EXPECT_EQ(kindofname(c.path), c.kind) << c.path;
}

// An axis has the offsets 0, rr, 2 * rr and so on below 300. Step 64 gives 0, 64, 128, 192 and
// 256, hence 5 points; step 0 must scan as step 1 does.
TEST(DataFile, ScanIsColumnByColumnWithTheOffsetsOfTheStep) {
  const struct {
    int16_t rr, m;
  } cases[] = {{1, 300}, {2, 150}, {3, 100}, {4, 75}, {64, 5}, {99, 4}, {0, 300}};
  for (const auto& c : cases) {
    EXPECT_EQ(pointsperaxis(c.rr), c.m) << c.rr;
    int visits = 0;
    scan(c.rr, [&](int16_t, int16_t) { return ++visits, true; });
    EXPECT_EQ(visits, c.m * c.m) << c.rr;
  }
  std::vector<std::pair<int, int>> order;
  scan(99, [&](int16_t i, int16_t j) { return order.push_back({i, j}), true; });
  // Step 99 has the 4 offsets 0, 99, 198 and 297. j runs fastest, so entry 1 is still in column 0
  // and entry 4 opens column 99.
  ASSERT_EQ(order.size(), 16u);
  EXPECT_EQ(order[1], (std::pair<int, int>{0, 99}));
  EXPECT_EQ(order[4], (std::pair<int, int>{99, 0}));
  EXPECT_EQ(order[15], (std::pair<int, int>{297, 297}));
  int visits = 0;
  scan(2, [&](int16_t, int16_t) { return ++visits < 3; });
  EXPECT_EQ(visits, 3);  // the point that says stop is the last
}

TEST(DataFile, HeadersAndCountsRoundTripAndAShortFileReadsMinusOne) {
  std::string path = testsupport::scratch_dir("datafile-roundtrip") + "/julia.5";
  FILE* f = openforwrite(path.c_str());
  ASSERT_NE(f, nullptr);
  // Four words come before the five of the view, so the count written next is the tenth word.
  writejuliaheader(f, {0, 75, 1, 10, {2, -200, -200, 400, 400}});
  EXPECT_EQ(writecount(f, 101), 101);
  // The close must come before the file is read back, since written words may still wait in the
  // stream's buffer.
  EXPECT_TRUE(closedatafile(f));
  EXPECT_EQ(testsupport::read_words(path),
            (std::vector<int16_t>{0, 75, 1, 10, 2, -200, -200, 400, 400, 101}));

  f = openforread(path.c_str());
  ASSERT_NE(f, nullptr);
  juliaheader h = readjuliaheader(f);
  EXPECT_EQ(h.crs, 0);
  EXPECT_EQ(h.ci, 10);
  EXPECT_EQ(h.view.x1, -200);
  EXPECT_EQ(h.view.x4, 400);
  EXPECT_EQ(readcount(f), 101);
  // The count above was the last word, so this read meets the end of the file.
  EXPECT_EQ(readcount(f), -1);
  EXPECT_TRUE(closedatafile(f));

  // The Mandelbrot layout read from the same bytes takes word 1 as the step.
  f = openforread(path.c_str());
  EXPECT_EQ(readviewheader(f).rr, 0);
  closedatafile(f);
}

TEST(DataFile, NoStream) {
  std::string dir = testsupport::scratch_dir("datafile-nostream");
  EXPECT_EQ(openforread((dir + "/mand.2").c_str()), nullptr);  // missing
  EXPECT_EQ(openforwrite((dir + "/none/mand.2").c_str()), nullptr);
  // Without a stream the writers write nothing and the count comes back unchanged.
  writeviewheader(nullptr, {2, -200, -150, 300, 300});
  EXPECT_EQ(writecount(nullptr, 57), 57);
  EXPECT_EQ(readcount(nullptr), -1);
  EXPECT_FALSE(closedatafile(nullptr));
}

}  // namespace
