// The modal loop: its result, its owner, EndDialog's timing and nesting.
#include "tests/platform/user/dialogs/DialogTestSupport.h"

namespace {

using test::Child;
using test::TemplateBuilder;

// Runs modal dialogs from start to finish and checks the value returned, the owner's enabled state
// and the order of messages. Most tests pass a ModalRun as the init parameter; OuterProc keeps its
// address in DWL_USER and fills it in as messages arrive, and the test reads it once the call
// returns. An idle hook set beforehand supplies the click, close or quit that gets the loop to
// end, unless the procedure ends the dialog during initialisation. The stage test logs into a
// shared list instead and compares it with an exact sequence.
struct ModalRun {
    HWND owner = nullptr;
    INT_PTR endInInit = -1;       // >= 0: EndDialog with it from WM_INITDIALOG
    INT_PTR innerResult = 0;      // what a nested dialog returned
    const void* innerTemplate = nullptr;
    bool ownerEnabledInside = true;
    bool shown = false;
    bool closeSeen = false;
    bool aliveAfterEnd = false;
    std::vector<int> commands;
};

// Gives null until OuterProc has stored the pointer at WM_INITDIALOG, so the caller has to check
// before using it.
ModalRun* ModalRunOf(HWND dialog) { return reinterpret_cast<ModalRun*>(GetWindowLongPtrW(dialog, DWL_USER)); }

// Needs no idle hook, since it posts its own command. The result 70 differs from the command id 7,
// so the two cannot be confused in the outer dialog's record.
INT_PTR InnerProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        // Ends on its own, after the loop took one message.
        PostMessageW(dialog, WM_COMMAND, 7, 0);
        return TRUE;
    }
    if (message == WM_COMMAND) {
        EndDialog(dialog, 70);
        return TRUE;
    }
    return FALSE;
}

// Command 50 opens the nested dialog and then posts 60, which ends this one with 600; IDOK and
// IDCANCEL end it with their own ids. Other commands are just recorded.
INT_PTR OuterProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWL_USER, lParam);
        auto* run = reinterpret_cast<ModalRun*>(lParam);
        run->ownerEnabledInside = IsWindowEnabled(run->owner) != FALSE;
        if (run->endInInit >= 0) EndDialog(dialog, run->endInInit);
        return TRUE;
    }
    ModalRun* run = ModalRunOf(dialog);
    if (!run) return FALSE;
    switch (message) {
        case WM_SHOWWINDOW:
            if (wParam) run->shown = true;
            return FALSE;
        // Returning FALSE leaves the message to the default handling, which turns it into an
        // IDCANCEL command; that command is what ends the dialog.
        case WM_CLOSE: run->closeSeen = true; return FALSE;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            run->commands.push_back(id);
            if (id == 50 && run->innerTemplate) {
                // Blocks here in a second loop, inside the outer dialog's handling of command 50,
                // until InnerProc ends its dialog.
                run->innerResult = DialogBoxIndirectParamW(nullptr, run->innerTemplate, dialog, InnerProc, 0);
                // The outer dialog is disabled only while the inner one runs.
                run->ownerEnabledInside = run->ownerEnabledInside && IsWindowEnabled(dialog);
                // Posted rather than ended on the spot, so the outer loop must still be working
                // after the nested one to receive it.
                PostMessageW(dialog, WM_COMMAND, 60, 0);
                return TRUE;
            }
            if (id == IDOK || id == IDCANCEL || id == 60) {
                EndDialog(dialog, id == 60 ? 600 : id);
                // EndDialog ends the loop after this message, not in the middle of it.
                run->aliveAfterEnd = IsWindowVisible(dialog) != FALSE;
            }
            return TRUE;
        }
        default: return FALSE;
    }
}

class ModalLoopTest : public test::DialogTest {
protected:
    // Returns the builder by value, and the caller must keep it alive while the template is in
    // use, because Data() points into the builder's own storage.
    TemplateBuilder Simple() {
        TemplateBuilder builder(WS_POPUP | WS_BORDER, 120, 80);
        builder.Item(test::ButtonAtom, u"OK", IDOK, Child | WS_TABSTOP | BS_DEFPUSHBUTTON, 4, 60, 40, 14)
            .Item(test::ButtonAtom, u"Cancel", IDCANCEL, Child | WS_TABSTOP, 50, 60, 40, 14);
        return builder;
    }
};

TEST_F(ModalLoopTest, ReturnsTheEndDialogValueWithTheOwnerDisabledMeanwhile) {
    TemplateBuilder builder = Simple();
    ModalRun run;
    run.owner = owner;
    // Keeps the handle beyond the run so that the test can check that the window was destroyed
    // before the call returned.
    HWND seenDialog = nullptr;
    WhenIdle([&] {
        seenDialog = GetActiveWindow();
        SendMessageW(GetDlgItem(seenDialog, IDOK), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, builder.Data(), owner, OuterProc, reinterpret_cast<LPARAM>(&run)),
              IDOK);
    EXPECT_NE(seenDialog, owner) << "the dialog was the active window while it ran";
    EXPECT_FALSE(run.ownerEnabledInside);
    EXPECT_TRUE(run.shown);
    EXPECT_TRUE(run.aliveAfterEnd);
    EXPECT_EQ(run.commands, std::vector<int>{IDOK});
    EXPECT_FALSE(IsWindow(seenDialog));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(ModalLoopTest, CloseRequestMeansCancel) {
    TemplateBuilder builder = Simple();
    ModalRun run;
    run.owner = owner;
    WhenIdle([&] { PostMessageW(GetActiveWindow(), WM_CLOSE, 0, 0); });
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, builder.Data(), owner, OuterProc, reinterpret_cast<LPARAM>(&run)),
              IDCANCEL);
    EXPECT_TRUE(run.closeSeen);
}

TEST_F(ModalLoopTest, EndDialogDuringInitialisationNeverShowsTheDialog) {
    TemplateBuilder builder = Simple();
    ModalRun run;
    run.owner = owner;
    run.endInInit = 42;
    // No idle hook is needed, as EndDialog is called from WM_INITDIALOG and its value must come
    // back without the dialog waiting for input.
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, builder.Data(), owner, OuterProc, reinterpret_cast<LPARAM>(&run)), 42);
    EXPECT_FALSE(run.shown);
    EXPECT_TRUE(run.commands.empty());
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(ModalLoopTest, NestedDialogsEachReturnTheirOwnResult) {
    TemplateBuilder builder = Simple();
    TemplateBuilder inner(WS_POPUP | WS_BORDER, 60, 40);
    ModalRun run;
    run.owner = owner;
    // Points into storage owned by inner, which therefore has to live, without another Data()
    // call, until the outer run is over.
    run.innerTemplate = inner.Data();
    WhenIdle([&] {
        // Opens the inner dialog; once it has ended, the outer one posts itself 60.
        PostMessageW(GetActiveWindow(), WM_COMMAND, 50, 0);
    });
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, builder.Data(), owner, OuterProc, reinterpret_cast<LPARAM>(&run)), 600);
    EXPECT_EQ(run.innerResult, 70);
    // The inner dialog's command 7 goes to InnerProc, so it must not appear here.
    EXPECT_EQ(run.commands, (std::vector<int>{50, 60}));
    EXPECT_FALSE(run.ownerEnabledInside) << "owner disabled during the outer run";
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(ModalLoopTest, QuitEndsTheLoopAndIsPostedAgain) {
    TemplateBuilder builder = Simple();
    ModalRun run;
    run.owner = owner;
    WhenIdle([] { PostQuitMessage(3); });
    // The loop ended without EndDialog, so the result is 0. The quit message is put back with its
    // exit code 3 so that an enclosing message loop can end too.
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, builder.Data(), owner, OuterProc, reinterpret_cast<LPARAM>(&run)), 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(ModalLoopTest, EndDialogOnAWindowThatIsNoDialogFails) { EXPECT_FALSE(EndDialog(owner, 1)); }

}  // namespace

namespace {

struct Step {
    UINT message;
    WPARAM wParam;
};

// One list for the whole binary, because StageProc is given no pointer of its own; a test has to
// clear it before its run.
std::vector<Step>& Steps() {
    static std::vector<Step> steps;
    return steps;
}

// Records the messages that mark a modal run's stages; at WM_INITDIALOG, wParam is replaced by the
// number of controls already there.
INT_PTR StageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: {
            WPARAM controls = 0;
            // Counting at this moment shows whether the controls are made before the dialog is
            // initialised.
            for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++controls;
            Steps().push_back({message, controls});
            return TRUE;
        }
        case WM_SETFONT:
        case WM_SHOWWINDOW:
        // Reduced to 0 or 1 because WM_SETFONT carries a font handle, whose value a test cannot
        // predict.
        case WM_DESTROY: Steps().push_back({message, wParam ? 1u : 0u}); return FALSE;
        // The low word holds the activation state; the high word is a separate minimised flag and
        // is dropped.
        case WM_ACTIVATE: Steps().push_back({message, LOWORD(wParam)}); return FALSE;
        case WM_COMMAND:
            Steps().push_back({message, LOWORD(wParam)});
            EndDialog(dialog, 1);
            return TRUE;
        default: return FALSE;
    }
}

class ModalStagesTest : public test::DialogTest {};

TEST_F(ModalStagesTest, InitialiseWithControlsThenShowThenDestroyAfterTheEnd) {
    TemplateBuilder builder(WS_POPUP | WS_BORDER, 120, 80);
    builder.Item(test::ButtonAtom, u"OK", IDOK, Child | WS_TABSTOP, 4, 60, 40, 14)
        .Item(test::StaticAtom, u"Hello", 5, Child, 4, 4, 40, 8);
    Steps().clear();
    WhenIdle([] { PostMessageW(GetActiveWindow(), WM_COMMAND, IDOK, 0); });
    ASSERT_EQ(DialogBoxIndirectParamW(nullptr, builder.Data(), owner, StageProc, 0), 1);
    // The sequence is exact for the messages StageProc records. The 2 beside WM_INITDIALOG is the
    // number of items in the template, and WM_DESTROY follows the command because EndDialog lets
    // the current message finish first.
    const Step expected[] = {
        {WM_SETFONT, 1}, {WM_INITDIALOG, 2}, {WM_SHOWWINDOW, 1}, {WM_ACTIVATE, WA_ACTIVE},
        {WM_COMMAND, IDOK}, {WM_DESTROY, 0},
    };
    // Stops the test on a mismatch, so the loop below cannot read past the end of the recorded
    // steps.
    ASSERT_EQ(Steps().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(Steps()[i].message, expected[i].message) << i;
        EXPECT_EQ(Steps()[i].wParam, expected[i].wParam) << i;
    }
}

}  // namespace
