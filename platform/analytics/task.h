#pragma once
// Asynchronous SDK operations: a Task is the reader's side (status, result,
// errors, continuations), a TaskSource the SDK's side that finishes it.
// Either side may be used from any thread; a task finishes exactly once.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/services/main_thread.h"

namespace platform {

enum class TaskStatus { Running, Completed, Canceled, Failed };

/// One error of a failed task: a single error with a text, or a group of
/// errors (which may hold groups in turn), as SDK failures come wrapped.
struct TaskError {
    std::string message;
    /// The messaging SDK's error code when the error is the SDK's own.
    std::optional<int> messagingCode;
    bool group = false;
    std::vector<TaskError> inner;

    /// An error that is not the SDK's own (a library or system error).
    static TaskError plain(std::string text) { return {std::move(text), std::nullopt, false, {}}; }
    /// An error of the messaging SDK with its error code.
    static TaskError messaging(int code, std::string text) {
        return {std::move(text), code, false, {}};
    }
    /// A group of errors.
    static TaskError of(std::vector<TaskError> errors) {
        return {std::string(), std::nullopt, true, std::move(errors)};
    }
    /// Every single error, groups opened recursively, in order. Copies, so
    /// that `task.error()->flatten()` is safe to keep.
    std::vector<TaskError> flatten() const {
        std::vector<TaskError> out;
        flattenInto(out);
        return out;
    }

  private:
    void flattenInto(std::vector<TaskError>& out) const {
        if (!group) {
            out.push_back(*this);
            return;
        }
        for (const auto& e : inner) e.flattenInto(out);
    }
};

template <class T>
class TaskSource;

namespace detail {
template <class T>
struct TaskState {
    std::mutex mutex;
    TaskStatus status = TaskStatus::Running;
    std::optional<T> result;
    std::optional<TaskError> error;
    std::vector<std::function<void()>> continuations;
};
}  // namespace detail

/// The reader's side of an asynchronous operation; cheap to copy.
template <class T = std::monostate>
class Task {
  public:
    /// How the task stands now.
    TaskStatus status() const {
        std::lock_guard lock(s_->mutex);
        return s_->status;
    }
    bool isDone() const { return status() != TaskStatus::Running; }
    bool isCompleted() const { return status() == TaskStatus::Completed; }
    bool isCanceled() const { return status() == TaskStatus::Canceled; }
    bool isFailed() const { return status() == TaskStatus::Failed; }
    /// The result of a completed task; nullopt otherwise.
    std::optional<T> result() const {
        std::lock_guard lock(s_->mutex);
        return s_->result;
    }
    /// The error of a failed task; nullopt otherwise.
    std::optional<TaskError> error() const {
        std::lock_guard lock(s_->mutex);
        return s_->error;
    }

    /// Runs fn once the task is done, on the thread that finishes it (at once,
    /// on this thread, if it is done already).
    void continueWith(std::function<void(const Task&)> fn) const {
        Task self = *this;
        {
            std::lock_guard lock(s_->mutex);
            if (s_->status == TaskStatus::Running) {
                // A weak hold: the finishing source keeps the state alive, and a
                // task whose SDK never answers is freed with its continuations
                // instead of keeping itself alive through them.
                std::weak_ptr<detail::TaskState<T>> weak = s_;
                s_->continuations.push_back([weak, fn = std::move(fn)] {
                    if (auto s = weak.lock()) fn(Task(std::move(s)));
                });
                return;
            }
        }
        fn(self);
    }
    /// Runs fn on the main thread, in a frame after the task is done.
    void continueWithOnMainThread(std::function<void(const Task&)> fn) const {
        continueWith(
            [fn = std::move(fn)](const Task& t) { engine::MainThread::post([fn, t] { fn(t); }); });
    }

  private:
    friend class TaskSource<T>;
    explicit Task(std::shared_ptr<detail::TaskState<T>> s) : s_(std::move(s)) {}
    std::shared_ptr<detail::TaskState<T>> s_;
};

/// The SDK's side of a task. Finishing a task that is done already does
/// nothing and returns false, so a late or repeated answer cannot change it.
template <class T = std::monostate>
class TaskSource {
  public:
    TaskSource() : s_(std::make_shared<detail::TaskState<T>>()) {}

    /// The task this source finishes.
    Task<T> task() const { return Task<T>(s_); }
    /// Finishes the task successfully with value.
    bool complete(T value = T{}) {
        return finish(TaskStatus::Completed, [&] { s_->result = std::move(value); });
    }
    /// Finishes the task as cancelled.
    bool cancel() {
        return finish(TaskStatus::Canceled, [] {});
    }
    /// Finishes the task as failed with error.
    bool fail(TaskError error) {
        return finish(TaskStatus::Failed, [&] { s_->error = std::move(error); });
    }

  private:
    template <class Fill>
    bool finish(TaskStatus status, Fill fill) {
        std::vector<std::function<void()>> run;
        {
            std::lock_guard lock(s_->mutex);
            if (s_->status != TaskStatus::Running) return false;
            fill();
            s_->status = status;
            run.swap(s_->continuations);
        }
        for (auto& fn : run) fn();
        return true;
    }
    std::shared_ptr<detail::TaskState<T>> s_;
};

}  // namespace platform
