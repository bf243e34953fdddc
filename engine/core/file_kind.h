// Words for what a directory entry is, for the log lines of code that refuses to touch anything
// but a regular file (the store, the picture writer).
#pragma once

#include <sys/types.h>

namespace engine {

// "a directory", "a symbolic link", "a character device", ...; "not a regular file" otherwise.
const char* describeFileKind(mode_t mode);

} // namespace engine
