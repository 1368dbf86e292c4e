#include "UserPresetStore.h"

#include "../platform/FileBackup.h"
#include "../platform/FileLock.h"
#include "../platform/Platform.h"
#include "../platform/SafeFile.h"
#include "PresetName.h"
#include "StoredValues.h"

#include <algorithm>

namespace
{
const juce::Identifier userPresetsType{"UserPresets"};
const juce::Identifier presetType{"Preset"};
const juce::Identifier nameProperty{"name"};

// Names are matched after trimming on both sides, so a name with blanks round it
// (typed, or in a file edited by hand) finds the same preset everywhere.
bool sameName(const juce::String& stored, const juce::String& trimmed)
{
    return stored == trimmed || stored.trim() == trimmed;
}
} // namespace

struct UserPresetStore::DiskContent
{
    enum class State
    {
        readable,
        missing,
        unreadable,
        failed // there but not readable from the disk: never overwritten
    };
    State state = State::missing;
    std::vector<velmor::StoredElement> elements;
    std::shared_ptr<const std::string> text;
};

UserPresetStore::UserPresetStore(velmor::StateGuard& guardToUse)
    : guard(guardToUse), parameters(guardToUse.parameters)
{
    reload();
}

juce::File UserPresetStore::getUserPresetsFile() const
{
    return platform::settingsFolder().getChildFile("UserPresets.xml");
}

UserPresetStore::DiskContent UserPresetStore::readFile() const
{
    using State = DiskContent::State;
    auto text = std::make_shared<std::string>();
    switch (platform::readWholeFile(getUserPresetsFile(), *text))
    {
    case platform::ReadResult::missing:
        return {State::missing, {}, nullptr};
    case platform::ReadResult::failed:
        return {State::failed, {}, nullptr};
    case platform::ReadResult::ok:
        break;
    }
    if (auto stored = velmor::readUserPresetsText(text))
        return {State::readable, std::move(*stored), std::move(text)};
    return {State::unreadable, {}, std::move(text)};
}

bool UserPresetStore::backUp() const
{
    // The unreadable file may be the user's only copy of their presets, and an
    // older backup may hold another file's: each gets a verified copy of its own.
    return platform::backUpFile(getUserPresetsFile()).has_value();
}

void UserPresetStore::reload()
{
    auto disk = readFile();
    if (disk.state == DiskContent::State::readable)
    {
        elements = std::move(disk.elements);
        firstPresetNamed.clear();
        applyUnsavedChanges();
        return;
    }
    if (disk.state == DiskContent::State::unreadable)
    {
        // Made here when another instance's save lets us; otherwise by the next save.
        const platform::FileLock lock(platform::lockFileFor(getUserPresetsFile()),
                                      platform::settingsLockTimeoutMs());
        if (lock.isLocked())
            backUp();
    }
    elements.clear();
    firstPresetNamed.clear();
    applyUnsavedChanges();
}

bool UserPresetStore::saveToFile()
{
    return writeMerged(true);
}

bool UserPresetStore::commit(Change change)
{
    unsavedChanges.push_back(std::move(change));
    return writeMerged(false);
}

bool UserPresetStore::writeMerged(bool always)
{
    using State = DiskContent::State;
    const auto file = getUserPresetsFile();
    // On every failure the changes still show in memory for the next write.
    const auto fail = [this]
    {
        applyUnsavedChanges();
        return false;
    };
    if (!file.getParentDirectory().createDirectory())
        return fail();

    const platform::FileLock lock(platform::lockFileFor(file), platform::settingsLockTimeoutMs());
    if (!lock.isLocked())
        return fail();

    auto disk = readFile();
    if (disk.state == State::failed)
        return fail();
    if (disk.state == State::unreadable && !backUp())
        return fail();
    if (disk.state == State::readable)
    {
        elements = std::move(disk.elements);
        firstPresetNamed.clear();
    }

    // A delete of a name that is already gone leaves nothing to write.
    if (!applyUnsavedChanges() && !always)
    {
        unsavedChanges.clear();
        return true;
    }
    if (!platform::writeFileVerified(file, velmor::writeUserPresetsText(elements)))
        return false;
    unsavedChanges.clear();
    return true;
}

bool UserPresetStore::applyUnsavedChanges()
{
    bool changed = false;
    for (const auto& change : unsavedChanges)
        changed = apply(change) || changed;
    return changed;
}

bool UserPresetStore::apply(const Change& change)
{
    const bool removed = removePresetsNamed(change.name);
    if (change.preset)
    {
        elements.push_back(*change.preset);
        firstPresetNamed.clear();
    }
    return removed || change.preset.has_value();
}

bool UserPresetStore::removePresetsNamed(const juce::String& name)
{
    const auto before = elements.size();
    elements.erase(std::remove_if(elements.begin(), elements.end(),
                                  [&](const velmor::StoredElement& e)
                                  { return e.isPreset && sameName(e.name, name); }),
                   elements.end());
    if (elements.size() == before)
        return false;
    firstPresetNamed.clear();
    return true;
}

bool UserPresetStore::savePreset(const juce::String& name)
{
    const auto trimmed = name.trim();
    if (!velmor::isAcceptablePresetName(trimmed))
        return false;

    auto values = guard.copyCurrentState();
    values.removeAllProperties(nullptr);
    juce::ValueTree preset(presetType);
    preset.setProperty(nameProperty, trimmed, nullptr);
    preset.appendChild(values, nullptr);
    return commit({trimmed, velmor::makeStoredElement(preset)});
}

bool UserPresetStore::deletePreset(const juce::String& name)
{
    return commit({name.trim(), std::nullopt});
}

bool UserPresetStore::loadPreset(const juce::String& name, const juce::StringArray& excludedIds)
{
    const auto stored = getPresetState(name);
    if (!stored.isValid())
        return false;

    // A host thread may save or restore meanwhile.
    const velmor::StateGuard::Scope scope(guard);
    // Flushed before the transaction opens, so undo returns to exactly the values
    // that were playing, also those the tree had not caught up with yet.
    guard.flushValues();
    auto* undoManager = parameters.undoManager;
    if (undoManager != nullptr)
        undoManager->beginNewTransaction("Preset");

    for (auto* base : parameters.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(base);
        if (parameter == nullptr || excludedIds.contains(parameter->getParameterID()))
            continue;

        const auto& id = parameter->getParameterID();
        const auto storedParam = stored.getChildWithProperty(velmor::paramIdProperty, id);
        // A PARAM without "value" reads as 0 and is snapped below; a missing PARAM
        // (a parameter newer than the preset) takes its default.
        const float target =
            storedParam.isValid()
                ? velmor::finiteOrDefault(storedParam.getProperty(velmor::paramValueProperty), *parameter)
                : velmor::defaultPlainValue(*parameter);

        if (auto live = parameters.state.getChildWithProperty(velmor::paramIdProperty, id); live.isValid())
            live.setProperty(velmor::paramValueProperty, target, undoManager);

        const auto normalised = parameter->convertTo0to1(target);
        if (!juce::approximatelyEqual(parameter->getValue(), normalised))
        {
            parameter->setValue(normalised);
            parameter->sendValueChangedMessageToListeners(normalised);
        }
    }
    return true;
}

const velmor::StoredElement* UserPresetStore::findPreset(const juce::String& name) const
{
    if (firstPresetNamed.empty())
        for (std::size_t i = 0; i < elements.size(); ++i)
            if (elements[i].isPreset)
                firstPresetNamed.emplace(elements[i].name.trim(), i);
    const auto found = firstPresetNamed.find(name.trim());
    return found == firstPresetNamed.end() ? nullptr : &elements[found->second];
}

juce::StringArray UserPresetStore::getPresetNames() const
{
    juce::StringArray names;
    names.ensureStorageAllocated(static_cast<int>(elements.size()));
    for (const auto& element : elements)
        if (element.isPreset)
            names.add(element.name);
    return names;
}

juce::ValueTree UserPresetStore::getPresetState(const juce::String& name) const
{
    if (const auto* element = findPreset(name))
        return velmor::parseStoredElement(*element).getChildWithName(parameters.state.getType());
    return {};
}
