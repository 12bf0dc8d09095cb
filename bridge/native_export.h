// How a native is declared: C linkage and the JNI calling convention.
// Exports come from the module-definition file generated from
// natives.table, so no dllexport here (it would add a second, wrongly
// decorated name to the export table).
#pragma once

#include <jni.h>

#define VANTRELL_NATIVE extern "C"
