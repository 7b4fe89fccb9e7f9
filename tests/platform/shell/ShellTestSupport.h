// A clean window system and shell per test, with the program's resources and a host tests can script.
#pragma once

#include <algorithm>

#include "platform/api/platform.h"
#include "platform/shell/ShellStartup.h"
#include "platform/user/menus/MenuTable.h"
#include "platform/user/menus/MenuTestSupport.h"

namespace test {

class ShellTest : public StepHostTest {
protected:
    void TearDown() override {
        // Shell and menu state lives outside the fixture and would otherwise leak into the next
        // test.
        device::ResetShell();
        device::ResetMenus();
        StepHostTest::TearDown();
    }
    void Then(StepHost::Step step) { stepHost->steps.push_back(std::move(step)); }
    int Count(const std::string& window, UINT message) const {
        auto messages = spy.MessagesOf(window);
        return static_cast<int>(std::count(messages.begin(), messages.end(), message));
    }
    // Gives the full wParam values in order of arrival, so comparing with a one-element list also
    // proves that no other command came.
    std::vector<WPARAM> Commands(const std::string& window) const {
        std::vector<WPARAM> out;
        for (const auto& r : spy.record) {
            if (r.window == window && r.message == WM_COMMAND) out.push_back(r.wParam);
        }
        return out;
    }

    // Initialised with the fixture object, hence before SetUp runs and anew for each test.
    HINSTANCE instance = RegisterResourceModule(ProgramResourceData());
};

}  // namespace test
