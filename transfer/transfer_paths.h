// Whether a path argument's characters are at hand, for the natives of
// this folder that pass paths on to the system.
#pragma once

#include "bridge/errors.h"
#include "bridge/java_path.h"

namespace vantrell {

// True when the path is ready for the system. When the VM delivered no
// characters its own error stays pending (and `noCharactersClass` with
// `noCharactersMessage`, when given, is raised only if nothing is); when
// the zero-terminated copy could not be had, OutOfMemoryError is raised.
inline bool pathAvailable(JNIEnv* env, const JavaPath& path, const char* noCharactersClass = nullptr,
                          const char* noCharactersMessage = nullptr) {
    switch (path.status()) {
        case JavaPath::Status::Ok:
            return true;
        case JavaPath::Status::NoCharacters:
            if (noCharactersClass) throwJava(env, noCharactersClass, noCharactersMessage);
            return false;
        case JavaPath::Status::NoMemory:
            throwJava(env, "java/lang/OutOfMemoryError", "Out of memory");
            return false;
    }
    return false;
}

}  // namespace vantrell
