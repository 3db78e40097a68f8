// Work on a thread of its own that then waits for the next: the next work
// of its kind finds it, and work given while it is busy gets a thread of
// its own.
#include <gtest/gtest.h>
#include <windows.h>

#include "runtime/base/worker_thread_win32.h"

namespace {

// One work's record: the thread it ran on, and when it may end.
struct Recorded {
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE mayEnd = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  DWORD thread = 0;
  ~Recorded() {
    CloseHandle(done);
    CloseHandle(mayEnd);
  }
};

void record(void* context) {
  Recorded* recorded = static_cast<Recorded*>(context);
  recorded->thread = GetCurrentThreadId();
  WaitForSingleObject(recorded->mayEnd, INFINITE);
  SetEvent(recorded->done);
}

// Waits for the work's end, and for a thread to wait at `park` again.
DWORD threadOf(Recorded& recorded, const WorkerPark& park) {
  EXPECT_EQ(WaitForSingleObject(recorded.done, 5000), WAIT_OBJECT_0);
  for (int i = 0; i < 250 && park.parked == nullptr; ++i) Sleep(20);
  EXPECT_NE(park.parked, nullptr);
  return recorded.thread;
}

// Parks live as long as the process, as the program's do: a thread may
// still look at its park after the test that started it has ended.
TEST(WorkerThreadTest, TheNextWorkFindsTheParkedThread) {
  static WorkerPark park = {nullptr};
  Recorded first, second, third;
  ASSERT_TRUE(runOnWorkerThread(park, record, &first));
  const DWORD thread = threadOf(first, park);
  ASSERT_TRUE(runOnWorkerThread(park, record, &second));
  EXPECT_EQ(threadOf(second, park), thread);
  ASSERT_TRUE(runOnWorkerThread(park, record, &third));
  EXPECT_EQ(threadOf(third, park), thread);
  EXPECT_NE(thread, GetCurrentThreadId());
}

TEST(WorkerThreadTest, WorkGivenWhileTheThreadIsBusyGetsAnother) {
  static WorkerPark park = {nullptr};
  Recorded held, meanwhile, after;
  ResetEvent(held.mayEnd);
  ASSERT_TRUE(runOnWorkerThread(park, record, &held));
  ASSERT_TRUE(runOnWorkerThread(park, record, &meanwhile));
  const DWORD other = threadOf(meanwhile, park);
  SetEvent(held.mayEnd);
  EXPECT_NE(threadOf(held, park), other);
  // Two threads were done; one waits for the next work, the other ended.
  ASSERT_TRUE(runOnWorkerThread(park, record, &after));
  EXPECT_TRUE(threadOf(after, park) == other || after.thread == held.thread);
}

}  // namespace
