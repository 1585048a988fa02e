#pragma once
// The news table "CBTEXT" (files CBTEXT.dt and CBTEXT.nx): one
// NewsItemRecord per news item, keyed by itemKey (unique, ascending, letter
// case ignored), record length 3412. Each user opens its own NewsTable for
// one action and destroys it afterwards; the destructor closes the table.
//
// Besides the table it carries the two blocks through which the news item
// forms exchange their data with `record` (data/formblocks.h) and converts
// the text between them (data/newstext.h).
//
// After construction the table is positioned on the first item. After
// deleteCurrent it is positioned on the following item without reading it,
// so callers go on with currentRecordNumber() and readAt().
//
// A missing table is created silently. Other opening problems are shown in
// error boxes by the constructor; callers test openFailed() right after
// construction and give up. A damaged table (damaged(): not closed cleanly,
// files no news table has, another table's files under this name) gets
// "File corrupted -- run [R]epair" and is never created over.
#include "data/formblocks.h"
#include "data/keyedtable.h"
#include "data/records.h"

#include <cstdint>
#include <string>

inline constexpr const char* workFileName = "NEWS.WRK";

class NewsTable : public KeyedTable<NewsItemRecord> {
public:
    static constexpr const char* tableName = "CBTEXT";

    NewsTable();

    FormBlock formBlock;
    EditorBlock editorBlock;
    // 1: the next saveCurrent adds `record` as a new item; any other value:
    // it rewrites the current item.
    int16_t saveMode = 0;

    bool openFailed() const { return !isOpen(); }
    // The last readWorkFile could not open or read the work file.
    bool editorFailed() const { return editorFailed_; }
    // The result of the last read, find by nearest key, save or delete.
    int16_t lastResult() const { return lastResult_; }

    // Each answers the engine's result and records it in lastResult().
    int readFirst();
    int readNext();
    int readPrev();
    int readAt(int32_t recordNumber);
    // The first item whose key is not less than the itemKey placed in
    // `record` (or the last item when every key is less).
    int findNearest();
    // The item with the greatest key not greater than the itemKey placed in
    // `record`; not recorded in lastResult().
    int findAtMost();
    // Adds or rewrites `record` as saveMode says; 0 for a key already
    // present (nothing stored).
    int saveCurrent();
    int deleteCurrent();

    // A step forward did not move.
    bool atEnd() const;
    // A step back did not move, or readFirst.
    bool atBeginning() const;

    // NUL in every byte of `record`'s title and newsText.
    void clearTitleAndText();

    // `record` into formBlock: the title, retainDays and the text as the
    // memo shows it.
    void loadForm();
    // formBlock into `record`: title, retainDays and the text, lines cut at
    // 59 characters. Text beyond the field is cut off, with an error box.
    void storeForm();
    // How many bytes of formBlock's text storeForm would cut off the end of
    // the field (0 when it fits): a memo line cut at 59 characters takes a
    // byte more stored than shown, so a full memo may not fit.
    std::size_t formTextExcess() const;
    // `record`'s title and retainDays into editorBlock and its text into the
    // work file, one line each. A work file that cannot be written whole is
    // removed and reported in an error box, and the answer is false: the
    // editor must not start, or it would store a cut text.
    bool writeWorkFile();
    // editorBlock's title and retainDays and the work file's text into
    // `record`. A work file that is missing or cannot be read gives an error
    // box, editorFailed() and an empty text; text beyond the field is cut
    // off, with an error box.
    void readWorkFile();
    // How many bytes of the work file's text readWorkFile would cut off the
    // end of the field (0 when it fits or the file cannot be read).
    std::size_t workFileExcess() const;

private:
    bool open();
    int recorded(int result);
    // Stores text into newsText, cut to the field.
    void storeText(const std::string& text);

    int16_t lastResult_ = 0;
    bool editorFailed_ = false;
};
