#pragma once

#include <QThreadPool>
#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <exception>
#include <latch>
#include <vector>

// The threads the search index splits its work over: a build's sorting and
// a search that the index cannot narrow.

// Threads a search that the index cannot narrow is split over.
constexpr size_t MaxSearchThreads = 4;

// The parts to split work into: one per core, at most MaxSearchThreads.
size_t SearchParts();

// Threads that wait for the next search rather than start for each one:
// starting a thread can take a millisecond, a third of a whole search.
QThreadPool& SearchThreads();

// Runs aPart(0) to aPart(aParts - 1), the first on this thread, and returns
// when all are done; then raises the error of a part that failed.
template <class TPart> void RunParts(size_t aParts, const TPart& aPart)
{
    std::latch done(std::ptrdiff_t(aParts - 1));
    std::vector<std::exception_ptr> errors(aParts);
    const auto run = [&](size_t aIndex)
    {
        try
        {
            aPart(aIndex);
        }
        catch (...)
        {
            errors[aIndex] = std::current_exception();
        }
    };
    for (size_t part = 1; part < aParts; ++part)
        SearchThreads().start(
            [&run, &done, part]
            {
                run(part);
                done.count_down();
            });
    run(0);
    done.wait();
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
}

// Sorts aValues by aLess in aParts parts at the same time, then merges the
// parts pairwise, the merges of a round at the same time too.
template <class TLess>
void SortInParts(std::vector<quint32>& aValues, size_t aParts, const TLess& aLess)
{
    const auto bound = [&](size_t aPart)
    { return aValues.begin() + std::ptrdiff_t(aValues.size() * std::min(aPart, aParts) / aParts); };
    RunParts(aParts, [&](size_t aPart) { std::sort(bound(aPart), bound(aPart + 1), aLess); });
    for (size_t width = 1; width < aParts; width *= 2)
        RunParts((aParts + 2 * width - 1) / (2 * width),
                 [&](size_t aMerge)
                 {
                     const size_t first = aMerge * 2 * width;
                     std::inplace_merge(bound(first), bound(first + width),
                                        bound(first + 2 * width), aLess);
                 });
}
