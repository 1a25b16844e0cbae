// The CIS A protocol as one machine for either role, fed one input at a time.
//
// The personal-computer side (services CIS, UNIX and LNKW) starts when the
// host sends SI: it watches for the host's ESC I (identification), ESC A
// (a transfer: a header, then a download or an upload) or SO, and ends.
// The host side (towards a remote Linkwell) sends one file: a header, the
// data in packets of 128 bytes, the end-of-file packet and SO.
//
// Usage (the driver):
//     CisAMachine machine;
//     CisAStep step = cisAStartSession(machine, settings.service);
//     while (step.need != CisANeed::FINISHED) {
//         ... carry out step.doings in order ...
//         step = cisAFeed(machine, <the input the need asks for>);
//     }
//     ... carry out the last step's doings; step.result is the answer ...
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/session_settings.h"
#include "transfer/cis_a_exchange.h"
#include "transfer/cis_a_header.h"
#include "transfer/cis_a_steps.h"

// Sent in answer to ESC I.
inline constexpr std::string_view CIS_A_IDENTIFICATION = "#PCDOS LINKWELL,CC,HC,PA,PL\r";

constexpr std::size_t UPLOAD_PACKET_SIZE = 64;     // personal computer to host
constexpr std::size_t HOST_SEND_PACKET_SIZE = 128; // host side to a remote Linkwell

// Results of the host side: 0 done, 1 refused by the other side, -1 cancelled.
constexpr int SEND_FILE_NOT_READABLE = -2;

struct CisAMachine {
    enum Phase : std::uint8_t {
        // personal-computer side
        WATCHING,          // for ESC I, ESC A or SO
        HEADER_SEARCH,     // up to 20 bytes for the header's SOH
        HEADER,            // the header packet
        OPENING_WORK_FILE,
        ASKING_OVERWRITE,
        DECLINING,         // deleting the work file after "no"
        RECEIVING,         // data packets
        WRITING,
        CLOSING_WORK_FILE,
        DISCARDING,        // deleting the work file of a failed download
        INSTALLING,        // renaming the work file to the host's name
        OPENING_UPLOAD,
        READING_FIRST,
        ASKING_UPLOAD,     // the user decides whether the host gets the file
        AWAITING_GO_AHEAD,
        CLOSING_BEFORE_END,
        // host side
        OPENING_TO_SEND,
        // both sides
        SENDING,           // a packet, until it is accepted
        READING,
        CLOSING,           // then finishing with closeResult
        DONE,
    };
    Phase phase = DONE;
    bool hostRole = false;
    bool escapeSeen = false;
    int bytesSearched = 0;
    CisAHeader header;
    std::string remoteName;  // host side
    std::string localPath;   // host side
    std::uint8_t sequence = 0;
    CisACounters counters;
    PacketReader headerReader;
    PacketReceiver receiver;
    PacketSender sender;
    PacketKind sending = PacketKind::DATA;
    std::string firstData;     // an upload's first bytes, read before the go-ahead
    bool endOfFile = false;
    bool failed = false;
    int closeResult = 0;
    int result = 0;
    CisAStep pending;          // the need last handed out
};

// The personal-computer side, SI having been received.
[[nodiscard]] CisAStep cisAStartSession(CisAMachine& machine);
// The host side: one file. remote is the name the other side will write
// (its directory is dropped), local the file to read; resendCount carries the
// "Re-sends" figure from one file of a series to the next.
[[nodiscard]] CisAStep cisAStartSendFile(CisAMachine& machine, std::string_view remote,
                                         std::string_view local, std::uint16_t resendCount);
[[nodiscard]] CisAStep cisAFeed(CisAMachine& machine, const CisAInput& input);
