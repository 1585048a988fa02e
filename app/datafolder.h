#pragma once
// -C DIR (--directory=DIR): the program works in DIR instead of the working
// directory, so cron can run `crierbox -C /srv/bbs -p -e`. It is entered
// first of all, before the long options and before the screen, so every
// file the program names, and every relative news path, is found there.
#include <iosfwd>

// True when every folder the command line names was entered (or it names
// none). Otherwise one line on `errors` tells why, nothing else has
// happened, and the program ends with exit code 1.
bool enterDataFolder(int argc, const char* const* argv, std::ostream& errors);
