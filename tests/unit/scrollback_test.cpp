// The ring of lines kept as they scroll off the terminal area.
#include <string>

#include "console/scrollback.h"
#include "console_fixture.h"

namespace {

// Fills the row that keepScrolledLine(1) copies with a number whose attribute differs from number
// to number, so each kept line can be told apart by its text and by its attribute.
class ScrollbackTest : public ConsoleTest {
protected:
    // Row 1 reads the number, in an attribute of the number's own.
    static void showNumbered(int number) {
        const std::string text = std::to_string(number);
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            const auto character = static_cast<std::uint8_t>(column < static_cast<int>(text.size()) ? text[column] : ' ');
            screen.cells[SCREEN_COLUMNS + column] = static_cast<Cell>(character | ((number % 0x7F + 1) << 8));
        }
    }
    static std::string keptText(int index) {
        const Cell* cells = scrollbackLine(index);
        std::string text;
        // Stops at the first space, so the padding after the number is not part of the text.
        for (int column = 0; column < SCREEN_COLUMNS && (cells[column] & 0xFF) != ' '; ++column)
            text.push_back(static_cast<char>(cells[column] & 0xFF));
        return text;
    }
    static int keptAttribute(int index, int column) { return scrollbackLine(index)[column] >> 8; }
};

TEST_F(ScrollbackTest, KeepsTheLastLinesWithTheirAttributesOldestFirst) {
    EXPECT_EQ(scrollbackLineCount(), 0);
    for (int number = 0; number < 3; ++number) {
        showNumbered(number);
        keepScrolledLine(1);
    }
    ASSERT_EQ(scrollbackLineCount(), 3);
    EXPECT_EQ(keptText(0), "0");
    EXPECT_EQ(keptText(2), "2");
    EXPECT_EQ(keptAttribute(2, 79), 3);

    const int total = SCROLLBACK_LINES + 3;
    for (int number = 3; number < total; ++number) {
        showNumbered(number);
        keepScrolledLine(1);
    }
    ASSERT_EQ(scrollbackLineCount(), SCROLLBACK_LINES);
    EXPECT_EQ(keptText(0), "3") << "the three oldest are gone";
    EXPECT_EQ(keptText(SCROLLBACK_LINES - 1), std::to_string(total - 1));
    EXPECT_EQ(keptAttribute(0, 0), 3 % 0x7F + 1);
    EXPECT_EQ(keptAttribute(SCROLLBACK_LINES - 1, 0), (total - 1) % 0x7F + 1);

    // A restart with a fresh screen must leave the ring empty.
    restart(true);
    EXPECT_EQ(scrollbackLineCount(), 0) << "a fresh screen keeps nothing";
}

}  // namespace
