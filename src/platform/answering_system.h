// Whether the window is only answering the system (Toolkit::answerSystem)
// during a run: a handler of the window reached then, by a click another
// program sends or an accessibility tool's press, is put off until events
// are next processed, as input is.
#pragma once

namespace morvane {

class AnsweringSystem {
  public:
    static bool now() { return answering_; }

    // Marks the time a toolkit answers the system.
    class Scope {
      public:
        Scope() { answering_ = true; }
        ~Scope() { answering_ = false; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

  private:
    static inline bool answering_ = false;
};

}  // namespace morvane
