/*
 * Guards a data folder with an exclusive flock on a file inside it, the open descriptor standing
 * for the lock. Take stores the descriptor only once the lock is granted and closes it on each
 * failed path, so a non-negative fd_ means the folder is held. Release and the destructor give it
 * up by closing.
 */
#include "engine/prefs/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr std::string_view kModule = "Prefs";

std::string ErrorText(int error) { return std::error_code(error, std::generic_category()).message(); }

}  // namespace

DataDirLock::~DataDirLock() { Release(); }

DataDirLock::Outcome DataDirLock::Take(const std::filesystem::path& dataDir) {
    // A second open of the same lock file conflicts even within one process, so without this a
    // repeated Take on the same folder would report HeldElsewhere.
    Release();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        Log::Error(kModule, Str("cannot create the data folder ", dataDir.string(), ": ", ec.message(),
                                "; running without its lock"));
        return Outcome::Unavailable;
    }
    const std::filesystem::path file = dataDir / kFileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error(kModule, Str("cannot open ", file.string(), ": ", ErrorText(errno), "; running without the lock"));
        return Outcome::Unavailable;
    }
    int locked = 0;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // Copied at once, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return Outcome::HeldElsewhere;
        Log::Error(kModule, Str("cannot lock ", file.string(), ": ", ErrorText(error), "; running without the lock"));
        return Outcome::Unavailable;
    }
    fd_ = fd;
    return Outcome::Taken;
}

void DataDirLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor of the open file drops the lock
    fd_ = -1;
}

std::string DataDirLock::HeldElsewhereMessage(const std::filesystem::path& dataDir, std::string_view pattern) {
    std::string message(pattern);
    constexpr std::string_view kSlot = "{dir}";
    // Only the first {dir} is replaced; a pattern without one comes back unchanged.
    if (const std::size_t at = message.find(kSlot); at != std::string::npos) message.replace(at, kSlot.size(), dataDir.string());
    return message;
}

}  // namespace eng
