#include "path_argument.h"

#include "bridge/errors.h"

namespace vantrell {

bool havePathArgument(JNIEnv* env, const JavaPath& path) {
    switch (path.status()) {
        case JavaPath::Status::Ok:
            return true;
        case JavaPath::Status::NoMemory:
            throwJava(env, "java/lang/OutOfMemoryError", "Cannot allocate memory for path");
            return false;
        case JavaPath::Status::NoCharacters:
            break;
    }
    throwJava(env, "java/lang/IllegalArgumentException", "Invalid input path");
    return false;
}

}  // namespace vantrell
