#pragma once
// Window tests under the address sanitizer: Mesa's allocations are told apart from ours by the
// library they come from, which only works while it stays loaded. PinGlDriver() keeps the
// driver's libraries loaded once a window has opened; elsewhere it does nothing.

#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

inline void PinGlDriver() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            for (const char* part : {"mesa", "_dri.so", "gallium", "glapi", "LLVM", "libEGL", "libGL"}) {
                if (name.find(part) != std::string::npos) {
                    dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            }
            return 0;
        },
        nullptr);
}
#else
inline void PinGlDriver() {}
#endif
