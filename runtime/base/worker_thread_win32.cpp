// See worker_thread_win32.h. The work and its context are written before the
// thread's wake-up is set, and read by the thread once it has woken.
#include "runtime/base/worker_thread_win32.h"

#include <windows.h>

#include <new>
#include <utility>

#include "runtime/base/heap.h"

namespace {

struct Worker {
  WorkerPark* park;
  HANDLE wake;
  ThreadWork work;
  void* context;
};

void freeWorker(Worker* worker) {
  CloseHandle(worker->wake);
  heapRelease(worker);
}

// False when another thread is parked already, and this one is to end.
bool parkAgain(Worker* worker) {
  return InterlockedCompareExchangePointer(&worker->park->parked, worker, nullptr) == nullptr;
}

DWORD WINAPI workerThread(void* context) {
  Worker* worker = static_cast<Worker*>(context);
  do {
    WaitForSingleObject(worker->wake, INFINITE);
    std::exchange(worker->work, nullptr)(worker->context);
  } while (parkAgain(worker));
  freeWorker(worker);
  return 0;
}

Worker* newWorker(WorkerPark& park) {
  void* block = heapTryAllocate(sizeof(Worker));
  HANDLE wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (block == nullptr || wake == nullptr) {
    heapRelease(block);
    if (wake != nullptr) CloseHandle(wake);
    return nullptr;
  }
  Worker* worker = new (block) Worker{&park, wake, nullptr, nullptr};
  HANDLE thread = CreateThread(nullptr, 0, workerThread, worker, 0, nullptr);
  if (thread == nullptr) {
    freeWorker(worker);
    return nullptr;
  }
  CloseHandle(thread);  // it runs on by itself
  return worker;
}

}  // namespace

bool runOnWorkerThread(WorkerPark& park, ThreadWork work, void* context) {
  Worker* worker = static_cast<Worker*>(InterlockedExchangePointer(&park.parked, nullptr));
  if (worker == nullptr) worker = newWorker(park);
  if (worker == nullptr) return false;
  worker->work = work;
  worker->context = context;
  SetEvent(worker->wake);
  return true;
}
