// Whether two files hold exactly the same bytes.
#pragma once

#include "bridge/scoped_jni.h"

#include <jni.h>

namespace vantrell {

// Reads both files in step, 64 KiB of each at a time, and stops at the
// first chunk that differs; `monitor` (an IProgressMonitor, or null) is
// asked isCanceled() once per pass. The caller has checked readiness; a
// null path raises NullPointerException "file1" or "file2". The two chunk
// buffers come from the heap, once per call (OutOfMemoryError when they
// cannot be had). False when the files differ, the comparison was
// cancelled, or an exception is pending.
jboolean compareByteByByte(JNIEnv* env, Borrowed<jstring> file1, Borrowed<jstring> file2, Borrowed<jobject> monitor);

}  // namespace vantrell
