/*
 * Each helper opens its own ConferenceTable for one call: storeConference creating the table when
 * missing, nextSeqOf finding the conference first.
 */
#include "common/conferences.h"

#include "data/conferencetable.h"

#include <gtest/gtest.h>

int storeConference(const ConferenceRecord& record)
{
    ConferenceTable table(true);
    table.record = record;
    table.isNew = true;
    return table.saveCurrent();
}

int16_t nextSeqOf(int16_t number)
{
    ConferenceTable table;
    EXPECT_EQ(table.findConference(number), 148);
    return table.record.nextSeq;
}
