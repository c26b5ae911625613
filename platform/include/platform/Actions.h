// Actions: timed changes of a node, run with Node::runAction and advanced by
// the scheduler. They stop when their node is cleaned up or freed.
#pragma once

#include <functional>
#include <vector>

#include "platform/Types.h"

namespace pf {

class Node;

class Action : public std::enable_shared_from_this<Action> {
public:
    virtual ~Action() = default;
    // Called when the action starts on a target.
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop();
    // Endless actions are not counted by Scheduler::getNumberOfFiniteActions.
    virtual bool isEndless() const { return false; }
    // How long the action goes on changing nothing (a delay waiting); 0 while
    // it changes something with every step. The window loop sleeps that long
    // instead of drawing the same frame.
    virtual float secondsOfRest() const { return 0.f; }
    // A fresh copy that can run on another node.
    virtual Ptr<Action> clone() const = 0;
    Node* getTarget() const { return m_target; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }

protected:
    Node* m_target = nullptr;
    int m_tag = -1;
};

// An action with a duration; update(t) gets the progress 0..1.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    virtual void update(float t) = 0;

protected:
    explicit FiniteTimeAction(float duration) : m_duration(duration) {}
    float m_duration;
    float m_elapsed = 0.f;
    bool m_firstTick = true;
};

class MoveTo : public FiniteTimeAction {
public:
    static Ptr<MoveTo> create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Ptr<Action> clone() const override;
    MoveTo(float duration, const Vec2& position) : FiniteTimeAction(duration), m_end(position) {}

protected:
    Vec2 m_start, m_end;
};

class MoveBy : public FiniteTimeAction {
public:
    static Ptr<MoveBy> create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Ptr<Action> clone() const override;
    MoveBy(float duration, const Vec2& delta) : FiniteTimeAction(duration), m_delta(delta) {}

protected:
    Vec2 m_start, m_delta;
};

class FadeTo : public FiniteTimeAction {
public:
    static Ptr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Ptr<Action> clone() const override;
    FadeTo(float duration, uint8_t opacity) : FiniteTimeAction(duration), m_to(opacity) {}

protected:
    uint8_t m_from = 0, m_to;
};

class FadeIn : public FadeTo {
public:
    static Ptr<FadeIn> create(float duration);  // to 255
    Ptr<Action> clone() const override;
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

class FadeOut : public FadeTo {
public:
    static Ptr<FadeOut> create(float duration);  // to 0
    Ptr<Action> clone() const override;
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

class RotateBy : public FiniteTimeAction {
public:
    static Ptr<RotateBy> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Ptr<Action> clone() const override;
    RotateBy(float duration, float degrees) : FiniteTimeAction(duration), m_delta(degrees) {}

protected:
    float m_start = 0.f, m_delta;
};

class DelayTime : public FiniteTimeAction {
public:
    static Ptr<DelayTime> create(float duration);
    void update(float) override {}
    float secondsOfRest() const override;
    Ptr<Action> clone() const override;
    explicit DelayTime(float duration) : FiniteTimeAction(duration) {}
};

// Calls the function once, at once.
class CallFunc : public FiniteTimeAction {
public:
    static Ptr<CallFunc> create(std::function<void()> function);
    void startWithTarget(Node* target) override;  // a repeated run calls again
    void update(float t) override;
    Ptr<Action> clone() const override;
    explicit CallFunc(std::function<void()> function) : FiniteTimeAction(0), m_function(std::move(function)) {}

protected:
    std::function<void()> m_function;
    bool m_called = false;
};

// Runs the actions one after the other; time left over by one goes on to the next.
class Sequence : public FiniteTimeAction {
public:
    static Ptr<Sequence> create(std::vector<Ptr<FiniteTimeAction>> actions);
    template <class... A>
    static Ptr<Sequence> create(const Ptr<A>&... actions) {
        return create(std::vector<Ptr<FiniteTimeAction>>{actions...});
    }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void update(float) override {}
    void stop() override;
    float secondsOfRest() const override;
    Ptr<Action> clone() const override;
    explicit Sequence(std::vector<Ptr<FiniteTimeAction>> actions);

protected:
    std::vector<Ptr<FiniteTimeAction>> m_actions;
    size_t m_current = 0;
    float m_childTime = 0.f;  // time given to the current action so far
};

class RepeatForever : public Action {
public:
    static Ptr<RepeatForever> create(const Ptr<FiniteTimeAction>& action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    bool isEndless() const override { return true; }
    float secondsOfRest() const override { return m_inner->secondsOfRest(); }
    Ptr<Action> clone() const override;
    explicit RepeatForever(Ptr<FiniteTimeAction> action) : m_inner(std::move(action)) {}

protected:
    Ptr<FiniteTimeAction> m_inner;
    float m_innerTime = 0.f;  // time given to the current run of the inner action
};

}  // namespace pf
