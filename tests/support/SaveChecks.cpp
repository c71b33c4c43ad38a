/*
 * Takes snapshots of files and folders that tests compare before and after a save, and turns save
 * results into one line of text. A save in a child process answers with that same text, since a
 * string is all that runInChild brings back. The tester's folder changes owner at construction,
 * before any save is made in it.
 */
#include "SaveChecks.h"
#include "ChildProcess.h"
#include "TempFolder.h"

#include <dirent.h>
#include <stdexcept>
#include <unistd.h>

// A file replaced by renaming a new one over it compares unequal even with the same bytes, because
// its inode differs.
bool FileState::operator==(const FileState& other) const {
    return bytes == other.bytes && mode == other.mode && uid == other.uid && gid == other.gid &&
           inode == other.inode && links == other.links;
}

FileState stateOf(const std::string& path) {
    FileState state;
    struct stat info;
    // A symbolic link is described itself, not its target. A missing path gives the default state,
    // whose mode 0 no existing file has.
    if (::lstat(path.c_str(), &info) != 0)
        return state;
    // Only regular files are read: opening a FIFO would wait for a writer.
    state.bytes = S_ISREG(info.st_mode) ? readFile(path) : "";
    state.mode = info.st_mode;
    state.uid = info.st_uid;
    state.gid = info.st_gid;
    state.inode = info.st_ino;
    state.links = info.st_nlink;
    return state;
}

std::ostream& operator<<(std::ostream& out, const FileState& state) {
    // std::oct stays in force on the stream, so std::dec must follow the mode or the later numbers
    // would print in octal.
    return out << state.bytes.size() << " bytes, mode " << std::oct << state.mode << std::dec
               << ", owner " << state.uid << ":" << state.gid << ", inode " << state.inode << ", "
               << state.links << " links";
}

std::set<std::string> entriesOf(const std::string& folder) {
    std::set<std::string> names;
    // A folder that cannot be opened gives the same empty set as an empty one.
    if (DIR* entries = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(entries)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        ::closedir(entries);
    }
    return names;
}

std::string describe(const SaveResult& result) {
    std::string text = "error " + std::to_string(result.error) + ", failure " +
                       std::to_string(int(result.failure)) + ", place " + result.place;
    if (result.failure == SaveFailure::kNoBackup)
        text += ", no backup because " + std::to_string(int(result.backupFailure));
    return text;
}

std::string saveInChild(const std::string& path, const std::string& bytes, const TestUser* user,
                        std::chrono::milliseconds deadline, const SaveOptions& options) {
    const ChildOutcome outcome = runInChild(
        [&] { return describe(writeFileAtomically(path, bytes, options)); }, deadline, user);
    return outcome.finished ? outcome.output : "no answer";
}

void giveFolderTo(const TestUser& user, const std::string& folder) {
    if (::chown(folder.c_str(), user.uid, user.gid) != 0)
        throw std::runtime_error("cannot give " + folder + " to the test user");
}

TestersFolder::TestersFolder() {
    found = findTestUser(tester, whyNot);
    if (found)
        giveFolderTo(tester, path());
}
