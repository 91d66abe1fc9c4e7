// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/uia_notify.h"

#include <QAccessible>
#include <QString>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>

#include <unknwn.h>

namespace {

// From UI Automation's own headers (MinGW's lack them): the event, and the two functions used.
constexpr int kSystemAlertEventId = 20023;
using HostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IUnknown**);
using RaiseAutomationEvent = HRESULT(WINAPI*)(IUnknown*, int);
using ClientsAreListening = BOOL(WINAPI*)();

template <typename F> F Resolve(HMODULE module, const char* name) {
    // Through a plain function pointer: the cast from FARPROC's own type would warn.
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

} // namespace

void AnnounceToReaders(QWidget* widget, const QString& text) {
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent event(widget, text);
    QAccessible::updateAccessibility(&event);
}

void TellAlertOpened(QWidget* box, const QString& text) {
    if (!QAccessible::isActive())
        return;
    // Qt's provider raises no event for an alert. The library is the one Qt loaded when a reader
    // first asked for the window; an event raised on a window's host provider is the window's.
    if (HMODULE uia = GetModuleHandleW(L"uiautomationcore.dll")) {
        const auto host = Resolve<HostProviderFromHwnd>(uia, "UiaHostProviderFromHwnd");
        const auto raise = Resolve<RaiseAutomationEvent>(uia, "UiaRaiseAutomationEvent");
        const auto listening = Resolve<ClientsAreListening>(uia, "UiaClientsAreListening");
        IUnknown* provider = nullptr;
        if (host && raise && listening && listening() &&
            SUCCEEDED(host(reinterpret_cast<HWND>(box->winId()), &provider)) && provider) {
            raise(provider, kSystemAlertEventId);
            provider->Release();
        }
    }
    AnnounceToReaders(box, text);
}

#else

void AnnounceToReaders(QWidget*, const QString&) {}
void TellAlertOpened(QWidget*, const QString&) {}

#endif
