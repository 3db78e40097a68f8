// The exit-routine list of the runtime's lifecycle: routines registered by
// the program, run once at a normal end in the order of registration. A
// routine registered twice is kept once.
#pragma once

using ExitRoutine = void (*)();

class ExitRoutineList {
 public:
  // Appends `routine` unless it is already in the list. The program
  // registers one routine; the list holds up to kCapacity and refuses more
  // (returns false).
  bool add(ExitRoutine routine) noexcept;

  // Runs every routine once, first registered first, then empties the list.
  void runAndClear() noexcept;

  // Empties the list without running anything (after a fatal error).
  void clear() noexcept { count_ = 0; }

  int count() const noexcept { return count_; }

  static constexpr int kCapacity = 8;

 private:
  ExitRoutine routines_[kCapacity] = {};
  int count_ = 0;
};
