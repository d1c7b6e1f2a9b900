/*
 * Serves assets by address from two catalogues, the index shipped in the content folder and a
 * remote one whose files are downloaded and cached under their SHA-256. An update runs in order: a
 * check fetches a newer catalogue, the update adopts it, clearing marks its content stale and
 * pending, and the download brings it in. Until that content arrives, loads fall back to the
 * content of the catalogue before it or to the shipped file. Most results are posted to the
 * main-thread queue, so callers get their operation before it completes. The shared state has no
 * lock, so calls belong on the thread that runs that queue.
 */
#include "platform/assets/AssetCatalogue.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/assets/AssetDecoder.h"
#include "platform/assets/CatalogueIndex.h"
#include "platform/assets/ContentCache.h"
#include "platform/assets/HttpRemoteSource.h"
#include "platform/assets/Sha256.h"
#include "platform/assets/SpriteArt.h"
#include "platform/assets/SpriteAsset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Task.h"
#include "platform/engine/WaitAwaiter.h"
#include "platform/settings/Settings.h"

namespace assets {

namespace {

// Nullopt means the file could not be opened; an empty file gives an empty string instead, so
// callers can tell the two apart.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Percent-encodes everything but unreserved characters and the path's slashes.
std::string EncodePath(const std::string& file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Reading each byte as unsigned keeps c >> 4 within 0 to 15, so it can index kHex even for bytes
  // from 0x80 up. A space (0x20) becomes %20 and 0xE9 becomes %E9. A '%' is encoded too, so a name
  // that is already encoded would be encoded twice.
  for (unsigned char c : file) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

// One remote fetch raced against its time-out: whichever ends first answers.
struct FetchRace {
  // Whoever sets this first owns the answer: the reply, the time-out and a cancel all check it
  // before acting, so `done` runs at most once.
  bool finished = false;
  RemoteSource::FetchId id = 0;
  std::function<void(RemoteSource::Reply)> done;
};

// The coroutine takes its arguments by value because they must outlive the caller. Its share of
// the race keeps the race alive until the delay ends, while the weak source does not prolong the
// life of the remote.
engine::Task<void> ExpireAfter(double ms, std::shared_ptr<FetchRace> race,
                               std::weak_ptr<RemoteSource> remote) {
  co_await engine::DelayRealtime(ms);
  if (race->finished)
    co_return;
  // Set before Cancel, so that a reply the source might deliver while cancelling finds the race
  // already decided.
  race->finished = true;
  if (auto source = remote.lock())
    source->Cancel(race->id);
  RemoteSource::Reply reply;
  reply.error = "timed out";
  auto done = std::move(race->done);
  done(std::move(reply));
}

// The catalogue whose content had all arrived when a newer one was adopted, and the keys
// whose download was started and has not yet completed: a start that finds keys pending
// fetches the catalogue again as if it had changed.
constexpr const char* kPreviousCatalogueFile = "remote-catalogue.previous.json";
constexpr const char* kPendingKeysFile = "pending-downloads.txt";

// Reads back what StorePendingKeys writes, one key per line. Blank lines are dropped and
// duplicates collapse: "a\n\nb\na\n" gives {a, b}.
std::set<std::string> SplitLines(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty())
      lines.insert(line);
  }
  return lines;
}

// A function-local static is built on first use, so it does not depend on the initialisation order
// of other files' globals.
std::shared_ptr<AssetCatalogue>& CurrentCatalogue() {
  static std::shared_ptr<AssetCatalogue> current;
  return current;
}

}  // namespace

// Must be owned by a shared_ptr, since Post takes a weak reference to it. Queued work and fetch
// callbacks hold only such weak references, so destroying the catalogue turns them into no-ops and
// leaves their operations unfinished.
struct AssetCatalogue::Impl : std::enable_shared_from_this<Impl> {
  // Stays ahead of `cache` and `art`: members are initialised in declaration order and both are
  // built from these options.
  Options options;
  bool initialized = false;
  CatalogueIndex local;
  std::optional<CatalogueIndex> remote;
  std::optional<CatalogueIndex> previous;
  std::set<std::string> pendingKeys;
  std::optional<CatalogueIndex> fetched;  // by the last check, not yet adopted
  std::string fetchedJson;
  ContentCache cache;
  std::set<std::string> stale;  // hashes whose download must be made again
  // Decoded assets that someone still holds, keyed by address, newline and version. The references
  // are weak, so this map keeps no asset alive, and an expired entry simply means decoding again.
  std::map<std::string, std::weak_ptr<Asset>> live;

  SpriteArt art;

  explicit Impl(Options o)
      : options(std::move(o)),
        cache(options.cacheDirectory),
        art({options.artRoot, options.artScale}) {}

  void Post(std::function<void(Impl&)> work) {
    std::weak_ptr<Impl> weak = weak_from_this();
    engine::Engine::Current().MainThread().Post([weak, work = std::move(work)] {
      if (auto self = weak.lock())
        work(*self);
    });
  }

  // Starts a download and returns the race the caller needs for cancelling it. Exactly one of
  // reply and time-out reaches `done`, and neither does after CancelFetch.
  std::shared_ptr<FetchRace> Fetch(const std::string& url,
                                   std::function<void(RemoteSource::Reply)> done) {
    auto race = std::make_shared<FetchRace>();
    race->done = std::move(done);
    if (!options.remote || url.empty()) {
      // Even this immediate failure goes through the queue, so the caller has stored the returned
      // race before `done` runs, just as with a real fetch.
      Post([race](Impl&) {
        if (race->finished)
          return;
        race->finished = true;
        RemoteSource::Reply reply;
        reply.error = "no remote content configured";
        auto callback = std::move(race->done);
        callback(std::move(reply));
      });
      return race;
    }
    std::weak_ptr<FetchRace> weakRace = race;
    race->id = options.remote->Fetch(url, [weakRace](RemoteSource::Reply reply) {
      auto live = weakRace.lock();
      if (!live || live->finished)
        return;
      live->finished = true;
      // The callback is moved out before the call, so its captures are released once it returns.
      // This matters because a callback may hold the very job or operation that holds this race.
      auto callback = std::move(live->done);
      callback(std::move(reply));
    });
    ExpireAfter(options.timeoutMs, race, options.remote).Forget();
    return race;
  }

  void CancelFetch(const std::shared_ptr<FetchRace>& race) {
    if (!race || race->finished)
      return;
    race->finished = true;
    // Dropping the callback breaks the ownership cycle in which a job or operation holds the race
    // and the race's callback holds it in turn.
    race->done = nullptr;
    if (options.remote)
      options.remote->Cancel(race->id);
  }

  const CatalogueEntry* RemoteEntry(const std::string& address) const {
    return remote ? remote->Find(address) : nullptr;
  }

  // Brings the kept files in line with pendingKeys after a change. An empty set ends the update,
  // which also gives up the fallback to the previous catalogue.
  void StorePendingKeys() {
    if (pendingKeys.empty()) {
      cache.RemoveState(kPendingKeysFile);
      // Everything of the adopted catalogue has arrived: the older content is not needed.
      previous.reset();
      cache.RemoveState(kPreviousCatalogueFile);
      return;
    }
    std::string text;
    for (const auto& key : pendingKeys)
      text += key + '\n';
    if (!cache.StoreState(kPendingKeysFile, text))
      engine::Log::Warning("[Catalogue] the pending downloads could not be kept for later runs");
  }

  void MarkArrived(const std::vector<std::string>& keys) {
    bool changed = false;
    // The erase stands first on purpose: with `changed ||` in front, short-circuiting would stop
    // erasing after the first hit. With pending {a, b} and keys {a, b}, both are removed and the
    // file is written once.
    for (const auto& key : keys)
      changed = pendingKeys.erase(key) > 0 || changed;
    if (changed)
      StorePendingKeys();
  }

  // Downloaded bytes of the address from the catalogue before the adopted one.
  std::optional<std::pair<CatalogueEntry, std::string>> PreviousContent(
      const std::string& address) {
    const CatalogueEntry* entry = previous ? previous->Find(address) : nullptr;
    if (!entry)
      return std::nullopt;
    auto bytes = cache.Read(entry->sha256);
    if (!bytes)
      return std::nullopt;
    return std::make_pair(*entry, std::move(*bytes));
  }

  // Restores what an earlier run kept. Nothing here fails initialisation: an unreadable remote
  // catalogue is logged and left unset, so the shipped content serves alone, and an unreadable
  // previous one only loses the fallback.
  void ReadKeptState() {
    if (auto kept = cache.ReadCatalogue()) {
      std::string error;
      remote = CatalogueIndex::Parse(*kept, error);
      if (!remote)
        engine::Log::Warning("[Catalogue] kept remote catalogue unreadable: " + error);
    }
    if (auto kept = cache.ReadState(kPreviousCatalogueFile)) {
      std::string error;
      previous = CatalogueIndex::Parse(*kept, error);
    }
    if (auto kept = cache.ReadState(kPendingKeysFile))
      pendingKeys = SplitLines(*kept);
  }

  // Returns the living asset of the same address and version if there is one, so repeated loads
  // share one object. Otherwise the sprite's picture is tried first and the general decoder
  // second; only the latter fills `error`, and null means that both gave nothing.
  std::shared_ptr<Asset> Decode(const CatalogueEntry& entry, const std::string& version,
                                const std::string& bytes, std::string& error) {
    const std::string key = entry.address + '\n' + version;
    if (auto alive = live[key].lock())
      return alive;
    std::shared_ptr<Asset> asset = DecodeArt(entry, bytes);
    if (!asset)
      asset = AssetDecoder::Decode(entry.type, entry.address, bytes, error);
    if (asset)
      live[key] = asset;
    return asset;
  }

  // The picture of a sprite the shipped index gives art, whichever catalogue's descriptor
  // came with it: only shipped entries name files in the art folder.
  std::shared_ptr<Asset> DecodeArt(const CatalogueEntry& entry, const std::string& descriptor) {
    // A null return is not a failure of the load: Decode then goes on to the general decoder with
    // the same bytes. The descriptor still counts when art is used, because the sprite's border is
    // taken from it.
    const CatalogueEntry* shipped = local.Find(entry.address);
    if (entry.type != "sprite" || !art.Enabled() || !shipped || shipped->art.empty())
      return nullptr;
    std::string error;
    auto sprite =
        art.Load(entry.address, shipped->art, SpriteAsset::DescriptorBorder(descriptor), error);
    if (!sprite) {
      engine::Log::Warning("[Catalogue] picture of " + entry.address + " unusable (" + error +
                           "): drawn as its stand-in");
      return nullptr;
    }
    return std::make_shared<SpriteAsset>(entry.address, std::move(sprite), std::string(),
                                         render::Color::White());
  }

  // All shipped content shares the version "local", so a shipped asset and a downloaded one of the
  // same address are kept apart in `live`.
  void FinishLocal(AssetOperation& op, const CatalogueEntry& entry) {
    if (!op.IsValid())
      return;
    auto bytes = ReadFile((std::filesystem::path(options.contentRoot) / entry.file).string());
    if (!bytes) {
      op.Fail("content file of " + entry.address + " is missing");
      return;
    }
    std::string error;
    auto asset = Decode(entry, "local", *bytes, error);
    if (asset)
      op.Succeed(std::move(asset));
    else
      op.Fail(entry.address + ": " + error);
  }

  // The content hash serves as the version. An asset whose hash changed in a new catalogue is
  // therefore decoded afresh, while holders of the old one keep theirs.
  void FinishCached(AssetOperation& op, const CatalogueEntry& entry, const std::string& bytes) {
    std::string error;
    auto asset = Decode(entry, entry.sha256, bytes, error);
    if (asset)
      op.Succeed(std::move(asset));
    else
      op.Fail(entry.address + ": " + error);
  }

  std::string FileUrl(const CatalogueEntry& entry) const {
    // An empty URL makes Fetch answer with an error, so a missing base address shows up as a
    // failed download.
    return options.filesBaseUrl.empty() ? std::string()
                                        : options.filesBaseUrl + EncodePath(entry.file);
  }

  // The remote entries the keys name whose content is not here (or is stale), each once.
  std::vector<CatalogueEntry> Needed(const std::vector<std::string>& keys) {
    // Entries are returned as copies because a download outlasts this call, and adopting another
    // catalogue meanwhile would leave pointers into the old one dangling.
    std::vector<CatalogueEntry> needed;
    if (!remote)
      return needed;
    std::set<std::string> seen;
    for (const auto& key : keys) {
      for (const auto* entry : remote->Matching(key)) {
        if (!seen.insert(entry->address).second)
          continue;
        // A stale hash is needed even when the cache has its bytes; OnFileArrived clears the mark
        // once a new copy is stored.
        if (stale.count(entry->sha256) || !cache.Has(entry->sha256))
          needed.push_back(*entry);
      }
    }
    return needed;
  }
};

AssetCatalogue::Options AssetCatalogue::OptionsFromSettings(
    const settings::Settings& settings, std::string contentRoot, std::string cacheDirectory,
    std::shared_ptr<net::Transport> transport) {
  Options options;
  options.contentRoot = std::move(contentRoot);
  options.cacheDirectory = std::move(cacheDirectory);
  options.remoteCatalogueUrl = settings.GetString("content.catalogueUrl");
  options.filesBaseUrl = settings.GetString("content.filesBaseUrl");
  const int64_t seconds = settings.GetInt("content.downloadTimeoutSeconds", 15);
  // Zero or a negative setting falls back to 15 seconds, so 0 gives 15000 ms and 30 gives 30000
  // ms. The remote source gets the same limit as the race in Fetch.
  options.timeoutMs = static_cast<double>(seconds > 0 ? seconds : 15) * 1000.0;
  // Without a transport `options.remote` stays null, and each fetch then fails through the queue
  // while shipped and cached content keeps working.
  if (transport) {
    HttpRemoteSource::Options remote;
    remote.timeoutMs = static_cast<int64_t>(options.timeoutMs);
    remote.caFile = settings.GetString("tls.caFile");  // the devserver's own certificate
    options.remote = std::make_shared<HttpRemoteSource>(std::move(transport), remote);
  }
  return options;
}

AssetCatalogue::AssetCatalogue(Options options)
    : m_impl(std::make_shared<Impl>(std::move(options))) {}

AssetCatalogue::~AssetCatalogue() = default;

// Reads the shipped index, then the kept remote state. A missing or unreadable index fails the
// operation and leaves the catalogue uninitialised, so loads keep returning null; an empty content
// root skips the index and leaves the local catalogue empty.
OperationPtr<bool> AssetCatalogue::InitializeAsync() {
  auto op = std::make_shared<Operation<bool>>();
  m_impl->Post([op](Impl& impl) {
    if (!impl.options.contentRoot.empty()) {
      const auto path = std::filesystem::path(impl.options.contentRoot) / impl.options.indexFile;
      auto text = ReadFile(path.string());
      std::string error;
      auto index = text ? CatalogueIndex::Parse(*text, error) : std::nullopt;
      if (!index) {
        op->Fail("catalogue index " + path.string() + ": " + (text ? error : "missing"));
        return;
      }
      impl.local = std::move(*index);
    }
    impl.ReadKeptState();
    impl.initialized = true;
    op->Succeed(true);
  });
  return op;
}

bool AssetCatalogue::IsInitialized() const {
  return m_impl->initialized;
}

// Picks the source in this order: cached bytes of the adopted remote entry, bytes of the previous
// catalogue, the shipped file, and a download only when nothing is shipped under the address.
// Callers must expect null before initialisation or for an empty address; an unknown address gives
// an operation that fails later.
std::shared_ptr<AssetCatalogue::AssetOperation> AssetCatalogue::LoadAssetAsync(
    const std::string& address) {
  if (!m_impl->initialized || address.empty())
    return nullptr;
  auto op = std::make_shared<AssetOperation>();
  const CatalogueEntry* remoteEntry = m_impl->RemoteEntry(address);
  const CatalogueEntry* localEntry = m_impl->local.Find(address);
  if (!remoteEntry && !localEntry) {
    m_impl->Post([op, address](Impl&) { op->Fail("no catalogue entry for " + address); });
    return op;
  }
  if (remoteEntry) {
    // Copied because the posted work may run after UpdateCatalogs has replaced the catalogue that
    // the pointer leads into.
    CatalogueEntry entry = *remoteEntry;
    if (auto bytes = m_impl->cache.Read(entry.sha256)) {
      m_impl->Post([op, entry, bytes = std::move(*bytes)](Impl& impl) {
        if (op->IsValid())
          impl.FinishCached(*op, entry, bytes);
      });
      return op;
    }
    if (auto older = m_impl->PreviousContent(address)) {
      // The older entry travels with its bytes, so the asset is decoded and kept under the old
      // hash and is not taken for the new version.
      m_impl->Post([op, older = std::move(*older)](Impl& impl) {
        if (op->IsValid())
          impl.FinishCached(*op, older.first, older.second);
      });
      return op;
    }
    if (!localEntry) {
      op->SetDownloadStatus({entry.size, 0, false});
      std::weak_ptr<Impl> weak = m_impl;
      auto race =
          m_impl->Fetch(m_impl->FileUrl(entry), [weak, op, entry](RemoteSource::Reply reply) {
            auto impl = weak.lock();
            if (!impl || !op->IsValid())
              return;
            if (!reply.ok) {
              op->Fail("download of " + entry.address + " failed: " + reply.error);
            } else if (!impl->cache.Store(entry.sha256, reply.body)) {
              op->Fail("download of " + entry.address + " does not match its SHA-256");
            } else {
              impl->FinishCached(*op, entry, reply.body);
            }
          });
      // The releaser holds the race and the race's callback holds the operation. That cycle ends
      // when the fetch answers or is cancelled, because both let go of the callback.
      op->SetReleaser([weak, race] {
        if (auto impl = weak.lock())
          impl->CancelFetch(race);
      });
      return op;
    }
  }
  // Shipped content; also the previous content of a remote entry not yet downloaded.
  CatalogueEntry entry = *localEntry;
  m_impl->Post([op, entry](Impl& impl) { impl.FinishLocal(*op, entry); });
  return op;
}

// Fetches the remote catalogue and holds it for UpdateCatalogs without adopting it. Success with
// an empty list means nothing changed: version "7" against an adopted "7" with no pending keys
// gives an empty list, while one pending key is enough to report the catalogue.
OperationPtr<std::vector<std::string>> AssetCatalogue::CheckForCatalogUpdates() {
  auto op = std::make_shared<Operation<std::vector<std::string>>>();
  std::weak_ptr<Impl> weak = m_impl;
  m_impl->Fetch(m_impl->options.remoteCatalogueUrl, [weak, op](RemoteSource::Reply reply) {
    auto impl = weak.lock();
    if (!impl)
      return;
    if (!reply.ok) {
      op->Fail("catalogue check failed: " + reply.error);
      return;
    }
    std::string error;
    auto index = CatalogueIndex::Parse(reply.body, error);
    // A version is required because it is what the next check compares to detect a change.
    if (!index || index->Version().empty()) {
      op->Fail("remote catalogue unreadable: " + (index ? "no version" : error));
      return;
    }
    std::vector<std::string> changed;
    // Content whose download an earlier run left unfinished counts as a change, so that it
    // is fetched again.
    if (!impl->remote || impl->remote->Version() != index->Version() || !impl->pendingKeys.empty())
      changed.push_back(kRemoteCatalogueId);
    impl->fetchedJson = index->ToJson();
    impl->fetched = std::move(index);
    op->Succeed(std::move(changed));
  });
  return op;
}

// Adopts the catalogue held by the last successful check, and fails if there was none or if the
// remote catalogue's id is not in the list. A failure to keep it on disk is only logged, since
// this run can still use it from memory.
OperationPtr<bool> AssetCatalogue::UpdateCatalogs(std::vector<std::string> catalogues) {
  auto op = std::make_shared<Operation<bool>>();
  const bool named =
      std::find(catalogues.begin(), catalogues.end(), kRemoteCatalogueId) != catalogues.end();
  m_impl->Post([op, named](Impl& impl) {
    if (!named || !impl.fetched) {
      op->Fail("no fetched catalogue to update to");
      return;
    }
    // The outgoing catalogue stays readable until the new content has arrived, unless its
    // own content never did (then the one kept before it stays).
    if (impl.remote && impl.pendingKeys.empty()) {
      impl.previous = std::move(impl.remote);
      impl.cache.StoreState(kPreviousCatalogueFile, impl.previous->ToJson());
    }
    if (!impl.cache.StoreCatalogue(impl.fetchedJson))
      engine::Log::Warning("[Catalogue] the updated catalogue could not be kept for later runs");
    impl.remote = std::move(impl.fetched);
    // Moving from an optional leaves it holding a moved-from value, so without this reset a second
    // update would pass the check above and adopt an emptied catalogue.
    impl.fetched.reset();
    op->Succeed(true);
  });
  return op;
}

// Deletes no bytes: it marks the key's content stale so that it is fetched again, while loads can
// still use the cached copy. The marks are set during the call against the catalogue adopted by
// then, so an update must have completed first.
OperationPtr<bool> AssetCatalogue::ClearDependencyCacheAsync(const std::string& key) {
  auto op = std::make_shared<Operation<bool>>();
  if (m_impl->remote) {
    for (const auto* entry : m_impl->remote->Matching(key))
      m_impl->stale.insert(entry->sha256);
  }
  // The key is written to disk before any download starts, so a run that ends halfway leaves a
  // trace that makes the next check report a change.
  if (m_impl->pendingKeys.insert(key).second)
    m_impl->StorePendingKeys();
  m_impl->Post([op](Impl&) { op->Succeed(true); });
  return op;
}

// Sums the sizes of the files still to be fetched: two missing files of 300 and 200 bytes give
// 500, and an entry matched by several keys counts once.
OperationPtr<int64_t> AssetCatalogue::GetDownloadSizeAsync(std::vector<std::string> keys) {
  auto op = std::make_shared<Operation<int64_t>>();
  m_impl->Post([op, keys = std::move(keys)](Impl& impl) {
    int64_t total = 0;
    for (const auto& entry : impl.Needed(keys))
      total += entry.size;
    // With a total of zero the caller has no reason to start a download, which would otherwise be
    // what clears the keys, so they are taken off the pending list here.
    if (total <= 0)
      impl.MarkArrived(keys);
    op->Succeed(total);
  });
  return op;
}

namespace {

// The state of one download through its files, which are fetched one after another. It stays alive
// through the callback of the fetch in progress.
struct DownloadJob {
  OperationPtr<bool> op;
  std::string key;
  std::vector<CatalogueEntry> entries;
  size_t next = 0;
  int64_t total = 0;
  int64_t downloaded = 0;
  std::vector<std::string> failures;
  std::shared_ptr<FetchRace> current;
};

void DownloadNext(std::weak_ptr<AssetCatalogue::Impl> weak, std::shared_ptr<DownloadJob> job);

// Records the outcome of one file and moves on to the next. A failure does not end the job: if the
// second of three files fails, the third is still fetched, and the progress counts only the first
// and third.
void OnFileArrived(std::weak_ptr<AssetCatalogue::Impl> weak, std::shared_ptr<DownloadJob> job,
                   const CatalogueEntry& entry, RemoteSource::Reply reply) {
  auto impl = weak.lock();
  if (!impl || !job->op->IsValid())
    return;
  if (!reply.ok) {
    job->failures.push_back(entry.address + " (" + reply.error + ")");
  } else if (!impl->cache.Store(entry.sha256, reply.body)) {
    engine::Log::Warning("[Catalogue] download of " + entry.address +
                         " does not match its SHA-256 and was refused");
    job->failures.push_back(entry.address + " (hash mismatch)");
  } else {
    impl->stale.erase(entry.sha256);
    job->downloaded += entry.size;
  }
  job->op->SetDownloadStatus({job->total, job->downloaded, false});
  DownloadNext(weak, job);
}

// Fetches the next file or, when none is left, settles the operation. The key leaves the pending
// list only if every file arrived; after a failure it stays, so a later check offers the content
// again, and the files already stored need no second download.
void DownloadNext(std::weak_ptr<AssetCatalogue::Impl> weak, std::shared_ptr<DownloadJob> job) {
  auto impl = weak.lock();
  if (!impl || !job->op->IsValid())
    return;
  if (job->next >= job->entries.size()) {
    if (job->failures.empty()) {
      impl->MarkArrived({job->key});
      job->op->Succeed(true);
      return;
    }
    std::string list;
    for (const auto& failure : job->failures)
      list += (list.empty() ? "" : ", ") + failure;
    job->op->Fail("downloads failed: " + list);
    return;
  }
  // The index advances before the fetch, so the callback's return to this function takes the
  // following entry.
  const CatalogueEntry entry = job->entries[job->next++];
  job->current = impl->Fetch(impl->FileUrl(entry), [weak, job, entry](RemoteSource::Reply reply) {
    OnFileArrived(weak, job, entry, std::move(reply));
  });
}

}  // namespace

OperationPtr<bool> AssetCatalogue::DownloadDependenciesAsync(const std::string& key) {
  auto job = std::make_shared<DownloadJob>();
  job->op = std::make_shared<Operation<bool>>();
  job->key = key;
  job->entries = m_impl->Needed({key});
  for (const auto& entry : job->entries)
    job->total += entry.size;
  job->op->SetDownloadStatus({job->total, 0, false});
  std::weak_ptr<Impl> weak = m_impl;
  // The releaser gets a weak reference because the job owns the operation and the operation keeps
  // the releaser; a strong one would keep both alive for good.
  std::weak_ptr<DownloadJob> weakJob = job;
  job->op->SetReleaser([weak, weakJob] {
    auto impl = weak.lock();
    auto live = weakJob.lock();
    if (impl && live)
      impl->CancelFetch(live->current);
  });
  // Started from the main-thread queue so that nothing completes inside this call.
  auto op = job->op;
  m_impl->Post([weak, job](Impl&) { DownloadNext(weak, job); });
  return op;
}

// The remote entry wins over the shipped one even if its content has not arrived, so a load may
// meanwhile deliver an older version than the entry returned here.
std::optional<CatalogueEntry> AssetCatalogue::Locate(const std::string& address) const {
  if (const auto* entry = m_impl->RemoteEntry(address))
    return *entry;
  if (const auto* entry = m_impl->local.Find(address))
    return *entry;
  return std::nullopt;
}

// Lists shipped addresses first, then those only the remote catalogue has: shipped a, b and remote
// b, c give a, b, c.
std::vector<std::string> AssetCatalogue::Addresses() const {
  std::vector<std::string> addresses;
  std::set<std::string> seen;
  for (const auto& entry : m_impl->local.Entries()) {
    if (seen.insert(entry.address).second)
      addresses.push_back(entry.address);
  }
  if (m_impl->remote) {
    for (const auto& entry : m_impl->remote->Entries()) {
      if (seen.insert(entry.address).second)
        addresses.push_back(entry.address);
    }
  }
  return addresses;
}

bool AssetCatalogue::IsLoaded(const std::string& address) const {
  for (const auto& [key, asset] : m_impl->live) {
    // The newline is part of the comparison, so "ui/a" does not match a key of "ui/ab". The expiry
    // check is needed because keys stay in the map after their asset is gone or failed to decode.
    if (key.compare(0, address.size() + 1, address + '\n') == 0 && !asset.expired())
      return true;
  }
  return false;
}

// Names the adopted catalogue, not one merely fetched by a check; empty when none has been
// adopted.
std::string AssetCatalogue::RemoteVersion() const {
  return m_impl->remote ? m_impl->remote->Version() : std::string();
}

std::shared_ptr<AssetCatalogue> AssetCatalogue::Current() {
  return CurrentCatalogue();
}

// Shares ownership of the catalogue until another one, or null, is set.
void AssetCatalogue::SetCurrent(std::shared_ptr<AssetCatalogue> catalogue) {
  CurrentCatalogue() = std::move(catalogue);
}

}  // namespace assets
