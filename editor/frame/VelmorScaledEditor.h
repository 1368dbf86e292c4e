#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "update/DownloadLink.h"
#include "update/UpdateChecker.h"
#include "update/VelmorUpdateDialog.h"

#include <functional>
#include <memory>

// The base of the plug-in's editor. The whole interface is laid out once in
// design units on a 1480 x 936 canvas, which the frame draws through a uniform
// scale so the window can take any size within its limits. The frame also picks
// the first size, remembers a size the user chose in "Window.xml", shows the
// right-click menu and runs the editor's 33 ms timer.
class VelmorScaledEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    // Holds every control of the editor at design size; scaled only through its transform.
    class Canvas : public juce::Component
    {
    public:
        std::function<void(juce::Graphics&)> paintCallback;
        void paint(juce::Graphics& g) override;
    };

    static constexpr int designWidth = 1480;
    static constexpr int designHeight = 936;
    static constexpr int timerPeriodMs = 33;
    static constexpr int settleTickCount = 5;

    explicit VelmorScaledEditor(juce::AudioProcessor& audioProcessor);
    ~VelmorScaledEditor() override;

    // Called last in the subclass constructor, once every control is a child of
    // the editor: moves them onto the canvas, lays them out, sets the first size
    // and starts the timer.
    void initialiseCanvas(double defaultScale);
    // Fits the canvas transform to the current size and places the overlays.
    void applyScale();
    juce::File getWindowSettingsFile() const;

    // The tree whose "updateCheckOff" the right-click menu toggles; invalid by default.
    virtual juce::ValueTree getSettingsTree();
    // Every read and write of that tree runs inside this, and only when the tree
    // is valid. A tree that hosts change from threads of their own (the
    // plug-in's state) is used under their lock.
    virtual void useSettings(const std::function<void(juce::ValueTree&)>& use);
    virtual void layoutCanvas() = 0;
    virtual void paintCanvas(juce::Graphics& g) = 0;
    // A direct child of the editor, outside the canvas, given the editor's whole bounds.
    virtual juce::Component* getOverlayComponent();
    virtual void editorTimerTick();
    // A right-click on `clicked` that a subclass answers with a menu of its own
    // (a control's menu); false leaves it to the frame's menu.
    virtual bool showControlMenu(juce::Component& clicked, juce::Point<int> screenPoint);

    void mouseDown(const juce::MouseEvent& event) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void setScaleFactor(float newScale) override;
    void timerCallback() override;

    void showContextMenu(juce::Component* target, juce::Point<int> screenPoint);
    // Fits the window to the display it is on (once after opening, moving or a
    // host scale change).
    void fitToScreen();

    // The one-item menu for a settings tree, and what choosing an item does to it.
    static juce::PopupMenu createContextMenu(const juce::ValueTree& settings);
    static void applyContextMenuResult(juce::ValueTree settings, int result);
    static constexpr int checkForUpdatesItemId = 1;

    Canvas& getCanvas() noexcept { return canvas; }
    // Tooltips live here, above the canvas and above any overlay, at the canvas scale.
    juce::Component& getTooltipLayer() noexcept { return tooltipLayer; }
    bool isInitialised() const noexcept { return initialised; }
    bool wasResizedByUser() const noexcept { return userResized; }
    bool isScaleFromFile() const noexcept { return scaleFromFile; }
    int getSettleTicks() const noexcept { return settleTicks; }

    const UpdateChecker& getUpdateChecker() const noexcept { return updateChecker; }
    VelmorUpdateDialog* getUpdateNotice() const noexcept { return updateNotice.get(); }
    // What the notice's Update button launches a checked address with (the
    // default browser unless replaced).
    void setUpdatePageOpener(download_link::Opener opener) { updatePageOpener = std::move(opener); }

protected:
    // This editor's share of the release check (or the fixed result of test mode).
    UpdateChecker updateChecker;
    // The update notice shown over the editor, when there is one.
    std::unique_ptr<VelmorUpdateDialog> updateNotice;
    bool noticeSuppressed = false;
    download_link::Opener updatePageOpener;

private:
    class TooltipLayer : public juce::Component
    {
    public:
        TooltipLayer();
    };

    void placeOverlays();
    void setCanvasScale(float scale);
    void setSizeInternally(int width, int height);
    void startUpdateCheck();
    void pollUpdateNotice();
    void saveScaleIfUserResized();

    Canvas canvas;
    TooltipLayer tooltipLayer;
    bool scaleFromFile = false;
    bool internalResize = false;
    bool userResized = false;
    int lastSetWidth = 0;
    juce::ComponentBoundsConstrainer constrainer;
    int settleTicks = 0;
    bool initialised = false;
    juce::Time lastMenuPress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VelmorScaledEditor)
};
