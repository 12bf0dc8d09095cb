// readlink and ln -s: nReadSymbolicLink and nCreateSymbolicLink.
#include "commands.h"
#include "console.h"
#include "paths.h"
#include "text.h"

#include "bridge/path_form.h"

#include <windows.h>

namespace tool {

using vantrell::PathForm;
using vantrell::pathFormOf;

namespace {

int runReadlink(Session& s, Args& a) {
    if (const std::string e = a.check({"PATH"}); !e.empty()) return s.usage(e);
    if (const int c = s.start()) return c;
    auto read = s.native<host::Object*(host::Object*)>("nReadSymbolicLink");
    if (!read) return kUnavailable;
    const std::wstring path = fullPath(a.positional()[0]);
    if (const std::string why = refusalOf(path, false); !why.empty()) return s.refuse(why);
    host::Object* target = (*read)(s.string(path));
    if (s.vm.pendingException()) {
        const std::string message = s.vm.pendingMessage();
        const DWORD attributes = GetFileAttributesW(systemForm(path).c_str());
        // 4390, ERROR_NOT_A_REPARSE_POINT: the system's answer for a plain
        // file or folder, and Wine's for every path.
        if (message.find("4390") == std::string::npos || attributes == INVALID_FILE_ATTRIBUTES) {
            s.failed(path, underWine() && attributes == INVALID_FILE_ATTRIBUTES
                               ? "Wine shows no Linux symbolic link whose target is missing"
                               : "");
            return kJavaException;
        }
        std::string cls, ignored;
        s.takePending(cls, ignored);
        const bool reparsePoint = attributes & FILE_ATTRIBUTE_REPARSE_POINT;
        // Wine shows a Linux symbolic link to a file as that file, and one to
        // a folder as a reparse point whose data it cannot read.
        const std::string reason =
            !reparsePoint
                ? "not a symbolic link" +
                      std::string(underWine() ? " (Wine shows a Linux symbolic link to a file as the file)" : "")
                : "a link whose target the system does not give (Wine has no reparse data to read: "
                  "FSCTL_GET_REPARSE_POINT fails with 4390)";
        if (s.json) {
            Json j;
            s.out(j.beginObject().field("path", utf8(path)).key("target").null().field("reason", reason).endObject());
        } else {
            s.warn(utf8(path) + ": " + reason);
        }
        return reparsePoint ? kUnavailable : kNo;
    }
    const std::string text = target ? utf8(target->chars) : "";
    if (s.json) {
        Json j;
        s.out(j.beginObject().field("path", utf8(path)).field("target", text).endObject());
    } else {
        s.out(text + "\n");
    }
    return kOk;
}

int runLn(Session& s, Args& a) {
    const bool symbolic = a.flag(L"-s");
    bool folder = a.flag(L"--dir");
    const bool file = a.flag(L"--file");
    if (folder && file) a.fail("--dir and --file contradict each other");
    if (const std::string e = a.check({"TARGET", "LINK"}); !e.empty()) return s.usage(e);
    if (!symbolic) return s.usage("only symbolic links are made: give -s");
    // The target goes to the system as typed (a relative target stays relative).
    const std::wstring target = a.positional()[0];
    const std::wstring link = fullPath(a.positional()[1]);
    if (const std::string why = refusalOf(link, true); !why.empty()) return s.refuse(why);
    // A relative target is relative to the link's folder.
    if (!folder && !file) {
        const PathForm form = pathFormOf(target.c_str(), target.size());
        folder = isFolder(form == PathForm::Relative && target[0] != L'\\' && target[0] != L'/' &&
                                  !(target.size() >= 2 && target[1] == L':')
                              ? parentOf(link) + L"\\" + target
                              : fullPath(target));
    }
    if (const int c = s.start()) return c;
    auto create = s.native<void(host::Object*, host::Object*, bool)>("nCreateSymbolicLink");
    if (!create) return kUnavailable;
    (*create)(s.string(link), s.string(target), folder);
    if (s.vm.pendingException()) {
        const bool unsupported = s.vm.pendingClassName() == "java/lang/UnsupportedOperationException";
        s.failed(link);
        return unsupported ? kUnavailable : kJavaException;
    }
    const DWORD made = GetFileAttributesW(systemForm(link).c_str());
    const bool exists = made != INVALID_FILE_ATTRIBUTES && (made & FILE_ATTRIBUTE_REPARSE_POINT);
    if (s.json) {
        Json j;
        j.beginObject().field("link", utf8(link)).field("target", utf8(target)).field("directory", folder);
        s.out(j.field("created", exists).endObject());
    } else if (exists) {
        s.out(utf8(link) + " -> " + utf8(target) + (folder ? "  (folder link)\n" : "\n"));
    }
    if (!exists) {
        s.warn("the system reported success but made no link at " + utf8(link) +
               (underWine() ? " (Wine's CreateSymbolicLinkW creates nothing)" : ""));
        return kUnavailable;
    }
    return kOk;
}

}  // namespace

const Command kReadlink{"readlink", "readlink PATH", "the target a symbolic link stores (nReadSymbolicLink)",
                        "Prints the substitute name stored in the link PATH, read from its reparse data\n"
                        "without following the link. A file or folder that is no link: exit code 1.",
                        runReadlink};

const Command kLn{"ln", "ln -s TARGET LINK [--dir | --file]", "make a symbolic link (nCreateSymbolicLink)",
                  "Makes LINK point to TARGET, which is stored as typed (relative targets stay relative).\n"
                  "A folder link is made when TARGET is an existing folder or with --dir. Windows needs\n"
                  "the right to create symbolic links (or developer mode).",
                  runLn};

}  // namespace tool
