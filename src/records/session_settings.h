// The settings of the current call and the flags of the current pass.
//
// Two lifetimes: program-lifetime fields get their defaults once at start-up
// (resetProgramDefaults) and keep whatever a statement last gave them; every
// other field goes back to its default at the start of each pass
// (resetPassDefaults). The default member values below are those defaults.
//
// Who writes them: `settings` is filled by the control-file statements
// (script/), made ready for dialing by modem/, and given its log and send
// file names by capture/ and transfer/; `callState` is written by the pass
// and online loops (app/), the dialer and call lifecycle (modem/), the
// statements that steer a pass (script/), capture/ (logging and printing
// flags) and transfer/ (the file being sent). Every folder may read both.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/bounded_text.h"

enum class ServiceType : std::uint8_t {
    UNKNOWN = 0,
    ITT = 1,
    RCA = 2,
    MCI = 3,
    CIS = 4,
    UNIX = 5,
    STD = 6,
    OAG = 7,
    ESL = 8,
    SOU = 9,
    ONT = 10,
    LNKW = 11,
};
constexpr int SERVICE_TYPE_COUNT = 12;

// ITT and RCA, the telex services.
constexpr bool isTelex(ServiceType service) {
    return service == ServiceType::ITT || service == ServiceType::RCA;
}

enum class NetworkType : std::uint8_t { UNKNOWN = 0, TYMNET = 1, TELENET = 2, UNINET = 3 };

enum class ModemKind : std::uint8_t { AUTO = 0, ANSWER = 1, ACOUSTIC = 2, DIRECT = 3 };

// ONE is mark parity, ZERO space parity.
enum class Parity : std::uint8_t { NONE = 0, ODD = 1, EVEN = 2, ONE = 3, ZERO = 4 };

enum class HandshakeMode : std::uint8_t { XON_XOFF = 0, RTS_CTS = 1 };

// VIDTEX is the VT52 family, VT100 the ANSI family.
enum class EmulationFamily : std::uint16_t { NONE = 0, VIDTEX = 1, VT100 = 2 };
// How received bytes become glyphs: one byte each, or decoded from UTF-8.
enum class Charset : std::uint8_t { CP437 = 0, UTF8 = 1 };

struct SessionSettings {
    // Service and log-on.
    ServiceType service = ServiceType::UNKNOWN;
    BoundedText<35> serviceName;
    BoundedText<63> phoneNumber;
    BoundedText<63> interactiveNumber;
    NetworkType network = NetworkType::UNKNOWN;
    BoundedText<33> hostId;
    BoundedText<32> attention{"\r"};
    BoundedText<33> terminalId;
    BoundedText<35> userId;  // for telex services the answer-back
    BoundedText<62> password;
    BoundedText<127> logonString;
    std::uint8_t firstChar = 0;  // 0: show received text from the start
    BoundedText<16> promptChars{":@=!?>\x11("};
    bool autoLogon = true;
    BoundedText<35> mailString;  // program-lifetime; only the ITT profile sets one

    // Modem.
    ModemKind modemKind = ModemKind::AUTO;
    bool hayes2400 = false;
    bool modemTakesCommands = true;
    BoundedText<32> initString{"ATE1"};
    BoundedText<32> init2String;
    BoundedText<32> answerInitString{"ATE1S0=1"};
    BoundedText<32> hayes2400InitString{"ATE1L1"};  // program-lifetime
    BoundedText<32> dialPrefix{"ATDT"};
    BoundedText<33> dialSuffix;
    BoundedText<32> preModem;
    BoundedText<32> postModem;
    BoundedText<33> hangupCommand{"ATH"};
    bool hangupByDtr = false;    // program-lifetime
    std::int16_t dialTries = 2;  // program-lifetime
    std::int16_t atDelay = 100;  // hundredths

    // Serial line.
    std::uint8_t port = 0;        // program-lifetime; 0 COM1, 1 COM2
    std::uint16_t baud = 1200;    // program-lifetime
    BoundedText<5> baudText{"1200"};
    std::uint8_t dataBits = 8;
    std::uint8_t stopBits = 1;
    Parity parity = Parity::NONE;
    HandshakeMode handshake = HandshakeMode::XON_XOFF;

    // Terminal.
    bool halfDuplex = false;
    bool addLineFeed = false;
    EmulationFamily emulation = EmulationFamily::VT100;
    bool graphics = false;
    Charset charset = Charset::CP437;
    bool fullScreen = false;
    std::uint16_t lineDelay = 10;  // hundredths

    // Capture and transfer.
    BoundedText<60> logFileName{"LINKWELL.LOG"};
    BoundedText<63> logTempName{"LINKWELL.$$$"};
    BoundedText<63> logSaveName{"LINKWELL.SAV"};
    bool appendLog = false;
    bool logAtConnect = false;    // program-lifetime
    bool printerEnabled = false;  // program-lifetime
    BoundedText<64> printerName{"PRN"};  // program-lifetime
    BoundedText<64> sendFileName;  // also the XMODEM file-name buffer
    bool xmodemCrc = false;       // program-lifetime
    BoundedText<6> fk1Label{"      "};
    BoundedText<6> fk2Label{"      "};
    BoundedText<63> fk1String;
    BoundedText<63> fk2String;

    // Where the control file is (all program-lifetime).
    BoundedText<64> controlFileName{"LINKWELL.SYS"};
    BoundedText<83> controlFilePath{"LINKWELL.SYS"};  // the file the next pass opens
    BoundedText<83> savedControlPath;  // the main control file while a .TEL file is in use
    bool scriptDialed = false;         // a CALL statement has run
};

struct CallState {
    bool running = true;  // program-lifetime
    bool proceed = true;
    bool exitRequested = false;
    bool leaveLineUp = false;
    bool callConnected = false;
    bool online = false;
    bool goingBackOnline = false;
    bool otherRequested = false;
    bool menuAsked = false;
    bool fileSendActive = false;
    bool interactiveChosen = false;
    int keySet = 0;         // 0 Set 1, 1 Set 2
    bool xonReady = false;  // program-lifetime
    int idleCount = 0;
    bool rxDisplayOn = false;
    int portOpenStatus = 1;  // 0 while the port is open
    bool loggingOn = false;
    bool printingOn = false;
    // The carrier went while online: the far end hung up or the device went
    // away. The modem, if any, is back in command mode.
    bool carrierLost = false;
    bool typingHeld = false;  // typed keys fill their queue while the line takes nothing
};

extern SessionSettings settings;
extern CallState callState;

// The texts the modem layer looks for.
struct ModemResponses {
    std::string_view ok = "OK\r\n";
    std::string_view connect = "CONNECT";
    std::string_view ring = "RING";
    std::string_view noCarrier = "NO CARRIER";
    std::string_view error = "ERROR";
    std::string_view noDialtone = "NO DIALTONE";
    std::string_view busy = "BUSY";
};
inline constexpr ModemResponses modemResponses{};

// Pacing and limits of the modem and script dialogue, in hundredths unless named otherwise.
struct ModemTiming {
    int attentionPacing = 8;       // between the characters of the attention string
    int postModemDrain = 30;       // after the post-modem string at hang-up
    int promptQuiet = 100;         // quiet that confirms a prompt
    int answerbackPause = 200;     // after the ITT answer-back exchange
    int awaitSeconds = 40;         // for an awaited text or telex control character
    int connectWaits = 60;         // one-second waits for CONNECT
};
inline constexpr ModemTiming modemTiming{};

// The atDelay that a packet network needs.
constexpr std::int16_t networkAtDelay = 250;

// Start-up: every program-lifetime field to its default.
void resetProgramDefaults();
// Every per-pass flag and field back to its default; part of the pass reset.
void resetPassRecords();

// SERVIC, after service was set to a known service.
void applyServiceProfile();
// NETWOR, after network was set.
void applyNetworkProfile();
// After every MODEM statement.
void applyHayes2400Profile();
