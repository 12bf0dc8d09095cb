#include "shell_menu.h"

#include "bridge/errors.h"
#include "bridge/scoped_memory.h"
#include "item_id_list.h"
#include "menu_routing.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <utility>

namespace vantrell {

ShellMenu* currentShellMenu = nullptr;

namespace {

const std::uint8_t* itemBytes(LPCITEMIDLIST list) { return reinterpret_cast<const std::uint8_t*>(list); }

// The folder of the first path that resolved. The context menu is made
// from it, so a path of another folder would be taken for the item of the
// same name there: every other path must lie directly in it.
class FirstFolder {
public:
    // Takes the first resolved path's full list and keeps its folder part.
    void take(UniqueCoTaskMem<ITEMIDLIST> full) {
        ids_ = std::move(full);
        ILRemoveLastID(ids_.get());
        measureItemIdList(itemBytes(ids_.get()), SIZE_MAX, bytes_);
        if (!SHGetPathFromIDListW(ids_.get(), path_)) path_[0] = L'\0';
        // A drive's root names itself with a backslash that its items'
        // paths put before their names.
        const std::size_t chars = std::wcslen(path_);
        if (chars > 0 && path_[chars - 1] == L'\\') path_[chars - 1] = L'\0';
    }
    explicit operator bool() const { return static_cast<bool>(ids_); }

    // Whether the path of the full list `full` lies directly in the folder.
    // One folder's items usually come as the same bytes; where they do not
    // (the shell keeps times and attributes in its items, and the folder
    // may change between two paths), their file-system paths decide. The
    // shell's own comparison (ILIsParent) is not used: some shells compare
    // the names as ANSI text, taking two folders whose names differ only
    // outside the code page for one.
    bool holds(LPCITEMIDLIST full) const {
        std::size_t folderBytes = 0;
        measureFolderPart(itemBytes(full), SIZE_MAX, folderBytes);
        if (folderBytes == bytes_ && std::memcmp(ids_.get(), full, bytes_) == 0) return true;
        wchar_t item[MAX_PATH];
        if (!path_[0] || !SHGetPathFromIDListW(full, item)) return false;
        // A drive's root ("C:\") ends in its backslash: it names no item
        // of the folder before it.
        const wchar_t* lastBackslash = std::wcsrchr(item, L'\\');
        if (!lastBackslash || lastBackslash[1] == L'\0') return false;
        const std::size_t folderChars = static_cast<std::size_t>(lastBackslash - item);
        return std::wcslen(path_) == folderChars && std::wmemcmp(path_, item, folderChars) == 0;
    }

private:
    UniqueCoTaskMem<ITEMIDLIST> ids_;
    std::size_t bytes_ = 0;
    wchar_t path_[MAX_PATH] = {};  // the folder's file-system path; "" when it has none
};

}  // namespace

ShellMenu::ShellMenu(JNIEnv* env, HWND window, HMENU menu)
    : env_(env), ownerWindow_(window), callersMenu_(menu), ownMenu_(menu ? nullptr : CreatePopupMenu()) {
    currentShellMenu = this;
}

ShellMenu::~ShellMenu() {
    currentShellMenu = nullptr;
    if (prevWndProc_) {
        removeMenuRouting(ownerWindow_, prevWndProc_);
        prevWndProc_ = nullptr;
    }
    // In the fields' declared order, the context menu last.
    parentFolder_.reset();
    childIds_.reset();
    ownMenu_.reset();
    contextMenu_.reset();
}

void ShellMenu::collectItemIds(const wchar_t* const* paths, int count) {
    HRESULT last = S_OK;
    FirstFolder firstFolder;
    for (int i = 0; i < count; ++i) {
        UniqueCoTaskMem<ITEMIDLIST> full;
        SFGAOF attributes = 0;
        last = SHParseDisplayName(paths[i], nullptr, full.put(), 0, &attributes);
        if (FAILED(last)) continue;

        // Released before the full list, which the child list points into.
        UniqueComRef<IShellFolder> folder;
        PCUITEMID_CHILD child = nullptr;
        last = SHBindToParent(full.get(), IID_IShellFolder, folder.putVoid(), &child);
        if (FAILED(last)) continue;
        if (firstFolder && !firstFolder.holds(full.get())) {
            throwIllegalArgument(env_, "Paths are not all in one folder");
            return;
        }

        // A copy that cannot be made ends the attach like an array that
        // cannot grow: the menu never covers fewer items than were chosen.
        if (!appendItemIdCopy(childIds_, child)) throwOutOfMemory(env_, "Cannot allocate new PIDL array");

        if (!parentFolder_) {
            parentFolder_ = std::move(folder);
            firstFolder.take(std::move(full));
        }
        if (env_->ExceptionCheck()) return;
    }
    if (childIds_.count() < 1) throwSystemError(env_, last, "No valid paths found:");
}

int ShellMenu::createContextMenu(UniqueComRef<IContextMenu>& out) {
    UniqueComRef<IContextMenu> menu;
    HRESULT hr = parentFolder_->GetUIObjectOf(nullptr, static_cast<UINT>(childIds_.count()), childItems(childIds_),
                                              IID_IContextMenu, nullptr, menu.putVoid());
    if (FAILED(hr)) return throwSystemError(env_, hr, "Create context menu failed:");
    UniqueComRef<IContextMenu3> menu3;
    if (SUCCEEDED(menu->QueryInterface(IID_IContextMenu3, menu3.putVoid()))) {
        menu.reset();
        out.reset(menu3.release());
        return 3;
    }
    UniqueComRef<IContextMenu2> menu2;
    if (SUCCEEDED(menu->QueryInterface(IID_IContextMenu2, menu2.putVoid()))) {
        menu.reset();
        out.reset(menu2.release());
        return 2;
    }
    out = std::move(menu);
    return 1;
}

void ShellMenu::fillMenu(bool subclass) {
    UniqueComRef<IContextMenu> menu;
    const int level = createContextMenu(menu);
    if (env_->ExceptionCheck()) return;
    contextMenu_ = std::move(menu);
    version_ = level;

    const int existing = GetMenuItemCount(popupMenu());
    // The shell's identifiers start above the application's own, so that
    // none of its items shares one with the shell's.
    const UINT first = ShellItems::firstIdAbove(popupMenu(), ownerWindow_, kMenuIdFirst, kMenuIdLast);
    const UniqueComRef<IContextMenu> held = callReference(contextMenu_.get());
    HRESULT hr = held->QueryContextMenu(popupMenu(), static_cast<UINT>(existing), first, kMenuIdLast, CMF_EXPLORE);
    if (FAILED(hr)) {
        throwSystemError(env_, hr, "Query context menu failed:");
        return;
    }
    // The code of the answer is the highest offset the shell used, plus one.
    const UINT used = HRESULT_CODE(hr);
    const UINT idCount = used < kMenuIdLast - first + 1 ? used : kMenuIdLast - first + 1;
    const int at = existing < 0 ? 0 : existing;
    if (!shellItems_.record(popupMenu(), at, GetMenuItemCount(popupMenu()) - at, first, idCount)) {
        throwOutOfMemory(env_, "Cannot allocate ShellMenu");
        return;
    }
    prevWndProc_ = subclass && version_ > 1 ? installMenuRouting(ownerWindow_) : nullptr;
}

}  // namespace vantrell
