#pragma once

#include "platform/FileFaults.h"
#include "platform/SafeFile.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <string>

namespace testing_support
{
// Runs `attempt` with its first, second, third ... file step failing, until
// it gets through without reaching the armed step. `afterFailure` checks
// what a failure left behind, with the step's number; `attempt` reports
// whether it succeeded, which it must not have when its step failed.
inline int forEveryFailingStep(const std::function<bool()>& attempt,
                               const std::function<void(int step)>& afterFailure)
{
    for (int step = 1; step < 1000; ++step)
    {
        platform::faults::failStep(step);
        const bool succeeded = attempt();
        const bool fired = platform::faults::fired();
        platform::faults::disarm();
        if (!fired)
        {
            EXPECT_TRUE(succeeded) << "with no failing step";
            return step - 1;
        }
        EXPECT_FALSE(succeeded) << "step " << step << " failed, yet success was reported";
        afterFailure(step);
        if (::testing::Test::HasFatalFailure())
            return step;
    }
    ADD_FAILURE() << "never got through";
    return 0;
}

// Files in the folder whose names are not among `expected`, such as a
// temporary file that a failed write left behind.
inline juce::StringArray strayFiles(const juce::File& folder, const juce::StringArray& expected)
{
    juce::StringArray stray;
    for (const auto& f : folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*",
                                               juce::File::FollowSymlinks::no))
        if (!expected.contains(f.getFileName()))
            stray.add(f.getFileName());
    return stray;
}

// The file's bytes as they are on disk, or "<none>" when it cannot be read.
inline std::string bytesOnDisk(const juce::File& file)
{
    std::string text;
    if (platform::readWholeFile(file, text) != platform::ReadResult::ok)
        return "<none>";
    return text;
}
} // namespace testing_support
