#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devserver/game/Json.h"
#include "devserver/game/SqliteDb.h"

namespace devserver::game {

struct Mail {
  std::string id;
  std::string uid;
  int type = 0;  // 0 notification, 1 reward
  Json sender;   // {name, icon, facebookId}
  std::string title;
  std::string context;
  Json metadatas = Json::array();
  int64_t createdAtMs = 0;
  Json rewards = Json::array();  // [{id, amount}]
  bool isTakeOut = false;
  bool isRead = false;
};

// The mailboxes: notifications and reward mails.
class MailStore {
 public:
  explicit MailStore(SqliteDb& db) : m_db(db) {}

  void Add(const Mail& mail);
  std::vector<Mail> List(const std::string& uid, int64_t limit, int64_t offset);
  int64_t Count(const std::string& uid);
  std::optional<Mail> Find(const std::string& uid, const std::string& id);
  void SetFlags(const Mail& mail);
  // Deletes the read mails of one kind; a reward mail goes only once its reward was taken.
  void DeleteRead(const std::string& uid, int type);

 private:
  Mail FromRow(SqlStatement& row);
  SqliteDb& m_db;
};

}  // namespace devserver::game
