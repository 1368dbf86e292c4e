#pragma once

#include <optional>

namespace testing_support
{
// The test binary doubles as the helper process of the tests that need a second
// process: started with a child flag it does that job instead of running tests,
// and the result is its exit code.
std::optional<int> runChildMode(int argc, char** argv);
} // namespace testing_support
