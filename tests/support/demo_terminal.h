// The built program on the demo data in a real terminal: the base of the
// end-to-end tests that start from what a new user first sees.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "harness.h"
#include "tmux_session.h"

namespace test {

class DemoTerminalTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (e2e::Run("command -v tmux").empty()) GTEST_SKIP() << "no tmux";
    int status = -1;
    e2e::Run(e2e::Quote(PALLO_DEMO_TOOL) + " " + e2e::Quote(dir_) + " >/dev/null", &status);
    ASSERT_EQ(status, 0);
    DemoMade();
    tmux = std::make_unique<e2e::Tmux>(dir_);
    tmux->Start("exec " + e2e::Quote(PALLO_BINARY));
    ASSERT_TRUE(tmux->WaitForText(23, "Yhteensä"));
  }
  void TearDown() override {
    tmux.reset();
    ProgramTest::TearDown();
  }
  // Called with the demo files written, before the program starts.
  virtual void DemoMade() {}

  std::unique_ptr<e2e::Tmux> tmux;
};

}  // namespace test
