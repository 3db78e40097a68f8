// See worker_thread_win32.h. The work and its context are written before the
// thread's wake-up is set, and read by the thread once it has woken.
#include "runtime/base/worker_thread_win32.h"

#include <windows.h>

#include <utility>

#include "runtime/base/shared_record.h"

namespace {

// Held by its thread alone: the thread frees it as it ends.
struct Worker : SharedRecord<Worker> {
  Worker(WorkerPark& itsPark, HANDLE itsWake) : park(&itsPark), wake(itsWake) {}
  ~Worker() { CloseHandle(wake); }
  WorkerPark* park;
  HANDLE wake;
  ThreadWork work = nullptr;
  void* context = nullptr;
};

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
  worker->letGo();
  return 0;
}

Worker* newWorker(WorkerPark& park) {
  HANDLE wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (wake == nullptr) return nullptr;
  Worker* worker = Worker::make(1, park, wake);
  if (worker == nullptr) {
    CloseHandle(wake);
    return nullptr;
  }
  HANDLE thread = CreateThread(nullptr, 0, workerThread, worker, 0, nullptr);
  if (thread == nullptr) {
    worker->letGo();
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
