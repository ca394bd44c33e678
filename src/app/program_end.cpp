/*
 * Closes each open file numbered 1 to lastNumber, swallowing any failure so that every number is
 * still tried.
 */
#include "app/program_end.h"

namespace morvane {

void closeOpenFiles(FileServices& files, int lastNumber) {
    for (int n = 1; n <= lastNumber; ++n) {
        try {
            if (files.isOpen(n)) files.close(n);
        } catch (...) {
        }
    }
}

}  // namespace morvane
