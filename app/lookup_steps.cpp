// See lookup_steps.h. The API host is the program's own: a test build names
// its loopback service there.
#include "app/lookup_steps.h"

#include <utility>

#include "lookup/extract_between.h"
#include "lookup/lookup_run.h"
#include "lookup/request_address.h"
#include "runtime/http/fetch_in_time.h"
#include "runtime/text/text_operations.h"
#include "service_hosts.h"

// A benchmark's build names 1, to time the same list in turn.
#if !defined(BRENNIC_LOOKUP_JOBS)
#define BRENNIC_LOOKUP_JOBS 4
#endif
const std::int32_t kWindowLookupJobs = BRENNIC_LOOKUP_JOBS;

Text requestAddressOf(std::string_view soundId) {
  return requestAddressOf(SOUND_API_HOST, soundId);
}

namespace {

// The window's title counts the items answered.
void postCounted(void* run, std::int32_t answered) {
  postCount(*static_cast<FetchRun*>(run), answered);
}

bool postAnswered(void* run, std::int32_t index, ByteSet body) {
  postBody(*static_cast<FetchRun*>(run), index, std::move(body));
  return true;
}

}  // namespace

OwnedArray<Text> requestsOf(const TypedText& typed) {
  if (typed.kind() != TypedKind::List) {
    OwnedArray<Text> urls = OwnedArray<Text>::tryWithCount(1);
    if (!urls.isEmpty()) urls[0] = requestAddressOf(typed.soundId());
    return urls;
  }
  const ItemList& items = typed.items();
  OwnedArray<Text> urls = OwnedArray<Text>::tryWithCount(items.count());
  for (std::int32_t i = 0; i < urls.count(); ++i) urls[i] = requestAddressOf(items.number(i));
  return urls;
}

void fetchAll(const Text* urls, std::int32_t count, FetchRun& run, void*) {
  FetchThreads threads;
  runLookups(urls, count, threads.pool(), kWindowLookupJobs,
             {nullptr, nullptr, postAnswered, &run, postCounted});
}

void showNoAddress() {
  resultText = Text(kExtractFailedText);
  showMessage(concatText(kAddressLabel, resultText), 0);
}
