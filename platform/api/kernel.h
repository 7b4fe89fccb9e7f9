// Core services: local heap, last error, files, code pages, wide formatting and the settings store.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "platform/api/types.h"

// ---- Last error -------------------------------------------------------------------------------

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_FUNCTION = 1;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_OUTOFMEMORY = 14;
constexpr DWORD ERROR_NOT_SAME_DEVICE = 17;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_READ_FAULT = 30;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_HANDLE_EOF = 38;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_BUSY = 170;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_FILE_TOO_LARGE = 223;
constexpr DWORD ERROR_MORE_DATA = 234;
constexpr DWORD ERROR_BADDB = 1009;
constexpr DWORD ERROR_BADKEY = 1010;
constexpr DWORD ERROR_CANTOPEN = 1011;
constexpr DWORD ERROR_CANTREAD = 1012;
constexpr DWORD ERROR_CANTWRITE = 1013;
constexpr DWORD ERROR_IO_DEVICE = 1117;
constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;
constexpr DWORD ERROR_CANT_RESOLVE_FILENAME = 1921;

// Per thread.
DWORD GetLastError();
void SetLastError(DWORD error);

// ---- Time and diagnostics ----------------------------------------------------------------------

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
void GetLocalTime(SYSTEMTIME* time);
// The device's debugger is its standard error: the text goes there as it is (UTF-8).
void OutputDebugStringW(LPCWSTR text);

// ---- Local heap -------------------------------------------------------------------------------

constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_MOVEABLE = 0x0002;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

// Null with last error ERROR_NOT_ENOUGH_MEMORY when the heap cannot supply the block.
HLOCAL LocalAlloc(UINT flags, std::size_t bytes);
// Null on success (also for a null block). A block whose header is not the heap's (a stray pointer
// into a heap block's neighbour, a damaged block) is returned unchanged with ERROR_INVALID_HANDLE.
HLOCAL LocalFree(HLOCAL block);
// Resizes a block, keeping its contents; LMEM_ZEROINIT clears the bytes a growth adds. Growing
// may move the block only with LMEM_MOVEABLE. On failure null, and the old block stays valid.
HLOCAL LocalReAlloc(HLOCAL block, std::size_t bytes, UINT flags);
// The size the block was asked for; 0 with ERROR_INVALID_HANDLE for a block that is not the heap's.
std::size_t LocalSize(HLOCAL block);

// ---- Files ------------------------------------------------------------------------------------

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;

constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwOID;
    WCHAR cFileName[MAX_PATH];
};

// Sharing modes are accepted and not enforced; security and template arguments are ignored.
// CREATE_ALWAYS and OPEN_ALWAYS on an existing file succeed with last error ERROR_ALREADY_EXISTS.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, void* security, DWORD disposition,
                   DWORD attributes, HANDLE templateFile);
// *read is 0 at the end of the file.
BOOL ReadFile(HANDLE file, void* buffer, DWORD toRead, DWORD* read, void* overlapped);
// *written is the count that reached the file, also when the call fails part way.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD toWrite, DWORD* written, void* overlapped);
// Returns the low part of the new position; on failure INVALID_SET_FILE_POINTER with a last error
// other than ERROR_SUCCESS (success clears it, as the low part may legitimately be 0xFFFFFFFF).
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
BOOL FlushFileBuffers(HANDLE file);
// Closes a file; a replacement file closed this way is abandoned.
BOOL CloseHandle(HANDLE object);
BOOL DeleteFileW(LPCWSTR path);
// INVALID_FILE_ATTRIBUTES with a last error when the path does not exist.
DWORD GetFileAttributesW(LPCWSTR path);
BOOL CreateDirectoryW(LPCWSTR path, void* security);

// Wildcards * and ? in the last component, matched without regard to case; "." and ".." are not
// listed. INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing matches.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE find);

// Safe replace for saving. The handle stands for a new file that replaces the target at the commit
// (a symbolic link is resolved first, so the save writes through it); ReadFile, WriteFile and the
// pointer calls work on it. Until the commit the target is untouched and the new file has no name,
// so a crash leaves nothing behind. Commit flushes it, gives it the target's owner and permission
// bits (the umask default for a new file) and renames it over the target; where no file can be made
// beside the target, or the target has other hard links, it writes the target in place after a
// flushed private copy of the old bytes, which is put back if the writing fails. On failure the
// target is as it was and the last error says why. Either way the handle is gone.
HANDLE CreateReplacementFileW(LPCWSTR target);
// With flags: REPLACEMENT_NEW_ONLY makes the open fail with ERROR_FILE_EXISTS when the target exists
// and the commit fail the same way when a file took its name meanwhile; REPLACEMENT_KEEP_BACKUP keeps
// the replaced bytes the first time in the run that a file this run did not write is replaced.
constexpr DWORD REPLACEMENT_NEW_ONLY = 0x1;
constexpr DWORD REPLACEMENT_KEEP_BACKUP = 0x2;
HANDLE CreateReplacementFileExW(LPCWSTR target, DWORD flags);
BOOL CommitReplacementFile(HANDLE replacement);
void AbandonReplacementFile(HANDLE replacement);

// ---- Code pages -------------------------------------------------------------------------------

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;
constexpr UINT CP_WINDOWS_1252 = 1252;
constexpr UINT CP_ISO_8859_1 = 28591;

constexpr DWORD MB_PRECOMPOSED = 0x00000001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;

// The page that CP_ACP means: the device option, else the host locale's.
UINT GetACP();

// srcLen -1 converts up to and including the terminator; dstCap 0 returns the size needed.
// 0 on failure: ERROR_INSUFFICIENT_BUFFER, ERROR_NO_UNICODE_TRANSLATION or ERROR_INVALID_PARAMETER.
// Conversion is lossless: a byte that is not valid in the page decodes to U+DC00 + byte and that
// unit encodes back to the byte. MB_ERR_INVALID_CHARS turns such a byte into a failure instead.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLen, LPWSTR dst, int dstCap);
// A character the page cannot represent fails with ERROR_NO_UNICODE_TRANSLATION unless a
// defaultChar is given (single-byte pages only), which then stands in and sets *usedDefault.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLen, char* dst, int dstCap,
                        const char* defaultChar, BOOL* usedDefault);
// How many bytes at the end of bytes[0..count) begin a character that is not complete yet, for
// readers converting in chunks: 0-3 for UTF-8, always 0 for single-byte pages.
int MultiByteTrailingPartial(UINT codePage, const char* bytes, int count);

// ---- Wide strings and formatting ----------------------------------------------------------------

// %s (wide string), %c (wide character), %d %i %u %x %X, %%, the l and h modifiers, the flags - and 0,
// width and precision (* included). Never writes past size and always terminates when size >= 1.
// Returns the characters written without the terminator, or -1 when the output was cut.
int wnsprintfW(LPWSTR buffer, int size, LPCWSTR format, ...);
int wvnsprintfW(LPWSTR buffer, int size, LPCWSTR format, va_list args);

// A null string has length 0.
int lstrlenW(LPCWSTR text);
// Copies at most max - 1 characters and terminates; returns dst.
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int max);
LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src);
LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src);
int lstrcmpW(LPCWSTR a, LPCWSTR b);
// Compares with simple case folding (ASCII, Latin-1, Greek and Cyrillic letters).
int lstrcmpiW(LPCWSTR a, LPCWSTR b);

// ---- Settings store -----------------------------------------------------------------------------

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u));

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_SET_VALUE = 0x0002;
constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_WRITE = 0x20006;
constexpr DWORD KEY_ALL_ACCESS = 0xF003F;

// Results are error codes (ERROR_SUCCESS on success); the last error is left alone.
// A key is read from the store when it is opened; every change rewrites the store atomically,
// and a store that cannot be written returns ERROR_ACCESS_DENIED or ERROR_CANTWRITE and changes nothing.
LONG RegCreateKeyExW(HKEY root, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, DWORD sam,
                     void* security, HKEY* result, DWORD* disposition);
LONG RegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD options, DWORD sam, HKEY* result);
// A value larger than *size returns ERROR_MORE_DATA with *size set to the size needed; null data
// asks for the size only. A null or empty name means the key's default value.
LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValueW(HKEY key, LPCWSTR name);
LONG RegCloseKey(HKEY key);
