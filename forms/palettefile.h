#pragma once
// The palette files in the working directory: "CB.CFG" keeps the screen
// colours and is loaded at every start; "CBNC.CFG" keeps the state of the
// news colours dialog.
//
// Both are the application palette as its storage holds it:
//   offset 0   1 byte    number of entries n (63 for the colour palette)
//   offset 1   n bytes   the attribute bytes of entries 1 to n
//
// A file is read n + 1 bytes from its start, where n is the entry count of
// the palette in use, and its entries go into that palette; a shorter file
// changes only the entries it has. The palette keeps its own count: a file
// written for another count (or damaged) cannot make the palette shorter or
// longer than the views expect. Failures show an error box and leave the
// palette as it was.
#include <string>

class TProgram;

inline constexpr const char* screenPaletteFile = "CB.CFG";
inline constexpr const char* newsPaletteFile = "CBNC.CFG";

// Loads "CB.CFG" into the application palette and redraws the program;
// when the file does not exist, writes the palette in use to it instead.
void loadScreenPalette();
// Writes the application palette to "CB.CFG".
void saveScreenPalette();
// loadScreenPalette for "CBNC.CFG".
void loadNewsPalette();

// Shows the program again in the palette now in use.
void redrawProgram(TProgram& program);

// The same for a palette file of any name.
void loadPaletteFile(const std::string& name);
void savePaletteFile(const std::string& name);
