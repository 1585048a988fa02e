// Fuzz target: the loaders of the program's small files, fed fuzzed
// bytes. The first byte chooses the file: the options "CRIERBOX.OPT"
// (loaded, saved and loaded again, which must give the same options), the
// palettes "CB.CFG" and "CBNC.CFG" (loaded into a program's palette), or
// the editor's work file "NEWS.WRK" (its text into the stored text and
// back through the memo's and the work file's forms).
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "data/newstext.h"
#include "data/options.h"
#include "data/records.h"
#include "forms/palettefile.h"
#include "fuzz/folder.h"
#include "tv/driver/headless.h"
#include "tv/msgbox.h"
#include "tv/program.h"

namespace {

void writeFile(const char* name, std::string_view bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string optionBytes(const BbsOptions& options)
{
    std::string out(BbsOptions::size, '\0');
    options.encode(out.data());
    return out;
}

void options(std::string_view bytes)
{
    writeFile(optionsFileName, bytes);
    const BbsOptions loaded = loadOptions();
    if (!saveOptions(loaded))
        finding("the options loaded could not be saved");
    if (optionBytes(loadOptions()) != optionBytes(loaded))
        finding("options saved and loaded again differ");
}

// One program on a headless screen for the whole run: the palettes load
// into its palette.
void palette(const char* name, std::string_view bytes)
{
    static tv::HeadlessDriver screen{20, 5};
    static tv::DriverOverride useScreen{&screen};
    static std::unique_ptr<TApplication> app = std::make_unique<TApplication>();
    writeFile(name, bytes);
    loadPaletteFile(name);
}

void workFile(std::string_view bytes)
{
    const std::string stored = storedFromWorkFile(bytes);
    std::string field = stored.substr(0, 3310);
    field.resize(3310, '\0');
    const std::string memo = memoFromStored(field);
    std::string area = memo;
    area.resize(std::max<size_t>(area.size(), 3310), '\0');
    storedFromMemo(area);
    workFileFromStored(field);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    tv::MessageBoxRecorder boxes;
    enterEmptyScratch();
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 4) {
    case 0:
        options(bytes);
        break;
    case 1:
        palette("CB.CFG", bytes);
        break;
    case 2:
        palette("CBNC.CFG", bytes);
        break;
    default:
        workFile(bytes);
        break;
    }
    return 0;
}
