// What the program does as it ends at once (the cancel of a build): the
// files still open are closed, and so written out, as well as they can be.
#pragma once

#include "platform/files.h"

namespace morvane {

// Closes every open file of numbers 1 to `lastNumber`; a file that cannot be
// closed is passed over, so that nothing stops the ending.
void closeOpenFiles(FileServices& files, int lastNumber);

}  // namespace morvane
