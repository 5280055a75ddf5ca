/*
 * Compares what the built bundles render with what the processor renders in this process, sample
 * by sample and bit by bit, while parameters move between blocks of uneven length. A second test
 * prepares each bundle at 0 Hz and then at a real rate, and checks that sound returns. Both tests
 * feed a deterministic input from knownSignal, indexed by absolute sample position, so two
 * processors given the same position get identical input. The random generator has a fixed seed,
 * so every run follows the same sequence of parameter moves and block lengths.
 */
#include "processor/TumblewispAudioProcessor.h"
#include "support/PluginHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

namespace
{
constexpr double sampleRate = 48000.0;
// This must be at least the largest entry in blockSizes, because both processors are prepared for
// it.
constexpr int maximumBlockSize = 4096;

const char* const parameterNames[] { "Speed", "Depth", "Swamp", "Shape" };

/** A chord on the left and a rising tone over noise on the right. */
float knownSignal (int channel, int64_t index)
{
    const auto t = (double) index / sampleRate;

    // The left channel mixes three sines whose amplitudes add up to 0.9, so it never clips.
    if (channel == 0)
        return (float) (0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)
                        + 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 331.0 * t)
                        + 0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 1490.0 * t));

    // Deterministic pseudo-noise computed from the index alone, mapped into -1 up to just below 1,
    // with no generator state to keep in step.
    const auto noise = (double) ((index * 1103515245 + 12345) % 65536) / 32768.0 - 1.0;
    // A sweep whose instantaneous frequency rises with t, at 0.9 plus 0.1 noise, so the right
    // channel stays within plus and minus 1.
    return (float) (0.9 * std::sin (2.0 * juce::MathConstants<double>::pi * (100.0 + 400.0 * t) * t) + 0.1 * noise);
}

// The position is the absolute index of the buffer's first sample, so consecutive blocks continue
// the signal seamlessly.
void fillWithKnownSignal (juce::AudioBuffer<float>& buffer, int64_t position)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, knownSignal (channel, position + i));
}

// Compares the bit patterns rather than using ==, so 0.0 and -0.0 count as different, and two
// identical NaNs count as the same.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}
} // namespace

// Each host adds a parameter of its own (VST3 a bypass, LV2 the enabled port), so they are
// reached by name; the values are set on both sides as the same normalised value.
TEST (HostSignal, BuiltBundlesRenderBitIdenticalToTheProcessorInProcess)
{
    for (const auto format : PluginHost::allFormats)
    {
        SCOPED_TRACE (PluginHost::getFormatName (format));

        juce::String error;
        auto hosted = PluginHost::load (format, sampleRate, maximumBlockSize, error);
        ASSERT_NE (hosted, nullptr) << error;

        TumblewispAudioProcessor local;
        // Both sides must see the same stereo input for the sample comparison to mean anything.
        ASSERT_EQ (hosted->getTotalNumInputChannels(), 2);
        ASSERT_EQ (local.getTotalNumInputChannels(), 2);

        std::map<juce::String, juce::AudioProcessorParameter*> hostedParameters, localParameters;

        for (const auto* name : parameterNames)
        {
            hostedParameters[name] = PluginHost::findParameter (*hosted, name);
            localParameters[name] = PluginHost::findParameter (local, name);
            ASSERT_NE (hostedParameters[name], nullptr) << name;
            ASSERT_NE (localParameters[name], nullptr) << name;
        }

        // Both sides are prepared with the same rate and maximum before any parameter is set.
        hosted->prepareToPlay (sampleRate, maximumBlockSize);
        local.prepareToPlay (sampleRate, maximumBlockSize);

        std::mt19937 random (13);
        // The same distribution picks both the parameter and the block length, each out of four.
        std::uniform_int_distribution<int> pick (0, 3);
        std::uniform_int_distribution<int> gridStep (0, 490);
        const int blockSizes[] { 1, 7, 333, 4096 };
        juce::AudioBuffer<float> hostedBuffer (2, maximumBlockSize), localBuffer (2, maximumBlockSize);
        juce::MidiBuffer midi;
        int64_t position = 0;
        auto blocks = 0;
        auto audible = 0;

        while (position < (int64_t) (4.0 * sampleRate))
        {
            // Between every two blocks one parameter moves to a new point of its 0.01 grid.
            const auto* name = parameterNames[pick (random)];
            const auto* range = dynamic_cast<juce::RangedAudioParameter*> (localParameters[name]);
            ASSERT_NE (range, nullptr);
            // The number of 0.01 steps in the plug-in's own range: Speed, from 0.1 to 5, gives
            // 490, and Depth, from 0.1 to 1, gives 90.
            const auto steps = juce::roundToInt ((range->getNormalisableRange().end - range->getNormalisableRange().start) / 0.01f);
            // gridStep can exceed a range's step count, so the modulo brings it back into 0 to
            // steps, and the plain value is converted to 0 to 1.
            const auto value = range->convertTo0to1 (range->getNormalisableRange().start + 0.01f * (float) (gridStep (random) % (steps + 1)));
            // The hosted side gets setValue and the local side setValueNotifyingHost, and both
            // receive the same normalised value.
            hostedParameters[name]->setValue (value);
            localParameters[name]->setValueNotifyingHost (value);

            const auto length = blockSizes[pick (random)];
            // Only the length changes between blocks, shrinking or growing within the maximum the
            // buffers were created with.
            hostedBuffer.setSize (2, length, false, false, true);
            localBuffer.setSize (2, length, false, false, true);

            fillWithKnownSignal (hostedBuffer, position);
            fillWithKnownSignal (localBuffer, position);

            hosted->processBlock (hostedBuffer, midi);
            local.processBlock (localBuffer, midi);

            // ASSERT stops at the first mismatch, and the message gives its block, channel and
            // sample.
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < length; ++i)
                {
                    const auto expected = localBuffer.getSample (channel, i);
                    ASSERT_TRUE (sameBits (hostedBuffer.getSample (channel, i), expected))
                        << "block " << blocks << " channel " << channel << " sample " << i << ": "
                        << hostedBuffer.getSample (channel, i) << " instead of " << expected;
                    // Counts the non-zero reference samples, so the bit-for-bit match cannot pass
                    // on silence alone.
                    audible += expected != 0.0f;
                }

            position += length;
            ++blocks;
        }

        // The count covers both channels, so roughly 384000 samples in total must include more
        // than 187200 that are non-zero.
        EXPECT_GT (audible, (int) (3.9 * sampleRate));
        hosted->releaseResources();
    }
}

// A host that prepares at 0 Hz first must still hear the plug-in once it prepares at a real rate.
TEST (HostSignal, SoundComesBackAfterAPreparationAtZeroHertz)
{
    for (const auto format : PluginHost::allFormats)
    {
        SCOPED_TRACE (PluginHost::getFormatName (format));

        juce::String error;
        auto hosted = PluginHost::load (format, sampleRate, 512, error);
        ASSERT_NE (hosted, nullptr) << error;

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        int64_t position = 0;

        // Each call renders the next 512 samples of the known signal, continuing from the last
        // position.
        const auto render = [&]
        {
            fillWithKnownSignal (buffer, position);
            position += 512;
            hosted->processBlock (buffer, midi);
        };

        // The three blocks at 0 Hz are rendered but never checked; they only have to leave the
        // plug-in able to recover.
        hosted->prepareToPlay (0.0, 512);

        for (int block = 0; block < 3; ++block)
            render();

        // The host releases and prepares again at a real rate, as a host would when the rate
        // changes.
        hosted->releaseResources();
        hosted->prepareToPlay (44100.0, 512);

        // The LV2 host makes a new instance for a new rate, and its first block is silent.
        const auto firstAudible = format == PluginHost::Format::lv2 ? 1 : 0;

        for (int block = 0; block < 40; ++block)
        {
            render();

            // Every block from the first audible one on must reach more than 0.01 on channel 0.
            if (block >= firstAudible)
                EXPECT_GT (buffer.getMagnitude (0, 512), 0.01f) << "block " << block;
        }

        hosted->releaseResources();
    }
}
