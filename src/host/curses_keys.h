// PC key codes for what curses reads: 0x80 plus the PC scan code for keys
// without an ASCII byte. -1 for keys the program has no code for.
#pragma once

int pcKeyForCharacter(unsigned character);
int pcKeyForCursesKey(int key);
// A terminal sends Alt with a letter or digit as Esc followed by it.
int pcKeyForAltCharacter(unsigned character);

// Sequences that common terminals send but their descriptions may not list;
// taught to curses for the keys it does not know yet.
void defineExtraKeySequences();
