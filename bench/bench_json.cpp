// bytes per second of reading (Windows-1252 bytes to a tree) and writing (tree to text)
// for three service answers, against nlohmann/json and RapidJSON on the same bytes.
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <nlohmann/json.hpp>

#include "bench/BenchInputs.h"
#include "transport/JsonReader.h"
#include "transport/JsonWriter.h"
#include "transport/Windows1252.h"

namespace {

// The array is built on the first call and kept, so later calls only index it and the returned
// reference stays valid. The index is not checked: which must be 0, 1 or 2.
const QByteArray& input(int which) {
    static const QByteArray inputs[] = {BenchInputs::cardInfo(), BenchInputs::receipt(),
                                        BenchInputs::cardList()};
    return inputs[which];
}

// The names stand in the same order as the arrays in input(), so argument 1 labels the run
// "receipt-30k".
void nameInput(benchmark::State& state) {
    static const char* const names[] = {"card-info", "receipt-30k", "card-list-1MB"};
    state.SetLabel(names[state.range(0)]);
}

// Called after the timing loop, when the iteration count is final. Writers are also credited with
// the size of the input bytes, not of the text they produce, so all rates share one base.
void finish(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * input(int(state.range(0))).size());
    nameInput(state);
}

void readOurs(benchmark::State& state) {
    const QByteArray& bytes = input(int(state.range(0)));
    for (auto _ : state) {
        // Decoding stands inside the loop, so its cost counts as part of reading.
        JsonValue value = JSON::parseJson(Windows1252::decode(bytes));
        benchmark::DoNotOptimize(value);
    }
    if (!JSON::parseErrors().isEmpty()) {
        state.SkipWithError("parse errors");
    }
    finish(state);
}

void readNlohmann(benchmark::State& state) {
    const QByteArray& bytes = input(int(state.range(0)));
    for (auto _ : state) {
        // The parser takes the bytes as UTF-8 without a decoding step, and throws on malformed
        // input.
        nlohmann::json value = nlohmann::json::parse(bytes.begin(), bytes.end());
        benchmark::DoNotOptimize(value);
    }
    finish(state);
}

void readRapidJson(benchmark::State& state) {
    const QByteArray& bytes = input(int(state.range(0)));
    for (auto _ : state) {
        // A new document each round keeps allocating and freeing the tree in the measurement.
        rapidjson::Document document;
        document.Parse(bytes.constData(), size_t(bytes.size()));
        benchmark::DoNotOptimize(document);
    }
    finish(state);
}

void writeOurs(benchmark::State& state) {
    // The tree is built before the loop, so only writing is timed.
    const JsonValue value = JSON::parseJson(Windows1252::decode(input(int(state.range(0)))));
    for (auto _ : state) {
        QString text = JSON::writeJson(value);
        benchmark::DoNotOptimize(text);
    }
    finish(state);
}

// Escapes every non-ASCII character as the terminal's writer does.
void writeNlohmann(benchmark::State& state) {
    const QByteArray& bytes = input(int(state.range(0)));
    const nlohmann::json value = nlohmann::json::parse(bytes.begin(), bytes.end());
    for (auto _ : state) {
        std::string text = value.dump(-1, ' ', true);
        benchmark::DoNotOptimize(text);
    }
    finish(state);
}

void writeRapidJson(benchmark::State& state) {
    const QByteArray& bytes = input(int(state.range(0)));
    rapidjson::Document document;
    document.Parse(bytes.constData(), size_t(bytes.size()));
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        // The ASCII target encoding makes the writer escape non-ASCII characters, as writeNlohmann
        // does.
        rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::ASCII<>> writer(
            buffer);
        document.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    finish(state);
}

}  // namespace

// Both ends are included: 0, 1 and 2 each run once per function, matching the three inputs.
BENCHMARK(readOurs)->DenseRange(0, 2);
BENCHMARK(readNlohmann)->DenseRange(0, 2);
BENCHMARK(readRapidJson)->DenseRange(0, 2);
BENCHMARK(writeOurs)->DenseRange(0, 2);
BENCHMARK(writeNlohmann)->DenseRange(0, 2);
BENCHMARK(writeRapidJson)->DenseRange(0, 2);

BENCHMARK_MAIN();
