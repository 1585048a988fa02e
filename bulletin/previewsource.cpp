/*
 * Gathers what a preview needs: the paths of a conference's bulletin files, or of one chosen file,
 * with render settings from the options. It also reads a file's bytes, giving a reason when it
 * cannot.
 */
#include "bulletin/previewsource.h"

#include "bulletin/writer.h"
#include "data/conferencetable.h"
#include "data/options.h"
#include "platform/file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

BbsOptions optionsInUse()
{
    // Checking first avoids loadOptions() creating a missing options file; without one the
    // defaults are used.
    return platform::fileExists(optionsFileName) ? loadOptions() : BbsOptions{};
}

} // namespace

std::optional<PreviewSource> conferencePreview(int16_t number)
{
    ConferenceRecord conference;
    {
        ConferenceTable conferences;
        // Unlike writeBulletins(), a read error and a missing conference both give no preview.
        if (conferences.openFailed() || conferences.findConference(number) <= 0)
            return std::nullopt;
        conference = conferences.record;
    }
    const BbsOptions options = optionsInUse();
    const BulletinFileNames names = bulletinFileNames(conference, options.colorCodes);
    PreviewSource source{{}, renderSettingsFor(options)};
    // ANSI and higher sets preview the coloured file first, then the plain one; lower sets preview
    // only names.ascii.
    if (options.colorCodes >= ccAnsi)
        source.paths = {names.ansi, names.ascii};
    else
        source.paths = {names.ascii};
    return source;
}

PreviewSource filePreview(const std::string& path)
{
    PreviewSource source{{path}, renderSettingsFor(optionsInUse())};
    // A chosen file may be in any code set, so every code is read whatever the options name.
    source.settings.codes = readEveryCode;
    return source;
}

std::optional<std::string> readBulletinFile(const std::string& path, std::string& reason)
{
    std::error_code error;
    // With the error_code form, any failed status query gives a status for which exists() is
    // false, so it is reported as "no such file".
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        reason = "no such file";
        return std::nullopt;
    }
    if (std::filesystem::is_directory(status)) {
        reason = "it is a folder";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        reason = "it cannot be read";
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only bad() is tested: reading to the end sets eof and fail, which is normal here.
    if (in.bad()) {
        reason = "it cannot be read";
        return std::nullopt;
    }
    return bytes;
}
