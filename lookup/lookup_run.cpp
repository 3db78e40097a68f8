// See lookup_run.h. One thread drives the pool: it starts what may start,
// tells what is in order, and waits for the next fetch to end.
#include "lookup/lookup_run.h"

#include <utility>

#include "runtime/base/owned_array.h"

namespace {

enum class ItemState : std::uint8_t { Unasked, Asking, Resting, Answered };

struct ItemRun {
  ItemState state = ItemState::Unasked;
  std::int32_t requests = 0;
  std::uint64_t firstAsked = 0;
  std::uint64_t askAgainAt = 0;  // while Resting
  Fetched fetched;               // once Answered; while Resting, the answer that asked for the rest
};

bool asksPatience(const Fetched& fetched) {
  return fetched.end == FetchEnd::Answered && (fetched.status == 429 || fetched.status == 503);
}

class LookupRun {
 public:
  LookupRun(const Text* urls, std::int32_t count, const FetchPool& pool, std::int32_t jobs,
            const LookupRunSteps& steps, OwnedArray<ItemRun> items)
      : urls_(urls),
        count_(count),
        pool_(pool),
        jobs_(jobs),
        limit_(jobs),
        steps_(steps),
        items_(std::move(items)) {
    for (std::int32_t& item : slotItems_) item = -1;
  }

  std::int32_t go() {
    if (steps_.counted != nullptr) steps_.counted(steps_.context, 0);
    for (;;) {
      tellInOrder();
      if (stopped_) return told_;
      while (!serviceGone_ && inFlight_ < room() && startOne()) {
      }
      tellInOrder();
      const std::int32_t others = othersHeld();
      if (stopped_ || (inFlight_ == 0 && others == 0)) return told_;
      const bool crowdedOut = others > 0 && inFlight_ >= room();
      const std::uint64_t before = pool_.now(pool_.self);
      Fetched fetched;
      const std::int32_t slot = pool_.next(pool_.self, fetched);
      if (crowdedOut) spareRestingItems(pool_.now(pool_.self) - before);
      if (slot == kOthersSlot) continue;
      const std::int32_t index = std::exchange(slotItems_[slot], -1);
      --inFlight_;
      take(index, std::move(fetched));
    }
  }

 private:
  std::int32_t othersHeld() const {
    return steps_.othersHeld == nullptr ? 0 : steps_.othersHeld(steps_.context);
  }

  // How many fetches of its own the run may have under way now.
  std::int32_t room() const {
    const std::int32_t left = jobs_ - othersHeld();
    return left < limit_ ? left : limit_;
  }

  // A wait while others held the slots an item resting would have taken is
  // not charged to its bound.
  void spareRestingItems(std::uint64_t spent) {
    for (std::int32_t i = told_; i < nextItem_; ++i) {
      if (items_[i].state == ItemState::Resting) items_[i].firstAsked += spent;
    }
  }

  // Starts the earliest item resting, else the next unasked one. False when
  // there is neither.
  bool startOne() {
    std::int32_t index = -1;
    for (std::int32_t i = told_; i < nextItem_; ++i) {
      if (items_[i].state == ItemState::Resting) {
        index = i;
        break;
      }
    }
    const std::uint64_t now = pool_.now(pool_.self);
    std::uint64_t wait = 0;
    if (index >= 0) {
      ItemRun& item = items_[index];
      wait = item.askAgainAt > now ? item.askAgainAt - now : 0;
      if (now + wait - item.firstAsked >= kLongestItemMilliseconds) {
        settle(index, std::move(item.fetched));
        return true;
      }
    } else if (nextItem_ < count_) {
      index = nextItem_++;
      items_[index].firstAsked = now;
      if (steps_.started != nullptr) steps_.started(steps_.context, index);
    } else {
      return false;
    }
    ItemRun& item = items_[index];
    const std::uint64_t bound = kLongestItemMilliseconds - (now + wait - item.firstAsked);
    item.state = ItemState::Asking;
    ++item.requests;
    std::int32_t slot = 0;
    while (slotItems_[slot] >= 0) ++slot;
    if (!pool_.start(pool_.self, slot, urls_[index], static_cast<std::uint32_t>(wait),
                     static_cast<std::uint32_t>(bound))) {
      settle(index, Fetched());
      return true;
    }
    slotItems_[slot] = index;
    ++inFlight_;
    return true;
  }

  // What a fetch of item `index` came to: its answer, or a wait before it
  // is asked again.
  void take(std::int32_t index, Fetched fetched) {
    ItemRun& item = items_[index];
    if (asksPatience(fetched)) {
      limit_ = 1;
      const std::int32_t seconds = fetched.retryAfter == kNoRetryAfter
                                       ? kPatienceWithoutRetryAfterSeconds
                                       : fetched.retryAfter;
      const std::uint64_t wait = static_cast<std::uint64_t>(seconds) * 1000;
      const std::uint64_t askAgainAt = pool_.now(pool_.self) + wait;
      if (!serviceGone_ && item.requests < kMostRequestsPerItem &&
          seconds <= kLongestPatienceSeconds && wait <= pool_.longestWait &&
          askAgainAt - item.firstAsked < kLongestItemMilliseconds) {
        item.state = ItemState::Resting;
        item.askAgainAt = askAgainAt;
        item.fetched = std::move(fetched);
        return;
      }
    }
    settle(index, std::move(fetched));
  }

  void settle(std::int32_t index, Fetched fetched) {
    const bool gone = fetched.end == FetchEnd::NoAnswer;
    items_[index].state = ItemState::Answered;
    items_[index].fetched = std::move(fetched);
    ++answered_;
    if (steps_.counted != nullptr) steps_.counted(steps_.context, answered_);
    if (gone && !serviceGone_) {
      serviceGone_ = true;
      // No item is asked again: each keeps the answer that asked for patience.
      for (std::int32_t i = told_; i < nextItem_; ++i) {
        if (items_[i].state == ItemState::Resting) settle(i, std::move(items_[i].fetched));
      }
    }
  }

  // The time the telling takes (a save's download) is not charged to the
  // bounds of the items after it.
  void tellInOrder() {
    while (!stopped_ && told_ < count_ && items_[told_].state == ItemState::Answered) {
      const std::int32_t index = told_++;
      const std::uint64_t before = pool_.now(pool_.self);
      stopped_ = !steps_.answered(steps_.context, index, std::move(items_[index].fetched.body));
      const std::uint64_t spent = pool_.now(pool_.self) - before;
      for (std::int32_t i = told_; i < nextItem_; ++i) items_[i].firstAsked += spent;
    }
  }

  const Text* urls_;
  std::int32_t count_;
  const FetchPool& pool_;
  const std::int32_t jobs_;
  std::int32_t limit_;  // one after a service asked for patience
  const LookupRunSteps& steps_;
  OwnedArray<ItemRun> items_;
  std::int32_t slotItems_[kMostFetchSlots];  // the item each slot fetches, or -1
  std::int32_t inFlight_ = 0;
  std::int32_t nextItem_ = 0;  // the first never asked
  std::int32_t told_ = 0;
  std::int32_t answered_ = 0;
  bool serviceGone_ = false;
  bool stopped_ = false;  // whoever was told has gone
};

// A pool of one slot over a fetch that waits for nothing: the fetch is done
// when its end is asked for.
struct InTurn {
  Fetched (*fetch)(const Text& url);
  const Text* url;
};

bool startInTurn(void* self, std::int32_t, const Text& url, std::uint32_t, std::uint32_t) {
  static_cast<InTurn*>(self)->url = &url;
  return true;
}

std::int32_t nextInTurn(void* self, Fetched& fetched) {
  const InTurn* inTurn = static_cast<const InTurn*>(self);
  fetched = inTurn->fetch(*inTurn->url);
  return 0;
}

std::uint64_t noClock(void*) { return 0; }

}  // namespace

std::int32_t runLookups(const Text* urls, std::int32_t count, const FetchPool& pool,
                        std::int32_t jobs, const LookupRunSteps& steps) {
  OwnedArray<ItemRun> items = OwnedArray<ItemRun>::tryWithCount(count);
  if (items.isEmpty()) return 0;
  if (jobs < 1) jobs = 1;
  if (jobs > kMostFetchSlots) jobs = kMostFetchSlots;
  return LookupRun(urls, count, pool, jobs, steps, std::move(items)).go();
}

std::int32_t runLookups(const Text* urls, std::int32_t count, const LookupRunSteps& steps) {
  InTurn inTurn = {steps.fetch, nullptr};
  const FetchPool pool = {startInTurn, nextInTurn, noClock, 0, &inTurn};
  return runLookups(urls, count, pool, 1, steps);
}
