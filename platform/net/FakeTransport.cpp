#include "platform/net/FakeTransport.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "platform/engine/Log.h"

namespace net {

Transport::RequestId FakeTransport::Send(HttpRequest request, Completion done) {
  m_sent.push_back({++m_lastId, std::move(request)});
  m_completions.push_back(std::move(done));
  return m_lastId;
}

void FakeTransport::Reply(size_t index, HttpResponse response) {
  if (index >= m_sent.size() || m_sent[index].answered) {
    throw std::logic_error("FakeTransport: no unanswered request at that index");
  }
  m_sent[index].answered = true;
  m_ready.emplace_back(index, std::move(response));
}

void FakeTransport::Reply(size_t index, long status, std::string body, HttpHeaders headers) {
  HttpResponse response;
  response.outcome = HttpOutcome::Completed;
  response.status = status;
  response.body = std::move(body);
  response.headers = std::move(headers);
  Reply(index, std::move(response));
}

void FakeTransport::FailNoReply(size_t index) {
  HttpResponse response;
  response.outcome = HttpOutcome::NoReply;
  response.error = "no reply";
  Reply(index, std::move(response));
}

void FakeTransport::Pump() {
  auto ready = std::move(m_ready);
  m_ready.clear();
  for (auto& [index, response] : ready) {
    Completion done = std::move(m_completions[index]);
    try {
      if (done)
        done(std::move(response));
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("HTTP completion failed: ") + error.what());
    }
  }
}

size_t FakeTransport::InFlight() const {
  size_t count = 0;
  for (const Sent& sent : m_sent)
    count += sent.answered ? 0 : 1;
  return count + m_ready.size();
}

}  // namespace net
