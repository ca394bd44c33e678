// The part of the host's file services that no host decides: the listing's
// cursor over the names a host's listing gives, and the file numbers.
#include "platform/host_files.h"

#include <utility>

#include "platform/failure.h"
#include "platform/listing.h"
#include "platform/wildcard.h"

namespace morvane {
namespace {

// Splits a pattern into its folder part (with its separator or drive) and its
// name part.
std::pair<std::string, std::string> splitPattern(const std::string& pattern) {
    const std::size_t sep = pattern.find_last_of("\\/");
    if (sep != std::string::npos) return {pattern.substr(0, sep + 1), pattern.substr(sep + 1)};
    if (pattern.size() >= 2 && pattern[1] == ':') return {pattern.substr(0, 2), pattern.substr(2)};
    return {std::string(), pattern};
}

}  // namespace

HostFileServices::HostFileServices(DriveTable& drives)
    : drives_(drives), renames_(newRenameLog()) {}

HostFileServices::~HostFileServices() {
    try {
        syncRenames();
    } catch (const Failure&) {
        // Nobody is left to tell: every run makes its renames durable before it ends.
    }
}

std::string HostFileServices::dir(const std::string& pattern, int attributes) {
    listing_.clear();
    listingNext_ = 0;
    listingActive_ = false;

    const auto [folder, name] = splitPattern(pattern);
    if (name.empty() || hasWildcards(name)) {
        listing_ = listFolder(drives_.toHost(folder), name.empty() ? "*" : name, attributes);
    } else {
        listing_ = listOne(drives_.toHost(pattern), attributes);
    }
    listingActive_ = true;
    return dirNext();
}

std::string HostFileServices::dirNext() {
    if (!listingActive_) throw Failure(err::kInvalidCall);
    if (listingNext_ < listing_.size()) return listing_[listingNext_++];
    // The listing is over; asking again without a new pattern is an error.
    listingActive_ = false;
    listing_.clear();
    return {};
}

int HostFileServices::freeFile() {
    return numbers_.freeFile();
}

bool HostFileServices::eof(int number) {
    return numbers_.eof(number);
}

std::string HostFileServices::lineInput(int number) {
    return numbers_.lineInput(number);
}

void HostFileServices::printLine(int number, std::string_view ansiLine) {
    numbers_.printLine(number, ansiLine);
}

void HostFileServices::close(int number) {
    numbers_.close(number);
}

void HostFileServices::abandon(int number) {
    numbers_.abandon(number);
}

bool HostFileServices::isOpen(int number) const {
    return numbers_.isOpen(number);
}

}  // namespace morvane
