// A small JACK client for the Standalone's JACK tests.
//
//   jack-probe notes MIDI-IN AUDIO-OUT OFFSET...
//     One client sends to MIDI-IN and another records AUDIO-OUT: one short
//     note per OFFSET, each sent at that frame within a cycle; then it finds
//     where each note starts to sound. Sender, synth and recorder run in that
//     order within a cycle, so a note played at its frame sounds from that
//     very frame, whatever the offset. Fails when a note is silent, starts out
//     of step with the others or does not start at its frame.
//   jack-probe hold NAME midi|audio
//     A client called NAME with a MIDI output "midi_out" or an audio input
//     "in", kept until SIGTERM or SIGINT, then closed cleanly: the far end of
//     connections made by hand.
//
// The two ends are separate clients: jackd 1.9.21 in its synchronous mode can
// stop running cycles when one client both feeds the synth and takes its
// output, a loop in the graph.
//
// Bounds are generous and counted in JACK frames, not wall-clock time, so a
// loaded machine only makes the run slower.
#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// The frames a detected onset may lag the note's frame: the synth's attack
// (5 ms by default) starts from zero, so the first sample above the threshold
// comes a few frames after the note-on, by an amount that varies with the
// oscillator's phase. A note played at the start of its block instead would be
// early by its offset (hundreds of frames here); one placed by wall-clock time
// would wander by far more.
constexpr int onsetTolerance = 16;
constexpr float threshold = 1.0e-4f;
// Cycles before the first note (connections settle), a note's length, and the
// room after it for the release (300 ms by default) to die away.
constexpr int leadInCycles = 40;
constexpr int noteCycles = 10;
constexpr int gapCycles = 150;

struct Probe
{
    jack_client_t* sender = nullptr;
    jack_client_t* recorder = nullptr;
    jack_port_t* midiOut = nullptr;
    jack_port_t* audioIn = nullptr;
    std::vector<int> offsets;
    std::vector<int64_t> sentAt;
    std::vector<float> recording;
    std::atomic<bool> armed{false};
    std::atomic<bool> done{false};
    std::atomic<int64_t> framesRecorded{0};
    // The JACK frame the sender's first armed cycle began at; frames are
    // counted from there on both ends.
    std::atomic<int64_t> startFrame{-1};
    int cycle = 0;
};

int record(jack_nframes_t frames, void* arg)
{
    auto& probe = *static_cast<Probe*>(arg);
    const auto* in = static_cast<const float*>(jack_port_get_buffer(probe.audioIn, frames));
    const auto start = probe.startFrame.load();
    if (start < 0 || probe.done.load())
        return 0;
    const auto at = static_cast<int64_t>(jack_last_frame_time(probe.recorder)) - start;
    for (jack_nframes_t i = 0; i < frames; ++i)
        if (at + i >= 0 && at + i < static_cast<int64_t>(probe.recording.size()))
            probe.recording[static_cast<size_t>(at + i)] = in[i];
    probe.framesRecorded.store(at + frames);
    return 0;
}

int send(jack_nframes_t frames, void* arg)
{
    auto& probe = *static_cast<Probe*>(arg);
    void* midi = jack_port_get_buffer(probe.midiOut, frames);
    jack_midi_clear_buffer(midi);
    if (!probe.armed.load() || probe.done.load())
        return 0;

    const auto now = static_cast<int64_t>(jack_last_frame_time(probe.sender));
    if (probe.startFrame.load() < 0)
        probe.startFrame.store(now);
    const auto at = now - probe.startFrame.load();

    const int perNote = noteCycles + gapCycles;
    const int index = (probe.cycle - leadInCycles) / perNote;
    const int phase = (probe.cycle - leadInCycles) % perNote;
    if (probe.cycle >= leadInCycles && index < static_cast<int>(probe.offsets.size()))
    {
        const auto note = static_cast<unsigned char>(57 + 4 * index);
        if (phase == 0)
        {
            const auto offset = static_cast<jack_nframes_t>(probe.offsets[static_cast<size_t>(index)]);
            const unsigned char on[3] = {0x90, note, 100};
            jack_midi_event_write(midi, offset, on, 3);
            probe.sentAt[static_cast<size_t>(index)] = at + offset;
        }
        else if (phase == noteCycles)
        {
            const unsigned char off[3] = {0x80, note, 0};
            jack_midi_event_write(midi, 0, off, 3);
        }
    }
    else if (index >= static_cast<int>(probe.offsets.size()))
    {
        probe.done.store(true);
    }
    ++probe.cycle;
    return 0;
}

jack_client_t* openClient(const std::string& name)
{
    jack_status_t status{};
    auto* client = jack_client_open(name.c_str(), JackNoStartServer, &status);
    if (client == nullptr)
        std::fprintf(stderr, "jack-probe: no JACK server to join (status 0x%x)\n",
                     static_cast<unsigned>(status));
    return client;
}

int playNotes(const std::string& synthMidiIn, const std::string& synthOut, const std::vector<int>& offsets)
{
    Probe probe;
    probe.offsets = offsets;
    probe.sentAt.assign(offsets.size(), -1);
    const auto name = "velmor-probe-" + std::to_string(getpid());
    probe.sender = openClient(name + "-send");
    probe.recorder = openClient(name + "-record");
    if (probe.sender == nullptr || probe.recorder == nullptr)
        return 2;
    const auto bufferSize = static_cast<int>(jack_get_buffer_size(probe.sender));
    for (const int offset : offsets)
        if (offset < 0 || offset >= bufferSize)
        {
            std::fprintf(stderr, "jack-probe: offset %d lies outside a cycle of %d frames\n", offset,
                         bufferSize);
            return 2;
        }
    const auto cycles = leadInCycles + (noteCycles + gapCycles) * static_cast<int>(offsets.size()) + 4;
    probe.recording.assign(static_cast<size_t>(cycles) * static_cast<size_t>(bufferSize), 0.0f);
    probe.midiOut = jack_port_register(probe.sender, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    probe.audioIn = jack_port_register(probe.recorder, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (probe.midiOut == nullptr || probe.audioIn == nullptr)
        return 2;
    jack_set_process_callback(probe.sender, send, &probe);
    jack_set_process_callback(probe.recorder, record, &probe);
    if (jack_activate(probe.sender) != 0 || jack_activate(probe.recorder) != 0)
        return 2;
    const int toSynth = jack_connect(probe.sender, jack_port_name(probe.midiOut), synthMidiIn.c_str());
    const int fromSynth = jack_connect(probe.recorder, synthOut.c_str(), jack_port_name(probe.audioIn));
    const auto close = [&probe]
    {
        jack_deactivate(probe.sender);
        jack_deactivate(probe.recorder);
        jack_client_close(probe.sender);
        jack_client_close(probe.recorder);
    };
    if (toSynth != 0 || fromSynth != 0)
    {
        std::fprintf(stderr, "jack-probe: cannot connect to %s (%d) and %s (%d)\n", synthMidiIn.c_str(),
                     toSynth, synthOut.c_str(), fromSynth);
        close();
        return 1;
    }
    probe.armed.store(true);

    // Did not hang: the server moves on by at least one frame in a few seconds
    // even on a loaded machine; give up only when it stops moving.
    int64_t lastFrames = -1;
    int stalled = 0;
    while (!probe.done.load() && stalled < 300)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto frames = probe.framesRecorded.load();
        stalled = frames == lastFrames ? stalled + 1 : 0;
        lastFrames = frames;
    }
    close();
    if (!probe.done.load())
    {
        std::fprintf(stderr, "jack-probe: the JACK server stopped running cycles\n");
        return 1;
    }

    std::vector<int64_t> lags;
    for (size_t i = 0; i < offsets.size(); ++i)
    {
        const auto sent = probe.sentAt[i];
        const auto from = std::max<int64_t>(0, sent - bufferSize);
        // Silence before the note: what follows is this note's start.
        for (auto f = from; f < sent; ++f)
            if (std::abs(probe.recording[static_cast<size_t>(f)]) > threshold)
            {
                std::fprintf(stderr, "jack-probe: sound before note %zu was sent (frame %lld)\n", i,
                             static_cast<long long>(f - sent));
                return 1;
            }
        const auto to =
            std::min<int64_t>(static_cast<int64_t>(probe.recording.size()), sent + 4 * bufferSize);
        int64_t onset = -1;
        for (auto f = sent; f < to && onset < 0; ++f)
            if (std::abs(probe.recording[static_cast<size_t>(f)]) > threshold)
                onset = f;
        if (onset < 0)
        {
            std::fprintf(stderr, "jack-probe: note %zu (sent at offset %d) never sounded\n", i, offsets[i]);
            return 1;
        }
        lags.push_back(onset - sent);
        std::printf("note %zu: sent at offset %d of a %d-frame cycle, sounds %lld frames later\n", i,
                    offsets[i], bufferSize, static_cast<long long>(onset - sent));
    }
    const auto [least, most] = std::minmax_element(lags.begin(), lags.end());
    // Were the recorder to run before the synth, each note would come a whole
    // cycle later; what is left is the attack's first frames.
    const auto withinCycle = *least % bufferSize;
    if (*most - *least > onsetTolerance || withinCycle > onsetTolerance)
    {
        std::fprintf(stderr,
                     "jack-probe: the notes did not start at the frames they were sent at "
                     "(lags %lld to %lld frames, %lld into a cycle; at most %d allowed)\n",
                     static_cast<long long>(*least), static_cast<long long>(*most),
                     static_cast<long long>(withinCycle), onsetTolerance);
        return 1;
    }
    std::printf("jack-probe: every note started at its frame (lags %lld to %lld frames)\n",
                static_cast<long long>(*least), static_cast<long long>(*most));
    return 0;
}

// A held MIDI output sends nothing: its buffer is cleared every cycle. (A
// client with no process callback at all, in the graph before the synth, made
// jackd 1.9.21 in its synchronous mode stop running cycles.)
struct Held
{
    jack_port_t* port = nullptr;
    bool midi = false;
};

int holdCycle(jack_nframes_t frames, void* arg)
{
    const auto& held = *static_cast<const Held*>(arg);
    if (held.midi)
        jack_midi_clear_buffer(jack_port_get_buffer(held.port, frames));
    return 0;
}

int hold(const std::string& name, const std::string& kind)
{
    // Blocked here, before JACK starts its threads, so that only sigwait
    // below takes them.
    sigset_t quit;
    sigemptyset(&quit);
    sigaddset(&quit, SIGTERM);
    sigaddset(&quit, SIGINT);
    pthread_sigmask(SIG_BLOCK, &quit, nullptr);
    auto* client = openClient(name);
    if (client == nullptr)
        return 2;
    Held held;
    held.midi = kind == "midi";
    held.port = held.midi
                    ? jack_port_register(client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0)
                    : jack_port_register(client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (held.port == nullptr || jack_set_process_callback(client, holdCycle, &held) != 0 ||
        jack_activate(client) != 0)
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    int signal = 0;
    sigwait(&quit, &signal);
    jack_client_close(client);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "notes" && argc > 4)
    {
        std::vector<int> offsets;
        for (int i = 4; i < argc; ++i)
            offsets.push_back(std::atoi(argv[i]));
        return playNotes(argv[2], argv[3], offsets);
    }
    if (mode == "hold" && argc == 4 && (std::string(argv[3]) == "midi" || std::string(argv[3]) == "audio"))
        return hold(argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: jack-probe notes MIDI-IN AUDIO-OUT OFFSET... | jack-probe hold NAME midi|audio\n");
    return 2;
}
