/*
 * Fills one achievement row from the column lists of AchievementUIData. Fill checks the lists it
 * indexes, copies the entry's ID and state into the row, asks for the pictures and then shows the
 * claim button, the claimed mark or just the progress bar. Pictures arrive through callbacks that
 * may run after Fill has returned, so the images are held by Ref. The same row can be filled
 * again, which is how a claimed entry changes its look in place.
 */
#include "src/tutorial/AchievementData.h"

#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/SpriteLoader.h"
#include "src/framework/ui/PageText.h"
#include "src/tutorial/AchievementUIData.h"

namespace game {

namespace {

// A part whose Ref yields nothing is skipped, so a row template may lack it.
template <class T>
void SetShown(const engine::Ref<T>& part, bool shown) {
  if (T* component = part.Get())
    component->GetGameObject().SetActive(shown);
}

}  // namespace

void AchievementData::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<AchievementData>("AchievementData")
      .Reference("Slider", &AchievementData::Slider)
      .Reference("SliderText", &AchievementData::SliderText)
      .Reference("CompleteText", &AchievementData::CompleteText)
      .Reference("RewardCountText", &AchievementData::RewardCountText)
      .Reference("NameText", &AchievementData::NameText)
      .Reference("TitleImage", &AchievementData::TitleImage)
      .Reference("ItemImage", &AchievementData::ItemImage)
      .Reference("RewardImage", &AchievementData::RewardImage)
      .Reference("CollectBtn", &AchievementData::CollectBtn);
}

void AchievementData::Fill(const AchievementUIData& data, size_t index,
                           std::function<void(int32_t)> onCollect) {
  // Name and the reward are not checked here: a short Name list only leaves the name text alone,
  // and RewardOf answers nullptr by itself.
  if (index >= data.ID.size() || index >= data.Icon.size() || index >= data.TitleImage.size() ||
      index >= data.IsCompleted.size() || index >= data.IsTakeOut.size() ||
      index >= data.NeedItems.size()) {
    engine::Log::Warning("[AchievementData] no entry " + std::to_string(index) +
                         " in the achievement list; the row is left as it was");
    return;
  }
  ID = data.ID[index];
  const ItemSchema* reward = data.RewardOf(index);
  LoadSprite(TitleImage, data.TitleImage[index]);
  // Without a reward the empty address makes LoadSprite return early; the old picture stays in the
  // image, which is hidden further down.
  LoadSprite(RewardImage, reward != nullptr ? reward->icon : std::string());
  LoadSprite(ItemImage, data.Icon[index]);
  SetShown(TitleImage, true);
  SetShown(ItemImage, true);
  if (index < data.Name.size())
    PageText::SetKey(NameText.Get(), data.Name[index]);

  IsCompleted = data.IsCompleted[index];
  IsTakeout = data.IsTakeOut[index];

  const AchievementItemSchema& need = data.NeedItems[index];
  if (ui::Slider* slider = Slider.Get()) {
    slider->maxValue = static_cast<float>(need.amount);
    slider->SetValueWithoutNotify(static_cast<float>(need.currentAmount));
  }
  if (ui::TextLabel* text = SliderText.Get())
    text->SetText(std::to_string(need.currentAmount) + "/" + std::to_string(need.amount));
  if (ui::TextLabel* text = RewardCountText.Get())
    text->SetText(reward != nullptr ? Extension::ToKMB(reward->amount) : std::string());
  SetShown(RewardImage, reward != nullptr);
  SetShown(RewardCountText, reward != nullptr);
  SetShown(Slider, true);

  if (IsCompleted && !IsTakeout) {
    SetShown(Slider, false);
    SetShown(CollectBtn, true);
    if (ui::Button* button = CollectBtn.Get()) {
      // The page fills its rows again after a claim. Without this, listeners would pile up and one
      // press would call onCollect several times.
      button->onClick.RemoveAll();
      // Copied, so the press reports the ID of this fill and the callback does not need the row
      // itself.
      const int32_t id = ID;
      button->onClick.Add(*this, [onCollect = std::move(onCollect), id] {
        if (onCollect)
          onCollect(id);
      });
    }
  } else if (IsCompleted && IsTakeout) {
    // The earlier fill of a row just claimed has left the button showing, so it has to be hidden
    // here.
    SetShown(CollectBtn, false);
    SetShown(Slider, false);
    SetShown(RewardImage, false);
    SetShown(RewardCountText, false);
    SetShown(CompleteText, true);
  }
}

void AchievementData::LoadSprite(engine::Ref<ui::Image> image, const std::string& address) {
  SpriteLoader* loader = GameCore::SpriteLoader();
  if (loader == nullptr || image.Get() == nullptr || address.empty())
    return;
  // The image is looked up again when the sprite arrives, as it may have gone in the meantime.
  loader->TryGetSprite(address, {*this, [image](std::shared_ptr<const render::Sprite> sprite) {
                                   if (ui::Image* target = image.Get())
                                     target->SetSprite(std::move(sprite));
                                 }});
}

}  // namespace game
