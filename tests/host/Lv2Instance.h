#pragma once

#include "host/LilvHost.h"

#include <lv2/options/options.h>

#include <array>
#include <memory>

/** How a host tells the plug-in its block lengths when it makes an instance. */
struct BlockLengthOptions
{
    const char* host;               // whose way this is
    bool bounded;                   // gives bufsz:boundedBlockLength
    uint32_t intSize;               // byte size of the atom:Int options; 0 gives no options feature
    int64_t maxLength, nominalLength; // 0 leaves that option out
};

using StereoBlock = std::array<std::vector<float>, 2>;
using LilvStatePointer = std::unique_ptr<LilvState, decltype (&lilv_state_free)>;

/** One instance of the built LV2 plug-in, run through lilv with stereo audio, its
    control ports held by the host, and its atom ports empty, as a plain host runs it. */
class Lv2Instance
{
public:
    Lv2Instance (LilvHost& host, double sampleRate, const BlockLengthOptions& options);
    ~Lv2Instance();

    Lv2Instance (const Lv2Instance&) = delete;
    Lv2Instance& operator= (const Lv2Instance&) = delete;

    /** False if the plug-in refused to instantiate. */
    bool isValid() const noexcept { return instance != nullptr; }

    void setControl (const std::string& symbol, float value);
    float getControl (const std::string& symbol) const;

    /** Runs one block of the input's length; output takes the plug-in's output. */
    void run (const StereoBlock& input, StereoBlock& output);

    /** The two halves of run: the host's own work on its buffers, then the plug-in's run. */
    void connect (const StereoBlock& input, StereoBlock& output);
    void runConnected (uint32_t length);

    /** The plug-in's own state with the host's control port values, as lilv hosts save it. */
    LilvStatePointer saveState();

    /** Hands the plug-in its own part of the state and, as hosts do when they reopen a
        project, sets the control ports from it too. */
    void restoreState (const LilvState& state, bool withPortValues = true);

    /** The string that the plug-in stores as its state when the host asks. */
    std::string getStoredStateString();

private:
    uint32_t indexOf (const std::string& symbol) const;

    LilvHost& host;
    std::vector<LV2_Options_Option> options;
    std::array<int64_t, 2> optionValues {};
    LV2_Feature mapFeature, optionsFeature, boundedFeature;
    std::vector<const LV2_Feature*> features;

    std::vector<float> controls;
    std::map<std::string, uint32_t> symbols;
    std::vector<uint32_t> audioInputs, audioOutputs, atomInputs, atomOutputs;
    std::vector<uint64_t> eventsIn = std::vector<uint64_t> (16), eventsOut = std::vector<uint64_t> (8192);

    LilvInstance* instance = nullptr;
};
