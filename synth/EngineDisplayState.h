#pragma once

#include <atomic>

// Values of the newest voice, written by the audio thread after a block that
// brought MIDI and otherwise at least every 128 samples (see SynthEngine), and
// polled by the editor. Each field is a relaxed atomic: a reader may see
// a mix of two blocks, which is harmless for a display.
struct EngineDisplayState
{
    std::atomic<int> activeVoices{0};
    std::atomic<float> cutoff{0.0f};
    std::atomic<int> ampStage{0};
    std::atomic<int> filterStage{0};
    std::atomic<float> ampLevel{0.0f};
    std::atomic<float> filterLevel{0.0f};
    std::atomic<float> ampReleaseStart{0.0f};
    std::atomic<float> filterReleaseStart{0.0f};

    static constexpr auto order = std::memory_order_relaxed;
};
