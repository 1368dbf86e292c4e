/*
 * Tracks the focused control and whether the last input was a key or a mouse press. The focus, key
 * and mouse callbacks each record their part and then call update(), which repaints only when the
 * ring's rectangle has changed. paint() draws the stored rectangle, so the ring shows only what
 * update() last worked out.
 */
#include "FocusRing.h"

#include "editor/style/Palette.h"

namespace
{
// Design units: the gap between a control and its ring, the line, the corners.
constexpr float ringGap = 2.0f;
constexpr float ringLine = 1.5f;
constexpr float ringCorner = 5.0f;
} // namespace

FocusRing::FocusRing(juce::Component& editor) : watched(editor)
{
    setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(false);
    juce::Desktop::getInstance().addFocusChangeListener(this);
    watched.addKeyListener(this);
    watched.addMouseListener(this, true);
}

FocusRing::~FocusRing()
{
    // The listener lists hold plain pointers to this ring, so each registration is undone here;
    // `watched` is a reference and has to outlive the ring.
    watched.removeMouseListener(this);
    watched.removeKeyListener(this);
    juce::Desktop::getInstance().removeFocusChangeListener(this);
}

juce::Component* FocusRing::getTarget() const noexcept
{
    // The safe pointer turns null when the focused control is deleted, which hides the ring.
    auto* c = focusedControl.getComponent();
    auto* parent = getParentComponent();
    if (!fromKeyboard || c == nullptr || parent == nullptr || !parent->isParentOf(c) || !c->isShowing())
        return nullptr;
    return c;
}

juce::Rectangle<float> FocusRing::ringArea() const
{
    auto* target = getTarget();
    if (target == nullptr || getParentComponent() == nullptr)
        return {};
    return getLocalArea(target, target->getLocalBounds()).toFloat().expanded(ringGap);
}

void FocusRing::paint(juce::Graphics& g)
{
    if (shownArea.isEmpty())
        return;
    g.setColour(palette::focusRing);
    g.drawRoundedRectangle(shownArea, ringCorner, ringLine);
}

void FocusRing::globalFocusChanged(juce::Component* focused)
{
    focusedControl = focused;
    update();
}

bool FocusRing::keyPressed(const juce::KeyPress&, juce::Component*)
{
    fromKeyboard = true;
    update();
    return false; // only watching
}

void FocusRing::mouseDown(const juce::MouseEvent&)
{
    fromKeyboard = false;
    update();
}

void FocusRing::update()
{
    const auto area = ringArea();
    if (area == shownArea)
        return;
    // The stroke straddles the rectangle's edge and reaches 0.75 beyond it; a margin of 2.5 also
    // covers smoothed pixels. The old area is repainted before shownArea is overwritten, or the
    // old ring would stay.
    const auto margin = ringLine + 1.0f;
    if (!shownArea.isEmpty())
        repaint(shownArea.expanded(margin).getSmallestIntegerContainer());
    shownArea = area;
    if (!shownArea.isEmpty())
        repaint(shownArea.expanded(margin).getSmallestIntegerContainer());
}
