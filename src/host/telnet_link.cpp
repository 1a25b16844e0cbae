/*
 * Runs one telnet connection through libtelnet. The constructor picks the option table for the
 * role and queues the opening negotiation. telnetReceive frames subnegotiations itself and hands
 * every other byte to telnet_recv in arrival order. telnetSend and telnetSendBreak put outgoing
 * data and BREAK through libtelnet. Everything libtelnet produces comes back through onEvent:
 * received data goes into toLocal, bytes for the socket go into toRemote, and the agreed options
 * go into flags. Those flags steer later receives and sends, so events from earlier bytes must be
 * handled before a later subnegotiation is judged.
 */
#include "host/telnet_link.h"

#include <libtelnet.h>

namespace {

const char TERMINAL_TYPE[] = "ANSI";
// The NAWS body is the width and then the height, each as two bytes with the high byte first: 0,80
// gives 80 columns and 0,24 gives 24 rows.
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

// The answerer lists only binary and suppress-go-ahead, so it refuses terminal type, window size
// and echo.
const telnet_telopt_t ANSWERER_OPTIONS[] = {
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

// Outside binary mode a CR travels as CR NUL unless LF follows it, and the
// NUL is dropped on receipt.
void receiveData(TelnetLink& link, const char* data, std::size_t size) {
    // Example outside binary mode: the received bytes CR NUL x. CR is kept and sets afterCr, NUL
    // is dropped because afterCr is set, and x is kept. afterCr lasts between calls, so a CR at
    // the end of one block still removes a NUL at the start of the next.
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        const bool strayNul = c == '\0' && link.afterCr && !link.receiveBinary;
        link.afterCr = c == '\r';
        if (!strayNul) link.toLocal.push_back(c);
    }
}

void onEvent(telnet_t* telnet, telnet_event_t* event, void* user) {
    // user is the TelnetLink that the constructor gave telnet_init, so the link must stay at one
    // address for as long as telnet lives.
    TelnetLink& link = *static_cast<TelnetLink*>(user);
    switch (event->type) {
    case TELNET_EV_DATA:
        receiveData(link, event->data.buffer, event->data.size);
        break;
    case TELNET_EV_SEND:
        // SEND events carry libtelnet's bytes for the socket, both escaped data and negotiation
        // replies. They pile up in toRemote until its owner takes them.
        link.toRemote.append(event->data.buffer, event->data.size);
        break;
    case TELNET_EV_WILL:
    case TELNET_EV_WONT:
        // WILL or WONT BINARY concerns what the far end sends, so it decides whether received CR
        // NUL is unescaped.
        if (event->neg.telopt == TELNET_TELOPT_BINARY)
            link.receiveBinary = event->type == TELNET_EV_WILL;
        break;
    case TELNET_EV_DO:
    case TELNET_EV_DONT: {
        const bool on = event->type == TELNET_EV_DO;
        // DO or DONT concerns what we send: transmitBinary chooses the send path in telnetSend.
        if (event->neg.telopt == TELNET_TELOPT_BINARY) link.transmitBinary = on;
        if (event->neg.telopt == TELNET_TELOPT_TTYPE) link.terminalTypeAgreed = on;
        // The window size goes out each time the far end says DO NAWS.
        if (event->neg.telopt == TELNET_TELOPT_NAWS && on)
            telnet_subnegotiation(telnet, TELNET_TELOPT_NAWS,
                                  reinterpret_cast<const char*>(WINDOW_SIZE), sizeof WINDOW_SIZE);
        break;
    }
    case TELNET_EV_TTYPE:
        // Only a SEND request is answered, with IS and the fixed terminal type.
        if (event->ttype.cmd == TELNET_TTYPE_SEND) telnet_ttype_is(telnet, TERMINAL_TYPE);
        break;
    case TELNET_EV_ERROR:
        // Once failed is set, telnetReceive, telnetSend and telnetSendBreak stop feeding
        // libtelnet.
        link.failed = true;
        break;
    default:
        break;
    }
}

void keepSubnegotiationByte(TelnetLink& link, unsigned char b) {
    // When the body already holds SUBNEGOTIATION_LIMIT bytes, later bytes are not kept and the
    // whole subnegotiation is marked dropped, so the body never grows past the limit.
    if (link.subnegotiation.size() == SUBNEGOTIATION_LIMIT) {
        link.subnegotiationDropped = true;
        return;
    }
    link.subnegotiation.push_back(static_cast<char>(b));
}

// The only subnegotiation the link takes part in as a receiver: the far end
// asking for the terminal type it agreed to hear.
bool subnegotiationWanted(const TelnetLink& link, unsigned char option) {
    // terminalTypeAgreed is set only by a DO TTYPE event, so a TTYPE subnegotiation sent before
    // that is dropped.
    return option == TELNET_TELOPT_TTYPE && link.terminalTypeAgreed;
}

void recvPlain(TelnetLink& link, const std::string& plain) {
    if (!plain.empty() && !link.failed) telnet_recv(link.telnet, plain.data(), plain.size());
}

// Runs at IAC SE. body[0] is the option byte that SB_OPTION kept.
void endSubnegotiation(TelnetLink& link) {
    const std::string& body = link.subnegotiation;
    if (link.subnegotiationDropped || body.empty() || link.failed ||
        !subnegotiationWanted(link, static_cast<unsigned char>(body[0])))
        return;
    // Rebuilds the framing around the kept body for libtelnet. IAC IAC inside the body is still
    // doubled, so libtelnet unescapes it once. The extra 4 bytes reserved are IAC SB and IAC SE.
    std::string whole;
    whole.reserve(body.size() + 4);
    whole += static_cast<char>(TELNET_IAC);
    whole += static_cast<char>(TELNET_SB);
    whole += body;
    whole += static_cast<char>(TELNET_IAC);
    whole += static_cast<char>(TELNET_SE);
    telnet_recv(link.telnet, whole.data(), whole.size());
}

}  // namespace

TelnetLink::TelnetLink(TelnetRole linkRole) : role(linkRole) {
    const telnet_telopt_t* options = role == TelnetRole::CALLER ? CALLER_OPTIONS : ANSWERER_OPTIONS;
    // Flags 0. Every negotiation queued below reaches toRemote through onEvent.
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
    std::string plain;  // everything outside subnegotiations, for libtelnet as it came
    // The loop stops at once if an event from an earlier recvPlain has set failed.
    for (std::size_t i = 0; i < size && !link.failed; ++i) {
        const unsigned char b = bytes[i];
        switch (link.input) {
        case TelnetInput::DATA:
            if (b == TELNET_IAC) {
                link.input = TelnetInput::IAC;
            } else {
                plain.push_back(static_cast<char>(b));
            }
            break;
        case TelnetInput::IAC:
            if (b == TELNET_SB) {
                link.input = TelnetInput::SB_OPTION;
                link.subnegotiation.clear();
                link.subnegotiationDropped = false;
                break;
            }
            plain.push_back(static_cast<char>(TELNET_IAC));
            plain.push_back(static_cast<char>(b));
            // IAC WILL, WONT, DO or DONT still needs its option byte. Any other command after IAC,
            // including IAC IAC for a data 255, is complete in two bytes and passes to libtelnet
            // as it came.
            link.input = b >= TELNET_WILL && b <= TELNET_DONT ? TelnetInput::OPTION : TelnetInput::DATA;
            break;
        case TelnetInput::OPTION:
            plain.push_back(static_cast<char>(b));
            link.input = TelnetInput::DATA;
            break;
        case TelnetInput::SB_OPTION:
            if (b == TELNET_IAC) {
                // IAC straight after SB leaves no option byte, so the subnegotiation is malformed.
                link.subnegotiationDropped = true;
                link.input = TelnetInput::SB_IAC;
            } else {
                keepSubnegotiationByte(link, b);
                link.input = TelnetInput::SB_DATA;
            }
            break;
        case TelnetInput::SB_DATA:
            if (b == TELNET_IAC) {
                link.input = TelnetInput::SB_IAC;
            } else {
                keepSubnegotiationByte(link, b);
            }
            break;
        case TelnetInput::SB_IAC:
            if (b == TELNET_SE) {
                link.input = TelnetInput::DATA;
                // Flushing here keeps the order in which libtelnet sees bytes the same as the
                // order on the wire.
                recvPlain(link, plain);  // what came before may have agreed to the option
                plain.clear();
                endSubnegotiation(link);
                break;
            }
            link.input = TelnetInput::SB_DATA;
            if (b == TELNET_IAC) {
                // Escaped 255 is kept doubled, as endSubnegotiation expects.
                keepSubnegotiationByte(link, TELNET_IAC);
                keepSubnegotiationByte(link, TELNET_IAC);
            } else {
                // Any IAC pair other than IAC IAC or IAC SE inside a subnegotiation marks it
                // dropped. The parser stays in SB_DATA until IAC SE.
                link.subnegotiationDropped = true;  // a command inside it
            }
            break;
        }
    }
    // Hands over the rest of the block. A subnegotiation still open stays in link.input and
    // link.subnegotiation for the next call.
    recvPlain(link, plain);
}

void telnetSend(TelnetLink& link, const std::uint8_t* bytes, std::size_t size) {
    if (link.failed) return;
    const char* data = reinterpret_cast<const char*>(bytes);
    if (link.transmitBinary) {
        // In binary mode the data goes as it is, leaving only libtelnet's own escaping.
        telnet_send(link.telnet, data, size);
        return;
    }
    std::string text;
    text.reserve(size + 8);
    for (std::size_t i = 0; i < size; ++i) {
        text.push_back(data[i]);
        // Example: A CR B becomes A CR NUL B, while CR LF is left alone. A CR that is the last
        // byte of the block always gets a NUL, because the next byte is not known yet.
        if (data[i] == '\r' && (i + 1 == size || data[i + 1] != '\n')) text.push_back('\0');
    }
    telnet_send(link.telnet, text.data(), text.size());
}

void telnetSendBreak(TelnetLink& link) {
    if (link.failed) return;
    // Sends BREAK as the two-byte telnet command.
    telnet_iac(link.telnet, TELNET_BREAK);
}
