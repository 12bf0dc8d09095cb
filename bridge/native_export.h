// How a native is declared: C linkage and the JNI calling convention.
// Exports come from the module-definition file generated from
// natives.table, so no dllexport here (it would add a second, wrongly
// decorated name to the export table). The prototypes generated from the
// same table come first: a definition whose types differ from its row is
// a conflicting declaration and does not compile.
#pragma once

#include <jni.h>

#include "natives_prototypes.h"

#define VANTRELL_NATIVE extern "C"
