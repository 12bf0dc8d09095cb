/* Machine-dependent JNI types for Windows (32- and 64-bit), used with the
 * platform-independent jni.h of an OpenJDK. */
#ifndef VANTRELL_JNI_MD_H
#define VANTRELL_JNI_MD_H

#define JNIEXPORT __declspec(dllexport)
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall
/* A variadic function is always __cdecl: gcc keeps jni.h's ignored __stdcall
 * in the type of a variadic function, clang drops it and warns. Definitions
 * of jni.h's variadic functions say JNICALL_VARIADIC. */
#if defined(__clang__)
#define JNICALL_VARIADIC
#else
#define JNICALL_VARIADIC JNICALL
#endif

typedef long jint;
typedef long long jlong;
typedef signed char jbyte;

#endif
