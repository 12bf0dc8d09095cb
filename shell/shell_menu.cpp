#include "shell_menu.h"

#include "bridge/errors.h"
#include "bridge/scoped_memory.h"
#include "item_id_list.h"
#include "menu_routing.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace vantrell {

ShellMenu* currentShellMenu = nullptr;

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
    // The folder of the first path that resolved: its full list without
    // the last item. The context menu is made from that folder, so a path
    // of another folder would be taken for the item of the same name there.
    UniqueCoTaskMem<ITEMIDLIST> firstFolderIds;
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
        if (firstFolderIds && !ILIsParent(firstFolderIds.get(), full.get(), TRUE)) {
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
            firstFolderIds = std::move(full);
            ILRemoveLastID(firstFolderIds.get());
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
