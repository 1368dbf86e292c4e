/*
 * Falls back to another audio device type when none is open, and shows a strip in the window while
 * no device plays. The strip polls the device manager from a timer: each tick turns the device's
 * state into a problem text, and that text alone decides both the label and the visibility. An
 * empty text means a device is open and playing, so the strip hides.
 */
#include "StandaloneDeviceNotice.h"

#include "../editor/style/Palette.h"

namespace velmor
{
void openAnyAudioDevice(juce::AudioDeviceManager& devices)
{
    if (devices.getCurrentAudioDevice() != nullptr)
        return;
    // Read before the loop, because each switch below changes the manager's current type.
    const auto chosenType = devices.getCurrentAudioDeviceType();
    for (auto* type : devices.getAvailableDeviceTypes())
    {
        if (type->getTypeName() == chosenType || type->getDeviceNames(false).isEmpty())
            continue;
        devices.setCurrentAudioDeviceType(type->getTypeName(), false);
        if (devices.getCurrentAudioDevice() != nullptr)
            return;
    }
}

juce::String audioDeviceProblem(const juce::AudioIODevice* device, bool isOpen, bool isPlaying)
{
    // Each platform names the devices it has.
#if JUCE_WINDOWS
    if (device == nullptr)
        return "No audio device: no Windows audio device could be opened.";
    if (!isOpen || !isPlaying)
        return "The audio device \"" + device->getName() + "\" stopped.";
#else
    if (device == nullptr)
        return "No audio device: no JACK server is running and no ALSA device could be opened.";
    if (!isOpen || !isPlaying)
        return "The audio device \"" + device->getName() + "\" stopped (did its JACK server quit?).";
#endif
    return {};
}

NoAudioDeviceNotice::NoAudioDeviceNotice(juce::AudioDeviceManager& deviceManager,
                                         std::function<void()> openSettings)
    : devices(deviceManager)
{
    // Opaque obliges paint to cover the whole area, which its two fills do together.
    setOpaque(true);
    message.setColour(juce::Label::textColourId, palette::white);
    message.setFont(juce::Font(14.0f));
    settingsButton.setColour(juce::TextButton::buttonColourId, palette::comboBackground);
    settingsButton.setColour(juce::TextButton::textColourOffId, palette::white);
    settingsButton.onClick = std::move(openSettings);
    addAndMakeVisible(message);
    addAndMakeVisible(settingsButton);
    refresh();
    startTimer(500);
}

void NoAudioDeviceNotice::paint(juce::Graphics& g)
{
    auto area = getLocalBounds();
    g.setColour(palette::accentAmber);
    // removeFromBottom also shrinks area, so at a height of 30 the line takes 2 rows and the panel
    // fill the other 28.
    g.fillRect(area.removeFromBottom(2));
    g.setColour(palette::sectionPanel);
    g.fillRect(area);
}

void NoAudioDeviceNotice::resized()
{
    // At 500 by 30 this leaves 490 by 22: 90 for the button, 400 for the label.
    auto area = getLocalBounds().reduced(5, 4);
    settingsButton.setBounds(area.removeFromRight(90));
    message.setBounds(area);
}

void NoAudioDeviceNotice::timerCallback()
{
    refresh();
}

void NoAudioDeviceNotice::refresh()
{
    auto* device = devices.getCurrentAudioDevice();
    const auto problem = audioDeviceProblem(device, device != nullptr && device->isOpen(),
                                            device != nullptr && device->isPlaying());
    if (problem != message.getText())
        message.setText(problem, juce::dontSendNotification);
    const bool show = problem.isNotEmpty();
    // Only a change of visibility goes further, so a lasting problem is logged once, not on every
    // tick.
    if (show == isVisible())
        return;
    if (show)
        juce::Logger::outputDebugString(problem);
    setVisible(show);
    // Still empty during the constructor's own refresh, so the owner is not told of a strip that
    // starts out visible.
    if (onShowOrHide)
        onShowOrHide();
}
} // namespace velmor
