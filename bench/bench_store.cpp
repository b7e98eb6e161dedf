/*
 * Times the saving and loading of a JSON document of about 20 KB: writing, reading, both in a row,
 * and flushing the text to an SQLite store on disk. MakeDocument builds the same content for every
 * case, and the Describe methods tell the JSON code which fields there are. Two cases also time
 * each iteration themselves, because a mean hides slow outliers, and ReportSpread turns those
 * samples into counters.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "engine/json/Json.h"
#include "engine/store/SqliteKeyValueStore.h"

namespace {

// Describe passes each key and field to whatever visitor A is, so writing and reading share one
// list of fields and cannot drift apart.
struct UnlockState {
    bool Unlocked = false;
    int UnlockPrice = 0;
    template <class A>
    void Describe(A& a) {
        a("Unlocked", Unlocked);
        a("UnlockPrice", UnlockPrice);
    }
};

// MakeDocument fills this by position in a braced list, so a field added or moved here shifts the
// values there.
struct SiteRecord {
    bool ProgressUnlockAnimationShowed = false;
    UnlockState SiteUnlockState;
    int AnimalCount = 0;
    float Speed = 0;
    UnlockState CurrentAnimalUnlockState;
    template <class A>
    void Describe(A& a) {
        a("ProgressUnlockAnimationShowed", ProgressUnlockAnimationShowed);
        a("SiteUnlockState", SiteUnlockState);
        a("AnimalCount", AnimalCount);
        a("Speed", Speed);
        a("CurrentAnimalUnlockState", CurrentAnimalUnlockState);
    }
};

// Shaped like the gameplay document: site records keyed by identifier, plus a few scalars.
struct Document {
    int Money = 0;
    LocalDateTime Saved;
    std::map<int, SiteRecord> Sites;
    std::vector<int> Levels;
    template <class A>
    void Describe(A& a) {
        a("money", Money);
        a("saved", Saved);
        a("sites", Sites);
        a("levels", Levels);
    }
};

// Adds one site and one level at a time until the written text reaches `targetBytes`, so the
// result may exceed it by up to one step. The whole document is written again for each check,
// which is slow for large targets, so call it outside timed loops.
Document MakeDocument(size_t targetBytes) {
    Document d;
    d.Money = 123456;
    d.Saved = {1714558830 * LocalDateTime::TicksPerSecond + 1234567, 120};
    for (int i = 0; Json::Write(d).size() < targetBytes; ++i) {
        // For i = 4 the key is 100148 and the record holds true, {false, 200}, 4 animals, a speed
        // of 1.9 and {false, 254}. The varied values keep the records from all having the same
        // text.
        d.Sites[100000 + i * 37] = {
            i % 2 == 0, {i % 3 == 0, i * 50}, i % 7, 1.5f + float(i) * 0.1f, {false, 250 + i}};
        d.Levels.push_back(i);
    }
    return d;
}

struct TempDir {
    TempDir() {
        char pattern[] = "/tmp/menagerie-bench-XXXXXX";
        Path = mkdtemp(pattern) ? pattern : "/tmp";
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    std::filesystem::path Path;
};

// Sorts the caller's samples in place. For 200 samples the median is element 100, the 99th
// percentile element 198 and the worst element 199; the integer division keeps each index in range
// even for a single sample. Without samples no counter is set.
void ReportSpread(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["worst_us"] = micros.back();
}

// One save of a 20 KB document to a real file: a transaction with a full sync of the log.
void BM_StoreFlush20KB(benchmark::State& state) {
    // Declared before the store, so the store is destroyed first and its file is closed before the
    // directory goes.
    TempDir dir;
    std::string error;
    auto store = SqliteKeyValueStore::Open(dir.Path / "store.sqlite", error);
    if (!store) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::string document = Json::Write(MakeDocument(20 * 1024));
    std::vector<double> micros;
    // Reserved up front so that growing the vector does not disturb the loop.
    micros.reserve(size_t(state.max_iterations));
    long n = 0;
    for (auto _ : state) {
        // A changed value each time, or the store would have nothing to write.
        document[document.size() / 2] = char('a' + n++ % 26);
        // The clock starts after the edit, so a sample covers SetString and Flush alone. The edit
        // replaces one byte, which keeps the size constant; the text is never parsed here, so it
        // need not stay valid JSON.
        const auto start = std::chrono::steady_clock::now();
        store->SetString("GameplayData", document);
        if (!store->Flush()) state.SkipWithError("flush failed");
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.size()));
    ReportSpread(state, micros);
}
// A fixed count limits the number of disk syncs and gives the percentiles the same sample size on
// every run.
BENCHMARK(BM_StoreFlush20KB)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_JsonWrite20KB(benchmark::State& state) {
    const Document d = MakeDocument(20 * 1024);
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = Json::Write(d);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_JsonWrite20KB)->Unit(benchmark::kMicrosecond);

void BM_JsonRead20KB(benchmark::State& state) {
    const std::string text = Json::Write(MakeDocument(20 * 1024));
    std::string error;
    for (auto _ : state) {
        // A fresh document each time, so that reading always fills empty containers; its
        // destruction counts towards the time too.
        Document d;
        if (!Json::Read(text, d, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_JsonRead20KB)->Unit(benchmark::kMicrosecond);

// The whole save and load path of a document, as the game does at pause and start-up.
void BM_JsonWriteThenRead20KB(benchmark::State& state) {
    const Document d = MakeDocument(20 * 1024);
    std::string error;
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Built within the sample but destroyed after it is taken, so the library's own time per
        // iteration is slightly higher than these samples suggest.
        Document back;
        if (!Json::Read(Json::Write(d), back, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(back);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    ReportSpread(state, micros);
}
BENCHMARK(BM_JsonWriteThenRead20KB)->Unit(benchmark::kMicrosecond);

}  // namespace
