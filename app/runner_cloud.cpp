// The runner's `cloud` commands: what the local analytics and messaging SDK
// answers, and the push messages and tokens that arrive.
//
//   cloud deps STATUS
//   cloud message [title=T] [body=T] [channel=T] [from=T] [link=T] [data.KEY=T]...
//   cloud token TEXT
//   cloud task subscribe|permission completed|canceled|failed [ERROR...]
//
// A failure's ERRORs are "TEXT" (an error that is not the SDK's own),
// KIND "TEXT" (the SDK's own error of that kind, e.g. no_connection "offline"),
// and ( ... ) for a nested group.
#include <utility>

#include "app/runner.h"
#include "engine/services/main_thread.h"
#include "platform/analytics/local_cloud.h"

namespace runner {
namespace {

platform::LocalCloud& local() {
    platform::LocalCloud* sdk = platform::localCloud();
    if (!sdk) throw ScriptError("cloud: the local analytics SDK is not installed");
    return *sdk;
}

/// KEY=VALUE words; a value may be quoted (`title="Two words"`) or the whole
/// word may be (`"title=Two words"`).
std::vector<std::pair<std::string, std::string>> keyValues(const std::vector<Word>& a,
                                                           std::size_t from) {
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t k = from; k < a.size(); ++k) {
        std::string text = a[k].text;
        auto eq = text.find('=');
        if (eq == std::string::npos)
            throw ScriptError("cloud message: KEY=TEXT expected, got " + text);
        std::string key = text.substr(0, eq);
        std::string value = text.substr(eq + 1);
        if (!a[k].quoted && !value.empty() && value.front() == '"') {
            // The line splitter cut a quoted value at its blanks: join it again.
            while (value.size() < 2 || value.back() != '"') {
                if (++k >= a.size() || a[k].quoted)
                    throw ScriptError("cloud message: unterminated text in " + key);
                value += " " + a[k].text;
            }
            value = value.substr(1, value.size() - 2);
        }
        out.emplace_back(std::move(key), std::move(value));
    }
    return out;
}

platform::PushMessage parseMessage(const std::vector<Word>& a) {
    platform::PushMessage m;
    auto notification = [&m]() -> platform::Notification& {
        if (!m.notification) m.notification.emplace();
        return *m.notification;
    };
    for (auto& [key, value] : keyValues(a, 1)) {
        if (key == "title") {
            notification().title = value;
        } else if (key == "body") {
            notification().body = value;
        } else if (key == "channel") {
            notification().android = platform::AndroidNotificationParams{value};
        } else if (key == "from") {
            m.from = value;
        } else if (key == "link") {
            m.link = value;
        } else if (key.rfind("data.", 0) == 0 && key.size() > 5) {
            std::string name = key.substr(5);
            for (auto& entry : m.data)
                if (entry.first == name)
                    throw ScriptError("cloud message: data." + name + " twice");
            m.data.emplace_back(std::move(name), value);
        } else {
            throw ScriptError("cloud message: unknown part " + key);
        }
    }
    return m;
}

/// The errors of `cloud task ... failed`, from word k on, up to a `)` or the end.
std::vector<platform::TaskError> parseErrors(const std::vector<Word>& a, std::size_t& k,
                                             bool nested) {
    std::vector<platform::TaskError> out;
    while (k < a.size()) {
        const Word& w = a[k++];
        if (w.quoted) {
            out.push_back(platform::TaskError::plain(w.text));
        } else if (w.text == "(") {
            out.push_back(platform::TaskError::of(parseErrors(a, k, true)));
        } else if (w.text == ")") {
            if (!nested) throw ScriptError("cloud task: ) without (");
            return out;
        } else if (auto kind = platform::messagingErrorFromName(w.text)) {
            if (k >= a.size() || !a[k].quoted)
                throw ScriptError("cloud task: " + w.text + " needs a quoted text");
            out.push_back(platform::TaskError::messaging(static_cast<int>(*kind), a[k++].text));
        } else {
            throw ScriptError("cloud task: not an error kind or a quoted text: " + w.text);
        }
    }
    if (nested) throw ScriptError("cloud task: ( without )");
    return out;
}

void taskCommand(const std::vector<Word>& a) {
    if (a.size() < 3)
        throw ScriptError(
            "usage: cloud task subscribe|permission completed|canceled|failed [ERROR...]");
    using Op = platform::LocalCloud::Operation;
    const Op op = byName<Op>(a[1], {{"subscribe", Op::Subscribe}, {"permission", Op::Permission}},
                             "cloud task: subscribe or permission, not " + a[1].text);
    const std::string& how = a[2].text;
    if (how == "completed" || how == "canceled") {
        if (a.size() > 3) throw ScriptError("cloud task: only a failure carries errors");
        local().setTaskOutcome(op, how == "completed" ? platform::TaskStatus::Completed
                                                      : platform::TaskStatus::Canceled);
        return;
    }
    if (how != "failed") throw ScriptError("cloud task: completed, canceled or failed, not " + how);
    std::size_t k = 3;
    auto errors = parseErrors(a, k, false);
    platform::TaskError error;
    if (errors.size() == 1)
        error = std::move(errors.front());
    else if (!errors.empty())
        error = platform::TaskError::of(std::move(errors));
    local().setTaskOutcome(op, platform::TaskStatus::Failed, std::move(error));
}

const Command cloud("cloud", [](Runner&, const std::vector<Word>& a) {
    if (a.empty()) throw ScriptError("usage: cloud deps|message|token|task ...");
    const std::string& what = a[0].text;
    if (what == "deps") {
        if (a.size() != 2) throw ScriptError("usage: cloud deps STATUS");
        auto status = platform::dependencyStatusFromName(a[1].text);
        if (!status)
            throw ScriptError("cloud deps: unknown status " + a[1].text +
                              " (ready, missing, disabled, invalid, permission, "
                              "update_required, updating, other)");
        local().setDependencyStatus(*status);
    } else if (what == "message") {
        local();  // a script error now, not a silent drop next frame
        engine::MainThread::post([m = parseMessage(a)]() mutable {
            if (auto* sdk = platform::localCloud()) sdk->receiveMessage(std::move(m));
        });
    } else if (what == "token") {
        if (a.size() != 2) throw ScriptError("usage: cloud token TEXT");
        local();
        engine::MainThread::post([token = a[1].text] {
            if (auto* sdk = platform::localCloud()) sdk->receiveToken(token);
        });
    } else if (what == "task") {
        taskCommand(a);
    } else {
        throw ScriptError("cloud: deps, message, token or task, not " + what);
    }
});

}  // namespace
}  // namespace runner
