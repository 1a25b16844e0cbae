#include "host/telnet_link.h"

#include <libtelnet.h>

namespace {

const char TERMINAL_TYPE[] = "ANSI";
const unsigned char WINDOW_SIZE[] = {0, 80, 0, 24};

// us: TELNET_WILL when we agree to do the option; him: TELNET_DO when we
// agree that the far end does it. Options not listed are refused.
const telnet_telopt_t CALLER_OPTIONS[] = {
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_TTYPE, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_NAWS, TELNET_WILL, TELNET_DONT},
    {-1, 0, 0},
};

const telnet_telopt_t ANSWERER_OPTIONS[] = {
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

// Outside binary mode a CR travels as CR NUL unless LF follows it, and the
// NUL is dropped on receipt.
void receiveData(TelnetLink& link, const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        const bool strayNul = c == '\0' && link.afterCr && !link.receiveBinary;
        link.afterCr = c == '\r';
        if (!strayNul) link.toLocal.push_back(c);
    }
}

void onEvent(telnet_t* telnet, telnet_event_t* event, void* user) {
    TelnetLink& link = *static_cast<TelnetLink*>(user);
    switch (event->type) {
    case TELNET_EV_DATA:
        receiveData(link, event->data.buffer, event->data.size);
        break;
    case TELNET_EV_SEND:
        link.toRemote.append(event->data.buffer, event->data.size);
        break;
    case TELNET_EV_WILL:
    case TELNET_EV_WONT:
        if (event->neg.telopt == TELNET_TELOPT_BINARY)
            link.receiveBinary = event->type == TELNET_EV_WILL;
        break;
    case TELNET_EV_DO:
    case TELNET_EV_DONT: {
        const bool on = event->type == TELNET_EV_DO;
        if (event->neg.telopt == TELNET_TELOPT_BINARY) link.transmitBinary = on;
        if (event->neg.telopt == TELNET_TELOPT_TTYPE) link.terminalTypeAgreed = on;
        if (event->neg.telopt == TELNET_TELOPT_NAWS && on)
            telnet_subnegotiation(telnet, TELNET_TELOPT_NAWS,
                                  reinterpret_cast<const char*>(WINDOW_SIZE), sizeof WINDOW_SIZE);
        break;
    }
    case TELNET_EV_TTYPE:
        if (event->ttype.cmd == TELNET_TTYPE_SEND && link.terminalTypeAgreed)
            telnet_ttype_is(telnet, TERMINAL_TYPE);
        break;
    case TELNET_EV_ERROR:
        link.failed = true;
        break;
    default:
        break;
    }
}

}  // namespace

TelnetLink::TelnetLink(TelnetRole linkRole) : role(linkRole) {
    const telnet_telopt_t* options = role == TelnetRole::CALLER ? CALLER_OPTIONS : ANSWERER_OPTIONS;
    telnet = telnet_init(options, onEvent, 0, this);
    if (!telnet) {
        failed = true;
        return;
    }
    telnet_negotiate(telnet, TELNET_WILL, TELNET_TELOPT_BINARY);
    telnet_negotiate(telnet, TELNET_DO, TELNET_TELOPT_BINARY);
    telnet_negotiate(telnet, TELNET_WILL, TELNET_TELOPT_SGA);
    telnet_negotiate(telnet, TELNET_DO, TELNET_TELOPT_SGA);
}

TelnetLink::~TelnetLink() {
    if (telnet) telnet_free(telnet);
}

void telnetReceive(TelnetLink& link, const std::uint8_t* bytes, std::size_t size) {
    if (link.failed) return;
    telnet_recv(link.telnet, reinterpret_cast<const char*>(bytes), size);
}

void telnetSend(TelnetLink& link, const std::uint8_t* bytes, std::size_t size) {
    if (link.failed) return;
    const char* data = reinterpret_cast<const char*>(bytes);
    if (link.transmitBinary) {
        telnet_send(link.telnet, data, size);
        return;
    }
    std::string text;
    text.reserve(size + 8);
    for (std::size_t i = 0; i < size; ++i) {
        text.push_back(data[i]);
        if (data[i] == '\r' && (i + 1 == size || data[i + 1] != '\n')) text.push_back('\0');
    }
    telnet_send(link.telnet, text.data(), text.size());
}

void telnetSendBreak(TelnetLink& link) {
    if (link.failed) return;
    telnet_iac(link.telnet, TELNET_BREAK);
}
