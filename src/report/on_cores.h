// Work spread over the processor's cores: items 0 … count - 1, each done once, on a few threads
// that each take the next item in turn.
#pragma once

#include <QtGlobal>

#include <functional>

// The threads worth starting for that many items: one per core, eight at most, no more than
// there are items, at least one.
int WorkersFor(qsizetype items);

// Runs work(k, worker) for k = 0 … count - 1 on workers threads (the calling thread is worker
// 0), each worker 0 … workers - 1 taking the next k in turn, so a worker meets its items in
// rising order. The first exception ends the work and is thrown again once every worker has
// stopped.
void ForEachOnCores(qsizetype count, int workers, const std::function<void(qsizetype, int)>& work);
