// PC key codes for what curses reads: 0x80 plus the PC scan code for keys
// without an ASCII byte. -1 for keys the program has no code for.
#pragma once

int pcKeyForCharacter(unsigned character);
int pcKeyForCursesKey(int key);
// A terminal sends Alt with a key as Esc followed by the key. These answer
// the PC's code for the chord, or -1 for chords the PC has no code for
// (shifted symbols) and those whose codes would wrap round into the control
// characters (Alt with an arrow, Tab, "-" or "=": Alt-Left would be Esc).
// Alt with a digit and Alt-V are the function keys' stand-ins (below).
int pcKeyForAltCharacter(unsigned character);
int pcKeyForAltCursesKey(int key);
// For terminals whose function keys do not reach the program: Esc (or Alt)
// with a digit is the function key of that number (1 is F1, 0 is F10), and
// with "v" it is Alt-F1; -1 for any other character.
int pcKeyForEscapeStandIn(unsigned character);

// Sequences that common terminals send but their descriptions may not list;
// taught to curses for the keys it does not know yet.
void defineExtraKeySequences();
