#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace velmor
{
// When neither the chosen device nor the default one opened (an ALSA device
// that JACK holds, or one that leads to a sound server not running), opens the
// default device of the first other type that has one, so that a JACK server
// running beside is found. The user's own choice stays the one kept.
void openAnyAudioDevice(juce::AudioDeviceManager& devices);

// What the strip says, or nothing while a device plays. Without a JACK server
// and a sound card the Standalone would otherwise open silently.
juce::String audioDeviceProblem(const juce::AudioIODevice* device, bool isOpen, bool isPlaying);

// A strip across the top of the Standalone's window, in the editor's colours,
// shown while no audio device plays, with a button to the device settings. It
// looks again twice a second: a JACK server that quits tells the app nothing.
class NoAudioDeviceNotice : public juce::Component, private juce::Timer
{
public:
    static constexpr int height = 30;

    NoAudioDeviceNotice(juce::AudioDeviceManager& devices, std::function<void()> openSettings);

    // Called after the strip was shown or hidden, so that its window makes room.
    std::function<void()> onShowOrHide;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;
    void refresh();

    juce::AudioDeviceManager& devices;
    juce::Label message;
    juce::TextButton settingsButton{"Settings..."};
};
} // namespace velmor
