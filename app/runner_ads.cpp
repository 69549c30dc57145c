// Runner commands that set the local ad SDKs' outcomes and play the player's
// part on their screens: `ads`, `consent` and `alt`.
#include "app/runner.h"
#include "platform/ads/local_ads.h"

namespace runner {
namespace {
namespace sdk = platform::ads;

// Turns the script words `ads`, `consent` and `alt` into calls on the local ad SDKs, either
// preparing what they will answer or acting as the player on what they show. The file-level
// Command objects register their handlers while static objects are constructed, so nothing here is
// called by name. A handler checks the word count, picks a branch by the first word and converts
// the rest; a word it does not know raises a ScriptError. A player action that finds nothing on
// screen only prints a `runner:` line, and the script goes on.
void need(const std::vector<Word>& a, size_t n, const char* usage) {
    if (a.size() < n) throw ScriptError(std::string("usage: ") + usage);
}

const Command ads("ads", [](Runner& r, const std::vector<Word>& a) {
    need(a, 1, "ads fill|showable|delay|thread|reward|close|event ...");
    auto& local = sdk::localMobileAds();
    const std::string& what = a[0].text;
    if (what == "fill") {
        // The count takes in the subcommand but not `ads` itself: in `ads fill U yes`, a[0] is
        // fill, a[1] is U and a[2] is yes, hence 3.
        need(a, 3, "ads fill UNIT yes|no");
        local.setFill(a[1].text, Runner::boolean(a[2]));
    } else if (what == "showable") {
        need(a, 2, "ads showable yes|no");
        local.setShowable(Runner::boolean(a[1]));
    } else if (what == "delay") {
        need(a, 2, "ads delay S");
        const double s = Runner::number(a[1]);
        // Checked before either SDK is touched, so a refused delay leaves both as they were; an
        // accepted one goes to both.
        if (s < 0) throw ScriptError("ads delay: S must not be negative");
        local.setDelay(s);
        sdk::localAltAds().setDelay(s);
    } else if (what == "thread") {
        need(a, 2, "ads thread main|worker");
        local.setRewardOnWorkerThread(
            byName<bool>(a[1], {{"main", false}, {"worker", true}}, "ads thread: main or worker"));
    } else if (what == "reward") {
        if (!local.grantReward()) r.out() << "runner: no rewarded ad on screen\n";
    } else if (what == "close") {
        if (!local.closeFullScreen()) r.out() << "runner: no full-screen ad on screen\n";
    } else if (what == "event") {
        need(a, 2, "ads event paid VALUE CODE|impression|clicked|opened|failed \"TEXT\"");
        const std::string& e = a[1].text;
        bool raised = false;
        if (e == "paid") {
            // The count depends on the event, so it is checked again: `ads event paid 1500 USD`
            // has four words after the command, `ads event clicked` only two.
            need(a, 4, "ads event paid VALUE CODE");
            // Read as a double; the cast below drops any fraction, so 1500.7 would be raised as
            // 1500.
            const double value = Runner::number(a[2]);
            raised =
                local.raiseEvent(sdk::AdEvent::Paid, static_cast<std::int64_t>(value), a[3].text);
        } else if (e == "impression") {
            raised = local.raiseEvent(sdk::AdEvent::Impression);
        } else if (e == "clicked") {
            raised = local.raiseEvent(sdk::AdEvent::Clicked);
        } else if (e == "opened") {
            raised = local.raiseEvent(sdk::AdEvent::Opened);
        } else if (e == "failed") {
            need(a, 3, "ads event failed \"TEXT\"");
            // The 0 only fills the value's place, so that the text lands in the third parameter,
            // where `paid` passes its CODE.
            raised = local.raiseEvent(sdk::AdEvent::Failed, 0, a[2].text);
        } else {
            throw ScriptError("ads event: paid, impression, clicked, opened or failed");
        }
        // An unknown event has thrown by now, so false here means the SDK had no ad to raise a
        // known one on.
        if (!raised) r.out() << "runner: no full-screen ad was shown\n";
    } else {
        throw ScriptError("ads: fill, showable, delay, thread, reward, close or event");
    }
});

const Command consent("consent", [](Runner& r, const std::vector<Word>& a) {
    need(a, 1, "consent status|form|error|dismiss ...");
    auto& local = sdk::localMobileAds();
    const std::string& what = a[0].text;
    if (what == "status") {
        need(a, 2, "consent status unknown|required|not_required|obtained");
        // An unknown name comes back empty and is refused before the SDK's status changes.
        auto status = sdk::consentStatusByName(a[1].text);
        if (!status) throw ScriptError("consent status: unknown, required, not_required, obtained");
        local.setConsentStatus(*status);
    } else if (what == "form") {
        need(a, 2, "consent form yes|no");
        local.setFormAvailable(Runner::boolean(a[1]));
    } else if (what == "error") {
        need(a, 3, "consent error update|load|show \"TEXT\"");
        using Step = sdk::ConsentStep;
        const Step step = byName<Step>(
            a[1], {{"update", Step::Update}, {"load", Step::Load}, {"show", Step::Show}},
            "consent error: update, load or show");
        local.failNextConsent(step, a[2].text);
    } else if (what == "dismiss") {
        if (!local.dismissConsentForm()) r.out() << "runner: no consent form on screen\n";
    } else {
        throw ScriptError("consent: status, form, error or dismiss");
    }
});

const Command alt("alt", [](Runner& r, const std::vector<Word>& a) {
    need(a, 1, "alt init|fill|complete ...");
    auto& local = sdk::localAltAds();
    const std::string& what = a[0].text;
    if (what == "init") {
        need(a, 2, "alt init ok|fail");
        local.setInitOk(
            byName<bool>(a[1], {{"ok", true}, {"fail", false}}, "alt init: ok or fail"));
    } else if (what == "fill") {
        need(a, 3, "alt fill PLACEMENT yes|no");
        local.setFill(a[1].text, Runner::boolean(a[2]));
    } else if (what == "complete") {
        need(a, 3, "alt complete PLACEMENT completed|skipped|unknown");
        using State = platform::alt::ShowCompletionState;
        // A misspelt state throws here, before completeShow() could end the ad on screen.
        const State state = byName<State>(a[2],
                                          {{"completed", State::Completed},
                                           {"skipped", State::Skipped},
                                           {"unknown", State::Unknown}},
                                          "alt complete: completed, skipped or unknown");
        if (!local.completeShow(a[1].text, state))
            r.out() << "runner: no secondary ad of " << a[1].text << " on screen\n";
    } else {
        throw ScriptError("alt: init, fill or complete");
    }
});

}  // namespace
}  // namespace runner
