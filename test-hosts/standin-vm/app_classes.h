// The application's classes, the exception classes the library raises and
// the VM's own errors, registered in a stand-in VM; and test objects
// (scripted progress monitors) built on them.
#pragma once

#include "java_side.h"
#include "vm.h"

#include <functional>
#include <string>

namespace host {

// Defines java/lang/Object, String, Class, Throwable and its subclasses
// (the exceptions of the library and the VM's own errors), and the
// application's classes with the constructors and methods the library
// binds, as java_side.table lists them (javaside::bindings): the records'
// classes (a record that extends another is its subclass) and the
// callbacks' interfaces. Constructors record their arguments in
// Object::ctorArgs. Idempotent.
void registerAppClasses(Vm& vm);

// A FileInfo or FileInfoEx read back from its constructor's recorded
// arguments.
struct FileRecord {
    bool valid = false;  // made with the arguments of a FileInfo or of a FileInfoEx
    std::string className;
    Object* nameObject = nullptr;
    std::string name;  // UTF-8; "" for a null name too
    jint mode = 0;
    jlong size = 0;
    jlong modified = 0, accessed = 0, created = 0;  // Java times
    Object* owner = nullptr;                        // SID strings, or null
    Object* group = nullptr;
    bool extended() const { return className == javaside::fileInfoEx.className; }
};
// A record with valid false for null or an object made otherwise.
FileRecord readFileRecord(const Object* record);

// A monitor implementing IProgressMonitor whose isCanceled() calls
// `isCanceled` (which may raise through vm.throwNew).
Object* newProgressMonitor(Vm& vm, std::function<bool()> isCanceled);

// A monitor implementing ISyncProgressMonitor whose bytesTransferred(n)
// calls `bytesTransferred` with n.
Object* newSyncProgressMonitor(Vm& vm, std::function<bool(jlong)> bytesTransferred);

}  // namespace host
