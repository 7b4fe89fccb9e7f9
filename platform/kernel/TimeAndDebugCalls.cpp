/*
 * Answers two calls from the host system: the local time split into SYSTEMTIME fields, and debug
 * text turned from UTF-16 into UTF-8 and written to standard error.
 */
#include <sys/time.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "platform/api/kernel.h"
#include "platform/kernel/files/HostIo.h"

void GetLocalTime(SYSTEMTIME* time) {
    if (!time) return;
    timeval now {};
    ::gettimeofday(&now, nullptr);
    std::tm local {};
    ::localtime_r(&now.tv_sec, &local);
    time->wYear = static_cast<WORD>(local.tm_year + 1900);
    // tm counts months from 0, so January becomes 1 here.
    time->wMonth = static_cast<WORD>(local.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time->wDay = static_cast<WORD>(local.tm_mday);
    time->wHour = static_cast<WORD>(local.tm_hour);
    time->wMinute = static_cast<WORD>(local.tm_min);
    time->wSecond = static_cast<WORD>(local.tm_sec);
    time->wMilliseconds = static_cast<WORD>(now.tv_usec / 1000);
}

void OutputDebugStringW(LPCWSTR text) {
    if (!text || !text[0]) return;
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // A length of -1 makes the measured size include the terminator: 0 means the conversion
    // failed, and 1 means there is no text.
    if (size <= 1) return;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    bytes.pop_back();
    device::WriteFully(STDERR_FILENO, bytes.data(), bytes.size());
}
