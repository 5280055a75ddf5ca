/*
 * Checks that audio processing neither allocates memory nor takes a mutex on the processing
 * thread. The first test confirms that the counters catch one allocation and one lock. The second
 * runs the processor in mono and in stereo through blocks of mixed length, with random parameter
 * moves between them. The third runs the LV2 form through Lv2Instance and counts allocations only.
 * Each check wraps only the call under test in a Watch.
 */
#include "host/Lv2Instance.h"
#include "processor/TumblewispAudioProcessor.h"
#include "support/BusLayout.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <cstdlib>
#include <new>
#include <random>

// This binary replaces the global allocation functions and interposes malloc, calloc,
// realloc and pthread_mutex_lock, counting the calls made on a thread while that thread is
// being watched. The framework's own buffers come from malloc, not from operator new.

namespace
{
// thread_local, so allocations on other threads never reach a watched count.
thread_local bool watched = false;
thread_local int allocations = 0;
thread_local int locks = 0;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer owns malloc, so there the allocation functions count for it.
constexpr bool mallocIsCounted = false;
#else
// Without the sanitizer, the malloc interposer does the counting and allocate skips it, so one new
// is not counted twice.
constexpr bool mallocIsCounted = true;
#endif

void* allocate (std::size_t size)
{
    if (watched && ! mallocIsCounted)
        ++allocations;

    // A size of 0 is raised to 1, so the call still returns a distinct non-null pointer.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    // aligned_alloc is not interposed, so this path always counts for itself.
    if (watched)
        ++allocations;

    // The alignment is raised to at least pointer size and the size rounded up to a multiple of
    // it, as aligned_alloc needs: size 100 at alignment 64 asks for (100 + 63) / 64 × 64 = 128
    // bytes.
    const auto align = std::max ((std::size_t) alignment, sizeof (void*));

    if (auto* p = std::aligned_alloc (align, (size + align - 1) / align * align))
        return p;

    throw std::bad_alloc();
}

/** Counts what the calling thread allocates and locks while it lives. */
struct Watch
{
    Watch()
    {
        // The counters are reset here, so each Watch sees only what happens within its own scope.
        allocations = 0;
        locks = 0;
        watched = true;
    }

    ~Watch() { watched = false; }
};
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
// Every form frees with free, which serves memory from malloc and from aligned_alloc alike.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

#if ! defined(__SANITIZE_ADDRESS__)
extern "C"
{
// glibc's own entry points, called so that the wrappers below never call themselves.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);

void* malloc (std::size_t size)
{
    allocations += watched ? 1 : 0;
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    allocations += watched ? 1 : 0;
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    allocations += watched ? 1 : 0;
    return __libc_realloc (p, size);
}
}
#endif

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using Lock = int (*) (pthread_mutex_t*);
    // The next pthread_mutex_lock in lookup order is found once and kept for later calls.
    static const auto next = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));

    if (watched)
        ++locks;

    return next (mutex);
}

TEST (RealtimeSafety, TheWatchSeesAllocationsAndLocks)
{
    juce::CriticalSection lock;
    Watch watch;

    {
        const juce::ScopedLock scope (lock);
        auto block = std::make_unique<char[]> (100);
        juce::ignoreUnused (block);
    }

    // One array allocation; the test expects juce::CriticalSection to lock through
    // pthread_mutex_lock exactly once.
    EXPECT_EQ (allocations, 1);
    EXPECT_EQ (locks, 1);
}

TEST (RealtimeSafety, ProcessBlockNeitherAllocatesNorLocks)
{
    for (const auto& set : { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() })
    {
        SCOPED_TRACE (set.getDescription());
        TumblewispAudioProcessor processor;
        ASSERT_TRUE (processor.setBusesLayout (makeLayout ({ set }, { set })));
        processor.prepareToPlay (48000.0, 4096);

        const auto channels = set.size();
        juce::AudioBuffer<float> storage (channels, 4096);
        juce::MidiBuffer midi;
        std::mt19937 random (10);
        std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
        std::uniform_real_distribution<float> normalised (0.0f, 1.0f);
        // The cycle takes in a single sample, odd lengths, the full prepared 4096 and an empty
        // block; round 5 runs length 0.
        const int blockSizes[] { 1, 7, 64, 333, 4096, 0, 512 };

        for (int round = 0; round < 300; ++round)
        {
            // Parameter changes come from elsewhere; only the block itself is watched.
            for (auto* parameter : processor.getParameters())
                parameter->setValueNotifyingHost (normalised (random));

            const auto length = blockSizes[(size_t) round % std::size (blockSizes)];
            // This buffer only points at storage's channels, so building it allocates nothing.
            juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), channels, length);

            for (int channel = 0; channel < channels; ++channel)
                for (int i = 0; i < length; ++i)
                    block.setSample (channel, i, sample (random));

            {
                Watch watch;
                processor.processBlock (block, midi);
                ASSERT_EQ (allocations, 0) << "block " << round;
                ASSERT_EQ (locks, 0) << "block " << round;
            }
        }
    }
}

// The LV2 form as a host runs it, through the framework's wrapper, which takes its callback
// lock and lets a moved parameter tell its listeners under theirs: only allocations count.
TEST (RealtimeSafety, TheLv2FormRunsLongBlocksAndPortChangesWithoutAllocating)
{
    LilvHost host;
    Lv2Instance instance (host, 48000.0, { "Ardour", true, 4, 1024, 1024 });
    ASSERT_TRUE (instance.isValid());

    std::mt19937 random (11);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    const char* const symbols[] { "SPEED", "DEPTH", "SWAMP", "SHAPE" };
    // 3000 is longer than the 1024 given as maxBlockLength, so the run of an over-long block is
    // also watched.
    const uint32_t blockSizes[] { 1024, 3000, 1, 0, 2048, 700 };
    StereoBlock input, output;

    for (int round = 0; round < 60; ++round)
    {
        const auto length = blockSizes[(size_t) round % std::size (blockSizes)];

        for (auto& channel : input)
        {
            channel.resize (length);
            std::generate (channel.begin(), channel.end(), [&] { return sample (random); });
        }

        // The four ports take turns; round 13 sets DEPTH to 0.1 + 0.01 × 13 = 0.23.
        instance.setControl (symbols[round % 4], 0.1f + 0.01f * (float) (round % 90));
        // connect resizes the output vectors, so it runs before the Watch starts.
        instance.connect (input, output);

        Watch watch;
        instance.runConnected (length);
        ASSERT_EQ (allocations, 0) << "block " << round << " of " << length << " samples";
    }
}
