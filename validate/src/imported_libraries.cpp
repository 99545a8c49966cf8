/*
 * Lists the libraries a binary asks for by reading its file, without loading it. The first bytes
 * choose the PE or the ELF reader, and both work alike: they go from the headers to the import
 * entries, turn the addresses found there into file offsets through the section or segment table,
 * and read the names at those offsets. Names come in the order of the file, and repeated ones are
 * kept.
 */
#include "imported_libraries.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace validate {

namespace {

struct Bytes {
    std::vector<unsigned char> data;
    template <class T>
    bool read(size_t at, T &value) const
    {
        // Comparing `at` first keeps the subtraction from wrapping, and adding to a huge `at`
        // could overflow. On failure `value` is left as it was, so callers that ignore the result
        // rely on having set it to zero.
        if (at > data.size() || data.size() - at < sizeof value) return false;
        std::memcpy(&value, data.data() + at, sizeof value);
        return true;
    }
    // Stops at the end of the data when no zero comes, and gives "" for an offset beyond it.
    std::string text(size_t at) const
    {
        std::string out;
        while (at < data.size() && data[at] != 0) out += static_cast<char>(data[at++]);
        return out;
    }
};

// A PE32+ file: the import directory's descriptors name the DLLs.
std::optional<std::vector<std::string>> pe_imports(const Bytes &file, std::string &error)
{
    uint32_t pe = 0, signature = 0;
    uint16_t sections = 0, optional_size = 0, magic = 0;
    // The order matters: `pe`, read from offset 0x3C, is the base of the later reads. The
    // signature is "PE" and two zero bytes; the 20-byte file header follows it, so the optional
    // header starts at pe + 24.
    if (!file.read(0x3C, pe) || !file.read(pe, signature) || signature != 0x4550 ||
        !file.read(pe + 6, sections) || !file.read(pe + 20, optional_size) ||
        !file.read(pe + 24, magic) || magic != 0x20B) {
        error = "not a 64-bit PE file";
        return std::nullopt;
    }
    const size_t optional = pe + 24;
    uint32_t import_rva = 0;
    file.read(optional + 112 + 8, import_rva); // data directory 1
    const size_t section_table = optional + optional_size;
    // Turns an address in the loaded image into a file offset. For a section at address 0x2000
    // with size 0x1000 and raw data at 0x800, 0x2010 becomes 0x810.
    const auto offset_of = [&](uint32_t rva) -> std::optional<size_t> {
        for (uint16_t s = 0; s < sections; ++s) {
            uint32_t size = 0, address = 0, raw = 0;
            const size_t at = section_table + 40u * s;
            file.read(at + 8, size);
            file.read(at + 12, address);
            file.read(at + 20, raw);
            if (rva >= address && rva < address + size) return raw + (rva - address);
        }
        return std::nullopt;
    };
    std::vector<std::string> names;
    if (import_rva == 0) return names;
    const auto descriptors = offset_of(import_rva);
    if (!descriptors) {
        error = "the import directory lies in no section";
        return std::nullopt;
    }
    // Descriptors are 20 bytes long with the name's address at byte 12. The table carries no
    // count: a zero name address ends it, as does the end of the file.
    for (size_t at = *descriptors;; at += 20) {
        uint32_t name_rva = 0;
        if (!file.read(at + 12, name_rva) || name_rva == 0) break;
        const auto name = offset_of(name_rva);
        if (name) names.push_back(file.text(*name));
    }
    return names;
}

// A 64-bit ELF file: DT_NEEDED entries of the dynamic section, as offsets
// into the string table that DT_STRTAB addresses.
std::optional<std::vector<std::string>> elf_needed(const Bytes &file, std::string &error)
{
    uint64_t phoff = 0;
    uint16_t phentsize = 0, phnum = 0;
    // The size test makes data[4], the class byte (2 for 64-bit), and the header fields readable.
    if (file.data.size() < 64 || file.data[4] != 2 || !file.read(32, phoff) ||
        !file.read(54, phentsize) || !file.read(56, phnum)) {
        error = "not a 64-bit ELF file";
        return std::nullopt;
    }
    struct Segment {
        uint32_t type;
        uint64_t offset, vaddr, filesz;
    };
    std::vector<Segment> segments;
    for (uint16_t i = 0; i < phnum; ++i) {
        // Steps by the entry size the header states, not by the size of the fields read here.
        const size_t at = phoff + static_cast<size_t>(phentsize) * i;
        Segment s{};
        file.read(at, s.type);
        file.read(at + 8, s.offset);
        file.read(at + 16, s.vaddr);
        file.read(at + 32, s.filesz);
        segments.push_back(s);
    }
    // Only PT_LOAD segments (type 1) map addresses to file contents.
    const auto offset_of = [&](uint64_t address) -> std::optional<size_t> {
        for (const Segment &s : segments)
            if (s.type == 1 && address >= s.vaddr && address < s.vaddr + s.filesz)
                return s.offset + (address - s.vaddr);
        return std::nullopt;
    };
    // Collected first and resolved after the loop, since DT_STRTAB may come after the DT_NEEDED
    // entries that need it.
    std::vector<uint64_t> needed;
    uint64_t strtab = 0;
    for (const Segment &s : segments) {
        if (s.type != 2) continue; // PT_DYNAMIC
        for (size_t at = s.offset; at + 16 <= s.offset + s.filesz; at += 16) {
            int64_t tag = 0;
            uint64_t value = 0;
            file.read(at, tag);
            file.read(at + 8, value);
            // DT_NULL ends the section; an entry beyond the end of the file leaves the tag at 0
            // and ends it too.
            if (tag == 0) break;
            if (tag == 1) needed.push_back(value);
            if (tag == 5) strtab = value;
        }
    }
    const auto table = offset_of(strtab);
    // A file that needs no library may lack the table: the loop below then never uses it.
    if (!needed.empty() && !table) {
        error = "no string table for the dynamic section";
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (const uint64_t name : needed) names.push_back(file.text(*table + name));
    return names;
}

} // namespace

std::optional<std::vector<std::string>> imported_libraries(const std::string &path,
                                                           std::string &error)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    Bytes file{{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()}};
    if (file.data.size() > 2 && file.data[0] == 'M' && file.data[1] == 'Z') return pe_imports(file, error);
    if (file.data.size() > 4 && std::memcmp(file.data.data(), "\x7F" "ELF", 4) == 0)
        return elf_needed(file, error);
    error = "neither a PE nor an ELF file";
    return std::nullopt;
}

} // namespace validate
