#include <cstring>

#include "modem/modem_layer.h"

void clearResponses() {
    responseBuffer.length = 0;
    responseBuffer.text[0] = '\0';
}

void appendResponse(std::uint8_t character) {
    if (character >= 'a' && character <= 'z') character = static_cast<std::uint8_t>(character - 'a' + 'A');
    responseBuffer.text[responseBuffer.length++] = static_cast<char>(character);
    if (responseBuffer.length == RESPONSE_CAPACITY) {
        std::memmove(responseBuffer.text, responseBuffer.text + RESPONSE_CAPACITY - RESPONSE_KEEP, RESPONSE_KEEP);
        responseBuffer.length = RESPONSE_KEEP;
    }
    responseBuffer.text[responseBuffer.length] = '\0';
}

TextSearch containsText(std::string_view text, const ResponseBuffer& buffer) {
    const std::string_view held(buffer.text, buffer.length);
    if (text.size() > held.size()) return TEXT_ABSENT;
    for (std::size_t start = 0; start + text.size() <= held.size(); ++start) {
        if (held.compare(start, text.size(), text) == 0) return TEXT_PRESENT;
    }
    return TEXT_ABSENT;
}
