// A small JSON writer for --json output: one document built in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

class Json {
public:
    Json& beginObject();
    Json& endObject();
    Json& beginArray();
    Json& endArray();
    Json& key(const char* name);
    Json& value(const std::string& utf8);
    // Without this overload a string literal would pick value(bool): pointer to bool is a standard
    // conversion, while std::string needs a user-defined one.
    Json& value(const char* utf8);
    Json& value(long long number);
    Json& value(bool b);
    // An int converts equally well to long long and to bool, so without an overload of its own the
    // call would be ambiguous.
    Json& value(int n) { return value(static_cast<long long>(n)); }
    Json& value(long n) { return value(static_cast<long long>(n)); }
    Json& value(unsigned n) { return value(static_cast<long long>(n)); }
    Json& value(unsigned long n) { return value(static_cast<long long>(n)); }
    Json& value(unsigned long long n) { return value(static_cast<long long>(n)); }
    Json& null();
    template <class T>
    Json& field(const char* name, const T& v) {
        key(name);
        return value(v);
    }
    // A reference to the writer's own string: it must not outlive the writer.
    const std::string& str() const { return out_; }

private:
    void separate();
    std::string out_;
    std::vector<bool> first_;  // per open container: no element yet
    bool afterKey_ = false;
};

}  // namespace tool
