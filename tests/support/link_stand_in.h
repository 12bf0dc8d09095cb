// Wine's CreateSymbolicLinkW is a stub that makes nothing, and the library
// looks it up at run time. While a LinkStandIn lives, the DLL's
// GetProcAddress answers for it with a stand-in that records the paths it
// was given and makes nothing: as the system does, it refuses a link path
// where something exists (ERROR_ALREADY_EXISTS) when asked to, and
// otherwise reports success.
#pragma once

#include "loader.h"

#include <string>
#include <vector>

namespace testing_support {

struct LinkRequest {
    std::wstring link, target;
};

class LinkStandIn {
public:
    enum class ExistingLink { Refused, Accepted };
    LinkStandIn(host::Library& dll, ExistingLink existing);
    ~LinkStandIn();
    LinkStandIn(const LinkStandIn&) = delete;
    LinkStandIn& operator=(const LinkStandIn&) = delete;

    // What the DLL asked for since a stand-in was put in, or since clear().
    static const std::vector<LinkRequest>& requests();
    static void clear();

private:
    host::ImportPatch lookUp_;
};

}  // namespace testing_support
