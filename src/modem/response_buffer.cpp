/*
 * Collects received text for the waits: each character is folded to upper case, dropped while it
 * matches the expected echo, then appended under the keep-the-last-half rule, and containsText
 * searches what is held.
 */
#include <cstring>

#include "modem/modem_layer.h"

namespace {

std::uint8_t foldCase(std::uint8_t character) {
    if (character >= 'a' && character <= 'z') return static_cast<std::uint8_t>(character - 'a' + 'A');
    return character;
}

// True when the character is the next one of the expected echo.
bool takeEcho(std::uint8_t character) {
    ResponseBuffer& buffer = responseBuffer;
    if (buffer.echoed == buffer.echo.size()) return false;
    if (foldCase(static_cast<std::uint8_t>(buffer.echo[buffer.echoed])) != character) {
        buffer.echoed = buffer.echo.size();
        return false;
    }
    ++buffer.echoed;
    return true;
}

}  // namespace

void clearResponses() {
    responseBuffer.length = 0;
    responseBuffer.text[0] = '\0';
    // An empty echo makes echoed equal its size of 0, so takeEcho passes every character straight
    // to the buffer.
    expectEcho({});
}

void expectEcho(std::string_view commandLine) {
    responseBuffer.echo = commandLine;
    responseBuffer.echoed = 0;
}

void appendResponse(std::uint8_t character) {
    character = foldCase(character);
    if (takeEcho(character)) return;
    responseBuffer.text[responseBuffer.length++] = static_cast<char>(character);
    // Example: the 72nd character moves characters 36 to 71 to the front and leaves length 36, so
    // after this step at most 71 characters are held before the NUL.
    if (responseBuffer.length == RESPONSE_CAPACITY) {
        std::memmove(responseBuffer.text, responseBuffer.text + RESPONSE_CAPACITY - RESPONSE_KEEP, RESPONSE_KEEP);
        responseBuffer.length = RESPONSE_KEEP;
    }
    responseBuffer.text[responseBuffer.length] = '\0';
}

TextSearch containsText(std::string_view text, const ResponseBuffer& buffer) {
    const std::string_view held(buffer.text, buffer.length);
    // An empty text matches at start 0, so it is present even in an empty buffer.
    if (text.size() > held.size()) return TEXT_ABSENT;
    for (std::size_t start = 0; start + text.size() <= held.size(); ++start) {
        if (held.compare(start, text.size(), text) == 0) return TEXT_PRESENT;
    }
    return TEXT_ABSENT;
}
