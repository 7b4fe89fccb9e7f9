// The file commands: which of them save silently first, what each dialog answer leaves behind, the
// default document name, and where a failed Open leaves the document path.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "html/EditorWindowFixture.h"
#include "platform/shell/LaunchRecord.h"
#include "res/resource.h"

namespace {

namespace fs = std::filesystem;
using test::EditorWindowTest;

constexpr int NewFile = ID_NEW_FILE, OpenFile = ID_OPEN_FILE, SaveAs = ID_SAVE_AS, Preview = ID_PREVIEW, Save = ID_SAVE;
const std::u16string LoadFailed = u"Unable to load the file.";

// Every file of the documents folder with its bytes.
std::map<std::string, std::string> FilesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // A directory iterator throws on a missing folder, so a folder that was never made counts as
    // one without files.
    if (!fs::exists(folder)) return files;
    // Folders and sockets are left out; the map sorts by name, so the order in which the disk
    // lists the entries does not matter.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = test::ReadHostFile(entry.path());
    return files;
}

class FileCommandsTest : public EditorWindowTest {};

// The files member is the whole content expected in the folder, so an unexpected file fails a case
// just as a missing one does.
struct CommandCase {
    const char* name;
    int command;
    std::u16string text;
    const char* chosen;  // typed into the dialog; null: the dialog is cancelled; "" : no dialog
    std::map<std::string, std::string> files;
    const char* path;    // the document path afterwards, in the documents folder
    std::u16string textAfter;
};

TEST_F(FileCommandsTest, EachCommandSavesFirstOrNotAndFollowsTheDialog) {
    // The rows show which commands save first: with "abc" typed, a cancelled New leaves
    // Default1.html holding "abc\r\n", while a cancelled Save As leaves no file. An empty document
    // is written by Save As alone, as a lone CR LF.
    const CommandCase cases[] = {
        {"save", Save, u"abc", "", {{"Default1.html", "abc\r\n"}}, "Default1.html", u"abc"},
        {"save empty", Save, u"", "", {}, "Default1.html", u""},
        {"save as", SaveAs, u"a\r\nb", "mine.html", {{"mine.html", "a\r\nb\r\n"}}, "mine.html", u"a\r\nb"},
        {"save as empty", SaveAs, u"", "blank.html", {{"blank.html", "\r\n"}}, "blank.html", u""},
        {"save as cancelled", SaveAs, u"abc", nullptr, {}, "Default1.html", u"abc"},
        {"new cancelled", NewFile, u"abc", nullptr, {{"Default1.html", "abc\r\n"}}, "Default1.html", u"abc"},
        {"new", NewFile, u"abc", "next.html", {{"Default1.html", "abc\r\n"}}, "next.html", u""},
        {"new from empty", NewFile, u"", "next.html", {}, "next.html", u""},
        {"open cancelled", OpenFile, u"abc", nullptr, {{"Default1.html", "abc\r\n"}, {"old.html", "old\r\ntext"}},
         "Default1.html", u"abc"},
        {"open", OpenFile, u"abc", "old.html", {{"Default1.html", "abc\r\n"}, {"old.html", "old\r\ntext"}},
         "old.html", u"old\r\ntext"},
        {"open from empty", OpenFile, u"", "old.html", {{"old.html", "old\r\ntext"}}, "old.html", u"old\r\ntext"},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: closing the window may still save into the folder, and the new window
        // picks its default name from what lies there. Emptying the folder in between gives every
        // case Default1.html to start with.
        Stop();
        fs::remove_all(home.Documents());
        Start();
        if (c.command == OpenFile) test::WriteHostFile(home.Documents() / "old.html", "old\r\ntext");
        SetText(c.text);
        // Null queues a cancel, a name queues a choice, and an empty string queues nothing because
        // Save must not ask.
        if (!c.chosen)
            device.ThenPress(IDCANCEL);
        else if (c.chosen[0])
            device.ThenChoose(InDocuments(c.chosen));
        device.boxes.clear();
        Command(c.command);
        EXPECT_EQ(device.PendingSteps(), 0u) << "the dialog was shown";
        EXPECT_EQ(device.boxes.size(), c.chosen && !c.chosen[0] ? 0u : 1u);
        EXPECT_EQ(FilesIn(home.Documents()), c.files);
        EXPECT_EQ(Path(), InDocuments(c.path));
        EXPECT_EQ(Text(), c.textAfter);
        SetText(u"");  // so that the exit saves nothing
    }
    EXPECT_FALSE(device.runaway);
}

TEST_F(FileCommandsTest, PreviewSavesFirstThenHandsThePathToTheShell) {
    // The launch record is not part of the fixture, so it is cleared before and after to keep
    // tests from counting one another's launches.
    device::ClearRecordedLaunches();
    Command(Preview);
    ASSERT_EQ(device::RecordedLaunches().size(), 1u);
    EXPECT_TRUE(FilesIn(home.Documents()).empty()) << "an empty document is previewed unsaved";
    SetText(u"<p>");
    Command(Preview);
    ASSERT_EQ(device::RecordedLaunches().size(), 2u);
    for (const auto& launch : device::RecordedLaunches()) {
        EXPECT_EQ(launch.verb, u"open");
        EXPECT_EQ(launch.path, InDocuments("Default1.html"));
    }
    EXPECT_EQ(test::ReadHostFile(home.Documents() / "Default1.html"), "<p>\r\n");
    device::ClearRecordedLaunches();
}

TEST_F(FileCommandsTest, ExitSavesANonEmptyDocumentOnly) {
    Stop();
    EXPECT_TRUE(FilesIn(home.Documents()).empty());
    Start();
    SetText(u"kept");
    // TearDown will call Stop again; by then the editor pointer is null and the call returns at
    // once.
    Stop();
    EXPECT_EQ(FilesIn(home.Documents()), (std::map<std::string, std::string>{{"Default1.html", "kept\r\n"}}));
}

TEST_F(FileCommandsTest, AFailedSilentSaveWarnsAndTheCommandGoesOn) {
    SetText(u"abc");
    device::FailAllWrites();
    // Steps are used up in the order queued, so the warning must come before the dialog for the
    // answers to fit.
    device.ThenPress(IDOK);      // the warning
    device.ThenPress(IDCANCEL);  // the New dialog still comes
    Command(NewFile);
    // The fault lasts until it is reset, and a failing ASSERT below would leave the test early, so
    // it is lifted before any check.
    device::ResetFaultInjection();
    ASSERT_EQ(device.boxes.size(), 2u);
    EXPECT_EQ(device.boxes[0].caption, u"Quiltpage");
    EXPECT_TRUE(device.boxes[0].Shows(
        u"Unable to save the file. Storage may be full. Please try again using a different storage location."));
    EXPECT_EQ(device.boxes[1].caption, u"Save As");
    EXPECT_FALSE(fs::exists(home.Documents() / "Default1.html"));
    // The text still counts as changed; emptying it keeps the exit from saving it.
    SetText(u"");
}

TEST_F(FileCommandsTest, AFailedSaveAsWarnsAndTheDocumentKeepsTheChosenName) {
    SetText(u"abc");
    // Writes begin to fail only when the dialog is about to be accepted, so the failure falls on
    // the save itself. The path is typed into whichever control has the focus.
    device.Then([this](HWND box) {
        SetWindowTextW(GetFocus(), InDocuments("target.html").c_str());
        device::FailAllWrites();
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    Command(SaveAs);
    device::ResetFaultInjection();
    ASSERT_EQ(device.boxes.size(), 2u);
    EXPECT_EQ(device.boxes[1].caption, u"Quiltpage");
    EXPECT_TRUE(device.boxes[1].Shows(
        u"Unable to save the file. Storage may be full. Please try again using a different storage location."));
    EXPECT_EQ(Path(), InDocuments("target.html"));
    EXPECT_FALSE(fs::exists(home.Documents() / "target.html"));
    SetText(u"");
}

TEST_F(FileCommandsTest, APreviewWithoutItsRecordLaunchesNothing) {
    device::ClearRecordedLaunches();
    device::FailAllAllocations();
    Command(Preview);
    device::ResetFaultInjection();
    EXPECT_TRUE(device::RecordedLaunches().empty());
    EXPECT_TRUE(device.boxes.empty()) << "and says nothing";
}

struct DefaultNameCase {
    std::vector<const char*> files;
    std::vector<const char*> folders;
    const char* expected;
};

// The search begins at 1 and takes the first gap instead of going on from the highest number: with
// Default2.html and Default1.htm present the answer is Default1.html, since only the whole name
// with its extension counts.
TEST_F(FileCommandsTest, TheDefaultNameIsTheFirstFreeOfTheSeries) {
    EXPECT_EQ(Path(), InDocuments("Default1.html"));
    EXPECT_TRUE(fs::is_directory(home.Documents())) << "the documents folder is made when missing";
    const DefaultNameCase cases[] = {
        {{}, {}, "Default1.html"},
        {{"Default1.html"}, {}, "Default2.html"},
        {{"Default1.html"}, {"Default2.html"}, "Default3.html"},
        {{"Default2.html", "Default1.htm"}, {}, "Default1.html"},
        {{"Default1.html", "Default2.html", "Default3.html"}, {"Default4.html"}, "Default5.html"},
    };
    for (const DefaultNameCase& c : cases) {
        fs::remove_all(home.Documents());
        fs::create_directories(home.Documents());
        for (const char* name : c.files) test::WriteHostFile(home.Documents() / name, "x");
        for (const char* name : c.folders) fs::create_directories(home.Documents() / name);
        WCHAR path[MAX_PATH] = {};
        editor->MakeDefaultPath(path);
        EXPECT_EQ(std::u16string(path), InDocuments(c.expected)) << c.expected;
    }
}

TEST_F(FileCommandsTest, AnUnusableDocumentsFolderGivesAWholeNameElsewhere) {
    // Room for the folder in 260 characters but not for "\Default1.html" behind it.
    fs::path deep = home.Root();
    while (test::DevicePath(deep).size() < 210) deep /= std::string(40, 'd');
    // The loop leaves a path of 210 characters or more; this fills it up to exactly 250. From 220,
    // for example, one separator and 29 letters are added. "\Default1.html" would need 14 more,
    // 264 in all, past the 260 of MAX_PATH.
    deep /= std::string(250 - test::DevicePath(deep).size() - 1, 'e');
    ASSERT_EQ(test::DevicePath(deep).size(), 250u);
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"no room for the name", [&] { setenv("XDG_DOCUMENTS_DIR", deep.string().c_str(), 1); }},
        {"no documents folder at all",
         [&] {
             // The variable set by the first case is still there, so it has to go for this case to
             // find no documents folder.
             unsetenv("XDG_DOCUMENTS_DIR");
             setenv("HOME", "relative", 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        WCHAR path[MAX_PATH] = {};
        editor->MakeDefaultPath(path);
        // Put back before the checks, since a failing ASSERT leaves the test at once.
        setenv("HOME", savedHome.c_str(), 1);
        const std::u16string made(path);
        ASSERT_GT(made.size(), 5u);
        // Searching back from position 0 can only match at the start, so this asks whether the
        // path begins with that folder.
        EXPECT_EQ(made.rfind(test::DevicePath(deep), 0), std::u16string::npos) << "never a cut-off name in that folder";
        EXPECT_EQ(made.substr(made.size() - 5), u".html");
        EXPECT_NE(made.find(u"Default"), std::u16string::npos);
        EXPECT_FALSE(EditorWindow::FileExists(path)) << "a free name";
    }
}

// Three failures, three rules for the path: an empty file gives its own name to the document, a
// file read in part leaves the document with a new default name, and a file that never opened
// changes neither text nor path.
TEST_F(FileCommandsTest, AFailedOpenNeverLetsASilentSaveOverwriteTheChosenFile) {
    // An empty file: the control is empty and the path names that file, which has nothing to lose.
    SetText(u"first");
    test::WriteHostFile(home.Documents() / "empty.html", "");
    device.ThenChoose(InDocuments("empty.html"));
    Command(OpenFile);
    ASSERT_EQ(device.boxes.size(), 2u);
    EXPECT_TRUE(device.boxes[1].Shows(LoadFailed));
    EXPECT_EQ(device.boxes[1].caption, u"Quiltpage");
    EXPECT_EQ(Text(), u"");
    EXPECT_EQ(Path(), InDocuments("empty.html"));
    SetText(u"typed after");
    Command(Save);
    EXPECT_EQ(test::ReadHostFile(home.Documents() / "empty.html"), "typed after\r\n");
    // Open saved the first text silently before its dialog, under the path the document had then.
    EXPECT_EQ(test::ReadHostFile(home.Documents() / "Default1.html"), "first\r\n");

    // Refused part way: a read fails after some of the file is in the control.
    const std::string long_(300, 'x');
    test::WriteHostFile(home.Documents() / "long.html", long_);
    device.boxes.clear();
    device.Then([this](HWND box) {
        SetWindowTextW(GetFocus(), InDocuments("long.html").c_str());
        // Armed inside the dialog step, so that reads made before the dialog do not use up the
        // count.
        device::FailNthRead(3);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    Command(OpenFile);
    ASSERT_EQ(device.boxes.size(), 2u);
    EXPECT_TRUE(device.boxes[1].Shows(LoadFailed));
    EXPECT_EQ(Path(), InDocuments("Default2.html")) << "Default1.html holds the first document";
    Command(Save);
    // Had the path moved to long.html, this Save could have replaced its 300 characters with just
    // the part that was read.
    EXPECT_EQ(test::ReadHostFile(home.Documents() / "long.html"), long_);

    // Not opened at all (a socket by that name exists but opens as no file): the previous document
    // keeps its own path.
    SetText(u"previous");
    const std::u16string before = Path();
    const fs::path socketPath = home.Documents() / "socket.html";
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address holds the path in a fixed array; strictly less leaves room for the closing zero
    // that strcpy writes.
    ASSERT_LT(socketPath.string().size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, socketPath.c_str());
    // Binding alone creates the name in the folder, so nothing needs to listen or connect.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    device.boxes.clear();
    device.ThenChoose(InDocuments("socket.html"));
    Command(OpenFile);
    close(listener);
    ASSERT_EQ(device.boxes.size(), 2u);
    EXPECT_TRUE(device.boxes[1].Shows(LoadFailed));
    EXPECT_EQ(Text(), u"previous");
    EXPECT_EQ(Path(), before);
    SetText(u"");
    EXPECT_FALSE(device.runaway);
}

}  // namespace

// A document that did not come from a file never replaces it: the default name proposed at start-up
// is given up when another program has taken it since.
TEST_F(FileCommandsTest, TheFirstSaveTakesTheNextDefaultNameWhenItsOwnWasTaken) {
    // The window chose Default1.html at start-up while the folder was empty; files that appear
    // afterwards play the part of another program's.
    test::WriteHostFile(home.Documents() / "Default1.html", "theirs");
    test::WriteHostFile(home.Documents() / "Default2.html", "theirs too");
    SetText(u"mine");
    Command(Save);
    EXPECT_EQ(Path(), InDocuments("Default3.html"));
    EXPECT_EQ(test::ReadHostFile(home.Documents() / "Default3.html"), "mine\r\n");
    EXPECT_EQ(test::ReadHostFile(home.Documents() / "Default1.html"), "theirs");
    // Once written, the file is the document's own: later saves replace it.
    SetText(u"mine, changed");
    // Default3.html exists by now and is still not passed over for Default4.html, because the
    // document wrote it itself.
    Command(Save);
    EXPECT_EQ(test::ReadHostFile(home.Documents() / "Default3.html"), "mine, changed\r\n");
    EXPECT_TRUE(device.boxes.empty());
}

// Silent saves write only a changed document; Save writes one that was only read.
TEST_F(FileCommandsTest, OnlyAChangedDocumentIsSavedSilently) {
    test::WriteHostFile(home.Documents() / "read.html", "abc");
    device.ThenChoose(InDocuments("read.html"));
    Command(OpenFile);
    ASSERT_EQ(Text(), u"abc");
    device.ThenPress(IDCANCEL);
    Command(NewFile);
    Command(Preview);
    // A save ends the file with a CR LF, so the bare "abc" proves that neither New nor Preview
    // wrote it back.
    EXPECT_EQ(test::ReadHostFile(home.Documents() / "read.html"), "abc");
    Command(Save);
    EXPECT_EQ(test::ReadHostFile(home.Documents() / "read.html"), "abc\r\n");
    EXPECT_EQ(device.boxes.size(), 2u) << "the Open and New dialogs, and no warning";
}
