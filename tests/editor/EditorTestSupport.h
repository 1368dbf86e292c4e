#pragma once

#include "editor/frame/VelmorScaledEditor.h"
#include "platform/Platform.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace testing_support
{
// Room for the largest first size (1924 x 1217) within the shares of the work area.
inline const juce::Point<int> minimumScreen{2005, 1353};

inline std::string describe(const juce::AffineTransform& t)
{
    return juce::String::formatted("[%.5f %.5f %.5f; %.5f %.5f %.5f]", t.mat00, t.mat01, t.mat02, t.mat10,
                                   t.mat11, t.mat12)
        .toStdString();
}

// A settings folder of the test's own, emptied before and after.
class ScopedSettingsFolder
{
public:
    ScopedSettingsFolder()
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("velmor-editor-test", "", false))
    {
        folder.createDirectory();
        platform::setSettingsFolderOverride(folder);
    }
    ~ScopedSettingsFolder()
    {
        platform::clearSettingsFolderOverride();
        folder.deleteRecursively();
    }
    juce::File windowFile() const { return folder.getChildFile("Window.xml"); }
    void writeWindowFile(const juce::String& xml) const { windowFile().replaceWithText(xml); }

    const juce::File folder;
};

// The frame with a few stand-in controls, a tooltip window and an overlay, as
// the main editor builds them.
class TestFrame : public VelmorScaledEditor
{
public:
    explicit TestFrame(juce::AudioProcessor& p, juce::ValueTree settingsTree = juce::ValueTree("Settings"))
        : VelmorScaledEditor(p), settings(std::move(settingsTree))
    {
        addAndMakeVisible(control);
        group.addAndMakeVisible(nested);
        addAndMakeVisible(group);
        initialiseCanvas(0.85);
        addChildComponent(overlay);
        applyScale();
    }
    ~TestFrame() override { setLookAndFeel(nullptr); }

    juce::ValueTree getSettingsTree() override { return settings; }
    void layoutCanvas() override
    {
        control.setBounds(100, 100, 92, 96);
        group.setBounds(300, 100, 200, 100);
        nested.setBounds(10, 10, 50, 50);
    }
    void paintCanvas(juce::Graphics& g) override { g.fillAll(juce::Colours::darkgrey); }
    juce::Component* getOverlayComponent() override { return &overlay; }
    void editorTimerTick() override { ++ticks; }

    juce::ValueTree settings;
    juce::TooltipWindow tooltips{this, 700};
    juce::Slider control;
    juce::Component group, nested;
    juce::Component overlay;
    int ticks = 0;
};

// An editor window on the (virtual) screen, as a host shows it.
struct OnScreen
{
    explicit OnScreen(juce::Component& c) : component(c)
    {
        component.setTopLeftPosition(40, 40);
        component.addToDesktop(0);
        component.setVisible(true);
    }
    ~OnScreen() { component.removeFromDesktop(); }
    juce::Component& component;
};

// A mouse press and release delivered through the window's peer, as the
// operating system delivers it.
inline void click(juce::Component& target, juce::ModifierKeys buttons,
                  std::optional<juce::Point<int>> at = {})
{
    auto* peer = target.getPeer();
    ASSERT_NE(peer, nullptr);
    const auto local = at.value_or(target.getLocalBounds().getCentre());
    const auto position = peer->getComponent().getLocalPoint(&target, local).toFloat();
    const auto now = juce::Time::currentTimeMillis();
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                           juce::MouseInputSource::defaultPressure, 0.0f, now);
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys(),
                           juce::MouseInputSource::defaultPressure, 0.0f, now + 10);
}
} // namespace testing_support
