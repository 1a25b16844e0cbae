// A user answering the .TEL chooser and the .TEL questions: one key is handed
// out at each wait for a key, and the screen shown at every wait is kept.
// Files are in memory.
//     user.press("mci\r");             // "\r" is Enter, "\x1B" Esc
//     ... code under test ...
//     asked()                          // the message-window texts, in order
#pragma once

#include <gtest/gtest.h>

#include "program_test.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "console/windows.h"
#include "app/command_line.h"
#include "records/session_settings.h"
#include "fake_file_device.h"
#include "script/control_file.h"
#include "scripted_user.h"
#include "files/file_search.h"

class ChooserFixture : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        user.install();
        setFileDevice(&files);
        moveCursor(screen.regionTop, 0);
    }

    void TearDown() override {
        stop(controlFile);
        user.uninstall();
        EXPECT_EQ(files.openCount(), 0) << "files left open";
        ProgramTest::TearDown();
    }

    void hostLaunch(std::string directory) {
        startupOptions.hostLaunched = true;
        startupOptions.hostDirectory = std::move(directory);
        setFileSearchVariables({"LWPATH", "PATH"}, true);
    }

    // The name of the file loaded as the script ("" when none is).
    std::string loadedScript() const {
        if (controlFile.fileCount != 1) return "";
        return files.nameOf(controlFile.files[0].handle);
    }

    using Shown = std::vector<std::string>;

    std::vector<Shown> screensShown() const {
        std::vector<Shown> screens;
        for (std::size_t at = 0; at + SCREEN_ROWS <= user.shownRows.size(); at += SCREEN_ROWS)
            screens.emplace_back(user.shownRows.begin() + at, user.shownRows.begin() + at + SCREEN_ROWS);
        return screens;
    }

    static std::string trimmed(std::string_view text) {
        const std::size_t first = text.find_first_not_of(' ');
        if (first == std::string_view::npos) return "";
        return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
    }

    // The text part of the divided message window (questions and notices),
    // or "" when that window is not on the screen.
    static std::string messageText(const Shown& shown) {
        const std::string& row = shown[3];
        if (static_cast<std::uint8_t>(row[70]) != 0xB3) return "";
        return trimmed(std::string_view(row).substr(1, 69));
    }

    // What the message window asked or told at each wait: the text up to its
    // first colon, repeats in a row counted once.
    std::vector<std::string> asked() const {
        std::vector<std::string> texts;
        for (const Shown& shown : screensShown()) {
            std::string text = messageText(shown);
            if (text.empty()) continue;
            if (std::size_t colon = text.find(':'); colon != std::string::npos) text.erase(colon + 1);
            if (texts.empty() || texts.back() != text) texts.push_back(text);
        }
        return texts;
    }

    // A screen showed exactly this text in the message window.
    bool wasTold(std::string_view text) const {
        for (const Shown& shown : screensShown())
            if (messageText(shown) == text) return true;
        return false;
    }

    // The first screen shown while the message window held text beginning with prompt.
    Shown screenWhileAsking(std::string_view prompt) const {
        for (const Shown& shown : screensShown())
            if (messageText(shown).starts_with(prompt)) return shown;
        ADD_FAILURE() << "never asked: " << prompt;
        return Shown(SCREEN_ROWS, std::string(SCREEN_COLUMNS, ' '));
    }

    ScriptedUser user;
    FakeFileDevice files;
};
