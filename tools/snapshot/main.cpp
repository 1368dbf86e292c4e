// velmor-snapshot: paints the real editor of a freshly built processor into a
// PNG, with a program applied and notes held, without showing a window.
#include "MenuSnapshot.h"
#include "SnapshotOptions.h"
#include "editor/PluginEditor.h"
#include "editor/controls/ControlMenu.h"
#include "editor/frame/VelmorScaledEditor.h"
#include "editor/frame/WindowSizing.h"
#include "platform/Platform.h"
#include "plugin/PluginProcessor.h"
#include "presets/FactoryBank.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>
#include <optional>

namespace
{
// The processor is prepared with these values, and run allocates its buffer with blockSize. They
// have to stay in step, since playOneTick counts each block as blockSize samples.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Audio for one timer period, so the displays and the meter have something to show.
void playOneTick(VelmorSynthAudioProcessor& p, juce::AudioBuffer<float>& buffer)
{
    // Whole blocks are played until the period is covered, so a tick is rounded up. At the 33 ms
    // of the usage text that is 1584 samples, hence 4 blocks or 2048 samples.
    const int samples = (int)(sampleRate * VelmorScaledEditor::timerPeriodMs / 1000.0);
    for (int done = 0; done < samples; done += blockSize)
    {
        // Empty for each block, since held notes go in through the keyboard state and processBlock
        // may leave events in the buffer.
        juce::MidiBuffer midi;
        p.processBlock(buffer, midi);
    }
}

// One line with what the live displays say at the moment of the picture.
juce::String displayStatus(juce::AudioProcessorEditor& editor)
{
    // Another kind of editor gives an empty string, and run then prints no status line.
    auto* main = dynamic_cast<VelmorSynthAudioProcessorEditor*>(&editor);
    if (main == nullptr)
        return {};
    using editor_layout::Slot;
    juce::String line = "status:";
    for (auto [slot, name] : {std::pair<Slot, const char*>{Slot::unisonDisplay, "UNISON"},
                              {Slot::filterDisplay, "FILTER"},
                              {Slot::envelopeDisplay, "ENVELOPE"}})
        if (auto* display = dynamic_cast<SynthDisplay*>(main->getSlotComponent(slot)))
            line << " " << name << " '" << display->statusText() << "'";
    return line;
}

// A settings folder of the run's own, so that a user preset saved for the
// picture never reaches the user's preset file.
struct PrivateSettingsFolder
{
    // Takes a name that does not exist yet, so a folder left behind by another run is not reused.
    const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                  .getNonexistentChildFile("velmor-snapshot", "", false);
    PrivateSettingsFolder()
    {
        folder.createDirectory();
        platform::setSettingsFolderOverride(folder);
    }
    ~PrivateSettingsFolder()
    {
        // The override goes first, so the settings never point to a folder already deleted.
        platform::clearSettingsFolderOverride();
        folder.deleteRecursively();
    }
};

// Negative when the ID is unknown; callers must test that before casting to an Index.
int parameterIndex(const juce::String& id)
{
    return velmor::param::indexOf(id.toRawUTF8());
}

int run(const SnapshotOptions& o)
{
    // Declared before the processor and therefore destroyed after it, so the private folder is
    // still in place while the processor is torn down. Without --user-preset it stays empty and
    // the settings folder is not overridden.
    std::optional<PrivateSettingsFolder> privateSettings;
    if (o.userPreset.isNotEmpty())
        privateSettings.emplace();

    // The notice comes from the release check's test mode, read when the editor opens.
    if (o.updateNotice && platform::environmentVariable("VELMOR_UPDATE_TEST").isEmpty())
        platform::setEnvironmentVariable("VELMOR_UPDATE_TEST", "1.1.0");

    VelmorSynthAudioProcessor processor;
    processor.setRandomSeed(1);
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);

    const int program = findFactoryPreset(o.program);
    if (program < 0)
    {
        std::cerr << "no program " << o.program << "; there are " << processor.getNumPrograms() << ":\n";
        for (int i = 0; i < processor.getNumPrograms(); ++i)
            std::cerr << "  " << i << "  " << processor.getProgramName(i) << "\n";
        return 1;
    }
    // Must come before savePreset, which is to store the sound of this program.
    processor.setCurrentProgram(program);
    if (o.userPreset.isNotEmpty() &&
        (!processor.getUserPresets().savePreset(o.userPreset) || !processor.loadUserPreset(o.userPreset)))
    {
        std::cerr << "could not save the user preset " << o.userPreset << "\n";
        return 1;
    }

    for (const auto& [id, cc] : o.mappings)
    {
        // The parser cannot tell which IDs exist, so an unknown one is caught here, before the
        // cast.
        const int index = parameterIndex(id);
        if (index < 0)
        {
            std::cerr << "no parameter " << id << "\n";
            return 1;
        }
        processor.getMidiMapping().assign(static_cast<velmor::param::Index>(index), cc);
    }
    // Both IDs are checked before the editor is built, so a mistyped one ends the run early. This
    // also lets the later casts go without a test.
    for (const auto& id : {o.learn, o.controlMenu})
        if (id.isNotEmpty() && parameterIndex(id) < 0)
        {
            std::cerr << "no parameter " << id << "\n";
            return 1;
        }
    if (o.learn.isNotEmpty())
        processor.getMidiMapping().startLearning(static_cast<velmor::param::Index>(parameterIndex(o.learn)));

    // Declared after the processor, so on every early return below the editor is destroyed first,
    // as JUCE requires.
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    if (editor == nullptr)
    {
        std::cerr << "the processor made no editor\n";
        return 1;
    }
    // Null when the editor is of another type; the timer ticks, applyScale and the notice are then
    // skipped.
    auto* scaled = dynamic_cast<VelmorScaledEditor*>(editor.get());
    // A size in pixels, a scale, or neither; the parser has refused both together. With neither, a
    // scaled editor keeps the size it opened with.
    if (o.size)
        editor->setSize(o.size->x, o.size->y);
    else if (o.scale)
    {
        // The height is derived from the rounded width, so the two belong together. With the
        // design width of 1480 a scale of 0.85 gives 1258.
        const auto w = juce::roundToInt(window_sizing::designWidth * *o.scale);
        editor->setSize(w, window_sizing::heightForWidth(w));
    }
    else if (scaled == nullptr)
        editor->setSize(window_sizing::designWidth, window_sizing::designHeight);
    if (o.displayScale != 1.0)
        editor->setScaleFactor((float)o.displayScale);

    for (const auto note : o.notes)
        processor.getKeyboardState().noteOn(1, note, 0.8f);

    juce::AudioBuffer<float> buffer(2, blockSize);
    // One loop covers both stretches. With --ticks 6 --released 3 the notes sound during ticks 0
    // to 5 and are released just before tick 6. With --released 0 the release is never reached,
    // and the notes are still held in the picture.
    for (int tick = 0; tick < o.ticks + o.releasedTicks; ++tick)
    {
        if (tick == o.ticks)
            for (const auto note : o.notes)
                processor.getKeyboardState().noteOff(1, note, 0.0f);
        // Audio first, then the pending messages, then the editor's tick, so each tick shows the
        // sound just played. Nothing else here runs the message loop, so asynchronous updates
        // would otherwise wait.
        playOneTick(processor, buffer);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        if (scaled != nullptr)
            scaled->timerCallback();
    }
    if (scaled != nullptr)
        scaled->applyScale();

    // Stays empty unless a notice is really showing, and so serves as the flag for that below. It
    // is also filled when a notice appears without --update-notice, and the last line of output
    // then mentions it.
    juce::String noticeVersion;
    if (scaled != nullptr && scaled->getUpdateNotice() != nullptr)
        noticeVersion = scaled->getUpdateChecker().getResult().version;
    if (o.updateNotice && noticeVersion.isEmpty())
    {
        std::cerr << "no update notice: VELMOR_UPDATE_TEST offers no newer version, or the check is off\n";
        return 1;
    }

    auto* velmorEditor = dynamic_cast<VelmorSynthAudioProcessorEditor*>(editor.get());
    // The one null test for the panel, menu and control menu parts below, which use velmorEditor
    // without another.
    if ((o.menu || o.panel || o.controlMenu.isNotEmpty()) && velmorEditor == nullptr)
    {
        std::cerr << "the editor has no preset controls\n";
        return 1;
    }
    if (o.panel)
    {
        auto& panel = *velmorEditor->getPresetBar().presetPanel;
        velmorEditor->getPresetBar().openPresetPanel();
        // Without a page name the category of the chosen factory program is used.
        const auto page = o.panelPage.isNotEmpty() ? o.panelPage : getFactoryPresetCategory(program);
        const int index = panel.getCategories().indexOf(page);
        if (index < 0)
        {
            std::cerr << "no preset panel page " << page
                      << "; there are: " << panel.getCategories().joinIntoString(", ") << "\n";
            return 1;
        }
        panel.showCategory(index);
    }

    // The editor alone, drawn D times larger for a display scale of D. The menus are painted onto
    // this image afterwards, so they have to be placed in its pixels.
    auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, (float)o.displayScale);
    if (o.menu)
    {
        // The menu opens under the box, at the editor's scale.
        auto& box = velmorEditor->getPresetBar().presetBox;
        const auto boxArea =
            editor->getLocalArea(&box, box.getLocalBounds()).toFloat() * (float)o.displayScale;
        // Image pixels per unit of the box's own size, which takes in the editor's scale and the
        // display scale at once. A box 200 wide shown at 0.75 on a display scale of 2 covers 300
        // pixels, giving 1.5.
        const float scale = boxArea.getWidth() / (float)box.getWidth();
        juce::Graphics g(image);
        // Scaled first and then moved, so the menu's origin falls on the lower left corner of the
        // box.
        g.addTransform(juce::AffineTransform::scale(scale).translated(boxArea.getX(), boxArea.getBottom()));
        // The image's right edge in menu units, counted from the menu's origin. With an image 2960
        // wide, a box at 600 and a scale of 2 it is 1180.
        const int rightLimit = juce::roundToInt(((float)image.getWidth() - boxArea.getX()) / scale);
        paintOpenMenu(g, box.menuWithTick(), {}, box.getSelectedId(), editor->getLookAndFeel(), rightLimit);
    }
    if (o.controlMenu.isNotEmpty())
    {
        // Opened by a right-click in the middle of the control, as on screen.
        const auto* control = velmorEditor->getControl(o.controlMenu);
        // A parameter may exist without having a control in the editor, so this is tested apart
        // from the ID.
        if (control == nullptr)
        {
            std::cerr << "no control for " << o.controlMenu << "\n";
            return 1;
        }
        const auto index = static_cast<velmor::param::Index>(parameterIndex(o.controlMenu));
        const auto& mapping = processor.getMidiMapping();
        const auto menu =
            control_menu::create({mapping.learningParameter() == index, mapping.controllerFor(index)});
        const auto area =
            editor->getLocalArea(control, control->getLocalBounds()).toFloat() * (float)o.displayScale;
        const float scale = area.getWidth() / (float)control->getWidth();
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale).translated(area.getCentreX(), area.getCentreY()));
        const int rightLimit = juce::roundToInt(((float)image.getWidth() - area.getCentreX()) / scale);
        // No item is selected: 0 is not a valid item ID in a JUCE menu.
        paintOpenMenu(g, menu, {}, 0, editor->getLookAndFeel(), rightLimit);
    }
    // A relative path starts from the working directory; an absolute one is taken as it is.
    juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile(o.outPath);
    // A FileOutputStream appends to an existing file, so an old picture has to go before the new
    // one is written.
    out.deleteFile();
    juce::FileOutputStream stream(out);
    juce::PNGImageFormat png;
    if (!stream.openedOk() || !png.writeImageToStream(image, stream))
    {
        std::cerr << "could not write " << out.getFullPathName() << "\n";
        return 1;
    }
    // Read while the editor still exists. The processor outlives it and supplies the program name
    // below.
    const auto status = displayStatus(*editor);
    editor.reset();
    if (status.isNotEmpty())
        std::cout << status << "\n";
    std::cout << "wrote " << out.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight()
              << ", program " << program << " " << processor.getProgramName(program);
    if (noticeVersion.isNotEmpty())
        std::cout << ", showing the update notice for " << noticeVersion;
    std::cout << ")\n";
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));

    juce::String error;
    const auto options = parseSnapshotOptions(args, error);
    // The exit code is 2 for an unusable command line, 1 when the run itself fails and 0
    // otherwise.
    if (!options)
    {
        std::cerr << error << "\n" << snapshotUsage();
        return 2;
    }
    if (options->help)
    {
        std::cout << snapshotUsage();
        return 0;
    }
    // Has to live as long as run does, because components and the message manager need JUCE
    // initialised. Errors and help are dealt with before it, without starting the GUI.
    const juce::ScopedJuceInitialiser_GUI gui;
    return run(*options);
}
