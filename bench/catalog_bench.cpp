// Speed and memory of the catalog operations on large catalogs.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "core/catalog/catalog.h"

using namespace musalbum;

namespace {

std::string NameOf(int i) { return "Artist " + std::to_string((i * 7919) % 100000); }

}  // namespace

// Appending n artists one by one, as New artist does.
static void AppendArtists(benchmark::State& st)
{
    for (auto _ : st) {
        State s;
        for (int i = 0; i < st.range(0); ++i)
            AppendArtist(s, NameOf(i));
        benchmark::DoNotOptimize(s.ArtistCount);
    }
    st.SetComplexityN(st.range(0));
}
BENCHMARK(AppendArtists)->Range(1000, 64000)->Complexity();

// Deleting the first artist of n, the dearest place.
static void RemoveFirstArtist(benchmark::State& st)
{
    State s;
    for (int i = 0; i < st.range(0); ++i)
        AppendArtist(s, NameOf(i));
    for (auto _ : st) {
        RemoveArtist(s, 0);
        st.PauseTiming();
        AppendArtist(s, "again");
        st.ResumeTiming();
    }
}
BENCHMARK(RemoveFirstArtist)->Range(1000, 64000);

// Sorting n artists alphabetically, each with one album.
static void SortArtistsBench(benchmark::State& st)
{
    State base;
    for (int i = 0; i < st.range(0); ++i) {
        AppendArtist(base, NameOf(i));
        AppendAlbum(base, i, "album");
    }
    for (auto _ : st) {
        st.PauseTiming();
        State s = base;
        st.ResumeTiming();
        SortArtists(s);
        benchmark::DoNotOptimize(s.Artists.data());
    }
}
BENCHMARK(SortArtistsBench)->Range(1000, 64000);

// Heap taken by 10,000 artists without albums.
static void MemoryOfTenThousandArtists(benchmark::State& st)
{
    for (auto _ : st) {
        std::size_t before = mallinfo2().uordblks;
        State s;
        for (int i = 0; i < 10000; ++i)
            AppendArtist(s, NameOf(i));
        st.counters["bytes"] = double(mallinfo2().uordblks - before);
    }
}
BENCHMARK(MemoryOfTenThousandArtists)->Iterations(1);
