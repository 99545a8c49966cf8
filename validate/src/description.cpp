/*
 * Builds the HTML fragment that shows what the module says of itself. describe_module registers a
 * window and then joins three sections: the identity strings, the pictures, and the texts in each
 * language. Pictures are decoded to pixels, written as a BMP in memory and embedded as base64, so
 * the fragment needs no other file. Texts read from the module pass through html_escaped. A
 * standard exception replaces the whole fragment with one paragraph.
 */
#include "description.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "check.h"
#include "context.h"
#include "hostkit/bitmap_pixels.h"
#include "hostkit/utf.h"

namespace validate {

namespace {

struct Language {
    uint16_t code;
    const char *name;
};
// The list macro applies this to its entries. The second argument is dropped, and text is what
// fills the name field.
#define VALIDATE_LANGUAGE_ENTRY(code, name, text) {code, text},
constexpr Language languages[] = {DOVREL_LANGUAGES(VALIDATE_LANGUAGE_ENTRY)};
#undef VALIDATE_LANGUAGE_ENTRY

std::string base64(const std::vector<unsigned char> &bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes form 24 bits, cut into four digits. Bytes missing at the end count as zero
        // and their digits become '='. A single byte 77 gives 0x4D0000, digits 19 and 16, so the
        // output is TQ==.
        const uint32_t chunk = (uint32_t{bytes[i]} << 16) | (i + 1 < bytes.size() ? uint32_t{bytes[i + 1]} << 8 : 0) |
                               (i + 2 < bytes.size() ? uint32_t{bytes[i + 2]} : 0);
        out += digits[(chunk >> 18) & 63];
        out += digits[(chunk >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(chunk >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[chunk & 63] : '=';
    }
    return out;
}

// The pixels as a 24-bit BMP file, which a browser shows from a data URL.
std::vector<unsigned char> bmp_of(const hostkit::Pixels &pixels)
{
    // BMP rows are padded to a multiple of 4 bytes: width 5 needs 15, and (15 + 3) & ~3 gives 16.
    const uint32_t row = (static_cast<uint32_t>(pixels.width) * 3 + 3) & ~3u;
    const uint32_t data = row * static_cast<uint32_t>(pixels.height);
    // The two headers take 14 + 40 = 54 bytes. The zero fill supplies the row padding and the
    // header fields that are not set below.
    std::vector<unsigned char> file(54 + data, 0);
    // Writes the lowest byte first, as BMP requires, whatever the byte order of the machine.
    const auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, static_cast<uint32_t>(file.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(pixels.width), 4);
    // A positive height declares the rows as stored bottom first, which the loop below must match.
    put(22, static_cast<uint32_t>(pixels.height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, data, 4);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            // Bottom row first, each pixel blue, green, red.
            const uint32_t rgb = pixels.at(x, pixels.height - 1 - y);
            const size_t at = 54 + static_cast<size_t>(y) * row + static_cast<size_t>(x) * 3;
            file[at] = static_cast<unsigned char>(rgb);
            file[at + 1] = static_cast<unsigned char>(rgb >> 8);
            file[at + 2] = static_cast<unsigned char>(rgb >> 16);
        }
    return file;
}

std::string cell(const std::u16string &text) { return "<td>" + html_escaped(hostkit::utf8(text)) + "</td>"; }

std::string identity_table(Context &context)
{
    unsigned char buffers[5][260] = {};
    context.module().Identity(buffers[0], 255, buffers[1], 255, buffers[2], 255, buffers[3], 255, buffers[4], 255);
    static const char *const names[] = {"description", "author", "version", "web address", "module name"};
    std::string out = "<section><h2>Identity</h2><table class=\"identity\">";
    // Byte 0 of a buffer holds the length and the text starts at byte 1, so no terminator is
    // needed. A length of at most 255 ends the read at index 255, inside the 260 bytes.
    for (int i = 0; i < 5; ++i)
        out += "<tr><th>" + std::string(names[i]) + "</th><td>" +
               html_escaped(std::string(reinterpret_cast<const char *>(buffers[i] + 1), buffers[i][0])) + "</td></tr>";
    return out + "</table></section>";
}

std::string pictures(Context &context)
{
    std::string out = "<section><h2>Pictures</h2><div class=\"pictures\">";
    const size_t variants = context.family().variants.size();
    // Index 0 is the family's picture and index k that of variant k - 1, so the loop runs up to
    // and including variants: 3 variants make 4 calls.
    for (size_t index = 0; index <= variants; ++index) {
        // Reset each round so that no handle is carried over from the one before.
        dovrel_bitmap picture = nullptr;
        context.module().ImagCompo(static_cast<int32_t>(index), &picture, 0);
        const std::string label = index == 0 ? "the family" : "variant " + std::to_string(index - 1);
        if (const auto pixels = hostkit::decode_bitmap(picture)) {
            out += "<figure><img alt=\"" + label + "\" width=\"" + std::to_string(pixels->width * 3) +
                   "\" height=\"" + std::to_string(pixels->height * 3) + "\" src=\"data:image/bmp;base64," +
                   base64(bmp_of(*pixels)) + "\"><figcaption>ImagCompo(" + std::to_string(index) + "): " + label + ", " +
                   std::to_string(pixels->width) + " &#215; " + std::to_string(pixels->height) + "</figcaption></figure>";
        } else {
            out += "<figure><div class=\"none\">none</div><figcaption>ImagCompo(" + std::to_string(index) + "): " +
                   label + "</figcaption></figure>";
        }
        // Handed back on both branches, after the pixels have been encoded into out.
        context.module().SupImage(&picture);
    }
    return out + "</div></section>";
}

std::string texts_table(Context &context)
{
    const hostkit::ModuleExports &m = context.module();
    const size_t variants = context.family().variants.size();
    std::string out = "<section><h2>Catalogue and descriptors</h2><table class=\"texts\"><tr><th>language</th>"
                      "<th>GetCompo</th>";
    for (size_t v = 0; v < variants; ++v) out += "<th>GetValCompo, variant " + std::to_string(v) + "</th>";
    out += "</tr>";
    for (const Language &language : languages) {
        out += "<tr><th>" + std::to_string(language.code) + " " + language.name + "</th>";
        out += cell(fetch_text([&](dovrel_char *b, int32_t c) { m.GetCompo(b, c, language.code, 0); }));
        // Variants run in the same order as in the heading row, which keeps each text under its
        // column.
        for (size_t v = 0; v < variants; ++v)
            out += cell(fetch_text(
                [&](dovrel_char *b, int32_t c) { m.GetValCompo(b, c, static_cast<int32_t>(v), language.code); }));
        out += "</tr>";
    }
    return out + "</table></section>";
}

} // namespace

std::string html_escaped(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default:
            // Other control characters, tab included, become the replacement character. The cast
            // keeps UTF-8 bytes, negative where char is signed, out of this case.
            if (static_cast<unsigned char>(c) < 0x20) out += "&#xFFFD;";
            else out += c;
        }
    }
    return out;
}

std::string describe_module(const Options &options)
{
    Context context(options, "describe");
    try {
        // Called for its effect: the module is registered, in English by default, before the calls
        // that describe it.
        context.registered_window();
        return identity_table(context) + pictures(context) + texts_table(context);
    } catch (const std::exception &error) {
        return "<p class=\"failed\">The module could not be described: " + html_escaped(error.what()) + "</p>";
    }
}

} // namespace validate
