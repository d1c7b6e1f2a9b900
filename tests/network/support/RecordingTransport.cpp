/*
 * Stores a copy of the request first, because the forwarding call moves the original away.
 */
#include "tests/network/support/RecordingTransport.h"

namespace testing_net {

net::Transport::RequestId RecordingTransport::Send(net::HttpRequest request, Completion done) {
  m_requests.push_back(request);
  return m_client.Send(std::move(request), std::move(done));
}

}  // namespace testing_net
