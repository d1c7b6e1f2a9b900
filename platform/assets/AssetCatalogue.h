#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/assets/CatalogueEntry.h"
#include "platform/assets/Operation.h"
#include "platform/assets/RemoteSource.h"

namespace net {
class Transport;
}
namespace settings {
class Settings;
}

namespace assets {

// Assets by address. The shipped content is described by an index in the content directory;
// a remote catalogue, once checked and adopted, adds entries and newer versions whose files
// are downloaded by label into a cache. Remote bytes are used only when their SHA-256
// matches the catalogue entry, and until new content has arrived and matched, the previous
// content stays readable. Addresses are keys: no address is ever made into a path.
class AssetCatalogue {
 public:
  struct Options {
    std::string contentRoot;  // shipped content; empty: nothing shipped
    std::string indexFile = "catalogue.json";
    std::string cacheDirectory;  // empty: downloads are kept in memory
    std::string remoteCatalogueUrl;
    std::string filesBaseUrl;  // a remote entry's file is fetched from here + its file
    std::shared_ptr<RemoteSource> remote;
    double timeoutMs = 15000.0;  // per remote fetch, real time
    // Rasterised sprite pictures (1x/ and 2x/ below it), used in place of the stand-in a
    // shipped sprite's descriptor draws; empty: every sprite is its stand-in.
    std::string artRoot;
    int artScale = 1;  // 2 picks the 2x pictures
  };

  using AssetOperation = Operation<std::shared_ptr<Asset>>;

  // The one catalogue id that CheckForCatalogUpdates reports and UpdateCatalogs takes.
  static constexpr const char* kRemoteCatalogueId = "remote";

  // Options from the settings' "content" section (catalogueUrl, filesBaseUrl,
  // downloadTimeoutSeconds), fetching over the transport with normal CA checks.
  static Options OptionsFromSettings(const settings::Settings& settings, std::string contentRoot,
                                     std::string cacheDirectory,
                                     std::shared_ptr<net::Transport> transport);

  explicit AssetCatalogue(Options options);
  ~AssetCatalogue();
  AssetCatalogue(const AssetCatalogue&) = delete;
  AssetCatalogue& operator=(const AssetCatalogue&) = delete;

  OperationPtr<bool> InitializeAsync();
  bool IsInitialized() const;

  // Empty when the load cannot start (not initialised, empty address).
  std::shared_ptr<AssetOperation> LoadAssetAsync(const std::string& address);

  // Fetches the remote catalogue; the result lists the catalogues that changed.
  OperationPtr<std::vector<std::string>> CheckForCatalogUpdates();
  // Adopts the catalogue fetched by the last check and keeps it for later runs.
  OperationPtr<bool> UpdateCatalogs(std::vector<std::string> catalogues);
  // Marks the downloaded content of the key's entries as stale, so it downloads again; it
  // stays readable until its replacement has arrived.
  OperationPtr<bool> ClearDependencyCacheAsync(const std::string& key);
  // Bytes still to download for the keys (entries by address or label).
  OperationPtr<int64_t> GetDownloadSizeAsync(std::vector<std::string> keys);
  // Downloads what the key's entries still need, with byte progress; fails when any file
  // did not arrive or did not match its hash (the others are kept).
  OperationPtr<bool> DownloadDependenciesAsync(const std::string& key);

  // The entry a load of the address uses: the adopted remote one, else the shipped one.
  std::optional<CatalogueEntry> Locate(const std::string& address) const;
  std::vector<std::string> Addresses() const;
  // An asset of the address is alive (some handle or user still holds it).
  bool IsLoaded(const std::string& address) const;
  std::string RemoteVersion() const;

  static std::shared_ptr<AssetCatalogue> Current();
  static void SetCurrent(std::shared_ptr<AssetCatalogue> catalogue);

  struct Impl;

 private:
  std::shared_ptr<Impl> m_impl;
};

}  // namespace assets
