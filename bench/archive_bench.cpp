// The archive layer: LZ decoding speed, and serving every picture of the
// placeholder "gsx/" folder through the file table from gsx.akn (stored and
// compressed) against the loose files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_layer.h"
#include "archive/archive_lz.h"
#include "lz_encode.h"
#include "pack.h"

namespace fs = std::filesystem;

namespace {

void BM_LzDecode(benchmark::State& state) {
    // Words drawn at random: short matches at all distances, like a stage
    // or a picture's header tables rather than one long run.
    const char* words[] = {"block ", "key ", "enemy ", "lift ", "spring ", "lamp ", "coin ", "goal ", "\n"};
    std::mt19937 rng(3);
    std::vector<std::uint8_t> data;
    while (data.size() < (1u << 20)) {
        const std::string w = words[rng() % 9];
        data.insert(data.end(), w.begin(), w.end());
        if (rng() % 4 == 0) data.push_back(static_cast<std::uint8_t>(rng()));
    }
    const std::vector<std::uint8_t> packed = akpack::EncodeArchiveLz(data.data(), data.size());
    std::vector<std::uint8_t> out(data.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeArchiveLz(packed.data(), packed.size(), out.data(), out.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_LzDecode);

// Opens, sizes and reads every file of gsx/ the way the picture loader does.
// Arg 0: loose files; 1: a stored archive; 2: a compressed archive.
void BM_ReadGsxFolder(benchmark::State& state) {
    const fs::path source = fs::path(VM_PLACEHOLDER_DIR) / "gsx";
    const fs::path dir = fs::temp_directory_path() / ("vm_archive_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::vector<std::string> paths;
    for (const auto& e : fs::directory_iterator(source)) {
        if (e.is_regular_file()) paths.push_back("gsx/" + e.path().filename().string());
    }
    akpack::PackOptions options;
    options.keyText = ARCHIVE_KEY_SETTING;
    options.compress = state.range(0) == 2;
    if (state.range(0) == 0) {
        fs::copy(source, dir / "gsx", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    } else if (akpack::PackFolder(source.string(), (dir / "gsx.akn").string(), options) != "") {
        state.SkipWithError("cannot pack");
        return;
    }
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    const ArchiveLayer& layer = *ArchiveLayerFunctions();
    layer.init();
    layer.setExtension("akn");
    layer.setKey(ARCHIVE_KEY_SETTING);
    const FileFunctionTable& t = *layer.functions;
    std::vector<std::uint8_t> buffer;
    for (auto _ : state) {
        for (const std::string& path : paths) {
            const KitFile f = t.open(path.c_str(), 0, 1);
            t.seek(f, 0, 2);
            buffer.resize(static_cast<std::size_t>(t.tell(f)));
            t.seek(f, 0, 0);
            benchmark::DoNotOptimize(t.read(buffer.data(), buffer.size(), 1, f));
            t.close(f);
        }
    }
    layer.term();
    fs::current_path(previous);
    fs::remove_all(dir);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * paths.size()));
}
BENCHMARK(BM_ReadGsxFolder)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
