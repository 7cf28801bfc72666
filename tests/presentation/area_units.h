#pragma once

// The picture area's units computed apart from the program, for the tests of the area and of its input.
namespace quillomat::test {

// In double precision, rounded once to single. Division correctly rounded in double and then to float gives
// the correctly rounded float quotient.
inline float expected_unit_x(int x) {
  return static_cast<float>((x - 2) * 512.0 / 508.0);
}
inline float expected_unit_y(int y) {
  return static_cast<float>((y - 2) * 384.0 / 764.0);
}

}  // namespace quillomat::test
