/*
 * Builds the factory bank once, on first use, and serves it by index, by category and by name. The
 * index of a record is its position in the bank, so the order of the add calls, and of the records
 * within them, fixes the program numbers and the order of the categories. Applying a preset works
 * on the live parameters in two passes, defaults first and then the record's own values, so
 * nothing but the keep-set carries over from the previous sound.
 */
#include "FactoryBank.h"

#include "../plugin/ParameterIds.h"
#include "FactoryBankParts.h"

#include <algorithm>

namespace
{
std::vector<FactoryPreset> buildBank()
{
    factory_bank::Bank bank;
    bank.reserve(140);
    factory_bank::addBasicAndSimple(bank);
    factory_bank::addBass(bank);
    factory_bank::addLead(bank);
    factory_bank::addPadAndStrings(bank);
    factory_bank::addBrass(bank);
    factory_bank::addPluckAndBell(bank);
    factory_bank::addKeys(bank);
    factory_bank::addArpDrumAndFx(bank);
    return bank;
}

bool inKeepSet(const juce::String& id)
{
    return std::any_of(velmor::param::keepSet.begin(), velmor::param::keepSet.end(),
                       [&id](const char* k) { return id == k; });
}

// setValue on its own stores the value without telling anyone, so the listeners are called
// separately with the same normalised value.
void setAndNotify(juce::RangedAudioParameter& p, float normalised)
{
    p.setValue(normalised);
    p.sendValueChangedMessageToListeners(normalised);
}
} // namespace

const std::vector<FactoryPreset>& getFactoryPresets()
{
    static const std::vector<FactoryPreset> bank = buildBank();
    return bank;
}

int getNumFactoryPresets()
{
    return static_cast<int>(getFactoryPresets().size());
}

juce::String getFactoryPresetName(int index)
{
    if (index < 0 || index >= getNumFactoryPresets())
        return {};
    return juce::String::fromUTF8(getFactoryPresets()[static_cast<size_t>(index)].name);
}

juce::String getFactoryPresetCategory(int index)
{
    if (index < 0 || index >= getNumFactoryPresets())
        return {};
    return juce::String::fromUTF8(getFactoryPresets()[static_cast<size_t>(index)].category);
}

juce::StringArray getFactoryPresetCategories()
{
    juce::StringArray categories;
    for (const auto& p : getFactoryPresets())
        categories.addIfNotAlreadyThere(juce::String::fromUTF8(p.category), false);
    return categories;
}

void applyFactoryPreset(juce::AudioProcessorValueTreeState& state, const FactoryPreset& preset)
{
    for (auto* base : state.processor.getParameters())
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*>(base))
            if (!inKeepSet(p->getParameterID()))
                setAndNotify(*p, p->getDefaultValue());

    // Must follow the reset, which would otherwise wipe these values. An ID the processor doesn't
    // know is skipped. Snapping happens in plain units, before the conversion to 0..1.
    for (const auto& [id, value] : preset.values)
        if (auto* p = state.getParameter(id))
        {
            const auto& range = p->getNormalisableRange();
            setAndNotify(*p, range.convertTo0to1(range.snapToLegalValue(value)));
        }
}

int findFactoryPreset(const juce::String& numberOrName)
{
    if (numberOrName.isEmpty())
        return 0;
    // Digits alone are read as an index and never tried as a name: in a bank of 100, "99" gives 99
    // and "100" gives -1.
    if (numberOrName.containsOnly("0123456789"))
    {
        const int n = numberOrName.getIntValue();
        return n < getNumFactoryPresets() ? n : -1;
    }
    for (int i = 0; i < getNumFactoryPresets(); ++i)
        if (getFactoryPresetName(i).equalsIgnoreCase(numberOrName))
            return i;
    return -1;
}
