#pragma once
// The workers of an open: the serial monitor (reads, line events and writes of a serial port),
// and the writer and reader of the other kinds. Each runs on a detached thread of its own and
// holds the session by reference count; a role's token says whether the worker still has it.

#include "LinkSession_p.h"

#include <atomic>
#include <cstdint>
#include <memory>

// A fresh token, never 0.
uint32_t NextToken();

void SerialMonitorLoop(LinkSession& s, uint32_t token);
void LinkWriterLoop(LinkSession& s, uint32_t token);
void LinkReaderLoop(LinkSession& s, uint32_t token);

using WorkerLoop = void (*)(LinkSession&, uint32_t);
// Runs a worker's loop. The role is counted and given up whatever happens; an exception (a
// sink that throws) ends this worker only.
void RunWorker(WorkerLoop loop, std::shared_ptr<LinkSession> sp,
               std::atomic<uint32_t> LinkSession::*tokenField, uint32_t token) noexcept;
