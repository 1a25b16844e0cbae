// What the program says once a call connects: the automatic log-on through a
// packet network and at the remote's prompts, and the telex greeting.
#pragma once

// The attention string after atDelay, then at each prompt of the remote the
// terminal identifier, the host, the user, the password (never shown) and
// the log-on string. A keystroke ends it, and is left waiting.
void runAutoLogon();

// Telex: the answer-back when the service asks with ENQ; ITT may then be
// sent to at once, RCA is waited for until it sends DC1.
void telexGreeting();

// CR LF and the answer-back (userId); in half duplex also shown on a new
// screen line.
void sendAnswerback();
