// PC key codes for what curses reads: 0x80 plus the PC scan code for keys
// without an ASCII byte. -1 for keys the program has no code for.
#pragma once

int pcKeyForCharacter(unsigned character);
int pcKeyForCursesKey(int key);
// A terminal sends Alt with a key as Esc followed by the key. These answer
// the PC's code for the chord, or -1 for chords the PC has no code for
// (shifted symbols) and those whose codes would wrap round into the control
// characters (Alt with an arrow, Tab, "-" or "=": Alt-Left would be Esc).
int pcKeyForAltCharacter(unsigned character);
int pcKeyForAltCursesKey(int key);

// Sequences that common terminals send but their descriptions may not list;
// taught to curses for the keys it does not know yet.
void defineExtraKeySequences();
