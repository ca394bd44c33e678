// How Windows programs name a drive in a drive list.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace morvane {

// "c: [ETIQUETA]" for a drive with a volume label, "x: [\\servidor\recurso]"
// for a network drive, the letter alone ("a:") for a drive without a label or
// without media. Asking never brings up Windows' "insert a disk" box, but it
// may take as long as the drive takes to answer (tens of seconds for a
// network drive whose server has gone).
std::string driveCaption(char letter);

// The captions of several drives, asked all at once on threads of their own
// and waited for no longer than `wait` in all, so that no drive can hold the
// window: a drive that has not answered by then is named as it was the last
// time it answered, else by its letter alone ("x:"). Its answer is kept for
// the next time. A drive still being asked is not asked again until it
// answers, so a drive that never answers holds one thread, not one per call.
class DriveCaptions {
  public:
    DriveCaptions();
    // In the order of `letters`.
    std::vector<std::string> of(const std::vector<char>& letters, std::chrono::milliseconds wait);

  private:
    struct Answers;
    std::shared_ptr<Answers> answers_;
};

}  // namespace morvane
