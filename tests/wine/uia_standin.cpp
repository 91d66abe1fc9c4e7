// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A stand-in for uiautomationcore.dll that records what a program's UI Automation provider
// hands to it: the provider tree of a window each time the window is asked for it (WM_GETOBJECT
// with UiaRootObjectId, as a reader's first question is), and every event raised, each with the
// element it was raised on. One JSON object a line, appended to the file AVSTAND_UIA_LOG names.
// It says that a reader listens, so that the provider raises everything it would for one.
//
// Everything runs on the thread that calls in, the program's GUI thread: the provider is read
// there, as UI Automation's core reads a provider that asks for COM's threading.

#include <windows.h>

#include <initguid.h> // the interfaces' ids defined here, not taken from a library
#include <oleauto.h>
#include <uiautomationcore.h>

#include <map>
#include <set>
#include <string>

// The Value pattern's interface, as UI Automation defines it. Not in the anonymous namespace:
// with no class of this library deriving from it, the compiler would take a call through it
// for one that cannot happen.
struct IValueProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* readOnly) = 0;
};

namespace {

// UI Automation's numbers, from its documentation (MinGW's headers lack most of them).
constexpr PROPERTYID kControlType = 30003;
constexpr PROPERTYID kName = 30005;
constexpr PROPERTYID kHasKeyboardFocus = 30008;
constexpr PROPERTYID kAutomationId = 30011;
constexpr PROPERTYID kFullDescription = 30159;
constexpr PROPERTYID kIsDialog = 30174;
constexpr PATTERNID kValuePattern = 10002;
constexpr PATTERNID kTextPattern = 10014;
constexpr LONG kRootObjectId = -25;

// The Value pattern's interface, as UI Automation defines it.
const IID kIidValueProvider = {
    0xc7935180, 0x6fb3, 0x4201, {0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a}};

std::string Utf8(const wchar_t* s, int n) {
    if (!s || n <= 0)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, s, n, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s, n, out.data(), size, nullptr, nullptr);
    return out;
}

std::string Json(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char esc[8];
            wsprintfA(esc, "\\u%04x", u);
            out += esc;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string JsonBstr(BSTR s) {
    return Json(Utf8(s, s ? static_cast<int>(SysStringLen(s)) : 0));
}

// A property's value as JSON: a string, a number or a truth; null when the provider gave none.
std::string Property(IRawElementProviderSimple* p, PROPERTYID id) {
    VARIANT v;
    VariantInit(&v);
    std::string out = "null";
    if (SUCCEEDED(p->GetPropertyValue(id, &v))) {
        if (v.vt == VT_BSTR)
            out = JsonBstr(v.bstrVal);
        else if (v.vt == VT_I4)
            out = std::to_string(v.lVal);
        else if (v.vt == VT_BOOL)
            out = v.boolVal ? "true" : "false";
    }
    VariantClear(&v);
    return out;
}

// The element's Value pattern's value, or null where it has none.
std::string PatternValue(IRawElementProviderSimple* p) {
    IUnknown* pattern = nullptr;
    std::string out = "null";
    if (SUCCEEDED(p->GetPatternProvider(kValuePattern, &pattern)) && pattern) {
        IValueProvider* value = nullptr;
        if (SUCCEEDED(
                pattern->QueryInterface(kIidValueProvider, reinterpret_cast<void**>(&value))) &&
            value) {
            BSTR s = nullptr;
            if (SUCCEEDED(value->get_Value(&s)))
                out = JsonBstr(s);
            SysFreeString(s);
            value->Release();
        }
        pattern->Release();
    }
    return out;
}

bool HasPattern(IRawElementProviderSimple* p, PATTERNID id) {
    IUnknown* pattern = nullptr;
    if (FAILED(p->GetPatternProvider(id, &pattern)) || !pattern)
        return false;
    pattern->Release();
    return true;
}

// A host provider, as UiaHostProviderFromHwnd gives: it stands for a window handle.
class HostProvider;

// The host providers alive, to tell them from the program's own without asking the program's
// objects for their types.
std::set<const IRawElementProviderSimple*>& Hosts() {
    static std::set<const IRawElementProviderSimple*> hosts;
    return hosts;
}

class HostProvider : public IRawElementProviderSimple {
public:
    explicit HostProvider(HWND hwnd) : hwnd_(hwnd) { Hosts().insert(this); }
    static HostProvider* From(IRawElementProviderSimple* p) {
        return Hosts().count(p) ? static_cast<HostProvider*>(p) : nullptr;
    }
    HWND Hwnd() const { return hwnd_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IRawElementProviderSimple) {
            *out = static_cast<IRawElementProviderSimple*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(enum ProviderOptions* options) override {
        *options = ProviderOptions_ServerSideProvider;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** out) override {
        *out = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID, VARIANT* out) override {
        VariantInit(out);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** out) override {
        *out = nullptr;
        return S_OK;
    }

private:
    virtual ~HostProvider() { Hosts().erase(this); }
    HWND hwnd_;
    ULONG refs_ = 1;
};

// The providers the program returned for its windows, held as UI Automation's core holds them.
std::map<HWND, IRawElementProviderSimple*>& Roots() {
    static std::map<HWND, IRawElementProviderSimple*> roots;
    return roots;
}
bool g_quiet = false; // asking a window for its provider ourselves: no tree is logged for it
long g_trees = 0;
long g_events = 0;

void Log(const std::string& line) {
    wchar_t path[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"AVSTAND_UIA_LOG", path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return;
    HANDLE f = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return;
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
}

std::string Element(IRawElementProviderSimple* p, int depth);

// The fragment's children, through its own navigation, as a reader walks them.
std::string Children(IRawElementProviderSimple* p, int depth) {
    IRawElementProviderFragment* fragment = nullptr;
    if (FAILED(p->QueryInterface(IID_IRawElementProviderFragment,
                                 reinterpret_cast<void**>(&fragment))) ||
        !fragment)
        return "[]";
    std::string out = "[";
    IRawElementProviderFragment* child = nullptr;
    fragment->Navigate(NavigateDirection_FirstChild, &child);
    // Bounded: a provider that navigates in a circle must not hang the program.
    for (int i = 0; child && i < 200; ++i) {
        IRawElementProviderSimple* simple = nullptr;
        if (SUCCEEDED(child->QueryInterface(IID_IRawElementProviderSimple,
                                            reinterpret_cast<void**>(&simple))) &&
            simple) {
            if (out.size() > 1)
                out += ",";
            out += Element(simple, depth - 1);
            simple->Release();
        }
        IRawElementProviderFragment* next = nullptr;
        child->Navigate(NavigateDirection_NextSibling, &next);
        child->Release();
        child = next;
    }
    if (child)
        child->Release();
    fragment->Release();
    return out + "]";
}

// What a reader reads of an element, and its children down to depth levels.
std::string Element(IRawElementProviderSimple* p, int depth) {
    if (auto* host = HostProvider::From(p)) {
        // A window's host provider: the core reads the window through the provider the window
        // returns for it, and asks the window for it if it has none yet.
        auto it = Roots().find(host->Hwnd());
        if (it == Roots().end()) {
            g_quiet = true;
            SendMessageW(host->Hwnd(), WM_GETOBJECT, 0, kRootObjectId);
            g_quiet = false;
            it = Roots().find(host->Hwnd());
        }
        std::string out = "{\"host\":true";
        if (it != Roots().end())
            out += ",\"window\":" + Element(it->second, depth);
        return out + "}";
    }
    std::string out = "{\"type\":" + Property(p, kControlType) + ",\"name\":" + Property(p, kName) +
                      ",\"value\":" + PatternValue(p) +
                      ",\"text\":" + (HasPattern(p, kTextPattern) ? "true" : "false") +
                      ",\"focused\":" + Property(p, kHasKeyboardFocus) +
                      ",\"dialog\":" + Property(p, kIsDialog) +
                      ",\"description\":" + Property(p, kFullDescription) +
                      ",\"id\":" + Property(p, kAutomationId);
    if (depth > 0)
        out += ",\"children\":" + Children(p, depth);
    return out + "}";
}

void LogEvent(const std::string& what, IRawElementProviderSimple* p, const std::string& rest) {
    // A window's element is logged with what it holds (an alert's text and button).
    Log("{\"kind\":\"event\",\"seq\":" + std::to_string(++g_events) + ",\"event\":" + what +
        ",\"element\":" + (p ? Element(p, HostProvider::From(p) ? 3 : 0) : "null") + rest + "}");
}

} // namespace

extern "C" {

__declspec(dllexport) LRESULT WINAPI
    UiaReturnRawElementProvider(HWND hwnd, WPARAM, LPARAM lParam, IRawElementProviderSimple* el) {
    Log("{\"kind\":\"call\",\"lparam\":" + std::to_string(static_cast<long long>(lParam)) + "}");
    if (!el) {
        // The window is going: its provider is let go.
        auto it = Roots().find(hwnd);
        if (it != Roots().end()) {
            it->second->Release();
            Roots().erase(it);
        }
        return 0;
    }
    if (static_cast<LONG>(lParam) != kRootObjectId)
        return 0;
    el->AddRef();
    auto it = Roots().find(hwnd);
    if (it != Roots().end()) {
        it->second->Release();
        it->second = el;
    } else {
        Roots()[hwnd] = el;
    }
    if (!g_quiet) {
        wchar_t title[256] = {};
        const int n = GetWindowTextW(hwnd, title, 256);
        Log("{\"kind\":\"tree\",\"seq\":" + std::to_string(++g_trees) +
            ",\"title\":" + Json(Utf8(title, n)) + ",\"root\":" + Element(el, 16) + "}");
    }
    return 1;
}

__declspec(dllexport) HRESULT WINAPI
    UiaHostProviderFromHwnd(HWND hwnd, IRawElementProviderSimple** out) {
    if (!out)
        return E_INVALIDARG;
    *out = hwnd ? new HostProvider(hwnd) : nullptr;
    return hwnd ? S_OK : E_INVALIDARG;
}

__declspec(dllexport) HRESULT WINAPI
    UiaRaiseAutomationEvent(IRawElementProviderSimple* p, EVENTID id) {
    LogEvent(std::to_string(id), p, "");
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI
    UiaRaiseAutomationPropertyChangedEvent(IRawElementProviderSimple* p, PROPERTYID id, VARIANT,
                                           VARIANT newValue) {
    std::string value = "null";
    if (newValue.vt == VT_BSTR)
        value = JsonBstr(newValue.bstrVal);
    else if (newValue.vt == VT_I4)
        value = std::to_string(newValue.lVal);
    LogEvent("\"property\"", p, ",\"property\":" + std::to_string(id) + ",\"new\":" + value);
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI
    UiaRaiseStructureChangedEvent(IRawElementProviderSimple* p, int type, int*, int) {
    LogEvent("\"structure\"", p, ",\"change\":" + std::to_string(type));
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI
    UiaRaiseNotificationEvent(IRawElementProviderSimple* p, int kind, int processing, BSTR display,
                              BSTR activity) {
    LogEvent("\"notification\"", p,
             ",\"notification_kind\":" + std::to_string(kind) +
                 ",\"processing\":" + std::to_string(processing) +
                 ",\"display\":" + JsonBstr(display) + ",\"activity\":" + JsonBstr(activity));
    return S_OK;
}

__declspec(dllexport) BOOL WINAPI UiaClientsAreListening() {
    return TRUE;
}

__declspec(dllexport) HRESULT WINAPI UiaDisconnectProvider(IRawElementProviderSimple*) {
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI UiaDisconnectAllProviders() {
    return S_OK;
}

} // extern "C"
