// Work done on a thread of its own, which then waits, parked, for the next
// work of its kind: a run of lookups, or each click, starts no thread but
// the first. A thread whose work outlasts its caller's patience parks
// too once the work is done.
#pragma once

// Where the threads of one kind of work wait: a process-wide record, which
// holds at most one of them. Another thread finding it taken ends.
struct WorkerPark {
  void* volatile parked;
};

using ThreadWork = void (*)(void* context);

// Has `work(context)` done on the thread parked at `park`, or on a new
// thread when none is; false, and nothing done, when no thread can be had.
bool runOnWorkerThread(WorkerPark& park, ThreadWork work, void* context);
