#include "host/Lv2Instance.h"
#include "processor/TumblewispAudioProcessor.h"
#include "support/NoiseBuffer.h"
#include "support/ProcessorParameters.h"

#include <gtest/gtest.h>

#include <lv2/urid/urid.h>

namespace
{
constexpr double sampleRate = 48000.0;

// How Ardour 7 (32-bit Ints), Audacity 3.2 (Ints sized for 64 bits) and hosts that give
// less tell the plug-in their block lengths, and the length it should prepare for.
struct HostCase
{
    BlockLengthOptions options;
    int preparedLength;
};

const HostCase hostCases[] { { { "Ardour", true, 4, 1024, 1024 }, 1024 },
                             { { "Audacity", true, 8, 4096, 2048 }, 4096 },
                             { { "a host that bounds nothing", false, 4, 4096, 512 }, 512 },
                             { { "a host with a bound but no maximum", true, 4, 0, 300 }, 300 },
                             { { "a bare host", false, 0, 0, 0 }, 8192 } };

const BlockLengthOptions& ardour = hostCases[0].options;

/** The parameters as the host sets them, in the plug-in's own units. */
struct Setting
{
    const char* symbol;
    float value;
};

const Setting changedSettings[] { { "SPEED", 1.7f }, { "DEPTH", 0.9f }, { "SWAMP", 0.2f }, { "SHAPE", 0.8f } };

/** Noise audio, cut into blocks as a host hands them over. */
class Signal
{
public:
    explicit Signal (int totalLength) : noise (noiseBuffer (2, totalLength, random)) {}

    StereoBlock block (int start, int length) const
    {
        StereoBlock result;

        for (size_t channel = 0; channel < 2; ++channel)
            result[channel].assign (noise.getReadPointer ((int) channel, start), noise.getReadPointer ((int) channel, start) + length);

        return result;
    }

private:
    std::mt19937 random { 29 };
    juce::AudioBuffer<float> noise;
};

/** Renders the signal through the instance in blocks of the given length. */
StereoBlock render (Lv2Instance& instance, const Signal& signal, int start, int length, int blockLength)
{
    StereoBlock result, output;

    for (auto position = start; position < start + length; position += blockLength)
    {
        instance.run (signal.block (position, std::min (blockLength, start + length - position)), output);

        for (size_t channel = 0; channel < 2; ++channel)
            result[channel].insert (result[channel].end(), output[channel].begin(), output[channel].end());
    }

    return result;
}

/** The same through the processor in this process, as the reference. */
StereoBlock render (TumblewispAudioProcessor& processor, const Signal& signal, int start, int length, int blockLength)
{
    StereoBlock result;
    juce::MidiBuffer midi;

    for (auto position = start; position < start + length; position += blockLength)
    {
        const auto input = signal.block (position, std::min (blockLength, start + length - position));
        juce::AudioBuffer<float> buffer (2, (int) input[0].size());

        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, input[(size_t) channel].data(), buffer.getNumSamples());

        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            result[(size_t) channel].insert (result[(size_t) channel].end(), buffer.getReadPointer (channel),
                                             buffer.getReadPointer (channel) + buffer.getNumSamples());
    }

    return result;
}

class LilvHostTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_NE (host.getPlugin(), nullptr) << "the built bundle does not describe the plug-in"; }

    LilvHost host;
};
} // namespace

TEST_F (LilvHostTest, ListsTheFourParametersAsControlPortsAndRequiresOnlyTheUridMap)
{
    struct Expected
    {
        const char *symbol, *name;
        float minimum, maximum;
    };

    const Expected expected[] { { "SPEED", "Speed", 0.1f, 5.0f },
                                { "DEPTH", "Depth", 0.1f, 1.0f },
                                { "SWAMP", "Swamp", 0.0f, 1.0f },
                                { "SHAPE", "Shape", 0.0f, 1.0f } };

    const auto ports = host.getParameterPorts();
    ASSERT_EQ (ports.size(), std::size (expected));

    for (size_t i = 0; i < ports.size(); ++i)
    {
        SCOPED_TRACE (expected[i].symbol);
        EXPECT_EQ (ports[i].symbol, expected[i].symbol);
        EXPECT_EQ (ports[i].name, expected[i].name);
        EXPECT_EQ (ports[i].minimum, expected[i].minimum);
        EXPECT_EQ (ports[i].maximum, expected[i].maximum);
        EXPECT_EQ (ports[i].defaultValue, 0.5f);
    }

    EXPECT_EQ (host.getRequiredFeatures(), std::vector<std::string> { LV2_URID__map });
    EXPECT_TRUE (host.getWritableProperties().empty()) << "no host should list a parameter twice";
}

// The first block comes out silent whatever its length, so the silence shows the length the
// plug-in prepared for; a longer block goes through in slices of that length.
TEST_F (LilvHostTest, InstantiatesAsEachHostDoesAndRendersLongBlocksAsPreparedOnes)
{
    for (const auto& c : hostCases)
    {
        SCOPED_TRACE (c.options.host);
        const auto length = 2 * c.preparedLength + 123;
        const Signal signal (length);

        Lv2Instance whole (host, sampleRate, c.options), sliced (host, sampleRate, c.options);
        ASSERT_TRUE (whole.isValid() && sliced.isValid());

        const auto inOne = render (whole, signal, 0, length, length);
        const auto inPreparedBlocks = render (sliced, signal, 0, length, c.preparedLength);

        for (size_t channel = 0; channel < 2; ++channel)
        {
            const auto& samples = inOne[channel];
            const auto silent = std::find_if (samples.begin(), samples.end(), [] (float s) { return s != 0.0f; }) - samples.begin();
            EXPECT_EQ (silent, c.preparedLength) << "channel " << channel;
            EXPECT_EQ (samples, inPreparedBlocks[channel]) << "channel " << channel;
        }
    }
}

// A port that moves sets its parameter from the next block on, exactly as the processor
// renders with that parameter set, and nothing else changes the parameters.
TEST_F (LilvHostTest, APortChangeChangesTheSoundAsTheProcessorRendersIt)
{
    constexpr int block = 512, blocks = 24;
    const Signal signal (block * blocks);

    Lv2Instance moved (host, sampleRate, ardour), untouched (host, sampleRate, ardour);
    ASSERT_TRUE (moved.isValid() && untouched.isValid());
    TumblewispAudioProcessor reference;
    reference.prepareToPlay (sampleRate, (int) ardour.maxLength);

    for (int i = 0; i < blocks; ++i)
    {
        SCOPED_TRACE ("block " + std::to_string (i));

        if (i % 6 == 5)
        {
            const auto& setting = changedSettings[(size_t) (i / 6)];
            moved.setControl (setting.symbol, setting.value);
            setParameter (reference, setting.symbol, setting.value);
        }

        const auto heard = render (moved, signal, i * block, block, block);
        const auto unchanged = render (untouched, signal, i * block, block, block);
        EXPECT_EQ (heard, render (reference, signal, i * block, block, block));
        EXPECT_EQ (heard != unchanged, i >= 5) << "heard from the first change on";
    }
}

// The saved block is the processor's own, byte for byte; restored with its port values into
// a fresh instance it renders the same samples. Restored without them, its values stand: after
// the first run, since no port moved; before it, since the ports are at their defaults, as in a
// project saved before the parameters were ports.
TEST_F (LilvHostTest, AStateSavedWithItsPortValuesRendersTheSameInAFreshInstance)
{
    constexpr int block = 1024, length = 16 * block;
    const Signal signal (block + length);

    Lv2Instance original (host, sampleRate, ardour), restored (host, sampleRate, ardour),
        fromEarlierProject (host, sampleRate, ardour), running (host, sampleRate, ardour);
    ASSERT_TRUE (original.isValid() && restored.isValid() && fromEarlierProject.isValid() && running.isValid());
    TumblewispAudioProcessor reference;
    reference.prepareToPlay (sampleRate, block);

    for (const auto& setting : changedSettings)
        original.setControl (setting.symbol, setting.value);

    render (original, signal, 0, block, block);
    const auto state = original.saveState();
    ASSERT_NE (state, nullptr);

    render (reference, signal, 0, block, block);

    for (const auto& setting : changedSettings)
        setParameter (reference, setting.symbol, setting.value);

    juce::MemoryBlock savedByProcessor;
    reference.getStateInformation (savedByProcessor);
    EXPECT_EQ (original.getStoredStateString(), savedByProcessor.toBase64Encoding().toStdString());

    restored.restoreState (*state);
    render (restored, signal, 0, block, block);
    fromEarlierProject.restoreState (*state, false);
    render (fromEarlierProject, signal, 0, block, block);
    render (running, signal, 0, block, block);
    running.restoreState (*state, false);

    for (const auto& setting : changedSettings)
    {
        EXPECT_EQ (restored.getControl (setting.symbol), setting.value) << setting.symbol;
    }

    const auto expected = render (original, signal, block, length, block);
    EXPECT_EQ (render (restored, signal, block, length, block), expected);
    EXPECT_EQ (render (fromEarlierProject, signal, block, length, block), expected);
    EXPECT_EQ (render (running, signal, block, length, block), render (reference, signal, block, length, block));
}

// Hosts show the wrapper's Enabled port beside the parameters; off, it passes the audio through.
TEST_F (LilvHostTest, TheEnabledPortSwitchedOffPassesTheAudioThroughUnchanged)
{
    constexpr int block = 512;
    const Signal signal (3 * block);
    Lv2Instance instance (host, sampleRate, ardour);
    ASSERT_TRUE (instance.isValid());

    const auto processed = render (instance, signal, 0, 2 * block, block);
    EXPECT_NE (processed, signal.block (0, 2 * block));

    instance.setControl ("enabled", 0.0f);
    EXPECT_EQ (render (instance, signal, 2 * block, block, block), signal.block (2 * block, block));
}
