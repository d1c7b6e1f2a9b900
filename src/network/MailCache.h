#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "src/network/NetworkErrorMessage.h"
#include "src/network/schemas/MailRewardsSchema.h"
#include "src/network/schemas/MailSchema.h"
#include "src/network/schemas/MailType.h"
#include "src/network/schemas/MailsSchema.h"
#include "src/network/schemas/ReadMailSchema.h"

namespace game {

class GameDataContext;
class ItemData;

// The first page of the mailbox by mail type, with read marks, reward take-outs and the
// deletion of read mails. Records are shared: pages keep the arrays they were handed.
class MailCache {
 public:
  using Mail = std::shared_ptr<MailSchema>;
  // Handed out by value: `for (auto& m : GetAllMails(t))` keeps the array for the whole
  // loop, and a page's copy stays whole when a reply replaces the cache's list.
  using MailArray = std::vector<Mail>;

  MailCache(GameDataContext& context, ItemData& items) : m_context(context), m_items(items) {}

  void RequestMails(bool isBatch);
  // A new array each call; an empty one (ZeroMail) for a type without mails.
  MailArray GetAllMails(MailType type) const;
  MailArray GetUnreadMails(MailType type) const;
  const MailArray& ZeroMail() const { return m_zeroMail; }

  void ReadMail(const std::string& mailId) { ReadMails({mailId}); }
  void ReadMails(const std::vector<std::string>& mailIds);
  void TakeMailReward(const std::string& mailId, bool showLoading);
  void TakeAllMailRewards();
  void TakeMailRewards(bool isTakeAll, std::vector<std::string> mailIds);
  void DeleteMails(MailType type);

  bool IsRequestingMail() const { return m_mailRequests > 0; }
  // A claim of this mail is waiting for its answer.
  bool IsClaiming(const std::string& mailId) const;

 private:
  std::vector<Mail>* ListOf(MailType type);
  const std::vector<Mail>* ListOf(MailType type) const;
  Mail FindMail(MailType type, const std::string& id) const;
  bool MaySendAsRead(const std::string& id) const;
  void OnRequestedMails(std::optional<MailsSchema> mails, NetworkErrorMessage message);
  void OnRequestedReadMails(std::optional<ReadMailSchema> read, NetworkErrorMessage message);
  void OnRequestedTakeMailRewards(std::optional<MailRewardsSchema> taken,
                                  NetworkErrorMessage message,
                                  const std::vector<std::string>& claimed);
  void PlayRewardFlights(const MailRewardsSchema& taken);
  void OnRequestedDeleteMails(NetworkErrorMessage message);

  GameDataContext& m_context;
  ItemData& m_items;
  // Types in the order their first mail arrived.
  std::vector<std::pair<MailType, std::vector<Mail>>> m_mails;
  const MailArray m_zeroMail;
  // Outstanding claims and deletes: two single claims may overlap, so the first answer must
  // not clear the mark of the second.
  int m_mailRequests = 0;
  // The mails whose claim is outstanding; a second claim of one of them is not sent.
  std::vector<std::string> m_claimingIds;
  MailType m_deletingMailType = MailType::notification;
};

}  // namespace game
