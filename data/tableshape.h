#pragma once
// The program's two tables as the repair sees them: name, record length,
// key, and which bytes cannot be a record of the table. A slot the engine
// never finished writing (zeros, or the bytes of something else) fails
// these tests; every record the program writes passes them.
#include "engine/repair.h"

// "CRIERBOX": a record whose layout byte is not a printable character.
TableShape conferenceTableShape();

// "CBTEXT": a record whose item key is not 8 characters and a NUL.
TableShape newsTableShape();
