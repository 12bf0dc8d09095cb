// A fresh stand-in VM with the application's classes for each test of the
// VM itself, and shortcuts for making references.
#pragma once

#include "app_classes.h"
#include "vm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace host {

class VmTest : public ::testing::Test {
public:
    VmTest() : env(vm.env()) { registerAppClasses(vm); }

    jclass classRef(const char* name) { return static_cast<jclass>(vm.newLocal(vm.classObject(vm.findClass(name)))); }
    jstring stringRef(const std::string& utf8) { return static_cast<jstring>(vm.newLocal(vm.newString(utf8))); }
    jobject fileInfo() {
        jclass cls = classRef(javaside::fileInfo.className);
        jmethodID ctor = env->GetMethodID(cls, "<init>", javaside::fileInfo.signature);
        return env->NewObject(cls, ctor, stringRef("a"), jint(1), jlong(2), jlong(3));
    }

    Vm vm;
    JNIEnv* env;
};

// The violation list contains an entry with `text` in it.
#define EXPECT_REPORTED(text) EXPECT_THAT(vm.violations(), ::testing::Contains(::testing::HasSubstr(text)))
#define EXPECT_NO_VIOLATIONS() EXPECT_THAT(vm.violations(), ::testing::IsEmpty())

}  // namespace host
