/*
 * Imitates a small part of the Android object model with a table of instances keyed by id. Callers
 * hold handles, and each public entry point looks the handle up, does the work or logs a warning,
 * and then passes the call with its result through record(). A share runs from new_object()
 * through the intent's setters, and optionally createChooser, to startActivity on the current
 * activity, where start_activity() unwraps the chooser and copies the text. Failures come back as
 * empty values rather than exceptions, so a caller must test what it gets.
 */
#include "engine/platform/desktop_bridge.h"

#include "engine/core/log.h"
#include "engine/input/clipboard.h"
#include "engine/platform/web_address.h"

namespace engine {

namespace {
constexpr std::string_view kActionSend = "android.intent.action.SEND";
constexpr std::string_view kActionChooser = "android.intent.action.CHOOSER";
constexpr std::string_view kExtraText = "android.intent.extra.TEXT";

std::string describe_args(const BridgeArgs& args) {
  std::string out;
  // The separator depends on `out` already holding text, so the first argument gets none.
  for (const auto& a : args) out += (out.empty() ? "" : ", ") + a.describe();
  return out;
}
// The text at `index`, or nullptr when there is none.
const std::string* text_at(const BridgeArgs& args, size_t index) {
  return index < args.size() ? args[index].text() : nullptr;
}
}  // namespace

std::string BridgeCall::describe() const {
  std::string head;
  switch (kind) {
    case BridgeCallKind::NewObject:
      head = format("new {}({})", class_name, describe_args(args));
      break;
    case BridgeCallKind::Call:
      head = format("<{} #{}>.{}({})", class_name, target, member, describe_args(args));
      break;
    case BridgeCallKind::CallStatic:
      head = format("{}.{}({})", class_name, member, describe_args(args));
      break;
    case BridgeCallKind::GetStatic:
      head = format("{}.{}", class_name, member);
      break;
    case BridgeCallKind::Release:
      // Returns at once because a release has no result to append after an arrow.
      return format("release <{} #{}>", class_name, target);
  }
  return result.is_empty() ? head : head + " -> " + result.describe();
}

// The activity is the first object made, so it takes id 1 and is there before any caller can ask
// for "currentActivity".
DesktopBridge::DesktopBridge(OverlayLayer& overlays) : overlays_(overlays) {
  activity_ = make(std::string(kPlayerActivityClass));
}

BridgeObject DesktopBridge::make(std::string class_name) {
  // Ids count up and are not taken back from released objects, so an old handle finds nothing
  // instead of a newer object. Counting from 1 leaves 0 free to mean "no object" in `target` and
  // `wrapped`.
  const uint32_t id = next_id_++;
  objects_[id].class_name = class_name;
  return {id, std::move(class_name)};
}

// Only the id decides; the class name inside the handle is not compared. The pointer is good until
// that object is released.
DesktopBridge::Instance* DesktopBridge::find(const BridgeObject& object) {
  auto it = objects_.find(object.id);
  return it == objects_.end() ? nullptr : &it->second;
}

BridgeValue DesktopBridge::record(BridgeCall call) {
  // Copied first, because the call, result included, is moved into the log on the next line.
  BridgeValue result = call.result;
  calls_.push_back(std::move(call));
  return result;
}

BridgeObject DesktopBridge::new_object(std::string_view class_name, const BridgeArgs& args) {
  BridgeObject made;
  if (class_name == kIntentClass) {
    made = make(std::string(class_name));
    if (const std::string* action = text_at(args, 0)) find(made)->action = *action;
    // Arguments beyond the action are reported but do not stop the intent from being made. A
    // single argument that is not a text is reported too, and the action then stays empty.
    if (args.size() > 1 || (args.size() == 1 && !args[0].text()))
      log_warning("bridge: new {}({}): only an action text is understood here", class_name, describe_args(args));
  } else {
    log_warning("bridge: there is no class '{}' on this desktop", class_name);
  }
  // A failed creation is logged in the record as well, with an empty result.
  record({BridgeCallKind::NewObject, std::string(class_name), "", 0, args, made ? BridgeValue(made) : BridgeValue()});
  return made;
}

BridgeValue DesktopBridge::call(const BridgeObject& target, std::string_view method, const BridgeArgs& args) {
  BridgeValue result;
  if (Instance* instance = find(target)) {
    // A chooser is an instance of the intent class too, so it takes the same setters as a plain
    // intent.
    if (instance->class_name == kIntentClass)
      result = call_intent(target, *instance, method, args);
    else if (target.id == activity_.id && method == "startActivity")
      result = start_activity(args);
    else
      log_warning("bridge: {} has no method '{}' on this desktop", instance->class_name, method);
  } else {
    log_warning("bridge: '{}' called on an object that does not exist ({})", method, BridgeValue(target).describe());
  }
  // The helpers above do not record anything themselves, so one call leaves one entry, written
  // after it ran and therefore with its result.
  return record({BridgeCallKind::Call, target.class_name, std::string(method), target.id, args, result});
}

BridgeValue DesktopBridge::call_intent(const BridgeObject& target, Instance& intent, std::string_view method,
                                       const BridgeArgs& args) {
  // The intent's setters hand the intent back, so calls can be chained.
  const std::string* first = text_at(args, 0);
  if (method == "setAction" && first && args.size() == 1) {
    intent.action = *first;
    return target;
  }
  if (method == "setType" && first && args.size() == 1) {
    intent.type = *first;
    return target;
  }
  if (method == "putExtra" && first && args.size() == 2) {
    // Any kind of value is accepted, and a second put under the same name replaces the first.
    // Whether the shared extra is really a text is tested only in start_activity().
    intent.extras[*first] = args[1];
    return target;
  }
  // A known setter gets this far only with the wrong arguments, so the warning says what it
  // expects instead of calling the method unknown.
  if (method == "setAction" || method == "setType" || method == "putExtra") {
    log_warning("bridge: {}.{}({}): expected {}", kIntentClass, method, describe_args(args),
                method == "putExtra" ? "a name text and a value" : "one text");
  } else {
    log_warning("bridge: {} has no method '{}' on this desktop", kIntentClass, method);
  }
  return {};
}

BridgeValue DesktopBridge::call_static(std::string_view class_name, std::string_view method, const BridgeArgs& args) {
  BridgeValue result;
  const BridgeObject* intent = args.empty() ? nullptr : args[0].object();
  // The intent must still be alive here, since the chooser keeps only its id and not a copy. Later
  // changes to the intent therefore show through the chooser.
  if (class_name == kIntentClass && method == "createChooser" && intent && find(*intent)) {
    BridgeObject chooser = make(std::string(kIntentClass));
    Instance& c = *find(chooser);
    c.action = std::string(kActionChooser);
    c.wrapped = intent->id;
    // The title may be missing; start_activity() then falls back to "Share".
    if (const std::string* title = text_at(args, 1)) c.title = *title;
    result = chooser;
  } else if (class_name == kIntentClass && method == "createChooser") {
    log_warning("bridge: {}.createChooser({}): expected an intent and a title", class_name, describe_args(args));
  } else {
    log_warning("bridge: there is no static method {}.{} on this desktop", class_name, method);
  }
  return record({BridgeCallKind::CallStatic, std::string(class_name), std::string(method), 0, args, result});
}

BridgeValue DesktopBridge::get_static(std::string_view class_name, std::string_view field) {
  BridgeValue result;
  if (class_name == kIntentClass && field == "ACTION_SEND")
    result = kActionSend;
  else if (class_name == kIntentClass && field == "ACTION_CHOOSER")
    result = kActionChooser;
  else if (class_name == kIntentClass && field == "EXTRA_TEXT")
    result = kExtraText;
  else if (class_name == kPlayerActivityClass && field == "currentActivity")
    result = activity_;
  else
    log_warning("bridge: there is no static field {}.{} on this desktop", class_name, field);
  return record({BridgeCallKind::GetStatic, std::string(class_name), std::string(field), 0, {}, result});
}

void DesktopBridge::release(const BridgeObject& object) {
  // The current activity stays alive whatever the caller releases, since later shares need it. An
  // id that is already gone is ignored, but the release is still recorded.
  if (object.id != activity_.id) objects_.erase(object.id);
  record({BridgeCallKind::Release, object.class_name, "", object.id, {}, {}});
}

BridgeValue DesktopBridge::start_activity(const BridgeArgs& args) {
  const BridgeObject* given = args.size() == 1 ? args[0].object() : nullptr;
  Instance* intent = given ? find(*given) : nullptr;
  if (!intent || intent->class_name != kIntentClass) {
    log_warning("bridge: startActivity({}): expected an intent", describe_args(args));
    return {};
  }
  std::string title = "Share";
  if (intent->action == kActionChooser) {
    if (!intent->title.empty()) title = intent->title;
    // Goes one level down to the intent inside. That gives null when the intent was released after
    // the chooser was made, and a chooser inside a chooser fails the action test below.
    intent = find(BridgeObject{intent->wrapped, std::string(kIntentClass)});
  }
  if (!intent || intent->action != kActionSend) {
    log_warning("bridge: no activity on this desktop handles the intent '{}'", intent ? intent->action : "");
    return {};
  }
  // The map compares with std::less<>, so the string_view constant is looked up without building a
  // string.
  auto extra = intent->extras.find(kExtraText);
  const std::string* text = extra == intent->extras.end() ? nullptr : extra->second.text();
  if (!text) {
    log_warning("bridge: the share intent carries no text ({}) to share", kExtraText);
    return {};
  }
  // Another type only draws a warning; the text is shared all the same.
  if (intent->type != "text/plain")
    log_warning("bridge: sharing as '{}'; this desktop shares only text", intent->type);
  clipboard().set_text(*text);
  // The log gets a printable form of the text, while the clipboard and the notice get it
  // unchanged.
  log_info("bridge: {}: copied \"{}\" to the clipboard", title, printable_for_log(*text));
  OverlayDef notice;
  notice.kind = OverlayKind::Notice;
  notice.title = title;
  notice.detail = "Copied to the clipboard: " + *text;
  notice.size = {640, 64};
  notice.anchor = ScreenAnchor::BottomCenter;
  notice.margin = 96;
  notice.lifetime = kNoticeSeconds;
  overlays_.show(std::move(notice));
  return {};
}

}  // namespace engine
