#pragma once

#include <map>
#include <optional>
#include <string>

namespace services {

// What the app was started with, as extras by name (the app's "--open-link URL" puts the link
// under kDynamicLinkData). Main thread only.
class LaunchRequest {
 public:
  static constexpr const char* kDynamicLinkData =
      "com.google.firebase.dynamiclinks.DYNAMIC_LINK_DATA";
  static constexpr const char* kReferralBundle = "com.google.android.gms.appinvite.REFERRAL_BUNDLE";

  static LaunchRequest& Current();

  void SetExtra(const std::string& name, std::string value);
  std::optional<std::string> GetExtra(const std::string& name) const;
  bool HasExtra(const std::string& name) const { return m_extras.contains(name); }
  void RemoveExtra(const std::string& name);
  void Clear() { m_extras.clear(); }

 private:
  std::map<std::string, std::string> m_extras;
};

}  // namespace services
