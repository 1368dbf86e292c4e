#include "UserPresetStore.h"

#include "../platform/Platform.h"
#include "StoredValues.h"
#include "XmlDepth.h"

namespace
{
const juce::Identifier userPresetsType{"UserPresets"};
const juce::Identifier presetType{"Preset"};
const juce::Identifier nameProperty{"name"};
} // namespace

UserPresetStore::UserPresetStore(velmor::StateGuard& guardToUse)
    : guard(guardToUse), parameters(guardToUse.parameters), tree(userPresetsType)
{
    reload();
}

juce::File UserPresetStore::getUserPresetsFile() const
{
    return platform::settingsFolder().getChildFile("UserPresets.xml");
}

juce::File UserPresetStore::getBackupFile() const
{
    const auto file = getUserPresetsFile();
    return file.getSiblingFile(file.getFileName() + ".bak");
}

std::optional<juce::ValueTree> UserPresetStore::readFile() const
{
    const auto file = getUserPresetsFile();
    if (!file.existsAsFile())
        return std::nullopt;
    if (const auto xml = velmor::parseShallowXml(file.loadFileAsString()))
        if (auto fromFile = juce::ValueTree::fromXml(*xml);
            fromFile.isValid() && fromFile.hasType(userPresetsType))
            return fromFile;
    return std::nullopt;
}

bool UserPresetStore::isUnreadableFile() const
{
    return getUserPresetsFile().existsAsFile() && !readFile().has_value();
}

bool UserPresetStore::backUpUnreadableFile() const
{
    // Copy to a temporary name first: the old backup is only replaced by a
    // complete copy, never left half-written or deleted with nothing in its place.
    const juce::TemporaryFile copy(getBackupFile());
    return getUserPresetsFile().copyFileTo(copy.getFile()) && copy.overwriteTargetFileWithTemporary();
}

void UserPresetStore::reload()
{
    if (auto fromFile = readFile())
    {
        tree = *fromFile;
        return;
    }
    if (getUserPresetsFile().existsAsFile())
        backUpUnreadableFile();
    tree = juce::ValueTree(userPresetsType);
}

bool UserPresetStore::saveToFile()
{
    const auto file = getUserPresetsFile();
    if (!file.getParentDirectory().createDirectory())
        return false;
    // The unreadable file may be the user's only copy of their presets.
    if (isUnreadableFile() && !backUpUnreadableFile())
        return false;
    const auto xml = tree.createXml();
    if (xml == nullptr)
        return false;
    // writeTo writes a temporary sibling and renames it over the target, so a
    // crash mid-write leaves the previous file intact.
    if (!xml->writeTo(file, juce::XmlElement::TextFormat()))
        return false;
    unsavedChanges.clear();
    return true;
}

void UserPresetStore::mergeFromDisk()
{
    auto fromFile = readFile();
    if (!fromFile)
        return;
    tree = *fromFile;
    // Changes whose write failed are still the user's: they go on top of what
    // is on disk, so the next successful write stores them.
    for (const auto& change : unsavedChanges)
        apply(change);
}

void UserPresetStore::apply(const Change& change)
{
    removePresetsNamed(change.name);
    if (change.preset.isValid())
        tree.appendChild(change.preset.createCopy(), nullptr);
}

bool UserPresetStore::removePresetsNamed(const juce::String& name)
{
    bool removed = false;
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild(i);
        if (child.hasType(presetType) && child.getProperty(nameProperty).toString() == name)
        {
            tree.removeChild(i, nullptr);
            removed = true;
        }
    }
    return removed;
}

bool UserPresetStore::savePreset(const juce::String& name)
{
    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
        return false;

    mergeFromDisk();

    auto values = guard.copyCurrentState();
    values.removeAllProperties(nullptr);
    juce::ValueTree preset(presetType);
    preset.setProperty(nameProperty, trimmed, nullptr);
    preset.appendChild(values, nullptr);

    const Change change{trimmed, preset};
    apply(change);
    unsavedChanges.push_back(change);
    return saveToFile();
}

bool UserPresetStore::deletePreset(const juce::String& name)
{
    mergeFromDisk();
    if (!removePresetsNamed(name))
        return false;
    unsavedChanges.push_back({name, {}});
    return saveToFile();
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

juce::StringArray UserPresetStore::getPresetNames() const
{
    juce::StringArray names;
    for (const auto& child : tree)
        if (child.hasType(presetType))
            names.add(child.getProperty(nameProperty).toString());
    return names;
}

juce::ValueTree UserPresetStore::getPresetState(const juce::String& name) const
{
    for (const auto& child : tree)
        if (child.hasType(presetType) && child.getProperty(nameProperty).toString() == name)
            return child.getChildWithName(parameters.state.getType());
    return {};
}
