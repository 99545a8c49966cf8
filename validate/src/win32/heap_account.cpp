// The module's imports of the allocator's functions, redirected to ones
// that pass to the originals and note the blocks: every image loaded
// besides this program, the system's libraries and the host's conversion
// library is the module's.
#include "../heap_account.h"

#include <windows.h>
#include <psapi.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "hostkit/utf.h"

namespace validate {

namespace {

using Malloc = void *(__cdecl *)(size_t);
using Calloc = void *(__cdecl *)(size_t, size_t);
using Realloc = void *(__cdecl *)(void *, size_t);
using Free = void(__cdecl *)(void *);
using AlignedMalloc = void *(__cdecl *)(size_t, size_t);

// Each stays null until hook_for meets the first import of that name. A hook is put in a slot only
// after its original is stored here, so it has something to call.
Malloc real_malloc = nullptr;
Calloc real_calloc = nullptr;
Realloc real_realloc = nullptr;
Free real_free = nullptr;
AlignedMalloc real_aligned_malloc = nullptr;
Free real_aligned_free = nullptr;

// The hooks run only for the module's calls, so the table may use the
// allocator of this program.
std::mutex noted_lock;
// Block address to requested size, guarded by `noted_lock` like `tally`. It is created on the
// first start and never deleted, so hooks called while the process exits still find it.
std::unordered_map<void *, size_t> *noted = nullptr;
std::atomic<bool> armed{false};
HeapBlocks tally;

// Counts a block only while armed. After malloc(100), malloc(50) and a free of the first, `tally`
// holds 1 block, 50 bytes and 2 taken, since `taken` never goes down.
void note(void *block, size_t size)
{
    if (block == nullptr || !armed.load()) return;
    const std::lock_guard<std::mutex> lock(noted_lock);
    (*noted)[block] = size;
    ++tally.blocks;
    tally.bytes += static_cast<int64_t>(size);
    ++tally.taken;
}

// A block that is not in the table, such as one taken before the start, leaves the tally alone, so
// freeing it cannot push the counts below zero. This does not look at `armed`.
bool forget(void *block)
{
    if (block == nullptr || noted == nullptr) return false;
    const std::lock_guard<std::mutex> lock(noted_lock);
    const auto at = noted->find(block);
    if (at == noted->end()) return false;
    --tally.blocks;
    tally.bytes -= static_cast<int64_t>(at->second);
    noted->erase(at);
    return true;
}

void *__cdecl hook_malloc(size_t size)
{
    void *block = real_malloc(size);
    note(block, size);
    return block;
}
void *__cdecl hook_calloc(size_t count, size_t size)
{
    void *block = real_calloc(count, size);
    // The product cannot overflow for a block that is noted: calloc returns null in that case, and
    // note() ignores null.
    note(block, count * size);
    return block;
}
void *__cdecl hook_realloc(void *block, size_t size)
{
    void *moved = real_realloc(block, size);
    // A failed realloc leaves the old block valid, so its entry must stay. With size 0 a null
    // result means the block was freed, so it is forgotten and nothing new is noted. Growing 100
    // bytes to 150 adds 50 to `bytes` and 1 to `taken`.
    if (moved == nullptr && size != 0) return nullptr;
    forget(block);
    note(moved, size);
    return moved;
}
void __cdecl hook_free(void *block)
{
    // Forgotten before it is freed: once freed, the address may be handed to another thread, and
    // the entry erased would be the new block's.
    forget(block);
    real_free(block);
}
// Aligned blocks share the table but need their own pair of originals, because the runtime's free
// does not accept them.
void *__cdecl hook_aligned_malloc(size_t size, size_t alignment)
{
    void *block = real_aligned_malloc(size, alignment);
    note(block, size);
    return block;
}
void __cdecl hook_aligned_free(void *block)
{
    forget(block);
    real_aligned_free(block);
}

// The hook for an imported function of that name, keeping the original.
void *hook_for(const char *name, void *original)
{
    const auto take = [&](auto &real, auto hook) -> void * {
        // Only the first original is kept; the images redirected later share it.
        if (real == nullptr) real = reinterpret_cast<std::remove_reference_t<decltype(real)>>(original);
        return reinterpret_cast<void *>(hook);
    };
    if (std::strcmp(name, "malloc") == 0) return take(real_malloc, &hook_malloc);
    if (std::strcmp(name, "calloc") == 0) return take(real_calloc, &hook_calloc);
    if (std::strcmp(name, "realloc") == 0) return take(real_realloc, &hook_realloc);
    if (std::strcmp(name, "free") == 0) return take(real_free, &hook_free);
    if (std::strcmp(name, "_aligned_malloc") == 0) return take(real_aligned_malloc, &hook_aligned_malloc);
    if (std::strcmp(name, "_aligned_free") == 0) return take(real_aligned_free, &hook_aligned_free);
    // Null leaves the import as it is. Memory that the runtime allocates inside another function,
    // such as _strdup, is therefore not noted, and its later free passes through without being
    // counted.
    return nullptr;
}

// Rewrites the import address table of a loaded image, so calls through it reach the hooks.
// Function addresses the image looks up at run time do not pass through this table.
void redirect_imports(HMODULE image)
{
    auto *base = reinterpret_cast<unsigned char *>(image);
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *headers = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &directory = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) return;
    for (auto *import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + directory.VirtualAddress);
         import->Name != 0; ++import) {
        // The two arrays run in parallel: the name at one index belongs to the slot at the same
        // index, where the loader has put the function's address.
        const auto *names = reinterpret_cast<const IMAGE_THUNK_DATA *>(
            base + (import->OriginalFirstThunk != 0 ? import->OriginalFirstThunk : import->FirstThunk));
        auto *slots = reinterpret_cast<IMAGE_THUNK_DATA *>(base + import->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // An import by ordinal carries no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto *named = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
            void *hook = hook_for(reinterpret_cast<const char *>(named->Name),
                                  reinterpret_cast<void *>(slots->u1.Function));
            if (hook == nullptr) continue;
            DWORD protection = 0;
            // The table may be read-only once the image is loaded, so the page is opened for the
            // write and its old protection put back. The second call reuses `protection` for the
            // old value because VirtualProtect fails without a place to store it.
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(hook);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
        }
    }
}

std::wstring lower(std::wstring text)
{
    for (wchar_t &c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
}

// The images of the module: all but this program, the system's and the
// conversion library.
std::vector<HMODULE> module_images(const std::string &conversion_path)
{
    HMODULE images[1024];
    DWORD bytes = 0;
    std::vector<HMODULE> found;
    if (!EnumProcessModules(GetCurrentProcess(), images, sizeof images, &bytes)) return found;
    wchar_t folder[MAX_PATH] = {};
    GetWindowsDirectoryW(folder, MAX_PATH);
    const std::wstring windows = lower(folder);
    const std::u16string conversion16 = hostkit::utf16(conversion_path);
    // Null when the library is not loaded, and then no image matches it.
    HMODULE conversion = GetModuleHandleW(reinterpret_cast<const wchar_t *>(conversion16.c_str()));
    for (DWORD i = 0; i < bytes / sizeof(HMODULE); ++i) {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(images[i], path, MAX_PATH);
        if (images[i] == GetModuleHandleW(nullptr) || images[i] == conversion ||
            lower(path).rfind(windows, 0) == 0)
            continue;
        found.push_back(images[i]);
    }
    return found;
}

} // namespace

// These do nothing here, since the image whose import is called already decides which blocks are
// counted.
ModuleCall::ModuleCall() {}
ModuleCall::~ModuleCall() {}
HostCallback::HostCallback() {}
HostCallback::~HostCallback() {}

bool heap_accounting_available() { return true; }

// The module must be loaded before the first call, because the imports are redirected once and an
// image loaded later is not covered. Later calls only reset the figures.
void start_heap_accounting(const std::string &conversion_path)
{
    static bool redirected = false;
    if (!redirected) {
        // Created before any import is redirected, so the table exists by the time a hook can note
        // a block.
        noted = new std::unordered_map<void *, size_t>;
        for (const HMODULE image : module_images(conversion_path)) redirect_imports(image);
        redirected = true;
    }
    const std::lock_guard<std::mutex> lock(noted_lock);
    noted->clear();
    tally = {};
    // Armed last, once the table and the tally are empty, so that each measurement starts from
    // zero.
    armed = true;
}

// Returns a copy of what is still held and how much was taken. The hooks stay in place and go on
// passing calls through; a later free still changes `tally`, but not the figures returned.
HeapBlocks stop_heap_accounting()
{
    armed = false;
    const std::lock_guard<std::mutex> lock(noted_lock);
    return tally;
}

} // namespace validate
