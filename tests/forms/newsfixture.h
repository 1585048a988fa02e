#pragma once
// The application on a headless screen (app/appfixture.h) with conference
// and news tables written through the program's own tables, the stored
// items read back in key order, and the keys a sysop presses in the news
// item form.
#include "app/appfixture.h"
#include "common/conferences.h"
#include "data/conferencetable.h"
#include "data/newstable.h"
#include "tv/keys.h"

#include <functional>
#include <string>
#include <vector>

class NewsFormsTest : public NewsAppTest {
protected:
    static void addConference(int16_t number, const std::string& name, int16_t nextSeq = 1,
                              char layout = layoutSimple, const std::string& path = ".")
    {
        ConferenceRecord record{};
        record.confNumber = number;
        record.confName.set(name);
        record.newsPath.set(path);
        record.asciiName.set("NEWS" + std::to_string(number));
        record.ansiName.set("NEWSA" + std::to_string(number));
        record.nextSeq = nextSeq;
        record.layout = layout;
        ASSERT_EQ(storeConference(record), 148);
    }

    // Stores an item as the forms would, answering its record number.
    static int32_t addItem(int16_t conference, int16_t sequence, const std::string& title,
                           const std::string& text = "")
    {
        NewsTable table;
        table.record = NewsItemRecord{};
        table.record.itemKey = makeItemKey(conference, sequence);
        table.record.conference = conference;
        table.record.title.set(title);
        table.record.createdDate.setPadded("1/2/93");
        table.record.createdTime.setPadded("8:00");
        table.record.createdDay = 2448990;
        table.record.createdMark = 1;
        table.record.newsText.setPadded(text);
        table.saveMode = 1;
        EXPECT_GT(table.saveCurrent(), 0);
        return table.currentRecordNumber();
    }

    // Every stored item in key order.
    static std::vector<NewsItemRecord> items()
    {
        std::vector<NewsItemRecord> out;
        NewsTable table;
        if (table.recordCount() <= 0)
            return out;
        while (true) {
            out.push_back(table.record);
            table.readNext();
            if (table.atEnd())
                return out;
        }
    }

    static std::vector<std::string> titles()
    {
        std::vector<std::string> out;
        for (const NewsItemRecord& r : items())
            out.push_back(r.title.str());
        return out;
    }

    // In the form: the title, Enter, the retain days, Enter, the text
    // (lines separated by '\n', each ended with Enter), then Tab to OK and
    // Enter on it.
    void fillForm(const std::string& title, const std::string& retain = "", const std::string& text = "")
    {
        screen.type(title);
        screen.key(kbEnter);
        screen.type(retain);
        screen.key(kbEnter);
        std::size_t from = 0;
        while (from < text.size()) {
            std::size_t end = text.find('\n', from);
            if (end == std::string::npos)
                end = text.size();
            screen.type(text.substr(from, end - from));
            if (end < text.size())
                screen.key(kbEnter);
            from = end + 1;
        }
        screen.key(kbTab);
        screen.key(kbEnter);
    }

    // The screen now, as the next idle records it.
    void look() { screen.pause(0); }
    std::string lastSnapshot() const { return app->snapshots.empty() ? "" : app->snapshots.back(); }
    bool shows(const std::string& text) const { return lastSnapshot().find(text) != std::string::npos; }

    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : boxes.shown())
            texts.push_back(shown.text);
        return texts;
    }
};

// A box presenter that runs `onShow` for each box and answers what it
// returns, so a test can change the files at the moment a box is up.
class BoxHook final : public tv::MessageBoxPresenter {
public:
    explicit BoxHook(std::function<ushort(const std::string&)> onShow) : onShow_(std::move(onShow)) {}
    ushort present(const std::string& text, ushort) override
    {
        texts.push_back(text);
        return onShow_(text);
    }
    std::vector<std::string> texts;

private:
    std::function<ushort(const std::string&)> onShow_;
    tv::MessageBoxPresenterOverride guard_{this};
};
