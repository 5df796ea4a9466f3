// Speed of reading geocoder answers, on the user-interface thread while the
// window waits. Not run by CTest:
//   build/bin/geocode_answer_bench [--benchmark_filter=...]
#include "GGeocoder.h"
#include "TGGeocodeMatch.h"

#include <benchmark/benchmark.h>

namespace
{
QByteArray Place(int aIndex)
{
    return "<place place_id=\"" + QByteArray::number(aIndex) +
           "\" osm_type=\"way\" osm_id=\"1\" place_rank=\"30\" address_rank=\"30\" "
           "boundingbox=\"45.81,45.82,15.97,15.98\" lat=\"45.8131\" lon=\"15.9733\" "
           "display_name=\"Ilica 1, Zagreb, Croatia\" class=\"building\" type=\"yes\" "
           "importance=\"0.3\"/>\n";
}

QByteArray Answer(const QByteArray& aPlaces)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<searchresults querystring=\"Ilica "
           "1\">\n" +
           aPlaces + "</searchresults>\n";
}

void Read(benchmark::State& aState, const QByteArray& aAnswer)
{
    for (auto _ : aState)
    {
        QString error;
        benchmark::DoNotOptimize(GReadGeocodeAnswer(aAnswer, error));
    }
    aState.SetBytesProcessed(aState.iterations() * aAnswer.size());
}

void BM_TypicalAnswer(benchmark::State& aState)
{
    Read(aState, Answer(Place(1)));
}
BENCHMARK(BM_TypicalAnswer);

// Answers up to the transport's size limit, made of ordinary places.
void BM_ManyPlaces(benchmark::State& aState)
{
    QByteArray places;
    for (int i = 0; i < aState.range(0); ++i)
        places += Place(i);
    Read(aState, Answer(places));
}
BENCHMARK(BM_ManyPlaces)->Arg(100)->Arg(1000)->Arg(3000);

// One element with this many attributes; 80,000 fit in the size limit.
void BM_OneElementManyAttributes(benchmark::State& aState)
{
    QByteArray attributes;
    for (int i = 0; i < aState.range(0); ++i)
        attributes += " a" + QByteArray::number(i) + "=\"1\"";
    Read(aState, Answer("<place" + attributes + "/>"));
}
BENCHMARK(BM_OneElementManyAttributes)->Arg(200)->Arg(10000)->Arg(80000);
} // namespace

BENCHMARK_MAIN();
