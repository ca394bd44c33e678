/*
 * Maps an errno met on a host path to a failure, making ENOENT path-not-found when the path's
 * folder is missing or is no folder.
 */
#include "platform/posix/host_failure.h"

#include <sys/stat.h>

#include <cerrno>

namespace morvane {

Failure failureOfPath(int errnoValue, const std::filesystem::path& hostPath) {
    if (errnoValue == ENOENT) {
        const std::filesystem::path folder = hostPath.parent_path();
        struct stat st;
        // A bare name has no parent to check, so its ENOENT falls through to the plain errno
        // mapping.
        if (!folder.empty() && (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
            return Failure(err::kPathNotFound);
        }
    }
    return failureFromErrno(errnoValue);
}

}  // namespace morvane
