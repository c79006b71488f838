/*
 * Tests for the scripted host that answers prompts in place of the operator, for dispatch of
 * untrapped errors and program end, and for the single-instance lock file. Answers and expected
 * texts are queued on rt.host before the code that prompts runs, and MsgBox and InputBox take them
 * in order. A prompt with nothing queued, a text that does not match, or a queued entry still
 * unused when the TestRuntime ends becomes a nonfatal gtest failure, which EXPECT_NONFATAL_FAILURE
 * captures.
 */
#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <sys/file.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "support/test_runtime.h"

using namespace platform;

TEST(ScriptedHost, ReturnsScriptedAnswersWithTheUsualCodes) {
    TestRuntime rt;
    struct Case {
        int buttons;
        int answer;
    } cases[] = {{vbOKOnly, vbOK}, {vbOKCancel, vbCancel}, {vbRetryCancel, vbRetry}, {vbYesNo, vbYes}, {vbYesNoCancel, vbNo}};
    EXPECT_EQ(vbOK, 1);
    EXPECT_EQ(vbCancel, 2);
    EXPECT_EQ(vbRetry, 4);
    EXPECT_EQ(vbYes, 6);
    EXPECT_EQ(vbNo, 7);
    for (const auto& c : cases) {
        rt.host.answer_next_message(c.answer);
        EXPECT_EQ(MsgBox("Question", c.buttons), c.answer);
    }
    // expect_message both checks the exact text and supplies the answer.
    rt.host.expect_message("Exact text", vbOK);
    MsgBox("Exact text");
    EXPECT_EQ(rt.host.last_message(), "Exact text");
    rt.host.answer_next_input("12.5");
    EXPECT_EQ(InputBox("Enter"), "12.5");
}

TEST(ScriptedHost, AnUnexpectedPromptFailsTheTest) {
    // Each scenario builds its TestRuntime inside the block, so the failure is raised and caught
    // within the macro.
    EXPECT_NONFATAL_FAILURE(
        {
            TestRuntime rt;
            MsgBox("Nobody expected this");
        },
        "unexpected message box: \"Nobody expected this\"");
    EXPECT_NONFATAL_FAILURE(
        {
            TestRuntime rt;
            rt.host.expect_message("One text");
            MsgBox("Another text");
        },
        "where \"One text\" was expected");
    EXPECT_NONFATAL_FAILURE(
        {
            TestRuntime rt;
            InputBox("Name?");
        },
        "unexpected input box");
}

TEST(ScriptedHost, AnExpectedPromptNeverShownFailsTheTest) {
    // Entries left unused are reported in queue order when the runtime ends, each tagged with its
    // kind.
    EXPECT_NONFATAL_FAILURE(
        {
            TestRuntime rt;
            rt.host.expect_message("Shown");
            rt.host.expect_message("Never shown");
            rt.host.answer_next_input("12");
            MsgBox("Shown");
        },
        "scripted answers never used:\n  message \"Never shown\"\n  input \"12\"");
}

TEST(ScriptedHost, ModalFormsRunTheirScript) {
    struct Dialog : Form {
        CommandButton Command1{this, "Command1", "OK"};
        Dialog() : Form("Dialog", "D") {
            Command1.on_click = [this] { hide(); };
        }
    };
    TestRuntime rt;
    // The script runs when Dialog is shown modally. Its click hides the form, which ends the modal
    // show, so show(true) returns.
    rt.host.on_modal("Dialog", [](Form& f) { static_cast<Dialog&>(f).Command1.click(); });
    forms::get<Dialog>().show(true);
    EXPECT_FALSE(forms::get<Dialog>().visible());
    EXPECT_EQ(rt.host.shown_forms(), std::vector<std::string>{"Dialog"});
}

TEST(Dispatch, UntrappedErrorsAreShownAndTheProgramEndPassesThrough) {
    TestRuntime rt;
    rt.host.expect_message("Run-time error '6':\r\rOverflow");
    // rt.event returns false when an untrapped error was shown. The message is the error number
    // and text joined by two carriage returns.
    EXPECT_FALSE(rt.event([] { throw RuntimeError(6, "Overflow"); }));
    bool closed = false;
    rt.runtime().add_shutdown_action([&] { closed = true; });
    // end_program makes event return true after the shutdown actions have run. Any later event
    // runs nothing and also returns true.
    EXPECT_TRUE(rt.event([] { end_program(); }));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(rt.event([] {})) << "nothing runs after the end";
}

TEST(SingleInstance, ASecondCopyIsRefused) {
    TestRuntime rt;
    EXPECT_TRUE(acquire_single_instance());
    // Another process's lock is the same to flock as a second open file description here.
    int fd = ::open((rt.root / ".marlo.lock").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // While this process holds the lock, a second descriptor cannot take it without blocking.
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
    release_single_instance();
    fd = ::open((rt.root / ".marlo.lock").c_str(), O_RDWR);
    // With the test now holding the lock, acquire fails. After the descriptor closes, acquire
    // succeeds again.
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(acquire_single_instance());
    ::close(fd);
    EXPECT_TRUE(acquire_single_instance());
    release_single_instance();
}
