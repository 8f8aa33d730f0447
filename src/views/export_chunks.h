// The bytes of an export made a chunk of rows at a time on the processor's cores and written in
// the rows' order, a few chunks ahead at most, so that the export's memory does not grow with
// the report.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>

// The workers MakeChunksInOrder runs for that many chunks: what a worker keeps from chunk to
// chunk (its scratch memory) is kept per worker, 0 … ChunkWorkers(chunks) - 1.
int ChunkWorkers(qsizetype chunks);

// make(k, bytes, worker) fills bytes with chunk k's part of the file on a worker thread (bytes
// comes empty, its memory kept from an earlier chunk); put(bytes) takes the parts in order
// 0 … chunks - 1 on the calling thread. The first exception from either ends the work and is
// thrown again here once the workers are done.
void MakeChunksInOrder(qsizetype chunks, const std::function<void(qsizetype, QByteArray&, int)>& make,
                       const std::function<void(const QByteArray&)>& put);
