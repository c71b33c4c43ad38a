// A limit on the process's address space, for tests of memory that runs out.
#pragma once

#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define VORTANEL_TESTS_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORTANEL_TESTS_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

// Why no limit can be tried in this build, or nullptr where it can.
inline const char* whyAddressSpaceCannotBeLimited() {
#ifdef VORTANEL_TESTS_UNDER_ADDRESS_SANITIZER
    return "AddressSanitizer reserves terabytes of address space: a limit on it cannot be tried "
           "here";
#else
    return nullptr;
#endif
}

// While it lives, the process may take only `extra` bytes of address space more than it has.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(rlim_t extra) {
        std::ifstream statm("/proc/self/statm");
        unsigned long long pages = 0;
        if (::getrlimit(RLIMIT_AS, &saved_) != 0 || !(statm >> pages))
            return;
        const rlimit limited{pages * ::sysconf(_SC_PAGESIZE) + extra, saved_.rlim_max};
        active = ::setrlimit(RLIMIT_AS, &limited) == 0;
    }
    ~AddressSpaceLimit() {
        if (active)
            ::setrlimit(RLIMIT_AS, &saved_);
    }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;
    bool active = false;

private:
    rlimit saved_{};
};
