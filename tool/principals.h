// Account names behind the owner and group SIDs of a FileInfoEx.
#pragma once

#include "session.h"

#include <map>
#include <string>

namespace tool {

class Principals {
public:
    explicit Principals(Session& s) : s_(s) {}
    // The account name of a SID string through nGetUser (owner) or nGetGroup
    // (group); on failure the reason, in brackets, instead of a name.
    std::string name(host::Object* sid, bool group);

private:
    Session& s_;
    std::map<std::u16string, std::string> cache_;
};

}  // namespace tool
