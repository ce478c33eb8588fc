#pragma once

#include <string>

namespace vorlane {

// Plain copies of encrypted files, kept in one owner-only folder.
class PlainFiles {
public:
    // The folder: "plain-files" in the factory's data folder, or in the user's runtime folder before that is set.
    static std::string folder();
    // Removes copies left by an earlier run: the first call of the process for each folder does it.
    static void removeStaleCopies();
    // A new owner-only copy of the file, named after it; empty on failure.
    static std::string copy(const std::string &sourcePath, const std::string &name);
};

} // namespace vorlane
