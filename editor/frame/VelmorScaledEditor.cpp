#include "VelmorScaledEditor.h"

#include "WindowSettings.h"
#include "WindowSizing.h"
#include "editor/style/Palette.h"
#include "platform/Platform.h"
#include "update/UpdateSettings.h"

#include <cmath>
#include <optional>

namespace
{
const juce::Identifier updateCheckOffId{"updateCheckOff"};
const juce::Identifier updateDismissedId{"updateDismissed"};
const juce::Identifier handlesRightClickId{"velmorHandlesRightClick"};

std::optional<juce::Rectangle<int>> mainDisplayArea()
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea;
    return std::nullopt;
}
} // namespace

void VelmorScaledEditor::Canvas::paint(juce::Graphics& g)
{
    if (paintCallback)
        paintCallback(g);
}

// Tooltips shown here sit above every overlay, yet the layer never takes a click
// so the mouse still reaches what lies under it.
VelmorScaledEditor::TooltipLayer::TooltipLayer()
{
    setInterceptsMouseClicks(false, false);
    setAlwaysOnTop(true);
}

VelmorScaledEditor::VelmorScaledEditor(juce::AudioProcessor& audioProcessor)
    : juce::AudioProcessorEditor(audioProcessor),
      updatePageOpener([](const juce::String& address) { return platform::openInDefaultBrowser(address); })
{
}

VelmorScaledEditor::~VelmorScaledEditor()
{
    saveScaleIfUserResized();
    updateNotice.reset();
    canvas.paintCallback = nullptr;
    removeMouseListener(this);
    stopTimer();
}

juce::ValueTree VelmorScaledEditor::getSettingsTree()
{
    return {};
}

void VelmorScaledEditor::useSettings(const std::function<void(juce::ValueTree&)>& use)
{
    auto settings = getSettingsTree();
    if (settings.isValid())
        use(settings);
}

juce::Component* VelmorScaledEditor::getOverlayComponent()
{
    return nullptr;
}

void VelmorScaledEditor::editorTimerTick() {}

juce::File VelmorScaledEditor::getWindowSettingsFile() const
{
    const auto folder = platform::settingsFolder();
    if (folder == juce::File())
        return {};
    return folder.getChildFile("Window.xml");
}

void VelmorScaledEditor::initialiseCanvas(double defaultScale)
{
    canvas.paintCallback = [this](juce::Graphics& g) { paintCanvas(g); };
    addAndMakeVisible(canvas);

    tooltipLayer.setBounds(0, 0, designWidth, designHeight);
    addAndMakeVisible(tooltipLayer);

    const auto children = getChildren();
    for (auto* child : children)
    {
        if (child == &canvas || child == &tooltipLayer)
            continue;
        // A tooltip window on the canvas would be hidden under the overlays that
        // lie outside it; the tooltip layer keeps it on top at the same scale. It
        // shows itself when it has a tip.
        if (dynamic_cast<juce::TooltipWindow*>(child) != nullptr)
            tooltipLayer.addChildComponent(child);
        else
            canvas.addAndMakeVisible(child);
    }

    canvas.setBounds(0, 0, designWidth, designHeight);
    // Controls built before they had a parent took their cached colours (a
    // slider's value box) from the default look-and-feel; now they have the editor's.
    sendLookAndFeelChange();
    addMouseListener(this, true);

    initialised = true;
    layoutCanvas();

    constrainer.setFixedAspectRatio((double)designWidth / (double)designHeight);
    constrainer.setSizeLimits(window_sizing::minimumWidth, window_sizing::minimumHeight,
                              window_sizing::maximumWidth, window_sizing::maximumHeight);
    setConstrainer(&constrainer);
    setResizable(true, true);

    const auto saved = window_settings::readScale(getWindowSettingsFile());
    scaleFromFile = saved.has_value();
    const auto size =
        window_sizing::firstSize(saved.value_or(defaultScale), scaleFromFile, mainDisplayArea());
    setSizeInternally(size.x, size.y);
    lastSetWidth = getWidth();

    setWantsKeyboardFocus(true);

    bool checkOff = false;
    useSettings([&checkOff](juce::ValueTree& settings)
                { checkOff = (bool)settings.getProperty(updateCheckOffId, false); });
    if (!checkOff)
        startUpdateCheck();

    startTimer(timerPeriodMs);
}

void VelmorScaledEditor::setSizeInternally(int width, int height)
{
    const juce::ScopedValueSetter<bool> internal(internalResize, true);
    setBounds(getX(), getY(), width, height);
}

void VelmorScaledEditor::setCanvasScale(float scale)
{
    canvas.setTransform(juce::AffineTransform::scale(scale));
    // The layer covers the whole editor, also the band beside a canvas of another aspect.
    tooltipLayer.setTransform(juce::AffineTransform::scale(scale));
    tooltipLayer.setBounds(0, 0, (int)std::ceil((float)getWidth() / scale),
                           (int)std::ceil((float)getHeight() / scale));
}

void VelmorScaledEditor::placeOverlays()
{
    if (auto* overlay = getOverlayComponent())
        overlay->setBounds(getLocalBounds());
    if (updateNotice != nullptr)
        updateNotice->setBounds(getLocalBounds());
}

void VelmorScaledEditor::applyScale()
{
    const auto scale = window_sizing::canvasScale(getWidth(), getHeight());
    if (!scale)
        return;
    // The identity first, so the canvas notices the change even at an unchanged scale.
    canvas.setTransform({});
    setCanvasScale(*scale);
    placeOverlays();
    canvas.repaint();
    repaint();
}

void VelmorScaledEditor::resized()
{
    if (!initialised)
        return;
    if (!internalResize && getPeer() != nullptr && getWidth() != lastSetWidth)
        userResized = true;
    // A zero-sized editor would make the transform singular: keep the last scale.
    if (const auto scale = window_sizing::canvasScale(getWidth(), getHeight()))
        setCanvasScale(*scale);
    placeOverlays();
}

void VelmorScaledEditor::paint(juce::Graphics& g)
{
    g.fillAll(palette::frameBackground);
}

void VelmorScaledEditor::visibilityChanged()
{
    if (initialised && isVisible())
        applyScale();
}

void VelmorScaledEditor::parentHierarchyChanged()
{
    if (initialised && getPeer() != nullptr)
    {
        settleTicks = 0;
        applyScale();
    }
}

void VelmorScaledEditor::setScaleFactor(float newScale)
{
    juce::AudioProcessorEditor::setScaleFactor(newScale);
    if (initialised)
        settleTicks = 0;
}

void VelmorScaledEditor::timerCallback()
{
    if (settleTicks < settleTickCount)
    {
        if (++settleTicks == 1)
            fitToScreen();
        applyScale();
    }
    pollUpdateNotice();
    editorTimerTick();
}

void VelmorScaledEditor::fitToScreen()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // An editor that is not on any screen has no display to fit.
    if (w <= 0 || h <= 0 || getPeer() == nullptr)
        return;

    const auto screenBounds = getScreenBounds();
    const auto effectiveScale = screenBounds.getWidth() > 0 ? (double)screenBounds.getWidth() / w : 1.0;
    const auto userChosen = scaleFromFile || userResized;

    std::optional<juce::Rectangle<int>> area;
    if (auto* display =
            juce::Desktop::getInstance().getDisplays().getDisplayForPoint(screenBounds.getCentre()))
        area = display->userArea;

    // In a window of its own (the Standalone) the editor sits under a title bar
    // and inside borders, which must fit the work area too. In a host the
    // editor is its own top-level component and the host places its window.
    auto* window = getTopLevelComponent();
    const auto outerBounds = [window]
    {
        auto frame = juce::BorderSize<int>();
        if (auto* windowPeer = window->getPeer())
            if (const auto size = windowPeer->getFrameSizeIfPresent())
                frame = *size;
        return frame.addedTo(window->getScreenBounds());
    };
    juce::Point<int> chrome;
    if (window != this)
    {
        const auto outer = outerBounds();
        chrome = {outer.getWidth() - screenBounds.getWidth(), outer.getHeight() - screenBounds.getHeight()};
    }

    const auto size = window_sizing::fitToDisplay({w, h}, effectiveScale, userChosen, area, chrome);
    {
        // One pixel taller first, so that the host always sees a size change.
        const juce::ScopedValueSetter<bool> internal(internalResize, true);
        setBounds(getX(), getY(), size.x, size.y + 1);
        setBounds(getX(), getY(), size.x, size.y);
    }
    if (!userChosen)
        lastSetWidth = getWidth();

    if (window != this && area)
        if (const auto shift = window_sizing::shiftIntoArea(outerBounds(), *area); !shift.isOrigin())
            window->setTopLeftPosition(window->getPosition() + shift);
}

void VelmorScaledEditor::mouseDown(const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
        return;
    // A press on the editor itself arrives twice: as its own event and through the
    // listener it registers on itself for its children. One menu per press.
    if (event.eventComponent == this && event.eventTime == lastMenuPress)
        return;
    lastMenuPress = event.eventComponent == this ? event.eventTime : juce::Time();

    for (auto* c = event.eventComponent; c != nullptr && c != this; c = c->getParentComponent())
        if ((bool)c->getProperties().getWithDefault(handlesRightClickId, false))
            return;

    auto* target = event.eventComponent != nullptr ? event.eventComponent : this;
    if (showControlMenu(*target, event.getScreenPosition()))
        return;
    showContextMenu(target, event.getScreenPosition());
}

bool VelmorScaledEditor::showControlMenu(juce::Component&, juce::Point<int>)
{
    return false;
}

juce::PopupMenu VelmorScaledEditor::createContextMenu(const juce::ValueTree& settings)
{
    juce::PopupMenu menu;
    const auto checkOff = (bool)settings.getProperty(updateCheckOffId, false);
    menu.addItem(checkForUpdatesItemId, juce::String::fromUTF8("Check for updates（更新を確認する）"), true,
                 !checkOff);
    return menu;
}

void VelmorScaledEditor::applyContextMenuResult(juce::ValueTree settings, int result)
{
    if (result != checkForUpdatesItemId || !settings.isValid())
        return;
    const auto checkOff = (bool)settings.getProperty(updateCheckOffId, false);
    settings.setProperty(updateCheckOffId, !checkOff, nullptr);
}

void VelmorScaledEditor::showContextMenu(juce::Component* target, juce::Point<int> screenPoint)
{
    std::optional<juce::PopupMenu> menu;
    useSettings([&menu](juce::ValueTree& settings) { menu = createContextMenu(settings); });
    if (!menu.has_value())
        return;
    const auto options = juce::PopupMenu::Options().withTargetComponent(target).withTargetScreenArea(
        {screenPoint.x, screenPoint.y, 1, 1});
    // The choice is applied through the frame, under the same rule as every
    // other use of the tree; a menu outliving its editor changes nothing.
    menu->showMenuAsync(options,
                        [frame = juce::Component::SafePointer<VelmorScaledEditor>(this)](int result)
                        {
                            if (frame != nullptr)
                                frame->useSettings([result](juce::ValueTree& settings)
                                                   { applyContextMenuResult(settings, result); });
                        });
}

void VelmorScaledEditor::saveScaleIfUserResized()
{
    if (!initialised || !userResized || getWidth() <= 0 || getWidth() == lastSetWidth)
        return;
    window_settings::writeScale(getWindowSettingsFile(), (double)getWidth() / designWidth);
}

// The release check and its notice ride on this frame: the check starts when the
// editor opens and the notice is polled on every tick.
void VelmorScaledEditor::startUpdateCheck()
{
    updateChecker.start();
}

void VelmorScaledEditor::pollUpdateNotice()
{
    std::optional<juce::String> dismissed;
    useSettings([&dismissed](juce::ValueTree& settings)
                { dismissed = settings.getProperty(updateDismissedId).toString(); });
    if (!dismissed.has_value())
        return;

    const auto result = updateChecker.getResult();
    const bool wanted =
        result.hasUpdate && result.version.isNotEmpty() && !noticeSuppressed && result.version != *dismissed;

    if (!wanted)
    {
        updateNotice.reset();
        return;
    }
    if (updateNotice != nullptr)
        return;

    updateNotice = std::make_unique<VelmorUpdateDialog>();
    updateNotice->setTexts(update_settings::productName, update_settings::currentVersion, result.version,
                           result.notes);

    // The choices keep the values of this moment; Skip and Later delete the
    // dialog from inside its own click, and touch nothing of it afterwards.
    const auto url = result.url;
    const auto version = result.version;
    updateNotice->onUpdate = [this, url]
    {
        // The address comes from the network: only a plain https page is opened.
        if (url.isNotEmpty())
            download_link::open(url, updatePageOpener);
    };
    updateNotice->onSkip = [this, version]
    {
        useSettings([&version](juce::ValueTree& settings)
                    { settings.setProperty(updateDismissedId, version, nullptr); });
        updateNotice.reset();
    };
    updateNotice->onLater = [this]
    {
        noticeSuppressed = true;
        updateNotice.reset();
    };

    addAndMakeVisible(*updateNotice);
    updateNotice->setBounds(getLocalBounds());
    // In front of the canvas, yet under the always-on-top tooltip layer, so the
    // buttons' tips still show.
    updateNotice->toFront(false);
}
