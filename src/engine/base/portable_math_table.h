// The portable math functions' results on hard arguments, as text: the tests
// compare it bit for bit with tests/fixtures/portable_math.txt in this build
// and in the browser's, so both are known to compute the same.
#pragma once

#include <string>

namespace rs::math {

// One line per function and argument ("sin 0x3fc90fdb 0x3f800000": the
// argument's and the result's bits), then per function a digest of its
// results over a sweep of every exponent and sign.
std::string resultsTable();

// The hard arguments of the table (huge, tiny, near multiples of pi/2,
// signed zeros, infinities, NaN), for tests that check them otherwise.
const float* hardArguments(int* count);

}  // namespace rs::math
