// The desktop bridge: the share intent as the main menu makes it, recorded call by call, its
// text on the clipboard with a notice; anything else is logged and answers nothing.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/clipboard.h"
#include "engine/platform/desktop_bridge.h"

using namespace engine;

namespace {
struct Bridge {
  OverlayLayer overlays;
  // Declared after the layer because members are built in this order and the bridge is given the
  // layer.
  DesktopBridge bridge{overlays};
  // The clipboard is shared by the tests of one process. Clearing it keeps text left by an earlier
  // test from passing for a result.
  Bridge() { clipboard().set_text(""); }

  /// The share steps of the main menu, through the bridge's interface only.
  void share(PlatformBridge& b, const std::string& text) {
    BridgeObject intent = b.new_object("android.content.Intent");
    b.call(intent, "setAction", {b.get_static("android.content.Intent", "ACTION_SEND")});
    b.call(intent, "putExtra", {b.get_static("android.content.Intent", "EXTRA_TEXT"), text});
    b.call(intent, "setType", {"text/plain"});
    BridgeValue activity = b.get_static(kPlayerActivityClass, "currentActivity");
    // The chooser is an object of its own that wraps the intent, so the bridge has to look through
    // it to find the text when it is started.
    BridgeValue chooser = b.call_static("android.content.Intent", "createChooser", {intent, "Share"});
    // The static field comes back as a general value, and object() gives the object inside it,
    // which is what a call needs as its target.
    b.call(*activity.object(), "startActivity", {chooser});
  }
  std::vector<std::string> described() const {
    std::vector<std::string> out;
    for (const auto& c : bridge.calls()) out.push_back(c.describe());
    return out;
  }
};
}  // namespace

TEST(DesktopBridge, ShareIntentPutsTheTextOnTheClipboard) {
  Bridge b;
  // The line break is part of the text and must reach the clipboard unchanged.
  const std::string text = "Check outMorwick? \nhttps://example.org/morwickorg.morwick.game";
  b.share(b.bridge, text);
  // Object numbers follow creation: the current activity is #1 and exists before the first call,
  // the new intent is #2 and the chooser #3. The setters answer with the intent they were called
  // on, as on Android, while startActivity answers nothing and so has no arrow. A change in the
  // order of the steps in share, or in the wording of describe, shows up here.
  EXPECT_EQ(b.described(), (std::vector<std::string>{
                               "new android.content.Intent() -> <android.content.Intent #2>",
                               "android.content.Intent.ACTION_SEND -> \"android.intent.action.SEND\"",
                               "<android.content.Intent #2>.setAction(\"android.intent.action.SEND\") -> "
                               "<android.content.Intent #2>",
                               "android.content.Intent.EXTRA_TEXT -> \"android.intent.extra.TEXT\"",
                               "<android.content.Intent #2>.putExtra(\"android.intent.extra.TEXT\", \"" + text +
                                   "\") -> <android.content.Intent #2>",
                               "<android.content.Intent #2>.setType(\"text/plain\") -> <android.content.Intent #2>",
                               "org.morwick.engine.PlayerActivity.currentActivity -> "
                               "<org.morwick.engine.PlayerActivity #1>",
                               "android.content.Intent.createChooser(<android.content.Intent #2>, \"Share\") -> "
                               "<android.content.Intent #3>",
                               "<org.morwick.engine.PlayerActivity #1>.startActivity(<android.content.Intent #3>)",
                           }));
  EXPECT_EQ(clipboard().text(), text);
  const Overlay* notice = b.overlays.find_kind(OverlayKind::Notice);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->def.title, "Share") << "the chooser's title";
  EXPECT_NE(notice->def.detail.find(text), std::string::npos);
  b.overlays.advance(DesktopBridge::kNoticeSeconds);
  EXPECT_EQ(b.overlays.find_kind(OverlayKind::Notice), nullptr) << "the notice is short";
}

TEST(DesktopBridge, StartingAnIntentWithoutChooserSharesToo) {
  Bridge b;
  PlatformBridge& p = b.bridge;
  // The action is given to the constructor here instead of through setAction, and both ways must
  // count as a send.
  BridgeObject intent = p.new_object("android.content.Intent", {"android.intent.action.SEND"});
  p.call(intent, "putExtra", {"android.intent.extra.TEXT", "hello"});
  p.call(intent, "setType", {"text/plain"});
  // The intent goes in as it is, with no chooser and so no title around it.
  p.call(*p.get_static(kPlayerActivityClass, "currentActivity").object(), "startActivity", {intent});
  EXPECT_EQ(clipboard().text(), "hello");
}

TEST(DesktopBridge, UnknownsAreLoggedAndAnswerNothing) {
  Bridge b;
  PlatformBridge& p = b.bridge;
  // Taken first, so that the warnings counted below are those of this test alone.
  const size_t before = log_count();
  EXPECT_FALSE(p.new_object("android.net.Uri"));
  BridgeObject intent = p.new_object("android.content.Intent");
  EXPECT_TRUE(p.call(intent, "addFlags", {1}).is_empty());
  EXPECT_TRUE(p.call(intent, "putExtra", {"only a name"}).is_empty());
  // An empty object as the target, which is what a caller holds after a refused new_object such as
  // the one above.
  EXPECT_TRUE(p.call(BridgeObject{}, "setType", {"text/plain"}).is_empty());
  EXPECT_TRUE(p.get_static("android.content.Intent", "ACTION_DIAL").is_empty());
  EXPECT_TRUE(p.call_static("android.widget.Toast", "makeText", {}).is_empty());
  // A send intent without text, and an intent that is not a send, share nothing.
  const BridgeObject activity = *p.get_static(kPlayerActivityClass, "currentActivity").object();
  p.call(intent, "setAction", {"android.intent.action.SEND"});
  p.call(activity, "startActivity", {intent});
  BridgeObject view = p.new_object("android.content.Intent", {"android.intent.action.VIEW"});
  p.call(activity, "startActivity", {view});
  p.call(activity, "startActivity", {"not an intent"});
  EXPECT_EQ(clipboard().text(), "");
  EXPECT_EQ(b.overlays.find_kind(OverlayKind::Notice), nullptr);
  size_t warnings = 0;
  for (const auto& l : log_lines_since(before)) warnings += l.level == LogLevel::Warning;
  // Six come from the calls from the Uri to the Toast, leaving out the plain new intent, and three
  // from the startActivity calls that share nothing.
  EXPECT_EQ(warnings, 9u) << "each unknown is named in the log";
  // The 9 calls that warn and the 4 that succeed: two new intents, the currentActivity lookup and
  // setAction.
  EXPECT_EQ(b.bridge.calls().size(), 13u) << "and every call is still recorded";
}

TEST(DesktopBridge, ReleasedObjectsAreForgotten) {
  Bridge b;
  PlatformBridge& p = b.bridge;
  BridgeObject intent = p.new_object("android.content.Intent");
  // The intent and the current activity, which the bridge holds from the start.
  EXPECT_EQ(b.bridge.object_count(), 2u);
  p.release(intent);
  EXPECT_EQ(b.bridge.object_count(), 1u);
  // The caller still has its copy of the released object, but the bridge no longer knows it, so
  // the call is answered like one on an unknown object.
  EXPECT_TRUE(p.call(intent, "setType", {"text/plain"}).is_empty());
  p.release(*p.get_static(kPlayerActivityClass, "currentActivity").object());
  EXPECT_EQ(b.bridge.object_count(), 1u) << "the current activity stays";
}
