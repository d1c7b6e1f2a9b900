/*
 * Runs a real devserver as a child process for a test and hands out clients for it. The
 * constructor makes a private data folder and starts the server, which reports back through files
 * there: its ports, the settings overlay with the pin, and the admin token. Client and Admin read
 * the pin and the token anew on each call, so they need a started server. Restart keeps the folder
 * and its data, but a client made earlier may hold an old port. The destructor stops the process
 * before it removes the folder.
 */
#include "tests/devserver/DevServerProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace devserver::testing {

static std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

DevServerProcess::DevServerProcess(std::vector<std::string> extraArgs)
    : m_extraArgs(std::move(extraArgs)) {
  std::string pattern = (std::filesystem::temp_directory_path() / "qm-devserver-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("mkdtemp failed");
  m_dataDir = pattern;
  Start();
}

DevServerProcess::~DevServerProcess() {
  Stop();
  std::error_code ignored;
  std::filesystem::remove_all(m_dataDir, ignored);
}

void DevServerProcess::Start() {
  // After a Restart, the ports file of the earlier run would otherwise be taken for that of the
  // new process.
  std::filesystem::remove(m_dataDir / "ports.json");
  std::vector<std::string> args = {
      QM_DEVSERVER_BINARY, "--data-dir", m_dataDir.string(),      "--port", "0",
      "--admin-port",      "0",          "--password-iterations", "1000"};
  args.insert(args.end(), m_extraArgs.begin(), m_extraArgs.end());
  std::vector<char*> argv;
  for (auto& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  if (posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start the devserver");
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    // With exceptions off, a missing or half-written file parses to a value that is no object, and
    // the loop tries again.
    auto ports = nlohmann::json::parse(ReadText(m_dataDir / "ports.json"), nullptr, false);
    if (ports.is_object()) {
      m_port = ports["port"];
      m_adminPort = ports["adminPort"];
      return;
    }
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      // The child is already reaped; clearing the pid keeps Stop from signalling an id that may by
      // then belong to another process.
      m_pid = -1;
      throw std::runtime_error("the devserver exited during start");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  throw std::runtime_error("the devserver did not start");
}

void DevServerProcess::Stop() {
  if (m_pid <= 0)
    return;
  kill(m_pid, SIGTERM);
  int status = 0;
  // Waiting for the exit keeps the folder from being removed or reused while the server still
  // runs.
  waitpid(m_pid, &status, 0);
  m_pid = -1;
}

void DevServerProcess::Restart() {
  Stop();
  Start();
}

nlohmann::json DevServerProcess::Overlay() const {
  return nlohmann::json::parse(ReadText(m_dataDir / "settings-overlay.json"));
}

std::string DevServerProcess::Pin() const {
  return Overlay()["servers"][0]["pin"];
}

HttpsClient DevServerProcess::Client() const {
  return HttpsClient(BaseUrl(), Pin());
}

HttpsClient DevServerProcess::Admin() const {
  HttpsClient admin("http://127.0.0.1:" + std::to_string(m_adminPort), "");
  admin.SetDefaultHeader("Authorization", "Bearer " + ReadText(m_dataDir / "admin-token"));
  return admin;
}

TestAccount DevServerProcess::SignUpAnonymous() const {
  auto reply = Client().Post("/identity/v1/signup/anonymous");
  auto json = reply.Json();
  if (reply.status != 200 || !json.is_object())
    throw std::runtime_error("sign-up failed");
  return {json["uid"], json["idToken"], json["refreshToken"]};
}

void DevServerProcess::AddFault(const nlohmann::json& rule) const {
  auto reply = Admin().PostJson("/admin/faults", rule);
  if (reply.status != 200)
    throw std::runtime_error("fault rejected: " + reply.body);
}

}  // namespace devserver::testing
