/*
 * Pins down what a host can learn about the plug-in without playing it: its description, buses,
 * parameter IDs and program names. The expected values are literals, so a deliberate change to one
 * of them has to be made here as well. Only the parameter IDs are first converted, by
 * hostParameterId, into the form the host sees.
 */
#include "HostedPlugin.h"

using namespace host_testing;

TEST(HostedPlugin, identityAsTheHostSeesIt)
{
    const auto d = describePlugin();
    EXPECT_EQ(d.name, "VELMOR SYNTH Free");
    EXPECT_EQ(d.manufacturerName, "Ardek");
    EXPECT_EQ(d.version, "1.0.0");
    EXPECT_EQ(d.category, "Instrument|Synth");
    EXPECT_TRUE(d.isInstrument);
    EXPECT_EQ(d.numInputChannels, 0);
    EXPECT_EQ(d.numOutputChannels, 2);
}

TEST(HostedPlugin, answersTheHostsQuestions)
{
    auto plugin = loadPlugin();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->getName(), "VELMOR SYNTH Free");
    EXPECT_TRUE(plugin->acceptsMidi());
    EXPECT_FALSE(plugin->producesMidi());
    EXPECT_TRUE(plugin->hasEditor());
    EXPECT_DOUBLE_EQ(plugin->getTailLengthSeconds(), 10.0);
    EXPECT_EQ(plugin->getBusCount(true), 0);
    // Asserted rather than expected, because the next line dereferences output bus 0.
    ASSERT_EQ(plugin->getBusCount(false), 1);
    EXPECT_EQ(plugin->getBus(false, 0)->getName(), "Output");
}

TEST(HostedPlugin, acceptsMonoAndStereoOutputOnly)
{
    auto plugin = loadPlugin();
    ASSERT_NE(plugin, nullptr);
    // Leaves the input buses empty, in line with the plug-in's input bus count of zero, so the
    // answers below depend on the output set alone.
    const auto layoutWith = [](juce::AudioChannelSet out)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add(out);
        return layout;
    };
    EXPECT_TRUE(plugin->checkBusesLayoutSupported(layoutWith(juce::AudioChannelSet::stereo())));
    EXPECT_TRUE(plugin->checkBusesLayoutSupported(layoutWith(juce::AudioChannelSet::mono())));
    EXPECT_FALSE(plugin->checkBusesLayoutSupported(layoutWith(juce::AudioChannelSet::create5point1())));
}

TEST(HostedPlugin, everyParameterByIdInOrder)
{
    // Position matters as much as the ID. Inserting a parameter before "cutoff", at index 12,
    // would shift that one and those after it, and the comparisons from there on would fail. One
    // appended after "arp_gate" would pass, since the size check only asks for at least this many.
    const juce::StringArray expected{
        "osc1_wave",   "osc1_semi",     "osc1_fine",      "osc1_level",     "osc2_wave",   "osc2_semi",
        "osc2_fine",   "osc2_level",    "pulse_width",    "sub_level",      "noise_level", "filter_type",
        "cutoff",      "resonance",     "filter_env",     "key_track",      "vel_cutoff",  "f_attack",
        "f_decay",     "f_sustain",     "f_release",      "a_attack",       "a_decay",     "a_sustain",
        "a_release",   "vel_amp",       "amp_gain",       "lfo_wave",       "lfo_rate",    "lfo_pitch",
        "lfo_cutoff",  "play_mode",     "glide",          "wheel_vibrato",  "easy_bright", "easy_attack",
        "easy_length", "octave",        "pitch_env",      "pitch_env_time", "bend_range",  "volume",
        "unison",      "unison_detune", "unison_width",   "chorus_mix",     "chorus_rate", "chorus_depth",
        "delay_mix",   "delay_time",    "delay_feedback", "reverb_mix",     "reverb_size", "easy_space",
        "arp_on",      "arp_mode",      "arp_rate",       "arp_octaves",    "arp_gate"};
    auto plugin = loadPlugin();
    ASSERT_NE(plugin, nullptr);
    juce::StringArray ids;
    // Parameters that carry no ID are skipped, so the indices below count only those that have
    // one.
    for (auto* p : plugin->getParameters())
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*>(p))
            ids.add(withId->getParameterID());
    // A VST3 host sees each ID as the framework's 31-bit hash of the text ID;
    // the wrapper may add a bypass or program parameter of its own at the end.
    ASSERT_GE(ids.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(ids[i], hostParameterId(expected[i])) << expected[i] << " at index " << i;

    auto* cutoff = findParameter(*plugin, "cutoff");
    ASSERT_NE(cutoff, nullptr);
    EXPECT_EQ(cutoff->getName(100), "Cutoff");
    // Formats the default value rather than the current one, so the text does not depend on what
    // the instance is set to.
    EXPECT_EQ(cutoff->getText(cutoff->getDefaultValue(), 100), "8.00 kHz");
}

TEST(HostedPlugin, programsAreNamed)
{
    auto plugin = loadPlugin();
    ASSERT_NE(plugin, nullptr);
    // Program 0 has to exist before its name is asked for.
    ASSERT_GE(plugin->getNumPrograms(), 1);
    EXPECT_EQ(plugin->getProgramName(0), "Init");
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        EXPECT_TRUE(plugin->getProgramName(i).isNotEmpty()) << "program " << i;
}
