/*
 * Turns the argument list into start-up options and the control-file name kept in settings.
 * findOption runs first and settles the Linux-style options, and readCommandLine then reads the
 * rest by position. A host launch needs argument 0 to begin above 0x7F and argument 1 to hold 0x99
 * as its second byte; argument 2 then gives the host's directory. Argument 0 may also be a colour
 * block or the control-file name, and /B or /M anywhere sets a switch. The control-file path is
 * built last, from the host directory when one was given.
 */
#include "app/command_line.h"

#include "records/ascii_case.h"
#include "records/session_settings.h"
#include "files/file_name.h"

namespace {

// The host directory is cut to this many characters before a separator is added, so the stored
// directory can be one character longer.
constexpr std::size_t HOST_DIRECTORY_LENGTH = 80;

bool beginsAbove7F(const std::string& word) {
    return !word.empty() && static_cast<unsigned char>(word[0]) > 0x7F;
}

// Words are upper-cased before comparing, so /b and /m count as switches too.
bool isSwitch(const std::string& word) {
    const std::string upper = upperCased(word);
    return upper == "/B" || upper == "/M";
}

// A plain word names the control file; so does a path from the root, which
// is any word beginning with "/" but the two switches.
bool namesControlFile(const std::string& word) {
    // An empty word, or one whose first byte is 0x7F or higher, is never a name. Example: "/M"
    // begins with '/' and is a switch, so it answers false; "/home/a.sys" begins with '/' but is
    // no switch, so it answers true.
    if (word.empty() || static_cast<unsigned char>(word[0]) >= 0x7F) return false;
    return word[0] != '/' || !isSwitch(word);
}

}  // namespace

// Arguments are scanned in order and the first match returns. So "--version --help" answers
// VERSION, and "--x -h" answers UNKNOWN. Single-dash words other than -h and -V pass unnoticed,
// and `unknown` is written only on UNKNOWN.
CommandLineOption findOption(const std::vector<std::string>& arguments, std::string& unknown) {
    for (const std::string& argument : arguments) {
        if (argument == "-h" || argument == "--help") return CommandLineOption::HELP;
        if (argument == "--version" || argument == "-V") return CommandLineOption::VERSION;
        if (argument.starts_with("--")) {
            unknown = argument;
            return CommandLineOption::UNKNOWN;
        }
    }
    return CommandLineOption::NONE;
}

std::string usageText(std::string_view dataDirectory) {
    std::string text =
        "Usage: linkwell [CONTROLFILE] [/B] [/M]\n"
        "       linkwell --help | --version\n"
        "\n"
        "Linkwell calls bulletin boards and hosts through a modem, a serial line or\n"
        "telnet; its control file draws the Communications Menu and logs on for you.\n"
        "\n"
        "  CONTROLFILE    the control file to run instead of LINKWELL.SYS: a DOS name\n"
        "                 or a path, at most 64 characters, without * or ?\n"
        "  /M             use the monochrome colours (any case)\n"
        "  /B             accepted for compatibility; no effect on a terminal\n"
        "  -h, --help     show this text and exit\n"
        "  -V, --version  show the version and exit\n"
        "\n"
        "Environment:\n"
        "  LWCOM1         what COM1 is: a serial device such as /dev/ttyUSB0, or\n"
        "                 'modem' for the built-in telnet modem (the default)\n"
        "  LWCOM2         what COM2 is, the same way; unset, COM2 is COM1\n"
        "  LWLISTEN       [host:]port on which the built-in modem answers calls\n"
        "                 (default 127.0.0.1:2323)\n"
        "  LWPRINT        the command the printer PRN sends its pages to (default lp)\n"
        "  PATH           directories, separated by ':' (or ';'), searched for the\n"
        "                 control file, included files and files to send or show\n"
        "  LWPATH         searched before PATH when a calling program started Linkwell\n"
        "  COMSPEC, SHELL the command interpreter of the DOS key: COMSPEC when it\n"
        "                 names a program, else $SHELL, else /bin/sh\n"
        "  TERM, LANG     the terminal's type and character set\n"
        "\n"
        "The control file is looked for in the current directory, then in the\n"
        "directories of the search path, and last in the data directory\n  ";
    // The data directory goes on its own indented line, between the fixed text and the closing
    // sentence.
    text += dataDirectory;
    text += "\nwhere the sample LINKWELL.SYS lives. See linkwell(1).\n";
    return text;
}

void readCommandLine(const std::vector<std::string>& arguments, StartupOptions& options) {
    // Options are cleared first, so any field not set below keeps its default.
    // settings.controlFilePath is written on every call.
    options = StartupOptions{};
    const std::size_t count = arguments.size();

    // When argument 2 is absent, hostLaunched is set but no directory is stored, and the path
    // below falls back to the bare name.
    if (count >= 2 && beginsAbove7F(arguments[0]) && arguments[1].size() >= 2 &&
        static_cast<unsigned char>(arguments[1][1]) == 0x99) {
        options.hostLaunched = true;
        if (count >= 3) {
            std::string directory = arguments[2].substr(0, HOST_DIRECTORY_LENGTH);
            // A directory ending in neither a backslash nor a colon gets a backslash, so a name
            // can be appended directly. Example: "C:\WP" becomes "C:\WP\" and "C:" stays "C:". An
            // empty argument becomes "\".
            if (directory.empty() || (directory.back() != '\\' && directory.back() != ':')) {
                directory += '\\';
            }
            options.hostDirectory = directory;
            options.hostDirectoryGiven = true;
        }
    }
    // An argument 0 read as a colour block always fails namesControlFile, so it is never also
    // taken as the control file.
    if (count >= 1 && beginsAbove7F(arguments[0])) options.colourBlock = arguments[0];

    if (count >= 1 && namesControlFile(arguments[0])) {
        std::string name;
        // A rejected name is only kept for reporting; settings.controlFileName then keeps its
        // previous value.
        if (isValidFileName(arguments[0], name)) {
            settings.controlFileName = name;
            options.controlFileNamed = true;
        } else {
            options.rejectedControlFile = arguments[0];
        }
    }

    // Every argument is checked, argument 0 included, so "/m" as the first word sets forceMono
    // while namesControlFile refuses it as a name.
    for (const std::string& argument : arguments) {
        const std::string upper = upperCased(argument);
        if (upper == "/B") options.biosScreen = true;
        if (upper == "/M") options.forceMono = true;
    }

    // Example: host directory "C:\WP\" and name "A.SYS" give "C:\WP\A.SYS". Without a given host
    // directory the path is the name alone.
    if (options.hostLaunched && options.hostDirectoryGiven) {
        settings.controlFilePath = options.hostDirectory + settings.controlFileName.str();
    } else {
        settings.controlFilePath = settings.controlFileName.view();
    }
}
