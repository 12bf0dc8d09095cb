/*
 * Builds a JSON document as one growing string, placing the commas itself. Every value, key and
 * opening bracket first goes through separate(), which looks at a stack holding one flag per open
 * container. A begin call pushes a flag and the matching end call pops it, so the two must pair
 * up.
 */
#include "json.h"

#include <cstdio>

namespace tool {

void Json::separate() {
    // A value right after its key takes no comma; the key has already marked the object as
    // non-empty.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) out_ += ',';
        first_.back() = false;
    }
}

Json& Json::beginObject() {
    separate();
    out_ += '{';
    first_.push_back(true);
    return *this;
}

Json& Json::endObject() {
    out_ += '}';
    first_.pop_back();
    return *this;
}

Json& Json::beginArray() {
    separate();
    out_ += '[';
    first_.push_back(true);
    return *this;
}

Json& Json::endArray() {
    out_ += ']';
    first_.pop_back();
    return *this;
}

Json& Json::key(const char* name) {
    value(name);
    out_ += ':';
    afterKey_ = true;
    return *this;
}

Json& Json::value(const char* utf8) { return value(std::string(utf8)); }

Json& Json::value(const std::string& utf8) {
    separate();
    out_ += '"';
    // unsigned char matters: as negative chars, UTF-8 bytes from 0x80 up would pass c < 0x20 and
    // be escaped.
    for (unsigned char c : utf8) {
        switch (c) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\n': out_ += "\\n"; break;
        case '\r': out_ += "\\r"; break;
        case '\t': out_ += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out_ += buf;
            } else {
                out_ += static_cast<char>(c);
            }
        }
    }
    out_ += '"';
    return *this;
}

Json& Json::value(long long number) {
    separate();
    out_ += std::to_string(number);
    return *this;
}

Json& Json::value(bool b) {
    separate();
    out_ += b ? "true" : "false";
    return *this;
}

Json& Json::null() {
    separate();
    out_ += "null";
    return *this;
}

}  // namespace tool
