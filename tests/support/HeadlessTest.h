// The GoogleTest fixture for headless tests: a TestEnvironment per test.
// Override environmentOptions() for another frame or design size:
//   class ListViewTest : public harness::HeadlessTest {
//       harness::EnvironmentOptions environmentOptions() const override { return {{768, 1024}}; }
//   };
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"

namespace harness {

class HeadlessTest : public ::testing::Test {
protected:
    virtual EnvironmentOptions environmentOptions() const { return {}; }
    void SetUp() override { m_env = std::make_unique<TestEnvironment>(environmentOptions()); }
    void TearDown() override { m_env.reset(); }

    TestEnvironment& env() { return *m_env; }
    pf::Driver& driver() { return m_env->driver(); }
    void runScene(const pf::Ptr<pf::Scene>& scene) { m_env->runScene(scene); }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

// For tests that run the built programs as child processes: the test's own
// process needs no view, each program makes its own.
class ProcessTest : public HeadlessTest {
protected:
    EnvironmentOptions environmentOptions() const override {
        EnvironmentOptions options;
        options.withView = false;
        return options;
    }
};

}  // namespace harness
