// The open-file and save-file dialogs, driven as a person would, on a private folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/api/platform.h"
#include "platform/commdlg/FileDialog.h"
#include "platform/user/HostInput.h"
#include "platform/user/IdleHooks.h"
#include "support/ProgramDevice.h"

namespace {

using device::FileListId;
using device::FileNameFieldId;
using device::FileTypeListId;
using device::FolderTextId;

// The length is given because the constructor would otherwise stop at the first zero inside. The
// 63 units end with the zero after *.*, and the one c_str() adds is the second zero that closes
// the list.
const std::u16string Filters =
    std::u16string(u"HTML Files\0*.html;*.htm\0Text Files (*.txt)\0*.txt\0All Files\0*.*\0\0", 63);

std::u16string ClassOf(HWND window) {
    WCHAR name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::vector<std::u16string> ListTexts(HWND list) {
    std::vector<std::u16string> texts;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        WCHAR text[MAX_PATH] = {};
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

// A file dialog call doesn't return until the dialog closes, so a test lists its steps first and
// then makes the call; the idle hook runs them from inside it, one per wait. steps and next hold
// the script, boxes and boxAnswer the exchange with message boxes.
class FileDialogTest : public ::testing::Test {
protected:
    using Step = std::function<void(HWND dialog)>;

    void SetUp() override {
        char pattern[] = "/tmp/qp-commdlg-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        host = pattern;
        // The dialogs use backslash paths without a drive, so /tmp/x becomes \tmp\x.
        for (char c : host) folder += c == '/' ? u'\\' : static_cast<char16_t>(c);
        std::filesystem::create_directory(host + "/sub");
        Touch("a.html");
        Touch("b.txt");
        Touch("c.htm");
        device::ClearIdleHooks();
        device::AddIdleHook([this] { OnIdle(); });
        record.lStructSize = sizeof(record);
        record.hwndOwner = device.parent;
        // The record keeps pointers into Filters and the fixture's members, which have to last
        // through the dialog call.
        record.lpstrFilter = Filters.c_str();
        record.lpstrFile = buffer;
        record.nMaxFile = MAX_PATH;
        record.lpstrInitialDir = folder.c_str();
        record.lpstrDefExt = u"html";
    }
    void TearDown() override {
        // The hook captures this fixture, so it's removed before the fixture goes away.
        device::ClearIdleHooks();
        std::error_code ignored;
        std::filesystem::remove_all(host, ignored);
    }

    void Touch(const std::string& name) { std::ofstream(host + "/" + name) << "x"; }

    // Runs each step at the dialog in turn, whenever the device waits; a message box is answered
    // with boxAnswer and its texts kept.
    void OnIdle() {
        HWND active = GetActiveWindow();
        if (!active || active == device.parent) return;
        if (ClassOf(active) == device::FileDialogClassName) {
            if (next < steps.size()) {
                // next moves on before the step runs, so a wait reached from inside a step goes on
                // to the following one instead of repeating it.
                steps[next++](active);
            } else {
                // With the script used up, the dialog is cancelled so that the call under test
                // returns rather than waiting for ever.
                PostMessageW(active, WM_COMMAND, IDCANCEL, 0);
            }
            return;
        }
        // Any other active window is taken to be a message box. Its child texts are joined with |
        // into one string, and the answer is posted as the command of the button with that id.
        std::u16string texts;
        EnumChildWindows(
            active,
            [](HWND child, LPARAM out) -> BOOL {
                WCHAR text[512] = {};
                GetWindowTextW(child, text, 512);
                *reinterpret_cast<std::u16string*>(out) += std::u16string(text) + u"|";
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&texts));
        boxes.push_back(texts);
        PostMessageW(active, WM_COMMAND, static_cast<WPARAM>(boxAnswer), 0);
    }

    static Step Type(const std::u16string& name) {
        return [name](HWND dialog) {
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, FileNameFieldId));
            // Characters are posted like the command from Press, so both wait in the same queue
            // and the text arrives before the button.
            for (char16_t ch : name) PostMessageW(GetFocus(), WM_CHAR, ch, 1);
        };
    }
    static Step Set(const std::u16string& name) {
        return [name](HWND dialog) { SetDlgItemTextW(dialog, FileNameFieldId, name.c_str()); };
    }
    static Step Press(int id) {
        // Posted rather than sent, so the hook returns before the dialog acts on it and perhaps
        // opens a message box.
        return [id](HWND dialog) { PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0); };
    }
    static Step ChooseType(int index) {
        return [index](HWND dialog) {
            HWND types = GetDlgItem(dialog, FileTypeListId);
            SendMessageW(types, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            // CB_SETCURSEL doesn't notify the dialog, so the change is reported by hand.
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(FileTypeListId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
        };
    }
    Step Look(std::function<void(HWND)> check) { return check; }
    // A stylus tap on the list item with that text.
    static Step TapItem(const std::u16string& text) {
        return [text](HWND dialog) {
            HWND list = GetDlgItem(dialog, FileListId);
            const LRESULT index =
                SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
            ASSERT_GE(index, 0);
            RECT item;
            SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
            // Item rectangles are in the list's own coordinates and raw events use the screen's,
            // hence the conversion.
            POINT point{item.left + 5, (item.top + item.bottom) / 2};
            ClientToScreen(list, &point);
            device::DeliverRawEvent({device::RawEventKind::StylusDown, 0, 0, point.x, point.y, 0});
            device::DeliverRawEvent({device::RawEventKind::StylusUp, 0, 0, point.x, point.y, 0});
        };
    }

    std::u16string Path(const std::u16string& name) const { return folder + u"\\" + name; }

    test::ProgramDevice device;
    std::string host;
    std::u16string folder;
    WCHAR buffer[MAX_PATH] = {};
    OPENFILENAMEW record{};
    std::vector<Step> steps;
    std::size_t next = 0;
    std::vector<std::u16string> boxes;
    int boxAnswer = IDOK;
};

// page gets .html although the text type was chosen: the extension comes from lpstrDefExt. The
// record counts filters from 1, so list entry 1 comes back as 2, and the two offsets point just
// after the last backslash and just after the dot.
TEST_F(FileDialogTest, SaveAppendsTheDefaultExtensionAndReadsBackTheRecord) {
    record.Flags = 0x0806;
    steps = {ChooseType(1), Type(u"page"), Press(IDOK)};
    ASSERT_TRUE(GetSaveFileNameW(&record));
    const std::u16string path = Path(u"page.html");
    EXPECT_EQ(std::u16string(buffer), path);
    EXPECT_EQ(record.nFilterIndex, 2u);
    EXPECT_EQ(record.nFileOffset, folder.size() + 1);
    EXPECT_EQ(record.nFileExtension, path.size() - 4);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(IsWindowEnabled(device.parent));
    EXPECT_EQ(GetActiveWindow(), device.parent);
}

TEST_F(FileDialogTest, CancelLeavesTheRecordAsItWas) {
    std::memcpy(buffer, u"keep me", 16);
    // The copy above is 16 bytes, seven letters and the zero. This mark lies beyond them, so the
    // comparison also notices a change behind the end of the text.
    buffer[100] = u'#';
    record.nFilterIndex = 3;
    steps = {ChooseType(0), Type(u"other"), Press(IDCANCEL)};
    WCHAR before[MAX_PATH];
    std::memcpy(before, buffer, sizeof(buffer));
    EXPECT_FALSE(GetSaveFileNameW(&record));
    EXPECT_EQ(std::memcmp(before, buffer, sizeof(buffer)), 0);
    EXPECT_EQ(record.nFilterIndex, 3u);
    EXPECT_TRUE(IsWindowEnabled(device.parent));
}

// A modal window's owner rule: the top-level window of the owner given is the one disabled meanwhile.
TEST_F(FileDialogTest, AChildOwnerDisablesItsTopLevelWindowMeanwhile) {
    HWND child = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, device.parent, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    record.hwndOwner = child;
    // Starts as true so that the test fails if the step never runs.
    bool enabledInside = true;
    steps = {Look([&](HWND) { enabledInside = IsWindowEnabled(device.parent) != FALSE; }), Press(IDCANCEL)};
    EXPECT_FALSE(GetOpenFileNameW(&record));
    EXPECT_FALSE(enabledInside);
    EXPECT_TRUE(IsWindowEnabled(device.parent));
    EXPECT_TRUE(IsWindowEnabled(child));
}

TEST_F(FileDialogTest, OpenRefusesAMissingFileWithAMessageAndStays) {
    record.Flags = 0x1804;
    steps = {Set(u"missing.html"), Press(IDOK), Set(u"b.txt"), Press(IDOK)};
    ASSERT_TRUE(GetOpenFileNameW(&record));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(u"missing.html"), std::u16string::npos);
    EXPECT_EQ(std::u16string(buffer), Path(u"b.txt"));
    // All four steps ran, which means the first dialog stayed open after the message.
    EXPECT_EQ(next, 4u);
}

TEST_F(FileDialogTest, OpenFindsANameGivenWithoutItsDefaultExtension) {
    record.Flags = 0x1804;
    steps = {Set(u"a"), Press(IDOK)};
    ASSERT_TRUE(GetOpenFileNameW(&record));
    EXPECT_EQ(std::u16string(buffer), Path(u"a.html"));
}

TEST_F(FileDialogTest, SaveAsksBeforeReplacing) {
    record.Flags = 0x0806;
    boxAnswer = IDNO;
    // The first press is answered with No and leaves the dialog open; the answer is then switched
    // to Yes and the same name is tried again.
    steps = {Set(u"a"), Press(IDOK), Look([this](HWND) { boxAnswer = IDYES; }), Press(IDOK)};
    ASSERT_TRUE(GetSaveFileNameW(&record));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find(u"a.html already exists"), std::u16string::npos);
    EXPECT_EQ(std::u16string(buffer), Path(u"a.html"));

    // Without the flag nothing is asked.
    record.Flags = 0;
    boxes.clear();
    steps = {Set(u"a"), Press(IDOK)};
    // The position from the first script has to be reset, or the new steps would be skipped and
    // the dialog cancelled.
    next = 0;
    ASSERT_TRUE(GetSaveFileNameW(&record));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FileDialogTest, ListShowsSubfoldersAndTheFilesOfTheChosenType) {
    record.Flags = 0x1804;
    std::vector<std::u16string> html;
    std::vector<std::u16string> text;
    std::u16string inside;
    steps = {
        Look([&](HWND dialog) { html = ListTexts(GetDlgItem(dialog, FileListId)); }),
        ChooseType(1),
        Look([&](HWND dialog) { text = ListTexts(GetDlgItem(dialog, FileListId)); }),
        Set(u"sub"),
        Press(IDOK),  // a folder's name moves into it
        Look([&](HWND dialog) {
            WCHAR shown[MAX_PATH] = {};
            GetDlgItemTextW(dialog, FolderTextId, shown, MAX_PATH);
            inside = shown;
        }),
        Set(folder + u"\\c.htm"),  // a full path is taken as it is
        Press(IDOK),
    };
    ASSERT_TRUE(GetOpenFileNameW(&record));
    ASSERT_GE(html.size(), 3u);
    EXPECT_EQ(std::vector<std::u16string>(html.end() - 3, html.end()),
              (std::vector<std::u16string>{u"[sub]", u"a.html", u"c.htm"}));
    EXPECT_EQ(html.front(), u"[..] Up one folder");
    EXPECT_EQ(text.back(), u"b.txt");
    EXPECT_EQ(inside, Path(u"sub"));
    // The text type is still chosen here, yet a typed full path is accepted without matching its
    // pattern.
    EXPECT_EQ(std::u16string(buffer), Path(u"c.htm"));
    EXPECT_EQ(record.nFilterIndex, 2u);
}

// One tap on a folder moves into it and one on a file puts its name in the field. The second tap
// needs the list of sub to be in place, as TapItem fails when the text isn't found.
TEST_F(FileDialogTest, ATapOpensAFolderAndNamesAFile) {
    Touch("sub/inner.html");
    record.Flags = 0x1804;
    steps = {TapItem(u"[sub]"), TapItem(u"inner.html"), Press(IDOK)};
    ASSERT_TRUE(GetOpenFileNameW(&record));
    EXPECT_EQ(std::u16string(buffer), Path(u"sub\\inner.html"));
}

TEST_F(FileDialogTest, APathLongerThanTheBufferIsRefusedNotCut) {
    // The full path with \page.html and its zero needs folder.size() + 11 units, so the room is 7
    // short. The refusal shows a message and keeps the dialog open, hence the final cancel.
    record.nMaxFile = static_cast<DWORD>(folder.size() + 4);
    record.Flags = 0x0806;
    steps = {Set(u"page"), Press(IDOK), Press(IDCANCEL)};
    EXPECT_FALSE(GetSaveFileNameW(&record));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(buffer[0], 0);
}

TEST_F(FileDialogTest, BadRecordsFailWithoutADialog) {
    // Each copy spoils one field of a good record. The null pointer in the loop is cast so that
    // the list has one element type.
    OPENFILENAMEW wrongSize = record;
    wrongSize.lStructSize = 12;
    OPENFILENAMEW noBuffer = record;
    noBuffer.lpstrFile = nullptr;
    OPENFILENAMEW noRoom = record;
    noRoom.nMaxFile = 0;
    for (OPENFILENAMEW* bad : {static_cast<OPENFILENAMEW*>(nullptr), &wrongSize, &noBuffer, &noRoom}) {
        EXPECT_FALSE(GetOpenFileNameW(bad));
        EXPECT_FALSE(GetSaveFileNameW(bad));
    }
    EXPECT_EQ(next, 0u);
}

}  // namespace
