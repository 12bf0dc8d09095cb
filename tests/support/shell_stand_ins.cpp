#include "shell_stand_ins.h"

#include <cstring>
#include <utility>

namespace shell_test {

namespace {

ShellScript* activeScript = nullptr;
decltype(&SHBindToParent) wineBindToParent = nullptr;
decltype(&SHGetDesktopFolder) wineDesktopFolder = nullptr;

// A folder of Wine's with GetUIObjectOf answered from the script for the
// interfaces that Wine lacks or that a test replaces; BindToObject wraps
// the folder it gives, so that the DLL's folder for a directory is wrapped too.
class WrappedFolder : public IShellFolder, public Counted {
public:
    WrappedFolder(IShellFolder* inner, const char* name)
        : inner_(inner), name_(name), serial_(activeScript->foldersMade++) {
        ++activeScript->foldersLive;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IUnknown || riid == IID_IShellFolder) {
            *out = static_cast<IShellFolder*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return release(); }

    HRESULT STDMETHODCALLTYPE ParseDisplayName(HWND owner, IBindCtx* bc, LPWSTR name, ULONG* eaten,
                                               PIDLIST_RELATIVE* ids, ULONG* attributes) override {
        activeScript->parsedNames.push_back(name);
        return inner_->ParseDisplayName(owner, bc, name, eaten, ids, attributes);
    }
    HRESULT STDMETHODCALLTYPE EnumObjects(HWND owner, SHCONTF flags, IEnumIDList** out) override {
        return inner_->EnumObjects(owner, flags, out);
    }
    HRESULT STDMETHODCALLTYPE BindToObject(PCUIDLIST_RELATIVE ids, IBindCtx* bc, REFIID riid, void** out) override {
        if (FAILED(activeScript->bindResult)) {
            *out = nullptr;
            return activeScript->bindResult;
        }
        HRESULT hr = inner_->BindToObject(ids, bc, riid, out);
        if (SUCCEEDED(hr) && riid == IID_IShellFolder) {
            auto wrapped = new WrappedFolder(static_cast<IShellFolder*>(*out), "folder");
            wrapped->AddRef();
            *out = static_cast<IShellFolder*>(wrapped);
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE BindToStorage(PCUIDLIST_RELATIVE ids, IBindCtx* bc, REFIID riid, void** out) override {
        return inner_->BindToStorage(ids, bc, riid, out);
    }
    HRESULT STDMETHODCALLTYPE CompareIDs(LPARAM lParam, PCUIDLIST_RELATIVE a, PCUIDLIST_RELATIVE b) override {
        return inner_->CompareIDs(lParam, a, b);
    }
    HRESULT STDMETHODCALLTYPE CreateViewObject(HWND owner, REFIID riid, void** out) override {
        return inner_->CreateViewObject(owner, riid, out);
    }
    HRESULT STDMETHODCALLTYPE GetAttributesOf(UINT count, PCUITEMID_CHILD_ARRAY ids, SFGAOF* inOut) override {
        return inner_->GetAttributesOf(count, ids, inOut);
    }
    HRESULT STDMETHODCALLTYPE GetUIObjectOf(HWND owner, UINT count, PCUITEMID_CHILD_ARRAY ids, REFIID riid,
                                            UINT* reserved, void** out) override {
        ShellScript& script = *activeScript;
        ShellScript::UiRequest request{serial_, count, {}, {}};
        for (UINT i = 0; i < count; ++i) {
            request.pointers.push_back(ids[i]);
            request.items.push_back(itemListBytes(ids[i]));
        }
        script.uiRequests.push_back(request);
        if (riid == IID_IContextMenu) {
            if (FAILED(script.contextMenuResult)) {
                *out = nullptr;
                return script.contextMenuResult;
            }
            if (!script.menus.empty()) {
                StandInContextMenu* menu = script.menus.front();
                script.menus.pop_front();
                menu->AddRef();
                *out = static_cast<IContextMenu*>(menu);
                return S_OK;
            }
        }
        if (riid == IID_IExtractImage && script.extractor) {
            script.extractor->AddRef();
            *out = static_cast<IExtractImage*>(script.extractor);
            return S_OK;
        }
        return inner_->GetUIObjectOf(owner, count, ids, riid, reserved, out);
    }
    HRESULT STDMETHODCALLTYPE GetDisplayNameOf(PCUITEMID_CHILD id, SHGDNF flags, STRRET* name) override {
        return inner_->GetDisplayNameOf(id, flags, name);
    }
    HRESULT STDMETHODCALLTYPE SetNameOf(HWND owner, PCUITEMID_CHILD id, LPCWSTR name, SHGDNF flags,
                                        PITEMID_CHILD* out) override {
        return inner_->SetNameOf(owner, id, name, flags, out);
    }

protected:
    void onLastRelease() override {
        inner_->Release();
        if (activeScript) {
            --activeScript->foldersLive;
            activeScript->releaseLog.push_back(name_);
        }
        delete this;
    }

private:
    IShellFolder* inner_;
    const char* name_;
    int serial_;
};

HRESULT WINAPI bindToParentWrapper(PCIDLIST_ABSOLUTE ids, REFIID riid, void** out, PCUITEMID_CHILD* last) {
    HRESULT hr = wineBindToParent(ids, riid, out, last);
    if (FAILED(hr) || riid != IID_IShellFolder) return hr;
    activeScript->boundChildren.push_back(*last);
    activeScript->boundChildBytes.push_back(itemListBytes(*last));
    auto wrapped = new WrappedFolder(static_cast<IShellFolder*>(*out), "folder");
    wrapped->AddRef();
    *out = static_cast<IShellFolder*>(wrapped);
    return hr;
}

HRESULT WINAPI desktopFolderWrapper(IShellFolder** out) {
    if (FAILED(activeScript->desktopResult)) {
        *out = nullptr;
        return activeScript->desktopResult;
    }
    HRESULT hr = wineDesktopFolder(out);
    if (FAILED(hr)) return hr;
    auto wrapped = new WrappedFolder(*out, "desktop");
    wrapped->AddRef();
    *out = wrapped;
    return hr;
}

}  // namespace

std::vector<BYTE> itemListBytes(const ITEMIDLIST* list) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(list);
    size_t size = 0;
    for (USHORT cb = 0; std::memcpy(&cb, bytes + size, sizeof cb), cb != 0;) size += cb;
    return std::vector<BYTE>(bytes, bytes + size + sizeof(USHORT));
}

HRESULT StandInContextMenu::QueryInterface(REFIID riid, void** out) {
    if (riid == IID_IUnknown || riid == IID_IContextMenu || (riid == IID_IContextMenu2 && level >= 2) ||
        (riid == IID_IContextMenu3 && level >= 3)) {
        *out = static_cast<IContextMenu3*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT StandInContextMenu::QueryContextMenu(HMENU menu, UINT index, UINT first, UINT last, UINT flags) {
    queries.push_back({menu, index, first, last, flags});
    if (FAILED(queryResult)) return queryResult;
    InsertMenuW(menu, index, MF_BYPOSITION | MF_STRING, first + 7, L"Stand-in command 7");
    if (withSubmenu) {
        submenu = CreatePopupMenu();
        AppendMenuW(submenu, MF_OWNERDRAW, first + 6, nullptr);
        MENUITEMINFOW item = {};
        item.cbSize = sizeof item;
        item.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        item.wID = first + 5;
        item.hSubMenu = submenu;
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): the menu functions take the text as LPWSTR and only read it
        item.dwTypeData = const_cast<LPWSTR>(L"Stand-in submenu");
        InsertMenuItemW(menu, index, TRUE, &item);
    }
    InsertMenuW(menu, index, MF_BYPOSITION | MF_STRING, first, L"Stand-in command 0");
    return MAKE_HRESULT(SEVERITY_SUCCESS, 0, 8);
}

void StandInContextMenu::runDuringCall() {
    if (!duringCall) return;
    std::function<void()> call = std::move(duringCall);
    duringCall = nullptr;
    call();
}

HRESULT StandInContextMenu::InvokeCommand(CMINVOKECOMMANDINFO* info) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(info);
    invoked.emplace_back(bytes, bytes + info->cbSize);
    if (invoked.back().size() < sizeof(CMINVOKECOMMANDINFOEX)) invoked.back().resize(sizeof(CMINVOKECOMMANDINFOEX));
    runDuringCall();
    return invokeResult;
}

HRESULT StandInContextMenu::HandleMenuMsg(UINT message, WPARAM wParam, LPARAM lParam) {
    handled.push_back({message, wParam, lParam});
    runDuringCall();
    return handleResult;
}

HRESULT StandInContextMenu::HandleMenuMsg2(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    handled2.push_back({message, wParam, lParam});
    handled2HadResultPlace.push_back(result != nullptr);
    runDuringCall();
    if (result) *result = menuCharResult;
    return handleResult;
}

HRESULT StandInExtractor::QueryInterface(REFIID riid, void** out) {
    if (riid == IID_IUnknown || riid == IID_IExtractImage) {
        *out = static_cast<IExtractImage*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT StandInExtractor::GetLocation(LPWSTR buffer, DWORD chars, DWORD* priority, const SIZE* size, DWORD depth,
                                      DWORD* flags) {
    locations.push_back({chars, priority != nullptr, *size, depth, *flags});
    if (chars > 0) buffer[0] = L'\0';
    return locationResult;
}

HRESULT StandInExtractor::Extract(HBITMAP* bitmap) {
    if (FAILED(extractResult)) return extractResult;
    const DWORD pixel = 0x00FF8040;
    *bitmap = CreateBitmap(1, 1, 1, 32, &pixel);
    bitmaps.push_back(*bitmap);
    return extractResult;
}

ShellStandIn::ShellStandIn(host::Library& dll, ShellScript& script) {
    activeScript = &script;
    bindToParent_ = dll.replaceImport("SHELL32.dll", "SHBindToParent", reinterpret_cast<void*>(&bindToParentWrapper));
    wineBindToParent = bindToParent_.original<decltype(&SHBindToParent)>();
    desktopFolder_ =
        dll.replaceImport("SHELL32.dll", "SHGetDesktopFolder", reinterpret_cast<void*>(&desktopFolderWrapper));
    wineDesktopFolder = desktopFolder_.original<decltype(&SHGetDesktopFolder)>();
}

ShellStandIn::~ShellStandIn() {
    bindToParent_.restore();
    desktopFolder_.restore();
    activeScript = nullptr;
}

}  // namespace shell_test
