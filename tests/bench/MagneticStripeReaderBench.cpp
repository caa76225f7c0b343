// Speed of TTolvikMagneticStripeReader::Process on one swipe, a swipe behind 4 KiB of noise
// and swipes of 1 MiB. A swipe is typed ASCII, so "bytes" here are its characters.
// per_80B is the time per 80 characters: for a linear Process it stays close to the
// example swipe's time per swipe, whatever the length.
#include "cardreader/MagneticStripeReader.h"

#include <benchmark/benchmark.h>
#include <string>

using namespace tolvik;

namespace {

const std::u16string ExampleSwipe =
    u"%^DOE$JOHN$MR.^^?;6007641234567890123=251219870515?+1100 1 12345678 10000?\r";

constexpr std::size_t MiB = 1024 * 1024;

// Typing noise without sentinels or carets.
std::u16string Noise(std::size_t length) {
    static constexpr std::u16string_view pattern = u"abc XYZ 0123456789 qwerty-=.,/ ";
    std::u16string noise;
    noise.reserve(length);
    while (noise.size() < length) {
        noise.append(pattern.substr(0, length - noise.size()));
    }
    return noise;
}

void Run(benchmark::State& state, const std::u16string& swipe) {
    TTolvikMagneticStripeReader reader;
    reader.SetRawText(swipe);
    reader.Process();
    if (reader.DrivingLicenseInfo().CID != u"1234567890123") {
        state.SkipWithError("the swipe did not decode");
        return;
    }
    for (auto _ : state) {
        // Process upper-cases RawText in place, which leaves the same text behind: every
        // round does the same work.
        reader.Process();
        benchmark::DoNotOptimize(reader.DrivingLicenseInfo());
    }
    const auto characters = static_cast<double>(swipe.size());
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(swipe.size()));
    state.counters["per_80B"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * characters / 80.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ProcessExampleSwipe(benchmark::State& state) {
    Run(state, ExampleSwipe);
}

// As the desktop program feeds the reader: a fresh RawText for every swipe.
void BM_AssignAndProcessExampleSwipe(benchmark::State& state) {
    TTolvikMagneticStripeReader reader;
    for (auto _ : state) {
        reader.SetRawText(ExampleSwipe);
        reader.Process();
        benchmark::DoNotOptimize(reader.DrivingLicenseInfo());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(ExampleSwipe.size()));
}

void BM_ProcessSwipeAfter4KiBNoise(benchmark::State& state) {
    Run(state, Noise(4096) + ExampleSwipe);
}

// 1 MiB of noise, then the example swipe.
void BM_Process1MiBSwipeNoiseFirst(benchmark::State& state) {
    Run(state, Noise(MiB - ExampleSwipe.size()) + ExampleSwipe);
}

// The example swipe with a name part that makes track 1 1 MiB long.
void BM_Process1MiBSwipeLongTrack1(benchmark::State& state) {
    std::u16string swipe = ExampleSwipe;
    const std::size_t at = swipe.find(u"$MR.");
    swipe.insert(at, std::u16string(MiB - swipe.size(), u'J'));
    Run(state, swipe);
}

} // namespace

BENCHMARK(BM_ProcessExampleSwipe);
BENCHMARK(BM_AssignAndProcessExampleSwipe);
BENCHMARK(BM_ProcessSwipeAfter4KiBNoise);
BENCHMARK(BM_Process1MiBSwipeNoiseFirst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Process1MiBSwipeLongTrack1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
