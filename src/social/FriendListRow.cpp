/*
 * Lets a UI template fill the widget references of a player row. The widgets sit one level down,
 * inside the row's Data, so they are declared as named properties with a getter and a setter
 * instead of as direct members of the component. The quoted names are the keys a template uses and
 * must keep matching it, and a widget added to Data needs its own entry here before a template can
 * set it.
 */
#include "src/social/FriendListRow.h"

#include "platform/ui/ComponentRegistry.h"

namespace game {

void FriendListRow::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<FriendListRow>("FriendListRow")
      .ReferenceProperty<StyledText>(
          "IndexText", [](const FriendListRow& row) { return row.Data.IndexText.Get(); },
          [](FriendListRow& row, StyledText* text) { row.Data.IndexText = text; })
      .ReferenceProperty<ui::TextLabel>(
          "UserNameText", [](const FriendListRow& row) { return row.Data.UserNameText.Get(); },
          [](FriendListRow& row, ui::TextLabel* text) { row.Data.UserNameText = text; })
      .ReferenceProperty<StyledText>(
          "UserStarCountText",
          [](const FriendListRow& row) { return row.Data.UserStarCountText.Get(); },
          [](FriendListRow& row, StyledText* text) { row.Data.UserStarCountText = text; })
      .ReferenceProperty<ui::Image>(
          "FriendImage", [](const FriendListRow& row) { return row.Data.FriendImage.Get(); },
          [](FriendListRow& row, ui::Image* image) { row.Data.FriendImage = image; })
      .ReferenceProperty<ui::Button>(
          "ActionButton", [](const FriendListRow& row) { return row.Data.ActionButton.Get(); },
          [](FriendListRow& row, ui::Button* button) { row.Data.ActionButton = button; });
}

}  // namespace game
