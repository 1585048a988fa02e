// Table files for the end-to-end scripts, in the working directory.
//
//   tabletool news C N   writes "CBTEXT" with N items in each of conferences
//                        1..C, created 10 days ago; item c/s keeps 200 days
//                        when c + s is odd and 5 days (so it is expired)
//                        when even; and "CRIERBOX.OPT" with the defaults
//   tabletool conferences C PATH
//                        writes "CRIERBOX" with conferences 1..C, each
//                        with news path PATH, bulletins NEWS<c> (ASCII) and
//                        NEWS<c>G (ANSI) and the Simple Format
//   tabletool keys T     checks table T with the engine tests' structural
//                        checker and prints its records' item keys, one
//                        "c/s" a line in key order (news tables only); exit
//                        status 2 with the fault when it is not sound
//   tabletool item C S   prints news item C/S of "CBTEXT": its title, its
//                        retain days, then its text as stored; exit status
//                        2 when there is no such item
//   tabletool show-conferences
//                        checks "CRIERBOX" the same way and prints each
//                        conference, one a line in number order:
//                        number|name|host|path|ascii|ansi|nextSeq|layout
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/checker.h"
#include "common/tablefixture.h"
#include "data/conferencetable.h"
#include "data/newstable.h"
#include "data/options.h"
#include "data/records.h"
#include "support/date.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: tabletool news CONFERENCES ITEMS | tabletool conferences COUNT PATH |"
                         " tabletool keys TABLE | tabletool show-conferences | tabletool item C S\n");
    return 1;
}

int writeNews(int conferences, int perConference)
{
    const int32_t created = CalendarDate::today().dayNumber() - 10;
    std::vector<std::string> items;
    for (int c = 1; c <= conferences; ++c)
        for (int s = 1; s <= perConference; ++s)
            items.push_back(newsItemBytes(c, s, created, static_cast<int16_t>((c + s) % 2 ? 200 : 5)));
    if (!createTable("CBTEXT", items) || !saveOptions(BbsOptions{})) {
        std::fprintf(stderr, "tabletool: tables not written\n");
        return 1;
    }
    return 0;
}

int writeConferences(int count, const std::string& newsPath)
{
    std::vector<std::string> records;
    for (int c = 1; c <= count; ++c) {
        ConferenceRecord conference;
        conference.confNumber = static_cast<int16_t>(c);
        conference.confName.set("Conference " + std::to_string(c));
        conference.newsPath.set(newsPath);
        conference.asciiName.set("NEWS" + std::to_string(c));
        conference.ansiName.set("NEWS" + std::to_string(c) + "G");
        conference.nextSeq = 1;
        conference.layout = layoutSimple;
        std::string bytes(ConferenceRecord::size, '\0');
        conference.encode(bytes.data());
        records.push_back(bytes);
    }
    if (!createTable("CRIERBOX", records)) {
        std::fprintf(stderr, "tabletool: conferences not written\n");
        return 1;
    }
    return 0;
}

int printKeys(const std::string& table)
{
    const TableCheck check = checkTable(table);
    if (!check.fault.empty()) {
        std::printf("%s\n", check.fault.c_str());
        return 2;
    }
    for (const auto& entry : check.keys0) {
        int conference = 0, sequence = 0;
        std::sscanf(entry.first.c_str(), "%4d%4d", &conference, &sequence);
        std::printf("%d/%d\n", conference, sequence);
    }
    return 0;
}

int printItem(int conference, int sequence)
{
    NewsTable table;
    const ItemKey key = makeItemKey(static_cast<int16_t>(conference), static_cast<int16_t>(sequence));
    table.record.itemKey = key;
    if (table.openFailed() || table.findNearest() <= 0 || table.record.itemKey.view() != key.view()) {
        std::printf("no item %d/%d\n", conference, sequence);
        return 2;
    }
    std::printf("%s\n%d\n%s", table.record.title.str().c_str(), table.record.retainDays,
                table.record.newsText.str().c_str());
    return 0;
}

int showConferences()
{
    const TableCheck check = checkTable("CRIERBOX");
    if (!check.fault.empty()) {
        std::printf("%s\n", check.fault.c_str());
        return 2;
    }
    ConferenceTable table;
    if (table.openFailed())
        return 2;
    if (table.recordCount() == 0)
        return 0;
    do {
        const ConferenceRecord& r = table.record;
        std::printf("%d|%s|%s|%s|%s|%s|%d|%c\n", r.confNumber, r.confName.str().c_str(), r.hostName.str().c_str(),
                    r.newsPath.str().c_str(), r.asciiName.str().c_str(), r.ansiName.str().c_str(), r.nextSeq,
                    r.layout);
        table.readNext();
    } while (!table.atEnd());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "news")
        return writeNews(std::atoi(args[1].c_str()), std::atoi(args[2].c_str()));
    if (args.size() == 3 && args[0] == "conferences")
        return writeConferences(std::atoi(args[1].c_str()), args[2]);
    if (args.size() == 3 && args[0] == "item")
        return printItem(std::atoi(args[1].c_str()), std::atoi(args[2].c_str()));
    if (args.size() == 1 && args[0] == "show-conferences")
        return showConferences();
    if (args.size() == 2 && args[0] == "keys")
        return printKeys(args[1]);
    return usage();
}
