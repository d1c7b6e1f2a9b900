/*
 * Reads, replaces, extends and removes small files, mostly through POSIX descriptors. Write fills
 * a new temporary file beside the target and renames it over the target once the data is synced;
 * AppendLine extends the file in place. Failures come back as false or an empty optional, and the
 * two writing calls also log them.
 */
#include "platform/services/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/engine/Log.h"

namespace services {

namespace {

// write may take only part of the data: if 4 of 10 bytes go out, the view shrinks to the remaining
// 6 and the loop goes on. An interrupted call is repeated.
bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    content.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

void LogFailure(const char* action, const std::filesystem::path& path) {
  engine::Log::Warning(std::string("cannot ") + action + " " + path.filename().string() + ": " +
                       std::strerror(errno));
}

}  // namespace

bool PrivateFile::Write(const std::filesystem::path& path, std::string_view content) {
  std::random_device random;
  const std::filesystem::path temporary =
      path.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(random());
  // O_EXCL refuses a name that already exists, so two writers cannot share a temporary file.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    LogFailure("create", temporary);
    return false;
  }
  // The sync comes before the rename so that the final name does not point at data still
  // unwritten.
  const bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
    LogFailure("write", path);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

std::optional<std::string> PrivateFile::Read(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  std::string content;
  char buffer[4096];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    // Zero is the end of the file, so an empty file yields an empty string, not nullopt.
    if (got <= 0) {
      ::close(fd);
      if (got < 0)
        return std::nullopt;
      return content;
    }
    content.append(buffer, static_cast<size_t>(got));
  }
}

// A file that is already missing counts as removed, since remove reports no error for it.
bool PrivateFile::Remove(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::remove(path, error);
  return !error;
}

bool PrivateFile::AppendLine(const std::filesystem::path& path, std::string_view line) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) {
    LogFailure("open", path);
    return false;
  }
  const bool ok = WriteAll(fd, line) && WriteAll(fd, "\n") && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok)
    LogFailure("append to", path);
  return ok;
}

}  // namespace services
