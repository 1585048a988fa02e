/*
 * Reads and writes the application palette in its stored form (a count byte, then the entries)
 * through the platform file layer, and reports failures in error boxes built by paletteError.
 * loadPaletteFile first makes a missing file from the palette in use, so the load that follows at
 * a later start finds it; otherwise it copies the file's entries over the palette and then redraws
 * the program with redrawProgram.
 */
#include "forms/palettefile.h"

#include "platform/file.h"
#include "tv/msgbox.h"
#include "tv/program.h"

#include <algorithm>

namespace {

void paletteError(const char* what, const std::string& name)
{
    // Appended piece by piece: GCC 12 warns (-Wrestrict) on "x" + string.
    std::string text = "\x03";
    text += what;
    text += " palette file \"";
    text += name;
    text += '"';
    messageBox(text, mfError | mfOKButton);
}

} // namespace

void redrawProgram(TProgram& program)
{
    // The view's exposed state is cleared and then set again before the redraw, in this order.
    program.setState(sfExposed, False);
    program.setState(sfExposed, True);
    program.redraw();
}

void loadPaletteFile(const std::string& name)
{
    TProgram* program = TProgram::application;
    if (!program)
        return;
    if (!platform::fileExists(name)) {
        savePaletteFile(name);
        return;
    }
    TPalette& palette = program->getPalette();
    // The count byte plus that many entries: the colour palette's 63 gives 64 bytes, and a uchar
    // count of at most 255 keeps this within the 256-byte buffer.
    const size_t length = palette[0] + 1u;
    uchar bytes[256];
    const platform::File file = platform::File::open(name, platform::File::Access::ReadOnly);
    // A negative result is a failed open or read; a short file gives fewer bytes than asked.
    const int64_t got = file.readAt(0, bytes, length);
    if (got < 0) {
        paletteError("Could not open", name);
        return;
    }
    // Byte 0, the file's own count, is never copied, so a 10-byte file replaces only entries 1 to
    // 9.
    if (got > 1)
        std::copy(bytes + 1, bytes + got, palette.data + 1);
    redrawProgram(*program);
}

void savePaletteFile(const std::string& name)
{
    const TProgram* program = TProgram::application;
    if (!program)
        return;
    const TPalette& palette = program->getPalette();
    const size_t length = palette[0] + 1u;
    platform::File file = platform::File::create(name);
    const bool written = file.writeAt(0, palette.data, length) == static_cast<int64_t>(length);
    // The close is checked even after a short write, and either failure shows the same box.
    if (file.close() != 0 || !written)
        paletteError("Error writing", name);
}

void loadScreenPalette()
{
    loadPaletteFile(screenPaletteFile);
}

void saveScreenPalette()
{
    savePaletteFile(screenPaletteFile);
}

void loadNewsPalette()
{
    loadPaletteFile(newsPaletteFile);
}
