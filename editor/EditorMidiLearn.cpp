// A control's right-click menu (MIDI learn, forget, reset to default, save the
// mapping) and the highlight of the control waiting for a controller.
#include "PluginEditor.h"

#include "controls/ControlMenu.h"
#include "style/Palette.h"

namespace
{
// The highlight blinks while it waits: this many ticks on, as many off (about 0.5 s).
constexpr int learnBlinkPeriod = 8;
constexpr float learnCorner = 8.0f;
constexpr float learnLine = 2.0f;
} // namespace

int VelmorSynthAudioProcessorEditor::parameterAt(const juce::Component* component) const
{
    for (auto* c = component; c != nullptr && c != this; c = c->getParentComponent())
        for (const auto& [id, control] : controlsById)
            if (control == c)
                return velmor::param::indexOf(id.toRawUTF8());
    return -1;
}

bool VelmorSynthAudioProcessorEditor::showControlMenu(juce::Component& clicked, juce::Point<int> screenPoint)
{
    const int index = parameterAt(&clicked);
    if (index < 0)
        return false;
    const auto& mapping = audioProcessor.getMidiMapping();
    auto menu = control_menu::create({mapping.learningParameter() == index,
                                      mapping.controllerFor(static_cast<velmor::param::Index>(index))});
    // The control is the target, not the part of it clicked: a caption is left
    // out for screen readers, and a menu targeted at it would be too.
    auto* control = getControl(velmor::param::id(static_cast<velmor::param::Index>(index)));
    const auto options = juce::PopupMenu::Options().withTargetComponent(control).withTargetScreenArea(
        {screenPoint.x, screenPoint.y, 1, 1});
    menu.showMenuAsync(
        options,
        [editor = juce::Component::SafePointer<VelmorSynthAudioProcessorEditor>(this), index](int result)
        {
            if (editor != nullptr)
                editor->applyControlMenuResult(index, result);
        });
    return true;
}

void VelmorSynthAudioProcessorEditor::applyControlMenuResult(int parameterIndex, int result)
{
    if (parameterIndex < 0 || parameterIndex >= velmor::param::count)
        return;
    const auto index = static_cast<velmor::param::Index>(parameterIndex);
    auto& mapping = audioProcessor.getMidiMapping();
    switch (result)
    {
    case control_menu::learnId:
        if (mapping.learningParameter() == parameterIndex)
            mapping.cancelLearning();
        else
            mapping.startLearning(index);
        break;
    case control_menu::forgetId:
        mapping.forget(index);
        break;
    case control_menu::resetId:
        audioProcessor.resetToDefault(index);
        break;
    case control_menu::saveMappingId:
        audioProcessor.saveMappingAsDefault();
        break;
    default:
        return;
    }
    refreshMidiLearn();
}

void VelmorSynthAudioProcessorEditor::refreshMidiLearn()
{
    auto& mapping = audioProcessor.getMidiMapping();
    // The audio thread heard a controller while a control waited: assign it here.
    mapping.finishLearning();
    const int learning = mapping.learningParameter();
    if (learning != shownLearning)
    {
        juce::RectangleList<int> areas;
        areas.add(midiLearnArea(shownLearning));
        areas.add(midiLearnArea(learning));
        shownLearning = learning;
        learnBlinkTicks = 0;
        repaintCanvas(areas);
        return;
    }
    if (learning >= 0 && ++learnBlinkTicks % learnBlinkPeriod == 0)
        repaintCanvas(juce::RectangleList<int>(midiLearnArea(learning)));
}

juce::Rectangle<int> VelmorSynthAudioProcessorEditor::midiLearnArea(int parameterIndex) const
{
    if (parameterIndex < 0 || parameterIndex >= velmor::param::count)
        return {};
    const auto* control = getControl(velmor::param::id(static_cast<velmor::param::Index>(parameterIndex)));
    return control == nullptr ? juce::Rectangle<int>() : control->getBounds().expanded(3);
}

void VelmorSynthAudioProcessorEditor::paintMidiLearn(juce::Graphics& g) const
{
    const auto area = midiLearnArea(shownLearning);
    if (area.isEmpty() || !g.clipRegionIntersects(area))
        return;
    const bool lit = (learnBlinkTicks / learnBlinkPeriod) % 2 == 0;
    const auto r = area.toFloat().reduced(learnLine / 2.0f + 0.5f);
    const juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(area);
    g.setColour(palette::learnFill);
    g.fillRoundedRectangle(r, learnCorner);
    g.setColour(lit ? palette::learnOutline : palette::learnOutline.withMultipliedAlpha(0.35f));
    g.drawRoundedRectangle(r, learnCorner, learnLine);
}
