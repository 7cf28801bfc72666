// The parts of the picture the Wayland window sends: kept as they come, within a limit, and never lost.
#include "presentation/linux/wayland/picture_parts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace quillomat {

void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}

namespace {

struct PartsCase {
  const char* name;
  std::vector<Rect> added;
  std::vector<Rect> kept;
};

void PrintTo(const PartsCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<Rect> bands(int count) {
  std::vector<Rect> added;
  for (int i = 0; i < count; ++i)
    added.push_back({10, i * 20, 50 + i, 8});
  return added;
}

class PicturePartsTest : public testing::TestWithParam<PartsCase> {};

TEST_P(PicturePartsTest, KeepsWhatWasAddedWithinTheLimit) {
  PictureParts parts;
  parts.add(GetParam().added);
  const auto kept = parts.rects();
  EXPECT_EQ(std::vector<Rect>(kept.begin(), kept.end()), GetParam().kept);
  EXPECT_EQ(parts.empty(), GetParam().kept.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Additions, PicturePartsTest,
    testing::Values(
        PartsCase{"nothing", {}, {}}, PartsCase{"empty_parts_are_nothing", {{5, 5, 0, 9}, {5, 5, 9, 0}}, {}},
        PartsCase{"as_they_come", {{0, 0, 10, 10}, {20, 0, 5, 5}}, {{0, 0, 10, 10}, {20, 0, 5, 5}}},
        PartsCase{"one_inside_another_is_not_kept_twice",
                  {{0, 0, 100, 100}, {10, 10, 5, 5}, {0, 0, 100, 100}},
                  {{0, 0, 100, 100}}},
        // Two frames' changes in one band of rows: one band from the leftmost column to the rightmost.
        PartsCase{"the_same_rows_widen_the_part_kept",
                  {{100, 32, 50, 32}, {40, 32, 30, 32}, {0, 64, 10, 32}},
                  {{40, 32, 110, 32}, {0, 64, 10, 32}}},
        PartsCase{"up_to_the_limit", bands(PictureParts::limit), bands(PictureParts::limit)},
        // One more than the limit: one rectangle around them all, the last one's column reach too.
        PartsCase{"beyond_the_limit_one_around_all",
                  bands(PictureParts::limit + 1),
                  {{10, 0, 50 + static_cast<int>(PictureParts::limit),
                    static_cast<int>(PictureParts::limit) * 20 + 8}}}),
    [](const testing::TestParamInfo<PartsCase>& info) { return std::string(info.param.name); });

TEST(PictureParts, ClearedHoldNothingAndTakeMoreAgain) {
  PictureParts parts;
  parts.add(bands(PictureParts::limit + 3));
  parts.clear();
  EXPECT_TRUE(parts.empty());
  parts.add(Rect{1, 2, 3, 4});
  ASSERT_EQ(parts.rects().size(), 1u);
  EXPECT_EQ(parts.rects()[0], (Rect{1, 2, 3, 4}));
}

}  // namespace
}  // namespace quillomat
