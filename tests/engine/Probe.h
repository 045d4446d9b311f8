// Test nodes and an action that record what happens to them, and a fixture that leaves no director
// behind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace enginetest {

using Log = std::vector<std::string>;

// Records "enter NAME", "exit NAME", "cleanup NAME" and "update NAME" in a shared log, and sets
// *destroyed when it is deleted.
template <class Base>
class ProbeOf : public Base {
public:
    static ProbeOf* create(const std::string& name, Log* log, bool* destroyed = nullptr) {
        auto* probe = new ProbeOf(log, destroyed);
        probe->setName(name);
        probe->autorelease();
        return probe;
    }
    ~ProbeOf() override {
        if (destroyed_) *destroyed_ = true;
    }

    void onEnter() override {
        record("enter");
        Base::onEnter();
    }
    void onExit() override {
        record("exit");
        Base::onExit();
    }
    void cleanup() override {
        record("cleanup");
        Base::cleanup();
    }
    void update(float) override { record("update"); }

private:
    ProbeOf(Log* log, bool* destroyed) : log_(log), destroyed_(destroyed) {}
    void record(const char* what) {
        if (log_) log_->push_back(std::string(what) + " " + this->getName());
    }

    Log* log_;
    bool* destroyed_;
};

using Probe = ProbeOf<engine::Node>;
using ProbeScene = ProbeOf<engine::Scene>;

// Writes "action" into the log every step, forever.
class StepRecorder : public engine::Action {
public:
    static StepRecorder* create(Log* log) {
        auto* action = new StepRecorder(log);
        action->autorelease();
        return action;
    }
    StepRecorder* clone() const override { return create(log_); }
    void step(float) override { log_->push_back("action"); }
    bool isDone() const override { return false; }

private:
    explicit StepRecorder(Log* log) : log_(log) {}
    Log* log_;
};

class EngineTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance().drain();
    }
    engine::Director* director() { return engine::Director::getInstance(); }
};

}  // namespace enginetest
