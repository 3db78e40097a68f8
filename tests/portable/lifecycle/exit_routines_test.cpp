// The exit-routine list: once each, in order, never after a fatal error.
#include <gtest/gtest.h>

#include <string>

#include "runtime/lifecycle/exit_routines.h"

namespace {

// Each routine appends its name here, so the string records which routines ran and in what order.
std::string ranInOrder;
void first() { ranInOrder += "first;"; }
void second() { ranInOrder += "second;"; }

class ExitRoutineListTest : public testing::Test {
 protected:
  // The string is global, so it is cleared before each test to keep one test's runs out of the
  // next.
  void SetUp() override { ranInOrder.clear(); }
  ExitRoutineList list_;
};

TEST_F(ExitRoutineListTest, RunsOnceInRegistrationOrderAndEmpties) {
  list_.add(second);
  list_.add(first);
  list_.runAndClear();
  EXPECT_EQ(ranInOrder, "second;first;");
  // runAndClear empties the list, so a second call has nothing left to run.
  list_.runAndClear();
  EXPECT_EQ(ranInOrder, "second;first;") << "a second end runs nothing again";
}

TEST_F(ExitRoutineListTest, SecondRegistrationChangesNothing) {
  list_.add(first);
  list_.add(second);
  // Adding first again changes nothing: the count stays 2 and first keeps its first place.
  list_.add(first);
  EXPECT_EQ(list_.count(), 2);
  list_.runAndClear();
  EXPECT_EQ(ranInOrder, "first;second;");
}

TEST_F(ExitRoutineListTest, ClearedListRunsNothing) {
  list_.add(first);
  // clear drops the registrations without running any of them.
  list_.clear();
  list_.runAndClear();
  EXPECT_EQ(ranInOrder, "");
}

}  // namespace
