#pragma once
// Observers of the project's state, and subscriptions that end themselves.

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace velmo {

// Ends its subscription when it goes, so that a widget holding one never hears from a
// store after the widget is gone. Outliving the store is harmless.
class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    ~Subscription() { reset(); }
    Subscription(Subscription&& other) noexcept : cancel_(std::move(other.cancel_)) {
        other.cancel_ = nullptr;
    }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            cancel_ = std::move(other.cancel_);
            other.cancel_ = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void reset() {
        if (cancel_) std::exchange(cancel_, nullptr)();
    }

  private:
    std::function<void()> cancel_;
};

// Observers of any kind, called in the order they subscribed (those that asked to go
// first before all others); one may end its own or another subscription while being called.
template <typename... Args>
class ObserverList {
  public:
    using Observer = std::function<void(Args...)>;

    [[nodiscard]] Subscription subscribe(Observer observer, bool first = false) {
        const int token = first ? state_->nextFirst++ : state_->next++;
        state_->observers.emplace(token, std::make_shared<Observer>(std::move(observer)));
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, token] {
            if (const auto state = weak.lock()) state->observers.erase(token);
        });
    }

    void notify(Args... args) const {
        const auto snapshot = state_->observers;
        for (const auto& [token, observer] : snapshot)
            if (state_->observers.count(token)) (*observer)(args...);
    }

  private:
    struct State {
        std::map<int, std::shared_ptr<Observer>> observers;
        int next = 1;
        int nextFirst = -(1 << 30);  // those that go first, below every other token
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace velmo
