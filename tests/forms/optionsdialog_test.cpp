// The BBS options dialog on a headless screen in a fresh folder: OK writes
// the whole record back (unchanged bytes stay), Cancel writes nothing, and
// every control edits its own field of the options.
#include "forms/optionsdialog.h"
#include "tv/headless_app.h"

#include "common/tempdir.h"
#include "data/options.h"
#include "tv/msgbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, because
// the iterator range is then empty.
std::string fileBytes(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream is flushed and closed at the end of this statement, so the file is complete
// before the caller's next line reads it.
void writeBytes(const char* name, const std::string& bytes)
{
    std::ofstream(name, std::ios::binary) << bytes;
}

// An options file whose every byte is set: texts with bytes after their
// NUL, unknown useOptions bits, reserved and unused bytes.
std::string markedOptions()
{
    BbsOptions o;
    o.bbsName.setPadded(std::string("Crier BBS") + '\0' + std::string(30, '~'));
    o.sysopName.set("Sam");
    o.colorCodes = ccAnsi;
    o.dateFormat = 1;
    o.timeFormat = 3;
    o.newsColors = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    o.unused87 = {'u', 'v', 'w'};
    o.useOptions = 0x8005;
    o.moreCode.setPadded(std::string("@MORE@") + '\0' + "junk");
    o.dateOptions = 2;
    o.clearCode.set("@CLS@");
    o.expirationDays = -7;
    o.reserved122 = 0x1234;
    o.swapMode = 2;
    o.reserved126 = {'a', 'b', 'c', 'd', 'e', 'f'};
    o.reserved132 = {'1', '2', '3', '4', '5'};
    o.externalEditor.set("/usr/bin/Vi");
    // The buffer is exactly one record long and zero-filled before encode writes into it, so the
    // result can be compared byte for byte with what the dialog writes back.
    std::string bytes(BbsOptions::size, '\0');
    o.encode(bytes.data());
    return bytes;
}

// The members are built in the order declared, so the fresh folder exists before the headless
// application starts and outlives it. The recorder collects message boxes so the tests can check
// their texts and options.
class OptionsDialogTest : public testing::Test {
protected:
    TempDir dir;
    HeadlessApp<> t{80, 25};
    tv::MessageBoxRecorder boxes;
};

} // namespace

// The keys are queued before showBbsOptions runs the dialog modally, so the dialog reads them as
// input. An empty queue afterwards shows the dialog read the final Alt+K, and identical bytes show
// that no field was rewritten from a default.
TEST_F(OptionsDialogTest, OkWithoutChangesRewritesTheSameBytes)
{
    const std::string before = markedOptions();
    writeBytes(optionsFileName, before);
    t.screen.key(kbAltK);
    showBbsOptions();
    EXPECT_FALSE(t.screen.pending());
    EXPECT_EQ(fileBytes(optionsFileName), before);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(OptionsDialogTest, CancelLeavesTheFileUntouched)
{
    const std::string before = markedOptions();
    writeBytes(optionsFileName, before);
    t.screen.type("Other name");
    t.screen.key(kbTab);
    t.screen.key(kbTab); // the colour codes, outside any field
    t.screen.key(kbDown);
    t.screen.key(kbEsc);
    t.screen.key(kbAltK); // not reached: the dialog is gone
    showBbsOptions();
    // A key still queued proves the dialog ended at Esc before reading Alt+K, so Cancel wrote
    // nothing.
    EXPECT_TRUE(t.screen.pending());
    EXPECT_EQ(fileBytes(optionsFileName), before);
}

TEST_F(OptionsDialogTest, EachControlEditsItsOwnField)
{
    // keys drives the open dialog, and expected applies the same edit to a freshly loaded default
    // record.
    struct Case {
        const char* name;
        std::function<void(tv::HeadlessDriver&)> keys;
        std::function<void(BbsOptions&)> expected;
    };
    // Builds a driver action that presses the keys in order and then types the text.
    auto typed = [](std::vector<ushort> keys, std::string text = {}) {
        return [keys, text](tv::HeadlessDriver& s) {
            for (ushort k : keys)
                s.key(k);
            s.type(text);
        };
    };
    const Case cases[] = {
        {"BBS name", typed({}, "Crier BBS"), [](BbsOptions& o) { o.bbsName.set("Crier BBS"); }},
        {"SysOp name", typed({kbEnter}, "Sam Sysop"), [](BbsOptions& o) { o.sysopName.set("Sam Sysop"); }},
        {"colour codes", typed({kbAltC, kbDown}), [](BbsOptions& o) { o.colorCodes = ccWildcat; }},
        {"use options", typed({kbAltU, ' '}), [](BbsOptions& o) { o.useOptions |= uoMoreCodes; }},
        {"final more", typed({kbAltU, kbUp, ' '}), [](BbsOptions& o) { o.useOptions |= uoFinalMore; }},
        {"more code", typed({kbAltU, kbTab}, "@MORE@"), [](BbsOptions& o) { o.moreCode.set("@MORE@"); }},
        {"clear code", typed({kbAltU, kbTab, kbTab}, "@CLS@"), [](BbsOptions& o) { o.clearCode.set("@CLS@"); }},
        {"expiration", typed({kbAltE, kbPgDn, '+'}), [](BbsOptions& o) { o.expirationDays = 41; }},
        {"time format", typed({kbAltT, kbDown, kbDown}), [](BbsOptions& o) { o.timeFormat = 2; }},
        {"date format", typed({kbAltD, kbDown}), [](BbsOptions& o) { o.dateFormat = 1; }},
        {"date options", typed({kbAltA, ' '}), [](BbsOptions& o) { o.dateOptions = BbsOptions::abbreviateBit; }},
        {"external editor", typed({kbAltA, kbTab}, "/usr/bin/vi"),
         [](BbsOptions& o) { o.externalEditor.set("/usr/bin/vi"); }},
        {"swap options", typed({kbAltW, kbDown, kbDown, kbDown}), [](BbsOptions& o) { o.swapMode = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a file, loadOptions falls back to the defaults and writes them, so each case
        // starts from the same bytes however the previous case ended.
        std::remove(optionsFileName);
        BbsOptions expected = loadOptions(); // the defaults, now on file
        c.keys(t.screen);
        t.screen.key(kbAltK);
        showBbsOptions();
        EXPECT_FALSE(t.screen.pending());
        // The whole encoded record is compared, so a control that also changed some other field
        // fails here, not just one that missed its own.
        c.expected(expected);
        std::string want(BbsOptions::size, '\0');
        expected.encode(want.data());
        EXPECT_EQ(fileBytes(optionsFileName), want);
    }
}

TEST_F(OptionsDialogTest, AFailedWriteIsReported)
{
    // A directory in the file's place makes the write fail while the dialog still opens and closes
    // normally.
    std::filesystem::create_directory(optionsFileName);
    t.screen.key(kbAltK);
    showBbsOptions();
    EXPECT_FALSE(t.screen.pending());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText(), "\x03" "Error writing \"CRIERBOX.OPT\": the options were not saved");
    // Masking with mfKindMask checks only the box kind, whatever buttons it carries.
    EXPECT_EQ(boxes.shown()[0].options & mfKindMask, mfError);
}
