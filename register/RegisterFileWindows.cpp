/*
 * Prepares a register file on Windows before SQLite opens it. It refuses a path whose nearest
 * existing folder is on a network drive. With create, it makes missing folders and a new file
 * carrying an access list for the current user alone. Otherwise, or when the file is already
 * there, it opens it without following links, checks its header through CheckExistingFile, and
 * afterwards narrows an existing file's access list if it grants others access. One
 * UserAloneSecurity, built per call, serves folder creation, file creation and narrowing. System
 * errors become RegisterFailure through FailError's mapping.
 */
#include "cardreader/TextEncoding.h"
#include "register/RegisterFile.h"
#include "register/RegisterFileShared.h"
#include "register/RegisterHeader.h"
#include "register/RegisterProblem.h"

#include <aclapi.h>
#include <vector>
#include <windows.h>

namespace tolvik::reg {

namespace {

// The W functions take UTF-16. wchar_t is 16 bits on Windows, so copying the units one by one
// keeps the text.
std::wstring Wide(const std::string& utf8) {
    std::u16string text;
    AssignUtf16(text, utf8);
    return std::wstring(text.begin(), text.end());
}

// Closes a handle when it goes.
class Handle {
public:
    explicit Handle(HANDLE handle) : FHandle(handle) {}
    ~Handle() {
        // CreateFileW fails with INVALID_HANDLE_VALUE, while other calls leave null, so neither
        // value is closed.
        if (FHandle != INVALID_HANDLE_VALUE && FHandle != nullptr) {
            CloseHandle(FHandle);
        }
    }
    // Copies are deleted so that each handle is closed once.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return FHandle; }

private:
    HANDLE FHandle;
};

// Gives the system's message for error in UTF-8, or "error N" when there is none. The message is
// trimmed so it can follow ": " in a failure's detail.
std::string ErrorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::string message =
        length > 0 ? ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length))
                   : "error " + std::to_string(error);
    LocalFree(text);
    // For example, "Access is denied.\r\n" becomes "Access is denied".
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == '.' || message.back() == ' ')) {
        message.pop_back();
    }
    return message;
}

// Codes not listed here, such as a sharing violation, fall to CannotOpen.
RegisterProblem ProblemOfError(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return RegisterProblem::NoFile;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return RegisterProblem::ReadOnly;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return RegisterProblem::DiskFull;
    default:
        return RegisterProblem::CannotOpen;
    }
}

// The detail reads what was attempted, then the system's text: for example, "cannot make C:\x:
// Access is denied".
[[noreturn]] void FailError(DWORD error, const std::string& what) {
    throw RegisterFailure(ProblemOfError(error), what + ": " + ErrorText(error));
}

// The security of what the register makes: an access list that grants the user alone all
// access, inherited by the files made in a folder that has it (SQLite's -wal and -shm), and
// protected from the access its own folder would hand down.
class UserAloneSecurity {
public:
    UserAloneSecurity() {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
            FailError(GetLastError(), "cannot read the user's account");
        }
        const Handle tokenHandle(token);
        DWORD size = 0;
        // This first call only reports the size TOKEN_USER needs, so its failure is expected and
        // not checked.
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        FUser.resize(size);
        if (!GetTokenInformation(token, TokenUser, FUser.data(), size, &size)) {
            FailError(GetLastError(), "cannot read the user's account");
        }
        PSID sid = User();
        // This is exact for one entry: ACCESS_ALLOWED_ACE ends in the DWORD SidStart, where the
        // SID itself begins, so that DWORD is subtracted and the SID's length is added.
        const DWORD aclSize =
            sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(sid);
        FAcl.resize(aclSize);
        auto* acl = reinterpret_cast<PACL>(FAcl.data());
        // The inherit flags pass the entry to the files and folders made inside. SE_DACL_PROTECTED
        // keeps the parent's inheritable entries out.
        if (!InitializeAcl(acl, aclSize, ACL_REVISION) ||
            !AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                                   FILE_ALL_ACCESS, sid) ||
            !InitializeSecurityDescriptor(&FDescriptor, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorDacl(&FDescriptor, TRUE, acl, FALSE) ||
            !SetSecurityDescriptorControl(&FDescriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
            FailError(GetLastError(), "cannot make an access list");
        }
        // The attributes point at FDescriptor, which points into FAcl, so the object must stay
        // where it is, which is why copying is deleted.
        FAttributes.nLength = sizeof FAttributes;
        FAttributes.lpSecurityDescriptor = &FDescriptor;
        FAttributes.bInheritHandle = FALSE;
    }
    UserAloneSecurity(const UserAloneSecurity&) = delete;
    UserAloneSecurity& operator=(const UserAloneSecurity&) = delete;

    // Points into FUser, so it is valid only while this object lives.
    PSID User() { return reinterpret_cast<TOKEN_USER*>(FUser.data())->User.Sid; }
    PACL Acl() { return reinterpret_cast<PACL>(FAcl.data()); }
    SECURITY_ATTRIBUTES* Attributes() { return &FAttributes; }

private:
    std::vector<unsigned char> FUser;
    std::vector<unsigned char> FAcl;
    SECURITY_DESCRIPTOR FDescriptor{};
    SECURITY_ATTRIBUTES FAttributes{};
};

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Walks up to the nearest folder that exists, because the network check runs before any folder is
// made. For example, "D:\a\b" with only "D:\a" present gives "D:\a", and a relative path with no
// existing part gives ".".
std::string ExistingFolder(std::string folder) {
    while (!folder.empty() && !Exists(Wide(folder))) {
        folder = FolderOf(folder);
    }
    return folder.empty() ? std::string(".") : folder;
}

// Makes folder and those above it that are missing, each for the user alone.
void MakeFolders(const std::string& folder, UserAloneSecurity& security) {
    // Stops at an empty path, an existing folder or a bare drive such as "C:", which cannot be
    // created. The recursion makes each parent before its child.
    if (folder.empty() || Exists(Wide(folder)) || (folder.size() == 2 && folder[1] == ':')) {
        return;
    }
    MakeFolders(FolderOf(folder), security);
    if (!CreateDirectoryW(Wide(folder).c_str(), security.Attributes()) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
        FailError(GetLastError(), "cannot make the folder " + folder);
    }
}

// Whether the access list grants anyone but the user (and the system itself, which has
// every file) any access.
bool WiderThanUser(PACL dacl, PSID user) {
    if (dacl == nullptr) {
        return true; // no list: everyone has every access
    }
    unsigned char systemSid[SECURITY_MAX_SID_SIZE];
    DWORD systemSize = sizeof systemSid;
    // If the system's SID cannot be built, the list counts as wider, so the file gets narrowed.
    if (!CreateWellKnownSid(WinLocalSystemSid, nullptr, systemSid, &systemSize)) {
        return true;
    }
    // Only access-allowed entries for other SIDs count. Deny entries and other entry types are
    // passed over.
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace)) {
            return true;
        }
        const auto* header = static_cast<ACE_HEADER*>(ace);
        PSID granted = &static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart;
        if (header->AceType == ACCESS_ALLOWED_ACE_TYPE && !EqualSid(granted, user) &&
            !EqualSid(granted, systemSid)) {
            return true;
        }
    }
    return false;
}

// Gives the file an access list for the user alone when its own is wider; whether it did.
bool NarrowToUser(const std::string& path, UserAloneSecurity& security) {
    // Failing to read the current list gives false rather than a failure. Failing to set the new
    // one throws.
    std::wstring wide = Wide(path);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    const bool wider = WiderThanUser(dacl, security.User());
    // dacl points into descriptor, so it is freed only after WiderThanUser has used it.
    LocalFree(descriptor);
    if (!wider) {
        return false;
    }
    const DWORD error =
        SetNamedSecurityInfoW(wide.data(), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, security.Acl(), nullptr);
    if (error != ERROR_SUCCESS) {
        FailError(error, "cannot narrow the access of " + path);
    }
    return true;
}

bool WalHasContent(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA facts{};
    // A missing -wal counts as holding nothing.
    return GetFileAttributesExW(Wide(path + "-wal").c_str(), GetFileExInfoStandard, &facts) &&
           (facts.nFileSizeHigh != 0 || facts.nFileSizeLow != 0);
}

} // namespace

bool IsNetworkFileSystemType(std::int64_t) {
    return false; // statfs's types are Linux's
}

bool IsOnNetworkFileSystem(const std::string& folder) {
    const std::wstring path = Wide(folder);
    // \\server\share and \\?\UNC\server\share; \\?\C:\ and \\.\ name local things.
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0 || path.rfind(L"//", 0) == 0 ||
        (path.rfind(L"\\\\", 0) == 0 && path.rfind(L"\\\\?\\", 0) != 0 &&
         path.rfind(L"\\\\.\\", 0) != 0)) {
        return true;
    }
    // The buffer has one more element than it declares to GetVolumePathNameW, so the result stays
    // terminated.
    wchar_t root[MAX_PATH + 1] = {};
    // A path whose volume cannot be found counts as local.
    if (!GetVolumePathNameW(path.c_str(), root, MAX_PATH)) {
        return false;
    }
    // Covers a mapped drive letter reported as remote, and a volume root that is itself a
    // \\server\share path.
    return GetDriveTypeW(root) == DRIVE_REMOTE ||
           (root[0] == L'\\' && root[1] == L'\\' && root[2] != L'?' && root[2] != L'.');
}

namespace {

// Makes the file, or checks the one there is.
RegisterFileFacts MakeOrCheck(const std::string& path, bool create,
                              const NetworkFileSystemCheck& check, int newestVersion,
                              UserAloneSecurity& security) {
    const std::string folder = FolderOf(path);
    // The check gets the nearest existing folder, because the register's own folder may not exist
    // yet.
    if (check(ExistingFolder(folder))) {
        throw RegisterFailure(RegisterProblem::NetworkDrive, path + " is on a network drive");
    }
    const std::wstring widePath = Wide(path);
    RegisterFileFacts facts;
    if (create) {
        MakeFolders(folder, security);
        // CREATE_NEW makes the file only if it is absent, with the user-alone list from the start.
        // No sharing is allowed while this handle is open.
        const Handle made(CreateFileW(widePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                      security.Attributes(), CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                      nullptr));
        if (made.Get() != INVALID_HANDLE_VALUE) {
            // A file made just now is empty, so no header is read.
            facts.created = facts.empty = true;
            return facts;
        }
        // Only an existing file falls through to being opened and checked.
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
            FailError(GetLastError(), "cannot make " + path);
        }
    }
    // Read-only with full sharing, so that other programs holding the register are not blocked.
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE opened = CreateFileW(widePath.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        FailError(GetLastError(), "cannot open " + path);
    }
    const Handle file(opened);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file.Get(), &information)) {
        FailError(GetLastError(), "cannot read " + path);
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        throw RegisterFailure(RegisterProblem::CannotOpen, path + " is a symbolic link");
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw RegisterFailure(RegisterProblem::NotARegister, path + " is not a file");
    }
    // A file shorter than HeaderSize gives got below it. CheckExistingFile then rejects it, unless
    // the size is 0.
    char header[HeaderSize];
    DWORD got = 0;
    if (!ReadFile(file.Get(), header, sizeof header, &got, nullptr)) {
        FailError(GetLastError(), "cannot read " + path);
    }
    const std::uint64_t size =
        std::uint64_t(information.nFileSizeHigh) << 32 | information.nFileSizeLow;
    facts.schemaVersion = CheckExistingFile(std::string_view(header, got), size,
                                            WalHasContent(path), newestVersion, facts.empty);
    return facts;
}

} // namespace

RegisterFileFacts PrepareRegisterFile(const std::string& path, bool create,
                                      const NetworkFileSystemCheck& check, int newestVersion) {
    // One security object per call, shared by MakeOrCheck and the narrowing below.
    UserAloneSecurity security;
    RegisterFileFacts facts = MakeOrCheck(path, create, check, newestVersion, security);
    // A register (or an empty file) only, and once our own handle is closed: Wine applies
    // no access list to a file while the handle it was read through is open.
    if (!facts.created) {
        // A file made by this call already carries the user-alone list.
        facts.narrowed = NarrowToUser(path, security);
    }
    return facts;
}

// Narrows SQLite's -wal and -shm beside path, where they exist. Whether each was narrowed is not
// reported, but a failure to set a list still throws.
void NarrowCompanionFiles(const std::string& path) {
    UserAloneSecurity security;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string companion = path + suffix;
        if (Exists(Wide(companion))) {
            NarrowToUser(companion, security);
        }
    }
}

} // namespace tolvik::reg
