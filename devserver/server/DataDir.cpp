#include "devserver/server/DataDir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "devserver/server/Crypto.h"

namespace devserver {

DataDir::DataDir(std::filesystem::path root) : m_root(std::move(root)) {
  std::filesystem::create_directories(m_root);
  ::chmod(m_root.c_str(), 0700);
}

std::optional<std::string> DataDir::Read(const std::string& name) const {
  std::ifstream in(PathOf(name), std::ios::binary);
  if (!in)
    return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

static void WriteWithMode(const std::filesystem::path& path, const std::string& content, int mode,
                          bool sync = true) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0)
    throw std::runtime_error("cannot create " + path.string());
  size_t written = 0;
  while (written < content.size()) {
    ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      ::close(fd);
      throw std::runtime_error("cannot write " + path.string());
    }
    written += static_cast<size_t>(n);
  }
  if (sync)
    ::fsync(fd);
  ::close(fd);
}

static std::filesystem::path TemporaryBeside(const std::filesystem::path& path) {
  return path.string() + ".tmp-" + Crypto::RandomHex(6);
}

void DataDir::WriteAtomically(const std::string& name, const std::string& content, int mode,
                              Durability durability) const {
  auto target = PathOf(name);
  auto temporary = TemporaryBeside(target);
  WriteWithMode(temporary, content, mode, durability == Durability::Synced);
  std::filesystem::rename(temporary, target);
}

std::string DataDir::CreateOnce(const std::string& name, const std::string& content,
                                int mode) const {
  // A start on a kept directory writes nothing: each write here is synced, which costs far more
  // than the read.
  if (std::optional<std::string> existing = Read(name))
    return *existing;
  auto target = PathOf(name);
  auto temporary = TemporaryBeside(target);
  WriteWithMode(temporary, content, mode);
  // link() fails when the target exists, so exactly one writer wins and readers never see a
  // half-written file from us.
  bool created = ::link(temporary.c_str(), target.c_str()) == 0;
  ::unlink(temporary.c_str());
  if (created)
    return content;
  // Another writer may have used O_EXCL and still be writing: wait briefly for a whole file.
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto existing = Read(name);
    if (existing && existing->size() >= content.size())
      return *existing;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  auto existing = Read(name);
  if (!existing)
    throw std::runtime_error("cannot read " + target.string());
  return *existing;
}

}  // namespace devserver
