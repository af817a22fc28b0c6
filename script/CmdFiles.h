// The script data file: one file of the player's save folder that scripts write and read
// variable by variable (FILE_REWRITE or FILE_RESET open it, FILE_CLOSE closes it; it stays
// open between runs). Entries follow one another with no header and no sign of their kind:
// a number is its Value as a 32-bit float, a text its length as a 32-bit integer and its
// bytes; a reader must read with variables of the writer's kinds in the writer's order.
//
// A failed input or output (no file open, a read past the end, a write to a file opened
// for reading, a file that cannot be made) throws: the run that asked ends, logged, and
// the file stays as it was. A name with a separator, a drive or ".." names no data file:
// the command does nothing, as it does while no save folder is known.
#pragma once

#include "base/ByteReader.h"
#include "base/UnitGlobal_Script.h"

// Reads one entry into the variable by its kind; throws LoadError (file, offset) when the
// entry runs past the end of the bytes, before anything is allocated, leaving the
// variable as it was. A negative text length reads as an empty text.
void ReadScriptDataEntry(ByteReader& reader, ScriptDialogVarType& var);

void CloseScriptDataFile();  // closed at start and by the resets of the script runs
