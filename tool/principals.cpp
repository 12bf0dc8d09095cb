/*
 * Asks a native for the account name behind a SID and keeps the answer under the SID's text,
 * failures included, so the same SID is not looked up again, whether as owner or as group.
 */
#include "principals.h"
#include "java_side.h"

#include "text.h"

namespace tool {

std::string Principals::name(host::Object* sid, bool group) {
    if (!sid) return "";
    auto it = cache_.find(sid->chars);
    if (it != cache_.end()) return it->second;
    const char* native = group ? "nGetGroup" : "nGetUser";
    host::Object* principal = nullptr;
    std::string result, cls, message;
    try {
        // The second argument is one the natives never read.
        auto lookup = s_.dll.native<host::Object*(host::Object*, jint)>(native, s_.vm);
        principal = lookup(sid, 0);
    } catch (const std::logic_error& e) {
        return cache_[sid->chars] = "[" + s_.whyNoNative(native, e.what()) + "]";
    }
    // Checked before the returned object: a pending exception decides, whatever the native
    // returned.
    if (s_.takePending(cls, message)) {
        result = "[" + cls + ": " + message + "]";
    } else if (principal && principal->ctorArgs.size() == javaside::principalFields::count &&
               principal->ctorArgs[javaside::principalFields::name].obj) {
        result = utf8(principal->ctorArgs[javaside::principalFields::name].obj->chars);
    }
    // An empty result, from a null or unexpected principal, is kept as well.
    cache_[sid->chars] = result;
    return result;
}

}  // namespace tool
