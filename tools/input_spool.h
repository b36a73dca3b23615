// Standard input, or a pipe named as a dictionary file, made into a file the
// scan can open: the scan reads regular files only (it must know where it
// is and read ahead in large blocks), so the stream is copied once into an
// unlinked temporary file, which goes away with the program however it ends.
#pragma once

#include <string>

// Copies everything readable from fd into a new unlinked file in $TMPDIR (or
// /tmp) and returns a path that opens it ("/proc/self/fd/N"). Stops early,
// returning an empty path, once a stop signal is caught (CatchStopSignals) or
// on an error; *error then says which.
std::string SpoolToTemporaryFile(int fd, std::string* error);
