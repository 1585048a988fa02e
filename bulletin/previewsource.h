#pragma once
// Where a preview finds a bulletin and how it reads it: the files of a
// conference under the options in use, or any file named by the sysop.
// Nothing here writes a file: a missing options file is not created, the
// defaults are read instead.
#include "bulletin/renderer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PreviewSource {
    // The file the callers of the code set see first (the ANSI file of
    // ccAnsi), then its plain twin when there is one.
    std::vector<std::string> paths;
    RenderSettings settings;
};

// The bulletin files of conference `number`; none when the conference is
// not on file or the table cannot be opened (the table says why in a
// message box).
std::optional<PreviewSource> conferencePreview(int16_t number);

// One file of any code set, with the clear and More codes of the options.
PreviewSource filePreview(const std::string& path);

// The whole file; none when it cannot be read, `reason` then says why.
std::optional<std::string> readBulletinFile(const std::string& path, std::string& reason);
