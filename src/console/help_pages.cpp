/*
 * Holds the texts of the help pages and the links between them. Page 0 leads to page 1, and page 2
 * leads to the settings page 3; pages 1 and 3 each end a chain. Each string fills one window row
 * from column 4.
 */
#include "console/help_pages.h"

#include <string_view>

// 0x02 toggles highlighting; it is kept in a literal of its own wherever a
// hex digit follows, so that the escape cannot swallow the next letter.
// 0x11 0xC4 0xD9 draws the Enter key.

namespace {

// Twenty-one lines, so they fill rows 0 to 20, within the rows that writeHelpLines allows before
// the rule.
constexpr std::string_view usingLinkwell[] = {
    "                          \x02Using Linkwell",
    " ",
    "To dial a remote service with Linkwell, type a 3-letter name from ",
    "the Communications Menu and press \x02\x11\xc4\xd9\x02. Linkwell gets the phone ",
    "number and other information from its control file (LINKWELL.SYS) ",
    "and logs on to the service for you. ",
    " ",
    "If you haven't added this information to LINKWELL.SYS, you can still ",
    "call it now. Press \x02" "F5 (Other)\x02 at the Communications Menu. ",
    "Linkwell prompts you for the information, stores it in a file with a ",
    ".TEL extension, and calls the service. Next time you use Linkwell, ",
    "you can press \x02" "F5\x02 to see a list of .TEL files from past sessions. ",
    "If you select one, Linkwell calls that service using the information ",
    "you provided. To add a frequently used service to the menu (or to ",
    "delete services you don't use), you must change the LINKWELL.SYS ",
    "file. Quit Linkwell and use Quillpen to open LINKWELL.SYS as a ",
    "nondocument. Then edit the file according to the instructions there. ",
    "Finally, save the file and restart Linkwell. Your changes are now in ",
    "effect. Once you have added a service's log-on information to ",
    "LINKWELL.SYS, you can delete its .TEL file (if any). For more ",
    "information, see the \"Linkwell\" tab section of the manual. ",
};

// The strings of a single space keep blank rows between the title and the list of keys.
constexpr std::string_view menuKeys[] = {
    "                    \x02" "Communications Menu Function Keys",
    " ",
    " ",
    " ",
    "F1  Help      Show this help",
    "F5  Other     Create or use a .TEL file for dialing--use this if the",
    "              service to call is not on the menu",
    "F8  Go online Return to the service after going offline temporarily",
    "F10 Exit      Quit Linkwell",
};

// Both key sets share one page: 22 lines, rows 0 to 21, one row short of the last text row.
constexpr std::string_view onlineKeys[] = {
    "                       \x02Online Function Keys (Set 1)\x02",
    "F1 Help       Show this screen",
    "F2 Set2       Change to Set 2 function keys",
    "F3 UserID/HereIs    Send user ID to remote service",
    "F4 PasWrd/Mail      Send password (in Telex service: Get messages)",
    "F5 SnapSh     Save current screen in logfile or memory (up to 5 screens)",
    "F6 Recall     Display the screens saved with \x02" "F5\x02",
    "F7 Log/WRU    Turn logging on or off (Telex: issue WHO ARE YOU command)",
    "F8 Print      Turn printing on or off",
    "F9 Edit       Exit Linkwell but leave phone connected--return with \x02" "F8\x02",
    "F10 HangUp    Hang up the phone and exit Linkwell",
    "                       \x02Online Function Keys (Set 2)\x02",
    "F1 ShoFil     Display any file, including current logfile",
    "F2 Set1       Change to Set 1 function keys",
    "F3 DOS        Run a DOS command while connected (type \x02" "exit\x02 to return)",
    "F4 Send       Send a Quillpen or ASCII file",
    "F5 XM Rec     Receive a file using XMODEM protocol (checksum or CRC)",
    "F6 XM Snd     Send a file using XMODEM protocol",
    "F7 User1      Can be programmed with your own command (use keyword FK1)",
    "F8 User2      Can be programmed with your own command (use keyword FK2)",
    "F9 Break      Send an RS-232C break signal (interrupts remote system)",
    "F10 HangUp    Hang up the phone and exit Linkwell",
};

}  // namespace

// Indexed by page number. The settings page has an empty span because drawPage fills it from the
// current settings instead. showHelp(0) shows pages 0 and 1, and showHelp(2) shows page 2 and then
// the settings.
const HelpPage helpPages[HELP_PAGE_COUNT] = {
    {usingLinkwell, 1},
    {menuKeys, NO_NEXT_PAGE},
    {onlineKeys, 3},
    {{}, NO_NEXT_PAGE},
};
