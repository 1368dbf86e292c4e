/*
 * Runs single audio blocks straight through a plug-in's VST3 processor and keeps what the plug-in
 * sends back. A test fills `in` and `events` of DirectBlocks, calls process(), then reads `out`
 * and level(). ParameterChanges groups points into one ValueQueue per parameter id, and it travels
 * with EventList as plain interface pointers inside the ProcessData of the call. The inputs are
 * emptied after a block but the output changes just before the next one, so results last until
 * process() is called again. isValid() must be true before process(), which uses the processor
 * pointer directly.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

// Blocks through the plug-in's own VST3 processing interface, as a host's audio
// thread calls it: what the framework's hosting hides is seen here, the
// parameter changes the plug-in sends out of a block (a host records them as
// automation).
namespace host_testing
{
namespace vst = Steinberg::Vst;

// These objects live in the test; the plug-in only borrows them for a call.
#define VELMOR_BORROWED_FUNKNOWN                                                                             \
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override                 \
    {                                                                                                        \
        *obj = nullptr;                                                                                      \
        return Steinberg::kNoInterface;                                                                      \
    }                                                                                                        \
    Steinberg::uint32 PLUGIN_API addRef() override                                                           \
    {                                                                                                        \
        return 1;                                                                                            \
    }                                                                                                        \
    Steinberg::uint32 PLUGIN_API release() override                                                          \
    {                                                                                                        \
        return 1;                                                                                            \
    }

// The points of one parameter within one block, as pairs of sample offset and value. The reference
// count is a constant 1, so a plug-in's release() frees nothing: the owning ParameterChanges
// decides how long a queue lives.
class ValueQueue : public vst::IParamValueQueue
{
public:
    explicit ValueQueue(vst::ParamID idIn) : id(idIn) {}
    vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override
    {
        return static_cast<Steinberg::int32>(points.size());
    }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& offset,
                                           vst::ParamValue& value) override
    {
        // An index out of range leaves `offset` and `value` as the caller had them, so the result
        // code has to be looked at first.
        if (index < 0 || index >= getPointCount())
            return Steinberg::kResultFalse;
        offset = points[static_cast<size_t>(index)].first;
        value = points[static_cast<size_t>(index)].second;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 offset, vst::ParamValue value,
                                           Steinberg::int32& index) override
    {
        // Points are appended as they come, neither sorted nor merged, so the caller adds them in
        // rising offset order. The index is taken before the append: with two points held, the
        // third gets index 2.
        index = getPointCount();
        points.emplace_back(offset, value);
        return Steinberg::kResultOk;
    }
    VELMOR_BORROWED_FUNKNOWN

    const vst::ParamID id;
    std::vector<std::pair<Steinberg::int32, vst::ParamValue>> points;
};

// Serves both directions: a test fills one with set() for the plug-in to read, and the plug-in
// fills another through addParameterData() for the test to read with last().
class ParameterChanges : public vst::IParameterChanges
{
public:
    Steinberg::int32 PLUGIN_API getParameterCount() override
    {
        return static_cast<Steinberg::int32>(queues.size());
    }
    vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? queues[static_cast<size_t>(index)].get() : nullptr;
    }
    vst::IParamValueQueue* PLUGIN_API addParameterData(const vst::ParamID& id,
                                                       Steinberg::int32& index) override
    {
        // An id that is already present gets its existing queue back, which keeps one queue per
        // parameter. With ids 7 and 9 held, asking for 9 gives index 1 again, while asking for 4
        // appends a queue at index 2.
        for (size_t i = 0; i < queues.size(); ++i)
            if (queues[i]->id == id)
            {
                index = static_cast<Steinberg::int32>(i);
                return queues[i].get();
            }
        index = getParameterCount();
        return queues.emplace_back(std::make_unique<ValueQueue>(id)).get();
    }
    VELMOR_BORROWED_FUNKNOWN

    void set(vst::ParamID id, double value, int offset = 0)
    {
        Steinberg::int32 index = 0, point = 0;
        // A second set() for the same id adds a further point to its queue instead of replacing
        // the first. The value is in VST3's normalised range, 0 to 1; both indices are there
        // because the interface asks for them.
        addParameterData(id, index)->addPoint(offset, value, point);
    }
    // The last value sent for a parameter in the block, if any.
    std::optional<double> last(vst::ParamID id) const
    {
        // The last point is the one added last, whatever its offset. A queue that was opened but
        // given no point counts as no value.
        for (const auto& q : queues)
            if (q->id == id && !q->points.empty())
                return q->points.back().second;
        return std::nullopt;
    }
    // Destroys the queues, so pointers from getParameterData() or addParameterData() must not be
    // used past this.
    void clear() { queues.clear(); }

    // Held by pointer so that a queue stays at its address when the vector grows; the plug-in may
    // still be using one while it adds the next.
    std::vector<std::unique_ptr<ValueQueue>> queues;
};

class EventList : public vst::IEventList
{
public:
    Steinberg::int32 PLUGIN_API getEventCount() override
    {
        return static_cast<Steinberg::int32>(events.size());
    }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, vst::Event& e) override
    {
        if (index < 0 || index >= getEventCount())
            return Steinberg::kResultFalse;
        e = events[static_cast<size_t>(index)];
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addEvent(vst::Event& e) override
    {
        events.push_back(e);
        return Steinberg::kResultOk;
    }
    VELMOR_BORROWED_FUNKNOWN

    void noteOn(int pitch, float velocity)
    {
        // The zeroed event leaves bus, channel and sample offset at 0, so the note starts with the
        // first sample of the block.
        vst::Event e{};
        e.type = vst::Event::kNoteOnEvent;
        e.noteOn.pitch = static_cast<Steinberg::int16>(pitch);
        e.noteOn.velocity = velocity;
        // In VST3 a note id of -1 means that the host gives the note no id of its own.
        e.noteOn.noteId = -1;
        events.push_back(e);
    }

    std::vector<vst::Event> events;
};

#undef VELMOR_BORROWED_FUNKNOWN

// The plug-in's IAudioProcessor, behind the framework's hosting of it; the
// instance must be prepared (which activates the plug-in) before a block.
class DirectBlocks
{
public:
    // The block size must not exceed the one the instance was prepared with, since a VST3
    // processor is set up for a largest block.
    explicit DirectBlocks(juce::AudioPluginInstance& plugin, int blockSizeIn) : blockSize(blockSizeIn)
    {
        // getExtensions() calls back with the client type of the plug-in's format. For an instance
        // that is not VST3 the component stays null, and isValid() is then false.
        struct Visitor : juce::ExtensionsVisitor
        {
            void visitVST3Client(const VST3Client& client) override { component = client.getIComponentPtr(); }
            vst::IComponent* component = nullptr;
        } visitor;
        plugin.getExtensions(visitor);
        if (visitor.component != nullptr)
        {
            void* found = nullptr;
            // A successful queryInterface() hands over a reference, which the destructor gives
            // back.
            if (visitor.component->queryInterface(vst::IAudioProcessor::iid, &found) == Steinberg::kResultOk)
                processor = static_cast<vst::IAudioProcessor*>(found);
        }
        for (auto& channel : channels)
            channel.assign(static_cast<size_t>(blockSize), 0.0f);
    }
    ~DirectBlocks()
    {
        if (processor != nullptr)
            processor->release();
    }
    // A copy would release the same reference a second time.
    DirectBlocks(const DirectBlocks&) = delete;
    DirectBlocks& operator=(const DirectBlocks&) = delete;

    bool isValid() const noexcept { return processor != nullptr; }

    // One block with what `in` and `events` hold, on a thread of its own as a
    // host's audio thread (on the message thread the plug-in would tell the
    // host its changes directly instead); both are emptied after it, `out`
    // holds what the plug-in sent back.
    bool process()
    {
        bool ok = false;
        std::thread audio([this, &ok] { ok = processHere(); });
        // Joining at once keeps blocks from overlapping, keeps `ok` alive for the thread that
        // writes it, and makes the results visible to the caller.
        audio.join();
        return ok;
    }

private:
    bool processHere()
    {
        float* pointers[2] = {channels[0].data(), channels[1].data()};
        vst::AudioBusBuffers output{};
        output.numChannels = 2;
        output.channelBuffers32 = pointers;
        // What is not set below stays empty: the plug-in gets no input bus and no process context,
        // so no transport or tempo.
        vst::ProcessData data{};
        data.processMode = vst::kRealtime;
        data.symbolicSampleSize = vst::kSample32;
        data.numSamples = blockSize;
        data.numOutputs = 1;
        data.outputs = &output;
        data.inputParameterChanges = &in;
        data.outputParameterChanges = &out;
        data.inputEvents = &events;
        // Cleared before the call, so `out` never mixes the changes of two blocks.
        out.clear();
        const bool ok = processor->process(data) == Steinberg::kResultOk;
        // The inputs go even when the block failed, so a test has to fill them again before it
        // retries.
        in.clear();
        events.events.clear();
        return ok;
    }

public:
    // Mean absolute sample of the left channel of the last block.
    float level() const
    {
        // Absolute values keep the two halves of a wave from cancelling: 0.5, -0.5, 0, 0 gives
        // 0.25. The block size is the divisor and so must be above zero; before the first block
        // the result is 0.
        double sum = 0.0;
        for (const float s : channels[0])
            sum += std::abs(s);
        return static_cast<float>(sum / blockSize);
    }

    ParameterChanges in, out;
    EventList events;

private:
    const int blockSize;
    vst::IAudioProcessor* processor = nullptr;
    std::vector<float> channels[2];
};
} // namespace host_testing
