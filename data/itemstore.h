#pragma once
// Storing a news item: the one road by which every way of writing news
// (the internal-editor form, the external-editor form, the command line)
// puts an item into the news table, so that a new item is stamped,
// numbered and keyed the same way everywhere.
//
// A new item is stamped with today's date and the time of day in the
// options' formats, given its conference's next sequence number (which is
// taken first, so no item is ever added under a number its conference did
// not hand out; a failed add leaves that number used) and its key built
// from the two numbers, then added. Nothing here shows a message: the
// caller presents the failure text as it presents things (an error box, a
// line on standard error) and keeps what the sysop wrote.
#include "data/newstable.h"
#include "data/options.h"

#include <cstdint>
#include <string>

struct StoreResult {
    bool stored = false;
    // Why nothing was stored, for the sysop; empty when stored.
    std::string error;

    explicit operator bool() const { return stored; }
};

// The text of a store refused because the key exists already (the
// conference's nextSeq was lowered by hand, or sequence numbers went past
// 9999 and their keys collide).
inline constexpr const char* keyInUseText = "News item could not be saved: its key is already in use";

// createdDate, createdDay and createdTime of `record` for an item created
// now, in the date and time formats of `options`.
void stampNewsItem(NewsItemRecord& record, const BbsOptions& options);

// Adds news.record (title, retainDays and newsText as the caller filled
// them) as a new item of `conference`: stamps it with the options loaded
// afresh, takes the conference's next sequence number, builds the key,
// sets conference and createdMark, and adds it. The table is then
// positioned on the new item.
StoreResult storeNewNewsItem(NewsTable& news, int16_t conference);

// Rewrites the current item of `news` from news.record; its key and stamps
// stay as the caller read them.
StoreResult storeChangedNewsItem(NewsTable& news);
