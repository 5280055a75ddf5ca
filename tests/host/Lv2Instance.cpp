/*
 * Builds one lilv instance of the plug-in, keeps its control values in host-owned floats, and
 * feeds its audio and atom ports on demand. The constructor gathers the options and features,
 * sorts the ports by kind and instantiates. A later connect call attaches the caller's audio
 * buffers and resets both event buffers, and runConnected then runs the plug-in; run does both in
 * order. State is saved through lilv with the held control values, restored through lilv, or read
 * straight from the plug-in's state interface.
 */
#include "host/Lv2Instance.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/state/state.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

Lv2Instance::Lv2Instance (LilvHost& hostIn, double sampleRate, const BlockLengthOptions& blockLengths)
    : host (hostIn)
{
    const auto* plugin = host.getPlugin();

    // Without a plug-in nothing is built and instance stays null, so isValid reports false.
    if (plugin == nullptr)
        return;

    const auto intType = host.mapUri (LV2_ATOM__Int);
    const std::pair<const char*, int64_t> lengths[] { { LV2_BUF_SIZE__maxBlockLength, blockLengths.maxLength },
                                                      { LV2_BUF_SIZE__nominalBlockLength, blockLengths.nominalLength } };

    for (size_t i = 0; i < optionValues.size(); ++i)
    {
        // A length of 0 leaves its option out; the options list may then hold only the terminator.
        if (lengths[i].second == 0)
            continue;

        // A 32-bit Int in the first four bytes, or the whole 64-bit value as some hosts give it.
        optionValues[i] = lengths[i].second;
        // The value points into the member optionValues, whose address lasts as long as this
        // object.
        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, host.mapUri (lengths[i].first), blockLengths.intSize, intType, &optionValues[i] });
    }

    // The all-zero entry ends the options array.
    options.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });

    mapFeature = { LV2_URID__map, host.getMap() };
    // options.data() is taken only after the last push_back, since a later push_back could move
    // the array and leave the feature pointing at freed memory.
    optionsFeature = { LV2_OPTIONS__options, options.data() };
    boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    features.push_back (&mapFeature);

    // With intSize 0 the options are still built but never offered to the plug-in.
    if (blockLengths.intSize > 0)
        features.push_back (&optionsFeature);

    if (blockLengths.bounded)
        features.push_back (&boundedFeature);

    // A null entry ends the feature list that lilv and the state calls read.
    features.push_back (nullptr);

    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    controls.resize (numPorts);
    // Fills each port's default value into controls; ports with no default come back NaN.
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, controls.data());

    for (uint32_t index = 0; index < numPorts; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        const auto isInput = host.portIsA (port, LV2_CORE__InputPort);
        symbols[lilv_node_as_string (lilv_port_get_symbol (plugin, port))] = index;

        if (std::isnan (controls[index]))
            controls[index] = 0.0f;

        // Ports that are neither audio nor atom are left to the controls vector alone.
        if (host.portIsA (port, LV2_CORE__AudioPort))
            (isInput ? audioInputs : audioOutputs).push_back (index);
        else if (host.portIsA (port, LV2_ATOM__AtomPort))
            (isInput ? atomInputs : atomOutputs).push_back (index);
    }

    instance = lilv_plugin_instantiate (plugin, sampleRate, features.data());

    if (instance == nullptr)
        return;

    // Every port is first pointed at its float in controls; the atom ports are pointed at their
    // buffers afterwards, and audio ports in connect, so those later calls win.
    for (const auto& [symbol, index] : symbols)
        lilv_instance_connect_port (instance, index, &controls[index]);

    for (auto index : atomInputs)
        lilv_instance_connect_port (instance, index, eventsIn.data());

    for (auto index : atomOutputs)
        lilv_instance_connect_port (instance, index, eventsOut.data());

    lilv_instance_activate (instance);
}

Lv2Instance::~Lv2Instance()
{
    if (instance != nullptr)
    {
        // Deactivate must come before free, as LV2 requires.
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
}

uint32_t Lv2Instance::indexOf (const std::string& symbol) const
{
    const auto found = symbols.find (symbol);

    // An unknown symbol throws, including from inside the state callbacks.
    if (found == symbols.end())
        throw std::invalid_argument ("no port named " + symbol);

    return found->second;
}

void Lv2Instance::setControl (const std::string& symbol, float value)
{
    controls[indexOf (symbol)] = value;
}

float Lv2Instance::getControl (const std::string& symbol) const
{
    return controls[indexOf (symbol)];
}

void Lv2Instance::run (const StereoBlock& input, StereoBlock& output)
{
    connect (input, output);
    runConnected ((uint32_t) input[0].size());
}

void Lv2Instance::connect (const StereoBlock& input, StereoBlock& output)
{
    for (size_t channel = 0; channel < 2; ++channel)
    {
        // Output is resized to the first input channel's length and zeroed before the plug-in
        // writes it.
        output[channel].assign (input[0].size(), 0.0f);
        // at() throws if the plug-in has fewer than two audio inputs or outputs.
        lilv_instance_connect_port (instance, audioInputs.at (channel), const_cast<float*> (input[channel].data()));
        lilv_instance_connect_port (instance, audioOutputs.at (channel), output[channel].data());
    }

    // An empty event sequence in; the whole event buffer offered for the plug-in's output.
    auto* in = reinterpret_cast<LV2_Atom_Sequence*> (eventsIn.data());
    // An empty sequence: its size covers only the body, whose unit and pad are zeroed.
    in->atom = { sizeof (LV2_Atom_Sequence_Body), host.mapUri (LV2_ATOM__Sequence) };
    in->body = {};
    // The output atom is reset on every call, because the plug-in overwrites it. With 8192 words
    // it offers 65536 − 8 = 65528 bytes.
    auto* out = reinterpret_cast<LV2_Atom*> (eventsOut.data());
    *out = { (uint32_t) (eventsOut.size() * sizeof (uint64_t) - sizeof (LV2_Atom)), host.mapUri (LV2_ATOM__Chunk) };
}

void Lv2Instance::runConnected (uint32_t length)
{
    lilv_instance_run (instance, length);
}

LilvStatePointer Lv2Instance::saveState()
{
    // A lambda with no captures converts to the plain function pointer lilv wants; self carries
    // this, and each saved port reads its held float.
    const auto getValue = [] (const char* symbol, void* self, uint32_t* size, uint32_t* type) -> const void*
    {
        auto& owner = *static_cast<Lv2Instance*> (self);
        *size = sizeof (float);
        *type = owner.host.mapUri (LV2_ATOM__Float);
        return &owner.controls[owner.indexOf (symbol)];
    };

    // lilv_state_free is the deleter, so the returned pointer owns the state.
    return { lilv_state_new_from_instance (host.getPlugin(), instance, host.getMap(), nullptr, nullptr, nullptr,
                                           nullptr, getValue, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                                           features.data()),
             &lilv_state_free };
}

void Lv2Instance::restoreState (const LilvState& state, bool withPortValues)
{
    // A null setter leaves every control port as it is.
    LilvSetPortValueFunc setValue = nullptr;

    if (withPortValues)
    {
        setValue = [] (const char* symbol, void* self, const void* value, uint32_t size, uint32_t type)
        {
            auto& owner = *static_cast<Lv2Instance*> (self);

            // Only 4-byte float values are copied; any other type or size is skipped without a
            // sound.
            if (type == owner.host.mapUri (LV2_ATOM__Float) && size == sizeof (float))
                std::memcpy (&owner.controls[owner.indexOf (symbol)], value, sizeof (float));
        };
    }

    lilv_state_restore (&state, instance, setValue, this, 0, features.data());
}

std::string Lv2Instance::getStoredStateString()
{
    struct Store
    {
        LilvHost& host;
        std::string text;
    } store { host, {} };

    // Each String value replaces the last one, so the final one wins; size − 1 drops the closing
    // nul, and the key and flags are ignored.
    const auto storeValue = [] (LV2_State_Handle handle, uint32_t, const void* value, size_t size, uint32_t type, uint32_t)
    {
        auto& into = *static_cast<Store*> (handle);

        if (type == into.host.mapUri (LV2_ATOM__String) && size > 0)
            into.text.assign (static_cast<const char*> (value), size - 1);

        return LV2_STATE_SUCCESS;
    };

    // This calls the plug-in's own save directly rather than through lilv, so no port values are
    // mixed in.
    const auto* state = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));

    if (state != nullptr)
        state->save (lilv_instance_get_handle (instance), storeValue, &store, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());

    // Empty when the plug-in has no state interface or stores no string.
    return store.text;
}
