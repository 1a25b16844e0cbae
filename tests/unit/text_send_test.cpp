/*
 * Tests the prompt and open steps of a plain-text send, with a ScriptedUser feeding keys and
 * recording screen text, and a FakeFileDevice holding a fixed set of files and a PATH variable.
 * askSendFile asks until a file is found or the user gives up; it stores the found name in
 * settings.sendFileName and leaves no file open. openSendFile opens that name into textSend.file
 * and sets callState.fileSendActive. A missing or unreadable file brings up a notice dismissed
 * with Esc and leaves nothing open.
 */
#include "transfer/text_send.h"

#include <gtest/gtest.h>

#include "program_test.h"

#include "console/keyboard.h"
#include "records/session_settings.h"
#include "fake_file_device.h"
#include "scripted_user.h"
#include "files/file_search.h"

namespace {

class TextSendTest : public ProgramTest {
protected:
    ScriptedUser user;
    FakeFileDevice files;

    void SetUp() override {
        ProgramTest::SetUp();
        user.install();
        // NOTES.TXT sits in the current directory, while LETTER.DOC exists only under C:\DOCS,
        // which PATH lists.
        files.files = {{"NOTES.TXT", "notes\r\n"}, {"C:\\DOCS\\LETTER.DOC", "letter\r\n"}};
        files.variables["PATH"] = "C:\\BIN;C:\\DOCS";
        setFileDevice(&files);
    }

    void TearDown() override {
        user.uninstall();
        ProgramTest::TearDown();
    }
};

TEST_F(TextSendTest, AskingRepeatsUntilAFileIsFoundAndLeavesItClosed) {
    // Keys queue in order: a missing name, Esc for the notice, then a name found along PATH.
    user.press("missing.txt\r");
    user.press({KEY_ESC});  // the notice
    user.press("letter.doc\r");
    EXPECT_EQ(askSendFile("       File to send: "), 1);
    EXPECT_TRUE(user.wasShown("       File to send: "));
    EXPECT_TRUE(user.wasShown("    File not found: MISSING.TXT"));
    // Typed in lower case, the name is stored in upper case and without the directory it was found
    // in.
    EXPECT_EQ(settings.sendFileName, "LETTER.DOC");  // found along PATH
    EXPECT_EQ(files.openCount(), 0);
    EXPECT_EQ(textSend.file, NO_FILE);
}

TEST_F(TextSendTest, EscOrAnEmptyAnswerNamesNoFile) {
    // A lone Esc, a lone Enter, and a name ended by Esc all return 0 and must consume every queued
    // key.
    for (std::string_view answer : {"\x1b", "\r", "NOTES.TXT\x1b"}) {
        SCOPED_TRACE(answer);
        user.press(answer);
        EXPECT_EQ(askSendFile("       File to send: "), 0);
        EXPECT_EQ(files.openCount(), 0);
        EXPECT_TRUE(user.pending.empty());
    }
}

TEST_F(TextSendTest, GivingUpDuringACallBringsBackTheCallsKeys) {
    callState.callConnected = true;
    callState.online = true;
    callState.keySet = 1;
    user.press({KEY_ESC});
    EXPECT_EQ(askSendFile("       File to send: "), 0);
    // Giving up during a call puts back the call's key bar, recognised by its "XM Rec" label.
    EXPECT_NE(user.rowNow(KEY_BAR_ROW).find("XM Rec"), std::string::npos);
}

TEST_F(TextSendTest, OpeningKeepsTheFileAndMarksTheSend) {
    settings.sendFileName = "LETTER.DOC";
    EXPECT_EQ(openSendFile(), 1);
    EXPECT_TRUE(callState.fileSendActive);
    EXPECT_EQ(files.nameOf(textSend.file), "C:\\DOCS\\LETTER.DOC");

    // Opening again (a second dialing attempt) does not leave the first copy open.
    settings.sendFileName = "NOTES.TXT";
    // A second open with another name closes the first file, so only one stays open.
    EXPECT_EQ(openSendFile(), 1);
    EXPECT_EQ(files.openCount(), 1);
    EXPECT_EQ(files.nameOf(textSend.file), "NOTES.TXT");
}

TEST_F(TextSendTest, OpeningAMissingFileReportsItAndDropsTheSend) {
    settings.sendFileName = "NOTES.TXT";
    ASSERT_EQ(openSendFile(), 1);
    settings.sendFileName = "GONE.TXT";
    user.press({KEY_ESC});
    // A failed open also closes the file opened before it and ends the send.
    EXPECT_EQ(openSendFile(), 0);
    EXPECT_TRUE(user.wasShown("    File not found: GONE.TXT"));
    EXPECT_FALSE(callState.fileSendActive);
    EXPECT_EQ(textSend.file, NO_FILE);
    EXPECT_EQ(files.openCount(), 0);
}

// A file that is there but cannot be read is reported as such, whether it
// stands as named or along the search path.
TEST_F(TextSendTest, AFileThatCannotBeReadIsReportedAsUnreadable) {
    files.files["C:\\DOCS\\LOCKED.TXT"] = "secret";
    // The file exists but is marked unreadable; it is tried both as a bare name found along PATH
    // and by its full path.
    files.unreadable.insert("C:\\DOCS\\LOCKED.TXT");
    for (const char* name : {"LOCKED.TXT", "C:\\DOCS\\LOCKED.TXT"}) {
        SCOPED_TRACE(name);
        user.press(std::string(name) + "\r");
        // The first Esc dismisses the notice, and the second declines the prompt that follows.
        user.press({KEY_ESC, KEY_ESC});  // the notice, then the prompt again
        EXPECT_EQ(askSendFile("       File to send: "), 0);
        settings.sendFileName = name;
        user.press({KEY_ESC});
        EXPECT_EQ(openSendFile(), 0);
        // The notice names the file as it was typed and must not claim that the file is missing.
        EXPECT_TRUE(user.wasShown(std::string("       Couldn't read file: ") + name));
        EXPECT_FALSE(user.wasShown("File not found"));
        EXPECT_FALSE(callState.fileSendActive);
        EXPECT_EQ(files.openCount(), 0);
    }
}

}  // namespace
