/*
 * Feeds NaN and infinities to the parameters, three effects and the value texts, and checks that
 * finite values or defined texts come back. The parameter tests write through the host-facing
 * calls and then read both the stored value and the rendered sound. The effect test calls chorus,
 * delay and reverb directly, because bad samples must already be in their input there. peak turns
 * a bad sample into infinity, so a finiteness check on its result covers the whole buffer.
 */
#include "StateTestSupport.h"

#include "plugin/ParamText.h"

#include "synth/PingPongDelay.h"
#include "synth/ReverbStage.h"
#include "synth/StereoChorus.h"

#include <limits>

using namespace testing_support;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Once p is infinite, jmax keeps it so: the samples 0.5, NaN, 0.2 give infinity, not 0.2. A buffer
// without samples gives 0.
float peak(const juce::AudioBuffer<float>& b)
{
    float p = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            p = std::isfinite(b.getSample(c, i)) ? juce::jmax(p, std::abs(b.getSample(c, i))) : inf;
    return p;
}
} // namespace

// A host's normalised value goes either through setValueNotifyingHost or, as
// the VST3 wrapper does it, setValue followed by the listeners.
TEST(NonFiniteInput, noParameterEverHoldsANonFiniteValue)
{
    VelmorSynthAudioProcessor processor;
    for (auto* param : rangedParameters(processor))
    {
        const auto id = param->getParameterID();
        for (const float v : {notANumber, inf, -inf})
        {
            for (const bool wrapperPath : {false, true})
            {
                if (wrapperPath)
                {
                    // The listeners are handed v itself, not what setValue kept, so this path
                    // shows whether a raw NaN can get past the parameter into the state.
                    param->setValue(v);
                    param->sendValueChangedMessageToListeners(v);
                }
                else
                    param->setValueNotifyingHost(v);
                const float raw = plainValue(processor, id);
                ASSERT_TRUE(std::isfinite(param->getValue()) && std::isfinite(raw)) << id << " " << v;
                EXPECT_EQ(raw, param->convertFrom0to1(param->getValue())) << id << " " << v;
                if (std::isnan(v))
                {
                    // Only NaN has to fall back to the default. For the infinities the test asks
                    // for a finite value that agrees with the parameter, without fixing which one.
                    EXPECT_EQ(raw, defaultPlain(*param)) << id;
                }
            }
        }
        EXPECT_TRUE(std::isfinite(param->getValueForText("nan"))) << id;
    }
    const auto saved = stateXml(processor)->toString();
    // The second pattern has no opening quote, so it finds both "inf" and "-inf" as attribute
    // values.
    EXPECT_FALSE(saved.containsIgnoreCase("\"nan\"") || saved.containsIgnoreCase("inf\"")) << saved;
}

// The reported case: NaN on a level with a reverb send, then the value put
// back. The instrument must sound again without a new prepareToPlay.
TEST(NonFiniteInput, aNaNFromTheHostDoesNotSilenceThePlugin)
{
    for (const auto* id : {"osc1_level", "vel_amp"})
    {
        // A new processor for each parameter keeps the first case's effect memory out of the
        // second.
        PreparedProcessor rig;
        auto& p = *rig.processor;
        setParameter(p, "reverb_mix", 40.0f);
        setParameter(p, "delay_mix", 30.0f);
        setParameter(p, "chorus_mix", 50.0f);
        auto& param = parameter(p, id);
        const float before = param.getValue();

        param.setValueNotifyingHost(notANumber);
        rig.midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
        for (int b = 0; b < 20; ++b)
            rig.process(512);
        rig.midi.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
        rig.process(512);

        param.setValueNotifyingHost(before);
        rig.midi.addEvent(juce::MidiMessage::noteOn(1, 62, 0.8f), 0);
        float loudest = 0.0f;
        for (int b = 0; b < 20; ++b)
        {
            rig.process(512);
            // An infinite peak stays in loudest through the later jmax calls. It would also pass
            // the level check below, so both checks are needed.
            loudest = juce::jmax(loudest, peak(rig.buffer));
        }
        EXPECT_TRUE(std::isfinite(loudest)) << id;
        EXPECT_GT(loudest, 0.05f) << id;
    }
}

// Whatever put a NaN into an effect's memory, the effect recovers by itself
// once its input is finite again, instead of feeding the NaN back for good.
TEST(NonFiniteInput, effectsRecoverFromANonFiniteInput)
{
    struct Case
    {
        const char* name;
        std::function<void(juce::AudioBuffer<float>&)> process;
    };
    StereoChorus chorus;
    PingPongDelay delay;
    ReverbStage reverb;
    chorus.prepare(48000.0);
    delay.prepare(48000.0);
    reverb.prepare(48000.0, 512);
    const Case cases[] = {
        {"chorus", [&](auto& b) { chorus.process(b, 1.0f, 0.6f, 0.5f); }},
        {"delay", [&](auto& b) { delay.process(b, 1.0f, 0.25, 0.9f); }},
        {"reverb", [&](auto& b) { reverb.process(b, 1.0f, 0.8f); }},
    };
    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> buffer(2, 512);
        for (int b = 0; b < 10; ++b)
        {
            buffer.clear();
            // Only block 2 is bad, with NaN on the left and infinity on the right. Seven finite
            // blocks follow it here and ten more below.
            buffer.setSample(0, 100, b == 2 ? notANumber : 0.5f);
            buffer.setSample(1, 100, b == 2 ? inf : 0.5f);
            c.process(buffer);
        }
        float last = 0.0f;
        for (int b = 0; b < 10; ++b)
        {
            buffer.clear();
            buffer.setSample(0, 0, 0.5f);
            buffer.setSample(1, 0, 0.5f);
            c.process(buffer);
            // last is overwritten, not accumulated: the effect may take several blocks to recover,
            // and only the final one counts. Its level must also be above zero, so falling silent
            // does not pass as recovery.
            last = peak(buffer);
        }
        EXPECT_TRUE(std::isfinite(last)) << c.name;
        EXPECT_GT(last, 0.0f) << c.name;
    }
}

// Hosts ask for the text of any value they like.
TEST(NonFiniteInput, valueTextsOfAnyValueAreDefined)
{
    using S = velmor::ParamTextStyle;
    for (const auto style :
         {S::percent, S::signedPercent, S::rate, S::decibels, S::cents, S::semitones, S::time, S::frequency})
    {
        for (const float v : {notANumber, inf, -inf})
            EXPECT_EQ(velmor::formatParamValue(style, v), "--") << static_cast<int>(style);
        // 3.0e9 is beyond the range of a 32-bit int, whose lowest value is -2147483648. Those
        // digits in a text would mean the number had been squeezed through an int.
        for (const float v : {3.0e9f, -3.0e9f})
            EXPECT_FALSE(velmor::formatParamValue(style, v).contains("2147483648"))
                << static_cast<int>(style);
    }

    VelmorSynthAudioProcessor processor;
    for (auto* param : rangedParameters(processor))
        EXPECT_EQ(param->getText(notANumber, 32), param->getText(param->getDefaultValue(), 32))
            << param->getParameterID();
}
