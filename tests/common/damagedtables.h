#pragma once
// Table folders that damaged disks, wrong backups and half-copied folders
// produce, each the smallest that shows one fault the engine and the jobs
// must meet without a hang, an overflow or an overwrite. Each writer fills
// the working directory (which must hold no tables yet) with the
// conference table "CRIERBOX", the news table "CBTEXT" and "CRIERBOX.OPT";
// the items are long expired, so a purge deletes every one it reaches,
// unless a writer says otherwise.
#include <string>
#include <vector>

struct DamagedFolder {
    const char* name;
    bool (*write)();
    // The table --repair has to mend, or none when both tables are sound.
    const char* damagedTable;
};

// The conference table's two files restored under the news table's names:
// slots of 152 bytes where a news item needs 3416.
bool writeConferenceFilesAsNews();
// Fifteen items whose index root has its two children swapped: every key
// sits on the wrong side of its parent, everything else is consistent.
// The items never expire, so a purge walks them all.
bool writeNewsIndexOutOfOrder();
// Three items, the second deleted, and the data file's header then keeping
// its free count of 1 but losing the free list's head.
bool writeNewsFreeListLost();
// Two items whose index entries lead each to the other's record.
bool writeNewsIndexCrossed();
// Conference 1 with an empty news path and news (its bulletins would be
// "/CBX14A" and "/CBX14G"); conference 2 with the path "." and news.
bool writeConferenceWithoutNewsPath();

const std::vector<DamagedFolder>& damagedFolders();

// The files of a folder written by one of the writers, by name, for
// comparing before and after a run; missing files are left out.
std::vector<std::pair<std::string, std::string>> tableFiles();
