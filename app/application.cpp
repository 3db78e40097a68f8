// The program's start and end over the runtime's lifecycle.
#include "app/application.h"

#include <cfenv>

#include "app/main_window.h"
#include "app/test_hooks.h"
#include "app/window_save.h"
#include "runtime/lifecycle/lifecycle.h"

Text resultText;

void releaseGlobals() {
  traceRelease(resultText);
  resultText = Text();
}

int applicationMain() {
  initRuntime(&kMainWindowDescription, 1);
  traceStart();
  // Whatever the start-up left in it: exceptions masked, round to nearest.
  std::fesetenv(FE_DFL_ENV);
  registerExitRoutine(releaseGlobals);
  registerExitRoutine(giveUpSaveUnderWay);
  loadStartWindow(startWindowNumber());
  pickUpCopiedAddresses();  // the window may have come up without being activated
  runMessageLoop();
  return 0;
}
