/* Machine-dependent JNI types for Windows (32- and 64-bit), used with the
 * platform-independent jni.h of an OpenJDK. */
#ifndef VANTRELL_JNI_MD_H
#define VANTRELL_JNI_MD_H

#define JNIEXPORT __declspec(dllexport)
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

typedef long jint;
typedef long long jlong;
typedef signed char jbyte;

#endif
