// The store's hot operations on SQLite, without HTTP: token lookup, section write and read,
// and an atomic subtraction with its ledger entry.
#include "backend/http/tokens.h"
#include "backend/store/store.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Each benchmark builds its own, with a database under a randomly named folder, so runs do not
// share data or collide on disk. Members are initialised in declared order before the constructor
// body, which needs dir and token_hash.
struct Fixture {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pantry-bench-" + backend::http::random_hex(6));
  std::unique_ptr<backend::store::Store> store;
  int64_t account = 0;
  std::string token_hash = backend::http::token_hash("bench-token");
  Fixture() {
    std::filesystem::create_directories(dir);
    std::string error;
    store = backend::store::Store::open("sqlite:" + (dir / "bench.db").string(), {}, &error);
    account = store->login("guest", "bench", token_hash, 4'000'000'000, "id", 1, 1).id;
  }
  ~Fixture() {
    // The store goes first: members are destroyed only after this body, so otherwise remove_all
    // would delete the folder while the store object still existed.
    store.reset();
    std::filesystem::remove_all(dir);
  }
};

void BM_TokenLookup(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) benchmark::DoNotOptimize(f.store->account_for_token(f.token_hash, 2));
}
BENCHMARK(BM_TokenLookup);

void BM_SectionWrite(benchmark::State& state) {
  Fixture f;
  const std::string data(std::size_t(state.range(0)), 'x');
  for (auto _ : state) f.store->put_save(f.account, "save_progress", data, 2);
  // With Arg 1024, 1000 iterations count as 1,024,000 bytes, from which the library reports
  // throughput.
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SectionWrite)->Arg(1 << 10)->Arg(64 << 10);

void BM_SectionRead(benchmark::State& state) {
  Fixture f;
  f.store->put_save(f.account, "save_progress", std::string(4096, 'x'), 2);
  for (auto _ : state) benchmark::DoNotOptimize(f.store->save(f.account, "save_progress"));
}
BENCHMARK(BM_SectionRead);

void BM_Subtract(benchmark::State& state) {
  Fixture f;
  // Credited once, outside the timed loop; at 1 per iteration it covers a billion subtractions.
  f.store->add(f.account, backend::store::Currency::Rupy, 1'000'000'000, "bench", 2);
  for (auto _ : state) benchmark::DoNotOptimize(f.store->subtract(f.account, backend::store::Currency::Rupy, 1, "bench", 2));
}
BENCHMARK(BM_Subtract);

}  // namespace

BENCHMARK_MAIN();
