// The program that the cancel test starts, build_cancel_child: it runs one
// build of two marked projects with the host's own services and presses
// CmdOK again during the second pass of the first wait. The cancel ends it
// for real, so that what outlives it can be seen from outside.
//
//   build_cancel_child <folder of drive C:> <report file>
//
// Before it ends it writes what the window shows to the report file: the
// status line, the button's caption, the number of boxes shown and the
// number of times events were processed, one a line.
#pragma once

namespace morvane::testing {

// Its exit codes.
inline constexpr int kEndedByCancel = 42;
inline constexpr int kRunReturned = 43;
inline constexpr int kBadArguments = 44;

}  // namespace morvane::testing
