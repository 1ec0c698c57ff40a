// What the control module libhgpuzzl.so exports. Everything is compiled with
// hidden symbols; a function or class marked QM_EXPORT is part of the
// module's interface to the programs (the picture library's C functions, the
// control factory and the few services the game shares with the controls).
// In the static libraries that tests link directly the mark changes nothing.
#pragma once

#define QM_EXPORT __attribute__((visibility("default")))
