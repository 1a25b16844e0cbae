// The Snap Shot keys of the online screen: a copy of the terminal area into
// one of five memory slots or into the logfile, and the recall of a copy.
#pragma once

// Set while the file display shows the logfile of the call, which must then
// not be written to.
extern bool showingLog;

// F5 of Set 1, and F5 in the paused file display: the Snap Shot Menu.
void snapshotMenu();
// F6 of Set 1: a saved copy shown until F6 is pressed again.
void recallMenu();

enum [[nodiscard]] SnapshotLogResult : int {
    SNAPSHOT_NOT_LOGGED = 0,  // no log open, or the disk refused it (the Logfile Error screen ran)
    SNAPSHOT_LOGGED = 1,
};
// The terminal area as text between two marker lines, into the logfile
// whether logging is on or not.
SnapshotLogResult snapshotToLog();
