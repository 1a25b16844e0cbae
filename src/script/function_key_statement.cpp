// FK: the text and the key-bar label of the two user keys of the second set.
// The keyword token carries the key: FK1 or FK2, an R for a CR after the
// text, and after a comma the label (FK2R,MAIL).
#include <string>

#include "records/session_settings.h"
#include "script/setting_statements.h"
#include "script/statement_values.h"

namespace {

constexpr std::size_t KEY_TEXT_LENGTH = 62;
constexpr std::size_t LABEL_LENGTH = 6;

}  // namespace

void functionKeyStatement(const Statement& statement) {
    const std::string_view token = statement.token.view();
    const bool addReturn = token.size() > 3 && token[3] == 'R';
    const std::string text = cutWith(statement.raw.view(), KEY_TEXT_LENGTH, addReturn ? "\r" : "");

    const std::size_t comma = token.find(',');
    const std::string_view source =
        comma == std::string_view::npos ? statement.upper.view() : token.substr(comma + 1);
    std::string label(source.substr(0, LABEL_LENGTH));
    label.resize(LABEL_LENGTH, ' ');

    const char key = token.size() > 2 ? token[2] : '\0';
    if (key == '1') {
        settings.fk1Label = label;
        settings.fk1String = text;
    } else if (key == '2') {
        settings.fk2Label = label;
        settings.fk2String = text;
    }
}
