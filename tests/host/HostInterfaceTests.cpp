/*
 * Checks what a host reads from each built bundle before it plays anything: names, flags,
 * parameters, programs, bus layouts, and the output of the first few blocks. Each test runs once
 * for every entry of the expectations table, so the two formats share the assertions and differ
 * only in the fields listed there. SetUp loads a fresh instance per test, and only the processing
 * test prepares it.
 */
#include "support/BusLayout.h"
#include "support/PluginHost.h"

#include <gtest/gtest.h>

namespace
{
struct FormatExpectations
{
    // The format to load, which also names the instantiated test.
    PluginHost::Format format;
    const char* defaultText;   // the LV2 host formats values itself
    bool acceptsMono;          // LV2 ports are fixed at the default stereo layout
    int programs;              // the VST3 wrapper publishes no list for a single program
    int wrapperParameters;     // each wrapper adds a bypass of its own
    const char* symbolPrefix;  // LV2 ports carry the identifiers as symbols; VST3 hashes them
};

void PrintTo (const FormatExpectations& expectations, std::ostream* os)
{
    *os << PluginHost::getFormatName (expectations.format);
}

// With a null symbol prefix, the identifier check is skipped for VST3.
constexpr FormatExpectations formats[] { { PluginHost::Format::vst3, "0.50", true, 0, 1, nullptr },
                                         { PluginHost::Format::lv2, "0.5", false, 1, 1, "sym:" } };

// One plug-in parameter as the host should find it, by name, by identifier and by its default in
// the normalised 0 to 1 range.
struct ParameterCase
{
    const char* name;
    const char* identifier;
    // Speed's default of 0.5 in a range of 0.1 to 5 gives (0.5 - 0.1) / 4.9, and Depth's gives
    // (0.5 - 0.1) / 0.9.
    float normalisedDefault;
};

// In the order the plug-in declares them, which hosts keep.
constexpr ParameterCase parameterCases[] { { "Speed", "SPEED", 0.4f / 4.9f },
                                           { "Depth", "DEPTH", 0.4f / 0.9f },
                                           { "Swamp", "SWAMP", 0.5f },
                                           { "Shape", "SHAPE", 0.5f } };

class HostInterfaceTest : public testing::TestWithParam<FormatExpectations>
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = PluginHost::load (GetParam().format, 44100.0, 512, error);
        ASSERT_NE (plugin, nullptr) << error.toStdString();
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_P (HostInterfaceTest, SeesTheProductAndItsParameters)
{
    const auto& expected = GetParam();

    EXPECT_EQ (plugin->getName(), "Tumblewisp");
    EXPECT_EQ (plugin->getPluginDescription().name, "Tumblewisp");
    EXPECT_FALSE (plugin->getPluginDescription().isInstrument);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    // The four plug-in parameters plus whatever the wrapper adds.
    EXPECT_EQ (plugin->getParameters().size(), 4 + expected.wrapperParameters);

    auto previousIndex = -1;

    for (const auto& c : parameterCases)
    {
        SCOPED_TRACE (c.name);
        auto* parameter = PluginHost::findParameter (*plugin, c.name);
        ASSERT_NE (parameter, nullptr);
        // Each index must exceed the one before, so the host keeps the declaration order, with
        // wrapper parameters free to sit anywhere around them.
        EXPECT_GT (parameter->getParameterIndex(), previousIndex) << "declaration order";
        previousIndex = parameter->getParameterIndex();

        if (expected.symbolPrefix != nullptr)
            EXPECT_EQ (dynamic_cast<juce::HostedAudioProcessorParameter&> (*parameter).getParameterID(),
                       juce::String (expected.symbolPrefix) + c.identifier);

        // Nothing has set a value yet, so the current value must still equal the default.
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), c.normalisedDefault);
        EXPECT_FLOAT_EQ (parameter->getValue(), c.normalisedDefault);
        EXPECT_EQ (parameter->getCurrentValueAsText(), expected.defaultText);
        EXPECT_EQ (parameter->getLabel(), "");
        EXPECT_TRUE (parameter->isAutomatable());
    }

    EXPECT_EQ (plugin->getNumPrograms(), expected.programs);

    // The program name is only asked for when the format publishes a list.
    if (expected.programs > 0)
        EXPECT_EQ (plugin->getProgramName (0), "");
}

TEST_P (HostInterfaceTest, NegotiatesOnlyMatchingMonoOrStereo)
{
    using Set = juce::AudioChannelSet;

    EXPECT_EQ (plugin->getBusesLayout(), makeLayout ({ Set::stereo() }, { Set::stereo() }));
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (makeLayout ({ Set::stereo() }, { Set::stereo() })));
    // Mono in and mono out depends on the format, while every other pairing below is refused by
    // both formats.
    EXPECT_EQ (plugin->checkBusesLayoutSupported (makeLayout ({ Set::mono() }, { Set::mono() })), GetParam().acceptsMono);

    // Mismatched widths, two discrete channels that are not named stereo, and 5.1 must all be
    // rejected.
    for (const auto& refused : { makeLayout ({ Set::mono() }, { Set::stereo() }),
                                 makeLayout ({ Set::stereo() }, { Set::mono() }),
                                 makeLayout ({ Set::discreteChannels (2) }, { Set::discreteChannels (2) }),
                                 makeLayout ({ Set::create5point1() }, { Set::create5point1() }) })
        EXPECT_FALSE (plugin->checkBusesLayoutSupported (refused));
}

TEST_P (HostInterfaceTest, ProcessesBlocksAfterASilentFirstOne)
{
    constexpr int blockSize = 512;
    plugin->prepareToPlay (44100.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < 4; ++block)
    {
        // The phase runs on across blocks, so each block continues the sine where the last one
        // stopped.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, 0.5f * std::sin (0.05f * (float) (block * blockSize + i)));

        plugin->processBlock (buffer, midi);

        // Only channel 0 is measured, for both finiteness and level.
        const auto range = buffer.findMinMax (0, 0, blockSize);
        EXPECT_TRUE (std::isfinite (range.getStart()) && std::isfinite (range.getEnd()));

        // After the silent first block, channel 0 must come back louder than 0.1 against an input
        // that peaks at 0.5.
        if (block == 0)
            EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f) << "the first block is silent";
        else
            EXPECT_GT (buffer.getMagnitude (0, blockSize), 0.1f) << "block " << block;
    }

    // The plug-in neither reads nor writes MIDI, so the buffer must still be empty.
    EXPECT_TRUE (midi.isEmpty());
    plugin->releaseResources();
}

// Each instance is named after its format, for example "VST3" or "LV2", as the test name suffix.
INSTANTIATE_TEST_SUITE_P (BuiltBundles,
                          HostInterfaceTest,
                          testing::ValuesIn (formats),
                          [] (const auto& info) { return PluginHost::getFormatName (info.param.format).toStdString(); });
