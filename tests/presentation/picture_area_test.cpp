// The picture area's own scale: a client pixel in the area's units, in single precision.
#include "presentation/picture_area.h"

#include <gtest/gtest.h>

#include "tests/presentation/area_units.h"

namespace quillomat {
namespace {

TEST(PictureAreaUnits, EveryVisiblePixelMatchesTheSinglePrecisionFormula) {
  for (int x = 2; x <= 509; ++x)
    ASSERT_EQ(picture_area::unit_x(x), test::expected_unit_x(x)) << "x = " << x;
  for (int y = 2; y <= 383; ++y)
    ASSERT_EQ(picture_area::unit_y(y), test::expected_unit_y(y)) << "y = " << y;
}

}  // namespace
}  // namespace quillomat
