/*
 * Stores mails in one SQLite table, with sender, metadatas and rewards kept as JSON text. The
 * column list is shared by the insert and the selects, and FromRow depends on its order. Reads,
 * updates and deletes all filter by uid, so an id alone does not reach another player's mail.
 */
#include "devserver/game/MailStore.h"

namespace devserver::game {

namespace {
// FromRow reads these by position from 0 and Add binds them from 1. A new column needs a matching
// change in both, plus one more placeholder in the INSERT.
constexpr const char* kColumns =
    "id, uid, type, sender, title, context, metadatas, created_at, items, is_take_out, is_read";
}

Mail MailStore::FromRow(SqlStatement& row) {
  Mail m;
  m.id = row.Text(0);
  m.uid = row.Text(1);
  m.type = static_cast<int>(row.Int(2));
  // With exceptions off, unreadable text yields a discarded JSON value instead of throwing.
  m.sender = Json::parse(row.Text(3), nullptr, false);
  m.title = row.Text(4);
  m.context = row.Text(5);
  m.metadatas = Json::parse(row.Text(6), nullptr, false);
  m.createdAtMs = row.Int(7);
  m.rewards = Json::parse(row.Text(8), nullptr, false);
  m.isTakeOut = row.Int(9) != 0;
  m.isRead = row.Int(10) != 0;
  return m;
}

void MailStore::Add(const Mail& m) {
  auto stmt = m_db.Prepare(std::string("INSERT INTO mails (") + kColumns +
                           ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  stmt.Bind(1, m.id)
      .Bind(2, m.uid)
      .Bind(3, m.type)
      .Bind(4, m.sender.dump())
      .Bind(5, m.title)
      .Bind(6, m.context);
  stmt.Bind(7, m.metadatas.dump())
      .Bind(8, m.createdAtMs)
      .Bind(9, m.rewards.dump())
      .Bind(10, m.isTakeOut);
  stmt.Bind(11, m.isRead).Run();
}

std::vector<Mail> MailStore::List(const std::string& uid, int64_t limit, int64_t offset) {
  // Newest first; the id breaks ties, so mails created in the same millisecond keep their order
  // from page to page.
  auto stmt =
      m_db.Prepare(std::string("SELECT ") + kColumns +
                   " FROM mails WHERE uid = ? ORDER BY created_at DESC, id LIMIT ? OFFSET ?");
  stmt.Bind(1, uid).Bind(2, limit).Bind(3, offset);
  std::vector<Mail> out;
  while (stmt.Step())
    out.push_back(FromRow(stmt));
  return out;
}

int64_t MailStore::Count(const std::string& uid) {
  auto stmt = m_db.Prepare("SELECT COUNT(*) FROM mails WHERE uid = ?");
  stmt.Bind(1, uid);
  return stmt.Step() ? stmt.Int(0) : 0;
}

std::optional<Mail> MailStore::Find(const std::string& uid, const std::string& id) {
  auto stmt =
      m_db.Prepare(std::string("SELECT ") + kColumns + " FROM mails WHERE uid = ? AND id = ?");
  stmt.Bind(1, uid).Bind(2, id);
  if (!stmt.Step())
    return std::nullopt;
  return FromRow(stmt);
}

// Writes the two flags only; changes to other fields of the mail are not stored.
void MailStore::SetFlags(const Mail& m) {
  auto stmt =
      m_db.Prepare("UPDATE mails SET is_take_out = ?, is_read = ? WHERE id = ? AND uid = ?");
  stmt.Bind(1, m.isTakeOut).Bind(2, m.isRead).Bind(3, m.id).Bind(4, m.uid).Run();
}

void MailStore::DeleteRead(const std::string& uid, int type) {
  // A type 0 mail needs only to be read. A type 1 mail that is read but not taken stays, or its
  // reward would be lost.
  auto stmt = m_db.Prepare(
      "DELETE FROM mails WHERE uid = ? AND type = ? AND is_read = 1 AND (type = 0 OR is_take_out = "
      "1)");
  stmt.Bind(1, uid).Bind(2, type).Run();
}

}  // namespace devserver::game
