/*
 * Fetches the server's parameters, merges them into the map kept here, hands the whole map to
 * GameUtility and then raises OnReceiveSystemInfo with the outcome. A failed answer leaves the
 * earlier values as they were.
 */
#include "src/network/SystemParameters.h"

#include "src/framework/GameUtility.h"
#include "src/network/GameDataContext.h"

namespace game {

void SystemParameters::RequestSystemInfo(bool isBatch) {
  // Created before the reply arrives, so from the first request on the accessor gives a map, if
  // perhaps an empty one.
  if (!_clientSystemParameters)
    _clientSystemParameters.emplace();
  m_context.Network().RequestSystemInfo(
      m_context.Answer<SystemInfoSchema>([this](auto info, NetworkErrorMessage message) {
        OnRequestSystemInfo(std::move(info), message);
      }),
      isBatch);
}

void SystemParameters::OnRequestSystemInfo(std::optional<SystemInfoSchema> info,
                                           NetworkErrorMessage message) {
  // The sign-in waits for this event: a null body must end that wait too.
  if (message != NetworkErrorMessage::Success || !info) {
    m_context.Raise(EventType::OnReceiveSystemInfo, false);
    return;
  }
  if (!_clientSystemParameters)
    _clientSystemParameters.emplace();
  // A repeated id takes the later value, and ids the reply omits keep their old one.
  for (const ClientSystemParameter& parameter : info->clientSystemParameters)
    (*_clientSystemParameters)[parameter.ID] = parameter.Parameter;
  // Done before the event, so that its listeners already read the new values.
  GameUtility::SetSystemParams(*_clientSystemParameters);
  m_context.Raise(EventType::OnReceiveSystemInfo, true);
}

}  // namespace game
