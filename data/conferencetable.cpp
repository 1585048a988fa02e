/*
 * Opens the conference table (creating it only when asked and only when it is missing) and
 * positions it on the first conference; steps, lookups and saves all pass through the record
 * buffer KeyedTable keeps. The constructor opens, allocates the buffer and reads the first record
 * in that order, stopping at the first failure. takeNextSeq builds on findConference and
 * saveCurrent to hand out a sequence number only once it is stored.
 */
#include "data/conferencetable.h"

#include "engine/error.h"

ConferenceTable::ConferenceTable(bool createIfMissing)
{
    if (open(createIfMissing) && allocateBuffer())
        readFirst();
}

bool ConferenceTable::open(bool createIfMissing)
{
    const TableOpening opening = openTable(tableName);
    if (opening == TableOpening::Opened)
        return true;
    if (opening == TableOpening::InUse) {
        showTableError(tablesInUseText);
        return false;
    }
    // CannotOpen is refused even with createIfMissing: its files exist, so creating would write
    // over them.
    if (!createIfMissing || opening == TableOpening::CannotOpen) {
        showTableError("Cannot open conference database");
        return false;
    }
    // A damaged table is mended, never created over.
    if (opening != TableOpening::Missing) {
        showTableError("Conference File corrupted -- run [F]ile F[i]x");
        return false;
    }
    if (isam_create(tableName, static_cast<int16_t>(ConferenceRecord::size), conferenceKeyDescription.data()) < 0) {
        showTableError("Cannot create conference database");
        return false;
    }
    // Opened again through openTable so the new table passes the same record-length check as an
    // existing one.
    if (openTable(tableName) == TableOpening::Opened)
        return true;
    showTableError("Cannot open conference database");
    return false;
}

int ConferenceTable::readFirst()
{
    return step(isam_first);
}

int ConferenceTable::readNext()
{
    return step(isam_next);
}

int ConferenceTable::readPrev()
{
    return step(isam_prev);
}

bool ConferenceTable::atEnd() const
{
    return status() == kIsamAtLast;
}

int ConferenceTable::findConference(int16_t number)
{
    record.confNumber = number;
    return read(isam_find_equal);
}

int ConferenceTable::saveCurrent()
{
    return exchange(isNew ? isam_add : isam_update);
}

int ConferenceTable::deleteCurrent()
{
    // isam_delete takes no buffer; the lambda fits it to exchange's two-argument call.
    return exchange([](IsamTable* t, char*) { return isam_delete(t); });
}

std::optional<int16_t> ConferenceTable::takeNextSeq(int16_t number)
{
    if (findConference(number) <= 0)
        return std::nullopt;
    const int16_t sequence = record.nextSeq;
    record.nextSeq = static_cast<int16_t>(sequence + 1);
    // Forced false so saveCurrent rewrites the found conference instead of adding a second one.
    isNew = false;
    if (saveCurrent() <= 0)
        return std::nullopt;
    return sequence;
}
