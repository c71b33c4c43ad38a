/*
 * Creates a uniquely named folder, and deletes it with its contents on destruction; also reads and
 * writes whole files as raw bytes.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {
std::string systemTemporaryFolder() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return base && *base ? base : "/tmp";
}
} // namespace

TempFolder::TempFolder() : TempFolder(systemTemporaryFolder()) {}

TempFolder::TempFolder(const std::string& parent) {
    std::string pattern = parent + "/vortanel-test-XXXXXX";
    // mkdtemp replaces the six X's in place, so the pattern then holds the real path.
    if (mkdtemp(&pattern[0]) == nullptr)
        throw std::runtime_error("cannot create a temporary folder in " + parent);
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // A test may have taken away the owner's rights, without which the removal would fail. Errors
    // are ignored because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::write(const std::string& name, const std::string& bytes) const {
    std::string path = file(name);
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return path;
}

// A file that cannot be opened reads as empty.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
