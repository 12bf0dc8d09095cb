#include "shell_menu.h"

#include "bridge/errors.h"
#include "bridge/scoped_memory.h"
#include "item_id_list.h"
#include "menu_routing.h"

#include <cstdint>
#include <cstdlib>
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
        const wchar_t* lastBackslash = std::wcsrchr(item, L'\\');
        if (!lastBackslash) return false;
        const std::size_t folderChars = static_cast<std::size_t>(lastBackslash - item);
        return std::wcslen(path_) == folderChars && std::wmemcmp(path_, item, folderChars) == 0;
    }

private:
    UniqueCoTaskMem<ITEMIDLIST> ids_;
    std::size_t bytes_ = 0;
    wchar_t path_[MAX_PATH] = {};  // the folder's file-system path; "" when it has none
};

}  // namespace

LPITEMIDLIST copyItemIdList(LPCITEMIDLIST list) {
    // The shell's own list: its terminator is trusted to be there, so no
    // bound is known or needed.
    return reinterpret_cast<LPITEMIDLIST>(
        copyItemIdBytes(reinterpret_cast<const std::uint8_t*>(list), SIZE_MAX));
}

ShellMenu::ShellMenu(JNIEnv* env, HWND window, HMENU menu) : env(env), ownerWindow(window) {
    if (menu) {
        menuHandle = menu;
    } else {
        menuHandle = CreatePopupMenu();
        ownsMenu = 1;
    }
    currentShellMenu = this;
}

ShellMenu::~ShellMenu() {
    currentShellMenu = nullptr;
    if (prevWndProc) {
        removeMenuRouting(ownerWindow, prevWndProc);
        prevWndProc = nullptr;
    }
    if (parentFolder) {
        parentFolder->Release();
        parentFolder = nullptr;
    }
    if (childIds) {
        for (int i = 0; i < itemCount; ++i) std::free(childIds[i]);
        std::free(childIds);
        childIds = nullptr;
    }
    if (ownsMenu && menuHandle) {
        DestroyMenu(menuHandle);
        menuHandle = nullptr;
    }
    if (contextMenu) {
        contextMenu->Release();
        contextMenu = nullptr;
    }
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
        ComPtr<IShellFolder> folder;
        PCUITEMID_CHILD child = nullptr;
        last = SHBindToParent(full.get(), IID_IShellFolder, folder.putVoid(), &child);
        if (FAILED(last)) continue;
        if (firstFolder && !firstFolder.holds(full.get())) {
            throwJava(env, "java/lang/IllegalArgumentException", "Paths are not all in one folder");
            return;
        }

        void* grown = std::realloc(childIds, (static_cast<std::size_t>(itemCount) + 1) * sizeof *childIds);
        if (grown) childIds = static_cast<LPITEMIDLIST*>(grown);
        // A copy that cannot be made ends the attach like an array that
        // cannot grow: the menu never covers fewer items than were chosen.
        LPITEMIDLIST copy = grown ? copyItemIdList(child) : nullptr;
        if (copy) {
            childIds[itemCount++] = copy;
        } else {
            throwJava(env, "java/lang/OutOfMemoryError", "Cannot allocate new PIDL array");
        }

        if (!parentFolder) {
            parentFolder = folder.release();
            firstFolder.take(std::move(full));
        }
        if (env->ExceptionCheck()) return;
    }
    if (itemCount < 1) throwSystemError(env, last, "No valid paths found:");
}

int ShellMenu::createContextMenu(IContextMenu** out) {
    IContextMenu* menu = nullptr;
    HRESULT hr = parentFolder->GetUIObjectOf(nullptr, static_cast<UINT>(itemCount),
                                             const_cast<PCUITEMID_CHILD_ARRAY>(childIds), IID_IContextMenu,
                                             nullptr, reinterpret_cast<void**>(&menu));
    if (FAILED(hr)) {
        throwSystemError(env, hr, "Create context menu failed:");
        return 0;
    }
    IContextMenu3* menu3 = nullptr;
    if (SUCCEEDED(menu->QueryInterface(IID_IContextMenu3, reinterpret_cast<void**>(&menu3)))) {
        menu->Release();
        *out = menu3;
        return 3;
    }
    IContextMenu2* menu2 = nullptr;
    if (SUCCEEDED(menu->QueryInterface(IID_IContextMenu2, reinterpret_cast<void**>(&menu2)))) {
        menu->Release();
        *out = menu2;
        return 2;
    }
    *out = menu;
    return 1;
}

void ShellMenu::fillMenu(bool subclass) {
    IContextMenu* menu = nullptr;
    const int level = createContextMenu(&menu);
    if (env->ExceptionCheck()) return;
    contextMenu = menu;
    version = level;

    const int existing = GetMenuItemCount(menuHandle);
    const ComPtr<IContextMenu> held = callReference(contextMenu);
    HRESULT hr =
        held->QueryContextMenu(menuHandle, static_cast<UINT>(existing), MENU_ID_FIRST, MENU_ID_LAST, CMF_EXPLORE);
    if (FAILED(hr)) {
        throwSystemError(env, hr, "Query context menu failed:");
        return;
    }
    prevWndProc = subclass && version > 1 ? installMenuRouting(ownerWindow) : nullptr;
}

}  // namespace vantrell
