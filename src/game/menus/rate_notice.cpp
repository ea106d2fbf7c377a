/*
 * Turns the outcome of the last link request into a sentence, shows it and schedules its own
 * hiding. Show reads the outcome from the application, so the link must have been requested before
 * Show runs.
 */
#include "game/menus/rate_notice.h"

#include <string>

#include "engine/scene/world.h"
#include "engine/services/application.h"
#include "engine/ui/label.h"

namespace tf {

TF_COMPONENT_TYPE(RateNotice) {
  t.field("notice", &RateNotice::notice);
  t.field("text", &RateNotice::text);
  t.field("seconds", &RateNotice::seconds);
  t.handler("Show", &RateNotice::Show);
  t.handler("Hide", &RateNotice::Hide);
}

namespace {

std::string notice_text(const Application& app) {
  switch (app.last_link_outcome()) {
    case LinkOutcome::Opened: return "Thank you! The rating page opened in your browser";
    case LinkOutcome::OpenerFailed: {
      // The link was checked safe (https://, printable) before it was recorded: shown as it is.
      std::string page = app.opened_links().back();
      // Skips past the two slashes, so the player sees the page's address without its scheme.
      return "No browser could start; the page is " + page.substr(page.find("//") + 2);
    }
    case LinkOutcome::Headless: return "No browser in a run without a window";
    case LinkOutcome::Refused:
    case LinkOutcome::None: break;
  }
  return "The rating page could not be opened";
}

}  // namespace

void RateNotice::Show() {
  if (Label* l = text.get()) l->text = notice_text(application(world()));
  if (SceneObject* n = notice.get()) n->set_active(true);
  // Drops the hide left from an earlier press. With 4 seconds, presses at 0 and 3 hide the notice
  // at 7, not at 4.
  cancel_calls("Hide");
  call_later("Hide", seconds);
}

void RateNotice::Hide() {
  if (SceneObject* n = notice.get()) n->set_active(false);
}

}  // namespace tf
