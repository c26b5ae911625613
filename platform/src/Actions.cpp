// Actions. An action refers to its target by a raw pointer: the scheduler
// holds the target weakly and keeps a strong reference while it steps the
// action, and it stops every action of a node that is cleaned up or freed.
#include "platform/Actions.h"

#include <algorithm>
#include <cmath>

#include "DirectorAccess.h"
#include "platform/Node.h"

namespace pf {
namespace {

// Float sums of frame times rarely hit a duration exactly; anything this
// close counts as finished, so a sequence does not lose a frame per step.
constexpr float kTimeEpsilon = 1e-5f;

}  // namespace

// --- Action ------------------------------------------------------------------------

void Action::startWithTarget(Node* target) { m_target = target; }

void Action::stop() { m_target = nullptr; }

// --- FiniteTimeAction ----------------------------------------------------------------

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0.f;
    m_firstTick = true;
}

void FiniteTimeAction::step(float dt) {
    m_firstTick = false;
    m_elapsed += std::max(0.f, dt);
    float t = 1.f;
    if (m_duration > 0.f && m_elapsed < m_duration - kTimeEpsilon) t = m_elapsed / m_duration;
    update(t);
}

bool FiniteTimeAction::isDone() const { return !m_firstTick && m_elapsed >= m_duration - kTimeEpsilon; }

// --- Moves, fades, rotation ------------------------------------------------------------

Ptr<MoveTo> MoveTo::create(float duration, const Vec2& position) {
    return std::make_shared<MoveTo>(duration, position);
}

void MoveTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveTo::update(float t) {
    if (m_target) m_target->setPosition(m_start + (m_end - m_start) * t);
}

Ptr<Action> MoveTo::clone() const { return create(m_duration, m_end); }

Ptr<MoveBy> MoveBy::create(float duration, const Vec2& delta) { return std::make_shared<MoveBy>(duration, delta); }

void MoveBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveBy::update(float t) {
    if (m_target) m_target->setPosition(m_start + m_delta * t);
}

Ptr<Action> MoveBy::clone() const { return create(m_duration, m_delta); }

Ptr<FadeTo> FadeTo::create(float duration, uint8_t opacity) { return std::make_shared<FadeTo>(duration, opacity); }

void FadeTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!m_target) return;
    float value = m_from + (static_cast<float>(m_to) - m_from) * t;
    m_target->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(value, 0.f, 255.f))));
}

Ptr<Action> FadeTo::clone() const { return create(m_duration, m_to); }

Ptr<FadeIn> FadeIn::create(float duration) { return std::make_shared<FadeIn>(duration); }
Ptr<Action> FadeIn::clone() const { return create(m_duration); }

Ptr<FadeOut> FadeOut::create(float duration) { return std::make_shared<FadeOut>(duration); }
Ptr<Action> FadeOut::clone() const { return create(m_duration); }

Ptr<RotateBy> RotateBy::create(float duration, float degrees) { return std::make_shared<RotateBy>(duration, degrees); }

void RotateBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_delta * t);
}

Ptr<Action> RotateBy::clone() const { return create(m_duration, m_delta); }

// --- DelayTime, CallFunc -----------------------------------------------------------------

Ptr<DelayTime> DelayTime::create(float duration) { return std::make_shared<DelayTime>(duration); }
Ptr<Action> DelayTime::clone() const { return create(m_duration); }
float DelayTime::secondsOfRest() const { return std::max(0.f, m_duration - m_elapsed); }

Ptr<CallFunc> CallFunc::create(std::function<void()> function) {
    return std::make_shared<CallFunc>(std::move(function));
}

void CallFunc::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_called = false;
}

void CallFunc::update(float) {
    if (m_called) return;
    m_called = true;
    // Keep the function alive while it runs: it may stop this very action.
    std::function<void()> function = m_function;
    if (function) function();
}

Ptr<Action> CallFunc::clone() const { return create(m_function); }

// --- Sequence ------------------------------------------------------------------------------

namespace {

float totalDuration(const std::vector<Ptr<FiniteTimeAction>>& actions) {
    float total = 0.f;
    for (const auto& action : actions) total += action->getDuration();
    return total;
}

}  // namespace

Sequence::Sequence(std::vector<Ptr<FiniteTimeAction>> actions)
    : FiniteTimeAction(totalDuration(actions)), m_actions(std::move(actions)) {
    for (const auto& action : m_actions) PF_ASSERT(action, "Sequence: one of the actions is null");
}

Ptr<Sequence> Sequence::create(std::vector<Ptr<FiniteTimeAction>> actions) {
    return std::make_shared<Sequence>(std::move(actions));
}

void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_current = 0;
    m_childTime = 0.f;
    if (!m_actions.empty()) m_actions[0]->startWithTarget(target);
}

void Sequence::step(float dt) {
    m_firstTick = false;
    float left = std::max(0.f, dt);
    while (m_current < m_actions.size()) {
        Ptr<FiniteTimeAction> action = m_actions[m_current];
        float room = std::max(0.f, action->getDuration() - m_childTime);
        float given = std::min(left, room);
        action->step(given);
        // The step may have stopped this sequence (a CallFunc that stops the
        // node's actions or removes it).
        if (!m_target) return;
        m_childTime += given;
        left -= given;
        if (!action->isDone()) return;
        action->stop();
        ++m_current;
        m_childTime = 0.f;
        if (m_current < m_actions.size()) m_actions[m_current]->startWithTarget(m_target);
    }
}

bool Sequence::isDone() const { return !m_firstTick && m_current >= m_actions.size(); }

float Sequence::secondsOfRest() const {
    return m_current < m_actions.size() ? m_actions[m_current]->secondsOfRest() : 0.f;
}

void Sequence::stop() {
    if (m_current < m_actions.size()) m_actions[m_current]->stop();
    FiniteTimeAction::stop();
}

Ptr<Action> Sequence::clone() const {
    std::vector<Ptr<FiniteTimeAction>> copies;
    for (const auto& action : m_actions) copies.push_back(std::static_pointer_cast<FiniteTimeAction>(action->clone()));
    return create(std::move(copies));
}

// --- RepeatForever ---------------------------------------------------------------------------

Ptr<RepeatForever> RepeatForever::create(const Ptr<FiniteTimeAction>& action) {
    PF_ASSERT(action, "RepeatForever: the action is null");
    return std::make_shared<RepeatForever>(action);
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_innerTime = 0.f;
    m_inner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    float left = std::max(0.f, dt);
    // A zero-length inner action runs once per frame; a long frame replays a
    // short one several times, but never endlessly.
    for (int runs = 0; runs < 1000; ++runs) {
        float room = std::max(0.f, m_inner->getDuration() - m_innerTime);
        float given = std::min(left, room);
        m_inner->step(given);
        if (!m_target) return;
        m_innerTime += given;
        left -= given;
        if (!m_inner->isDone()) return;
        m_inner->stop();
        m_innerTime = 0.f;
        m_inner->startWithTarget(m_target);
        if (left <= 0.f || m_inner->getDuration() <= 0.f) return;
    }
}

Ptr<Action> RepeatForever::clone() const {
    return create(std::static_pointer_cast<FiniteTimeAction>(m_inner->clone()));
}

}  // namespace pf
