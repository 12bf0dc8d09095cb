#include "jni_support.h"
#include "natives_routines.h"

namespace vantrell {

void initStatic(JNIEnv* env) { initialise(env); }

}  // namespace vantrell
