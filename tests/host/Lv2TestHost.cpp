/*
 * Acts as a small LV2 host that talks to the plug-in's C interface directly. Loading reads the
 * bundle's Turtle files as plain text, opens the binary, instantiates the plug-in and connects its
 * ports to buffers the host owns. Messages are queued by the send methods and delivered together
 * in the next block, after which float values announced by the plug-in are collected in heard.
 * State passes through C callbacks that translate between numeric URIDs and URI text, with one
 * URID table shared by messages, ports and state.
 */
#include "Lv2TestHost.h"

#include "HostTestPaths.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/patch/patch.h>

#include <cstring>
#include <dlfcn.h>

namespace host_testing
{
namespace
{
// Given in bytes, but allocated as 64-bit words so that the atoms inside are aligned: 65536 / 8 =
// 8192 words.
constexpr size_t inputRoomBytes = 65536;

juce::File bundleFolder()
{
    return juce::File(VELMOR_LV2_FOLDER).getChildFile("VELMOR SYNTH Free.lv2");
}

// The binary's file name, as the manifest gives it (a relative, escaped URI).
juce::String binaryName(const juce::String& manifest)
{
    const auto escaped =
        manifest.fromFirstOccurrenceOf("lv2:binary <", false, false).upToFirstOccurrenceOf(">", false, false);
    // Undoes the percent escapes, so that a "%20" in the URI becomes the space used in the file
    // name on disk.
    return juce::URL::removeEscapeChars(escaped);
}

// Port index by symbol, from the description's port list.
std::map<juce::String, uint32_t> portIndices(const juce::String& dsp)
{
    std::map<juce::String, uint32_t> result;
    juce::StringArray ports;
    // The tokeniser splits at single characters, not at strings, so the separator between two
    // ports is first replaced by a control character. This relies on the exact spacing "] , [" in
    // the description.
    ports.addTokens(dsp.fromFirstOccurrenceOf("lv2:port [", false, false).replace("] , [", "\x01"), "\x01",
                    {});
    for (const auto& port : ports)
    {
        const auto symbol = port.fromFirstOccurrenceOf("lv2:symbol \"", false, false)
                                .upToFirstOccurrenceOf("\"", false, false);
        const auto index = port.fromFirstOccurrenceOf("lv2:index ", false, false).getIntValue();
        if (symbol.isNotEmpty())
            result[symbol] = static_cast<uint32_t>(index);
    }
    return result;
}

// The properties listed under patch:writable, expanded from the plug: prefix.
juce::StringArray writableProperties(const juce::String& dsp)
{
    const auto prefix = dsp.fromFirstOccurrenceOf("@prefix plug:", false, false)
                            .fromFirstOccurrenceOf("<", false, false)
                            .upToFirstOccurrenceOf(">", false, false);
    // The list ends at the first semicolon. With a prefix of "urn:x:", an item "plug:gain" becomes
    // "urn:x:gain"; tokens without the plug: prefix, such as the predicate's remains, are dropped.
    const auto list =
        dsp.fromFirstOccurrenceOf("patch:writable", false, false).upToFirstOccurrenceOf(";", false, false);
    juce::StringArray result;
    for (auto item : juce::StringArray::fromTokens(list, ", \t\n", {}))
        if (item.startsWith("plug:"))
            result.add(prefix + item.fromFirstOccurrenceOf("plug:", false, false));
    return result;
}

// Appends one atom as an event at frame 0 of a sequence body, padded to 64 bits.
void appendEvent(std::vector<uint64_t>& events, size_t& usedBytes, const LV2_Atom* atom)
{
    // An atom's size field leaves out its own 8-byte header. A float atom thus takes 8 + 4 = 12
    // bytes, 20 with the 8-byte time stamp, and 24 after padding. Since usedBytes grows by padded
    // sizes, it stays a multiple of 8 and the division below is exact.
    const auto atomBytes = sizeof(LV2_Atom) + atom->size;
    const auto eventBytes = lv2_atom_pad_size(static_cast<uint32_t>(sizeof(int64_t) + atomBytes));
    events.resize((usedBytes + eventBytes) / sizeof(uint64_t));
    // Taken only after the resize, which may move the storage.
    auto* out = reinterpret_cast<char*>(events.data()) + usedBytes;
    std::memset(out, 0, eventBytes);
    const int64_t frames = 0;
    std::memcpy(out, &frames, sizeof(frames));
    std::memcpy(out + sizeof(frames), atom, atomBytes);
    usedBytes += eventBytes;
}

// Carries the host and the result list through the void handle of the store callback. It holds
// references only, so it must not outlive the save call.
struct StoreTarget
{
    Lv2TestHost& host;
    std::vector<Lv2TestHost::StateItem>& items;
};

// The counterpart for restoring; the items must stay alive until the plug-in's restore has
// returned, because the callback hands out pointers into them.
struct RetrieveSource
{
    Lv2TestHost& host;
    const std::vector<Lv2TestHost::StateItem>& items;
};
} // namespace

// Returns null as soon as a required step fails. The unique_ptr then drops the half-built host,
// whose destructor calls the plug-in only if an instance exists.
std::unique_ptr<Lv2TestHost> Lv2TestHost::load(double sampleRate, int maxBlockSize, uint32_t outputRoom)
{
    std::unique_ptr<Lv2TestHost> host(new Lv2TestHost());
    host->bundle = bundleFolder();
    const auto manifest = host->bundle.getChildFile("manifest.ttl").loadFileAsString();
    const auto dsp = host->bundle.getChildFile("dsp.ttl").loadFileAsString();
    const auto binary = host->bundle.getChildFile(binaryName(manifest));
    if (!binary.existsAsFile())
        return nullptr;

    // Never unloaded: the binary stays for the life of the test process, and
    // the framework's own host in the other tests shares it.
    void* library = dlopen(binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return nullptr;
    using DescriptorFunction = const LV2_Descriptor* (*)(uint32_t);
    const auto entry = reinterpret_cast<DescriptorFunction>(dlsym(library, "lv2_descriptor"));
    if (entry == nullptr)
        return nullptr;
    // Descriptors are asked for by rising index until the URI matches; a null descriptor marks the
    // end of the library's list.
    for (uint32_t i = 0; host->descriptor == nullptr; ++i)
    {
        const auto* d = entry(i);
        if (d == nullptr)
            return nullptr;
        if (juce::String(d->URI) == VELMOR_LV2_URI)
            host->descriptor = d;
    }

    // The lambda captures nothing, so it converts to a C function pointer; the host is recovered
    // from the handle instead.
    host->mapFeature.map = [](LV2_URID_Map_Handle handle, const char* uri)
    { return static_cast<Lv2TestHost*>(handle)->map(uri); };
    host->blockLength = maxBlockSize;
    // The option stores a pointer to blockLength, which is why that value is a member and not a
    // local. The zeroed second entry terminates the array.
    host->options = {{LV2_OPTIONS_INSTANCE, 0, host->map(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t),
                      host->map(LV2_ATOM__Int), &host->blockLength},
                     {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    host->optionsEntry.data = host->options.data();
    // The null pointer ends the feature list. The same list is passed again when state is saved or
    // restored, so it has to live as long as the host.
    host->features = {&host->mapFeatureEntry, &host->optionsEntry, &host->boundedEntry, nullptr};

    // LV2 requires the bundle path to end with a directory separator.
    const auto bundlePath = host->bundle.getFullPathName() + "/";
    host->instance = host->descriptor->instantiate(host->descriptor, sampleRate, bundlePath.toRawUTF8(),
                                                   host->features.data());
    if (host->instance == nullptr)
        return nullptr;
    // Both extension_data and the state interface are optional; without them saveState yields no
    // items and restoreState returns false.
    if (host->descriptor->extension_data != nullptr)
        host->stateInterface =
            static_cast<const LV2_State_Interface*>(host->descriptor->extension_data(LV2_STATE__interface));

    host->writable = writableProperties(dsp);
    host->audioOut.assign(2, std::vector<float>(static_cast<size_t>(maxBlockSize)));
    host->inBuffer.assign(inputRoomBytes / sizeof(uint64_t), 0);
    // The room covers at least two sequence headers, 32 bytes, and is rounded up to whole words:
    // 33 bytes take five words. The capacity told to the plug-in leaves out the 8-byte atom
    // header, so 32 bytes of room give 24.
    outputRoom = std::max(outputRoom, static_cast<uint32_t>(2 * sizeof(LV2_Atom_Sequence)));
    host->outBuffer.assign((outputRoom + sizeof(uint64_t) - 1) / sizeof(uint64_t), 0);
    host->outCapacity = outputRoom - static_cast<uint32_t>(sizeof(LV2_Atom));

    const auto ports = portIndices(dsp);
    // Symbols the description lacks are skipped. The plug-in keeps the pointers it is given, so
    // the buffers are sized before this and must not be reallocated while it is connected.
    const auto connect = [&](const char* symbol, void* data)
    {
        if (const auto found = ports.find(symbol); found != ports.end())
            host->descriptor->connect_port(host->instance, found->second, data);
    };
    connect("audio_out_1", host->audioOut[0].data());
    connect("audio_out_2", host->audioOut[1].data());
    connect("in", host->inBuffer.data());
    connect("out", host->outBuffer.data());
    connect("latency", &host->latency);
    connect("freeWheeling", &host->freeWheeling);
    connect("enabled", &host->enabled);
    if (host->descriptor->activate != nullptr)
        host->descriptor->activate(host->instance);
    return host;
}

Lv2TestHost::~Lv2TestHost()
{
    // LV2 wants an activated instance deactivated before cleanup, and nothing may call it
    // afterwards.
    if (instance != nullptr)
    {
        if (descriptor->deactivate != nullptr)
            descriptor->deactivate(instance);
        descriptor->cleanup(instance);
    }
}

LV2_URID Lv2TestHost::map(const char* uri)
{
    // A URI seen before must get its old number back, since the plug-in may keep URIDs from
    // instantiation on. Numbers start at 1 because LV2 reserves 0: the first URI mapped is 1, the
    // second 2.
    for (size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri)
            return static_cast<LV2_URID>(i + 1);
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

const char* Lv2TestHost::unmap(LV2_URID urid) const
{
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : "";
}

void Lv2TestHost::sendGet()
{
    sendGet({});
}

// Builds one patch message and queues it for the next block. The body callback writes the
// properties while the object's frame is open, so it must run between opening and popping. The
// scratch space is 512 bytes, of which a patch:Set with a property and a float value takes 64.
void Lv2TestHost::sendPatch(const char* messageType, const std::function<void(LV2_Atom_Forge&)>& body)
{
    std::vector<uint64_t> scratch(64);
    LV2_Atom_Forge forge;
    // The forge looks up its atom types through the host's own map, so they carry the numbers the
    // plug-in knows.
    lv2_atom_forge_init(&forge, &mapFeature);
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(scratch.data()),
                              scratch.size() * sizeof(uint64_t));
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object(&forge, &frame, 0, map(messageType));
    body(forge);
    lv2_atom_forge_pop(&forge, &frame);
    appendEvent(messages, messageBytes, reinterpret_cast<const LV2_Atom*>(scratch.data()));
}

void Lv2TestHost::sendGet(const juce::String& propertyUri)
{
    sendPatch(LV2_PATCH__Get,
              [&](LV2_Atom_Forge& forge)
              {
                  // Without a property the object stays empty, making a Get that names no single
                  // parameter.
                  if (propertyUri.isEmpty())
                      return;
                  lv2_atom_forge_key(&forge, map(LV2_PATCH__property));
                  lv2_atom_forge_urid(&forge, map(propertyUri.toRawUTF8()));
              });
}

void Lv2TestHost::sendSet(const juce::String& propertyUri, float value)
{
    sendPatch(LV2_PATCH__Set,
              [&](LV2_Atom_Forge& forge)
              {
                  lv2_atom_forge_key(&forge, map(LV2_PATCH__property));
                  lv2_atom_forge_urid(&forge, map(propertyUri.toRawUTF8()));
                  lv2_atom_forge_key(&forge, map(LV2_PATCH__value));
                  lv2_atom_forge_float(&forge, value);
              });
}

void Lv2TestHost::run(int frames)
{
    // The order matters: preparing resets the output port, which the plug-in then fills, and
    // reading has to happen before the next block resets it again.
    prepareBlock();
    runPlugin(frames);
    readOutput();
}

void Lv2TestHost::prepareBlock()
{
    // The input sequence: this block's messages, then they are gone.
    auto* in = reinterpret_cast<LV2_Atom_Sequence*>(inBuffer.data());
    // Queued events go right behind the 16-byte sequence header, which leaves 65520 bytes for
    // them. The atom size counts the 8-byte sequence body but not the atom header, so a block
    // without messages has size 8.
    const auto room = inBuffer.size() * sizeof(uint64_t) - sizeof(LV2_Atom_Sequence);
    const auto used = std::min(messageBytes, room);
    in->atom.type = map(LV2_ATOM__Sequence);
    in->atom.size = static_cast<uint32_t>(sizeof(LV2_Atom_Sequence_Body) + used);
    in->body.unit = 0;
    in->body.pad = 0;
    std::memcpy(in + 1, messages.data(), used);
    messages.clear();
    messageBytes = 0;

    // The output port: an empty chunk the plug-in may fill.
    auto* out = reinterpret_cast<LV2_Atom*>(outBuffer.data());
    // Must be renewed for each block, because the plug-in overwrites type and size with those of
    // the sequence it writes.
    out->type = map(LV2_ATOM__Chunk);
    out->size = outCapacity;
}

void Lv2TestHost::runPlugin(int frames)
{
    // The audio buffers hold blockLength frames, so a larger request is cut to that.
    descriptor->run(instance, static_cast<uint32_t>(std::min(frames, blockLength)));
}

void Lv2TestHost::readOutput()
{
    const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(outBuffer.data());
    // A type still set to Chunk means that the plug-in wrote nothing in this block.
    if (sequence->atom.type != map(LV2_ATOM__Sequence))
        return;
    const auto set = map(LV2_PATCH__Set);
    const auto object = map(LV2_ATOM__Object);
    const auto urid = map(LV2_ATOM__URID);
    const auto floatType = map(LV2_ATOM__Float);
    const auto propertyKey = map(LV2_PATCH__property);
    const auto valueKey = map(LV2_PATCH__value);
    LV2_ATOM_SEQUENCE_FOREACH(sequence, event)
    {
        if (event->body.type != object)
            continue;
        const auto* body = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
        if (body->body.otype != set)
            continue;
        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        // The zero ends the list of keys. A key that is absent leaves its pointer null, which the
        // next check relies on.
        lv2_atom_object_get(body, propertyKey, &property, valueKey, &value, 0);
        if (property == nullptr || value == nullptr || property->type != urid || value->type != floatType)
            continue;
        // Keyed by the property's URI and kept across blocks; a later value for the same property
        // replaces the earlier one.
        heard[unmap(reinterpret_cast<const LV2_Atom_URID*>(property)->body)] =
            reinterpret_cast<const LV2_Atom_Float*>(value)->body;
    }
}

std::vector<Lv2TestHost::StateItem> Lv2TestHost::saveState()
{
    std::vector<StateItem> items;
    if (stateInterface == nullptr)
        return items;
    StoreTarget target{*this, items};
    const auto store = [](LV2_State_Handle handle, uint32_t key, const void* value, size_t size,
                          uint32_t type, uint32_t flags) -> LV2_State_Status
    {
        auto& t = *static_cast<StoreTarget*>(handle);
        const auto* bytes = static_cast<const char*>(value);
        // The bytes are copied, as the plug-in's pointer need not stay valid after the callback.
        // Key and type are kept as URIs because URIDs belong to one host; this lets the items be
        // restored into another.
        t.items.push_back({t.host.unmap(key), t.host.unmap(type), {bytes, bytes + size}, flags});
        return LV2_STATE_SUCCESS;
    };
    stateInterface->save(instance, store, &target, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
    return items;
}

bool Lv2TestHost::restoreState(const std::vector<StateItem>& items)
{
    if (stateInterface == nullptr)
        return false;
    RetrieveSource source{*this, items};
    const auto retrieve = [](LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                             uint32_t* flags) -> const void*
    {
        auto& s = *static_cast<RetrieveSource*>(handle);
        for (const auto& item : s.items)
        {
            // Maps the stored URI into this host's numbers before comparing, and the first match
            // wins. A key that is not among the items gives null, which tells the plug-in that
            // nothing was stored for it.
            if (s.host.map(item.key.c_str()) != key)
                continue;
            *size = item.value.size();
            *type = s.host.map(item.type.c_str());
            *flags = item.flags;
            return item.value.data();
        }
        return nullptr;
    };
    return stateInterface->restore(instance, retrieve, &source, 0, features.data()) == LV2_STATE_SUCCESS;
}

bool Lv2TestHost::loadPreset(const juce::String& label)
{
    const auto manifest = bundle.getChildFile("manifest.ttl").loadFileAsString();
    auto rest = manifest;
    while (rest.contains("a pset:Preset"))
    {
        rest = rest.fromFirstOccurrenceOf("a pset:Preset", false, false);
        // An entry reaches from one preset marker to the next. The label is matched with both
        // quotes, so "Saw" does not select "Simple Saw".
        const auto entry = rest.upToFirstOccurrenceOf("a pset:Preset", false, false);
        if (!entry.contains("rdfs:label \"" + label + "\""))
            continue;
        // state:state [ <key> "value"^^xsd:int ; ]
        const auto state = entry.fromFirstOccurrenceOf("state:state [", false, false);
        const auto key =
            state.fromFirstOccurrenceOf("<", false, false).upToFirstOccurrenceOf(">", false, false);
        const auto literal =
            state.fromFirstOccurrenceOf("\"", false, false).upToFirstOccurrenceOf("\"", false, false);
        // Only presets whose state is an integer are supported; others are reported as failure, as
        // is an unknown label.
        if (key.isEmpty() || !state.contains("^^xsd:int"))
            return false;
        const int32_t value = literal.getIntValue();
        StateItem item{key.toStdString(), LV2_ATOM__Int, {}, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE};
        const auto* bytes = reinterpret_cast<const char*>(&value);
        // The value travels as the four raw bytes of an int32_t, matching the Int type named in
        // the item. It is the only item, so the plug-in finds no other key during this restore.
        item.value.assign(bytes, bytes + sizeof(value));
        return restoreState({item});
    }
    return false;
}

std::map<juce::String, float> Lv2TestHost::valuesInSavedState()
{
    std::map<juce::String, float> result;
    for (const auto& item : saveState())
    {
        if (!juce::String(item.key).endsWith(":StateString") || item.value.empty())
            continue;
        juce::MemoryBlock block;
        // The stored string may include its terminating zero, which is no base64 character and is
        // trimmed before decoding.
        block.fromBase64Encoding(
            juce::String::fromUTF8(item.value.data(), static_cast<int>(item.value.size()))
                .trimCharactersAtEnd(juce::String::charToString(0)));
        const auto xml =
            juce::AudioProcessor::getXmlFromBinary(block.getData(), static_cast<int>(block.getSize()));
        if (xml == nullptr)
            continue;
        // Values come out as written in the document, not normalised, each under the plug-in's
        // URI, a colon and the parameter's ID.
        if (const auto* params = xml->getChildByName("PARAMS"))
            for (const auto* param : params->getChildWithTagNameIterator("PARAM"))
                result[juce::String(VELMOR_LV2_URI) + ":" + param->getStringAttribute("id")] =
                    static_cast<float>(param->getDoubleAttribute("value"));
    }
    return result;
}
} // namespace host_testing
