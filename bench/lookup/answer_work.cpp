// Times the lookup's own work on a large answer, under the same Wine as
// the program: the body turned into a text and settled (the search for the
// missing-sound answer, the markers, the cut and the unescaping), without
// window, fetch or message box.
//   answer_work SIZE REPEATS
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lookup/answer_outcome.h"
#include "runtime/text/text_operations.h"
#include "tests/shared/measures.h"

namespace {

// The same shape as answer-server.py's large answer.
std::string makeAnswer(std::size_t size) {
  const std::string head = "{\"id\":731685,\"comments\":[";
  const std::string tail =
      "],\"source\":\"http:\\/\\/cdn.example.com\\/sounds\\/731685.mp3\",\"duration\":215}";
  const std::string comment =
      "{\"user\":\"listener\",\"text\":\"好听 nice sound, again and again\"},";
  std::string answer = head;
  while (answer.size() + comment.size() + tail.size() <= size) answer += comment;
  answer.pop_back();
  return answer + tail;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::string answer = makeAnswer(std::strtoul(argv[1], nullptr, 10));
  ByteSet body = ByteSet::copyOf(answer.data(), answer.size());
  for (int i = 0; i < std::atoi(argv[2]); ++i) {
    double start = nowMilliseconds();
    Text result = bytesToText(body);
    AnswerOutcome outcome = settleAnswer(result);
    double elapsed = nowMilliseconds() - start;
    if (outcome != AnswerOutcome::Address) return 1;
    std::printf("work_ms=%.3f\n", elapsed);
  }
  return 0;
}
