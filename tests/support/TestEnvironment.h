#pragma once

// The tests' own changes to the process environment, which the code under test
// reads through platform/ (GetEnvironmentVariableW on Windows, getenv elsewhere)
// and child processes inherit.
namespace testing_support
{
void setTestVariable(const char* name, const char* value);
void unsetTestVariable(const char* name);

// True in a Windows build running under Wine, whose few known gaps some tests
// name when they skip.
bool runningUnderWine();
} // namespace testing_support
