/*
 * Maps online keystrokes to actions. typedCharacter turns a plain key into bytes for the typed-key
 * queue, applying the echo and line-feed rules. onlineFunctionKey dispatches F1 to F10 through one
 * of two ten-entry tables, chosen by callState.keySet. Most actions flip a callState flag or send
 * strings through the modem layer; F9 and F10 of set 1 clear proceed, which stops the online loop.
 * hasTelexKeys depends on the order of the service types and changes what F3, F7 and Enter do.
 */
#include "app/online_keys.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/typed_queue.h"
#include "capture/capture.h"
#include "capture/file_display.h"
#include "capture/printer.h"
#include "capture/snapshots_menu.h"
#include "console/call_status.h"
#include "console/help.h"
#include "console/key_bar.h"
#include "modem/cis_a_driver.h"
#include "modem/modem_layer.h"
#include "modem/text_sender.h"
#include "platform/dos_shell.h"
#include "records/keyed_table.h"
#include "records/session_settings.h"
#include "serial/serial_port.h"
#include "transfer/serial_transfer_line.h"
#include "transfer/xmodem_transfer.h"

namespace {

constexpr std::uint8_t ENQ = 0x05;
constexpr std::uint8_t LF = 0x0A;
constexpr std::uint8_t CR = 0x0D;
constexpr std::string_view CR_LF = "\r\n";

// Set 1.

void showOnlineHelp() {
    showHelp(2);
}

void switchKeySet() {
    // Toggles between 0 and 1; onlineFunctionKey treats any value other than 0 as set 2.
    callState.keySet = callState.keySet == 0 ? 1 : 0;
    drawOnlineKeyBar();
}

// UserID, HereIs for telex.
void sendUserId() {
    // In half duplex the ID is shown locally after a new line. Telex services get CR LF on the
    // line before the ID.
    if (settings.halfDuplex) {
        captureText(CR_LF);
        captureText(settings.userId);
    }
    if (hasTelexKeys()) sendString(CR_LF);
    sendString(settings.userId);
}

// PassWd, Mail for ITT: the mail string is empty for every other service.
// The password is never shown.
void sendPassword() {
    // Only the mail string is echoed in half duplex, and it goes on the line ahead of the
    // password.
    if (settings.halfDuplex) captureText(settings.mailString);
    sendString(settings.mailString);
    sendString(settings.password);
}

// Log, WRU for telex.
void switchLogOrAskWhoAreYou() {
    if (hasTelexKeys()) {
        // On telex services the key sends ENQ through the typed-key queue and does not switch the
        // log.
        sendTyped(ENQ);
        return;
    }
    callState.loggingOn = !callState.loggingOn;
    showCallStatus();
}

void switchPrinting() {
    // With no printer open the key does nothing.
    if (!printerOpen()) return;
    callState.printingOn = !callState.printingOn;
    showCallStatus();
}

// Edit: the program ends with the line still connected.
void leaveLineUp() {
    // Clearing proceed ends the online loop; endOfPass then acts on leaveLineUp.
    callState.leaveLineUp = true;
    callState.proceed = false;
}

void hangUp() {
    callState.proceed = false;
}

// Set 2.

void sendUserKey(std::string_view text) {
    // An empty user string sends nothing. In half duplex the echo adds LF after a trailing CR so
    // the local display moves to a new line.
    if (text.empty()) return;
    sendString(text);
    if (!settings.halfDuplex) return;
    captureText(text);
    if (static_cast<std::uint8_t>(text.back()) == CR) captureChar(LF);
}

void sendUser1() {
    sendUserKey(settings.fk1String);
}

void sendUser2() {
    sendUserKey(settings.fk2String);
}

// Send: to a remote Linkwell by CIS A, to any other service as typed text.
void sendFiles() {
    if (settings.service == ServiceType::LNKW)
        cisASendFiles();
    else
        sendFileKey();
}

void receiveByXmodem() {
    xmodemTransfer(XmodemDirection::RECEIVE, serialTransferLine());
}

void sendByXmodem() {
    xmodemTransfer(XmodemDirection::SEND, serialTransferLine());
}

void sendBreakSignal() {
    sendBreak();
}

enum class FunctionKey : std::uint8_t { F1, F2, F3, F4, F5, F6, F7, F8, F9, F10 };
constexpr int FUNCTION_KEY_COUNT = 10;

using KeyTable = std::array<KeyedEntry<FunctionKey, void (*)()>, FUNCTION_KEY_COUNT>;

// Each table is indexed by key minus KEY_F1, so its entries must run in F1..F10 order; the
// static_assert checks that at compile time.
constexpr KeyTable SET_1 = {{
    {FunctionKey::F1, showOnlineHelp},
    {FunctionKey::F2, switchKeySet},
    {FunctionKey::F3, sendUserId},
    {FunctionKey::F4, sendPassword},
    {FunctionKey::F5, snapshotMenu},
    {FunctionKey::F6, recallMenu},
    {FunctionKey::F7, switchLogOrAskWhoAreYou},
    {FunctionKey::F8, switchPrinting},
    {FunctionKey::F9, leaveLineUp},
    {FunctionKey::F10, hangUp},
}};
static_assert(isKeyedInOrder(SET_1));

constexpr KeyTable SET_2 = {{
    {FunctionKey::F1, fileDisplay},
    {FunctionKey::F2, switchKeySet},
    {FunctionKey::F3, dosShell},
    {FunctionKey::F4, sendFiles},
    {FunctionKey::F5, receiveByXmodem},
    {FunctionKey::F6, sendByXmodem},
    {FunctionKey::F7, sendUser1},
    {FunctionKey::F8, sendUser2},
    {FunctionKey::F9, sendBreakSignal},
    {FunctionKey::F10, hangUp},
}};
static_assert(isKeyedInOrder(SET_2));

}  // namespace

bool hasTelexKeys() {
    // Relies on the declared order of ServiceType: every service listed before MCI counts as
    // telex.
    return settings.service < ServiceType::MCI;
}

void typedCharacter(KeyCode key) {
    // Nothing typed reaches the line during a text send, and a full queue refuses the key before
    // any byte is built.
    if (callState.fileSendActive) return;
    if (!typedQueueTakesKey()) return;
    // A tab's blanks count from the column it was typed at, before the echo
    // moves the cursor on.
    std::string typed;
    appendTyped(typed, key);
    if (settings.halfDuplex) captureChar(key);
    // After CR, half duplex always echoes LF but sends it only with addLineFeed; full duplex adds
    // LF on the line for telex services only. Example: full duplex on telex sends CR LF, while
    // half duplex without addLineFeed sends CR alone but shows CR LF.
    if (key == CR) {
        if (settings.halfDuplex) {
            captureChar(LF);
            if (settings.addLineFeed) appendTyped(typed, LF);
        } else if (hasTelexKeys()) {
            appendTyped(typed, LF);
        }
    }
    queueTyped(typed);
}

void onlineFunctionKey(KeyCode key) {
    // Ignoring keys outside F1..F10 keeps key - KEY_F1 within the ten-entry tables.
    if (key < KEY_F1 || key > KEY_F10) return;
    if (key == KEY_F4 && callState.fileSendActive) {
        stopSend();
        return;
    }
    const KeyTable& set = callState.keySet == 0 ? SET_1 : SET_2;
    set[key - KEY_F1].value();
}
