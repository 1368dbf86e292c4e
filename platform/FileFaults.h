#pragma once

// A switch for tests that makes one chosen step of the file layer fail the way a
// full or failing disk does, so that every step of a save can be shown to leave
// the old files intact. Off unless a test arms it; costs one atomic load per step.
namespace platform::faults
{
// The n-th file step from now on fails (1: the next one). A failing write puts
// half of its bytes on disk and then reports that the disk is full.
void failStep(int n) noexcept;
void disarm() noexcept;
// Whether the armed step was reached since the last failStep.
bool fired() noexcept;

// Called by the file layer before each step; true when this step is to fail.
bool failThisStep() noexcept;
} // namespace platform::faults
