#pragma once
// An information dialog: shows a message at once or typed letter by letter (by the `TextTyper`
// on the message's object), and hides itself together with the extra panels the last show call
// named.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/data/schema.h"
#include "engine/ui/text.h"

class InfoDialoge final : public engine::Component {
 public:
  /// A list of panels shared with the caller: hiding the dialog empties the caller's list too.
  using PanelList = std::shared_ptr<std::vector<engine::Ref<engine::Object>>>;

  /// The message; its object carries the dialog's `TextTyper`.
  engine::Ref<engine::Text> infoText;
  /// The panel shown and hidden.
  engine::Ref<engine::Object> infoDialogeMenu;
  /// One more panel to hide with the dialog, from the last show call that named one.
  engine::Ref<engine::Object> extraDialogeToHide;
  /// More panels to hide with the dialog: the very list of the last show call that named one.
  PanelList extraDialogesToHide = std::make_shared<std::vector<engine::Ref<engine::Object>>>();

  /// Sets the message and shows the panel.
  void ShowInformation(std::string msg);
  /// The same, and remembers `extraObj` to hide with the dialog.
  void ShowInformation(std::string msg, engine::Object& extraObj);
  /// The same, and remembers the list itself (not a copy) to hide and empty with the dialog.
  void ShowInformation(std::string msg, PanelList extraObjs);
  /// Shows the panel, then types `msg` through the message's typer.
  void ShowInformationWithTyping(std::string msg);
  /// Shows the panel, then types `msg` into the typer's rewarded-property slot.
  void ShowInformationWithTypingForRewardedProperty(std::string msg);
  /// Hides the panel, then the extra panel, then the listed ones in order, and forgets them.
  void HideDialoges();

  static void describe(engine::SchemaBuilder<InfoDialoge>& s);
};
